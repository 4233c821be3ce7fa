/*
 * Checks the two batch files that a VMT record can write: WriteVMT's, which carries the shader and
 * the material parameters, and WriteVTF's, which carries the texture alone. A test fills a record,
 * writes it into a temporary folder and compares the bytes, a single line, or the messages that
 * the sink recorded. The batch has three lines: echo off, the change to the material folder, and
 * the compiler call. A write that fails returns false and reports an "Error", and a value that
 * cannot be carried must not leave a half-written batch.
 */
#include "material/VMT.h"
#include "testsupport/RecordingMessageSink.h"
#include "testsupport/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The record of the usual request: brick wall, surface property brick, no pause.
VMT BrickWall()
{
    // A new record is not blank: text fields that were never set are written as a quoted space.
    // The optional ones are therefore set to a null string below, which keeps them out of the
    // command line and out of the expected texts.
    VMT vmt;
    vmt.SetMaterialPath(QStringLiteral("C:\\sdk\\materialsrc\\brick"));
    vmt.SetShader(QStringLiteral("lightmappedgeneric"));
    vmt.SetBaseTexture(QStringLiteral("wall.tga"));
    // The setters share one signature, so the list deduces to a single member pointer type and
    // each can be called on the same record.
    for (auto setter : {&VMT::SetKeyWords, &VMT::SetBumpMap, &VMT::SetDetail, &VMT::SetDetailType, &VMT::SetEnvMap,
                        &VMT::SetEnvMapMask, &VMT::SetEnvMapTint, &VMT::SetToolTexture})
        (vmt.*setter)(QString());
    vmt.SetSurfaceProp(QStringLiteral("brick"));
    // This call is what puts -nopause into the expected lines.
    vmt.SetQuietCompile(1);
    return vmt;
}

// The third line of a batch file written from `vmt`.
QString CommandLine(const VMT& vmt, bool vmtBatch)
{
    // The folder is deleted with its contents when this function returns, so the batch is read
    // before that and handed back as text.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.bat"));
    RecordingMessageSink messages;
    const bool written = vmtBatch ? vmt.WriteVMT(path, messages) : vmt.WriteVTF(path, messages);
    // The marker makes a failed write show up in the comparison as such, not as an empty line.
    if (!written)
        return QStringLiteral("<not written>");
    // Split at CR LF, echo off is item 0, the cd line item 1 and the compiler call item 2. value()
    // gives an empty string if the file has fewer lines, where an index would be out of range.
    return QString::fromUtf8(ReadAll(path)).split(QStringLiteral("\r\n")).value(2);
}

}  // namespace

// Qt Test runs the private slots as test functions; one with a partner named _data runs once for
// each row of it. The class has no fields, so nothing is carried from one run to the next.
class BatchFilesTest : public QObject {
    Q_OBJECT

private slots:
    // Whole files are compared, which also fixes the CR LF line ends and the missing line break
    // after the last line. The percent signs around sourcesdk stay single, so cmd.exe expands the
    // variable when the batch runs. The cd line ends the batch with status 1 if the folder cannot
    // be entered, before the compiler would start in the wrong one.
    void writesTheUsualRequestByteForByte()
    {
        QTemporaryDir dir;
        RecordingMessageSink messages;
        const VMT vmt = BrickWall();
        QVERIFY(vmt.WriteVMT(dir.filePath("vmt.bat"), messages));
        QVERIFY(vmt.WriteVTF(dir.filePath("vtf.bat"), messages));
        QCOMPARE(ReadAll(dir.filePath("vmt.bat")),
                 QByteArray("@echo off\r\ncd /d C:\\sdk\\materialsrc\\brick & if errorlevel 1 exit /b 1\r\n"
                            "\"%sourcesdk%\\bin\\vtex\" -nopause -shader lightmappedgeneric "
                            "-vmtparam $surfaceprop brick -mkdir wall.tga"));
        QCOMPARE(ReadAll(dir.filePath("vtf.bat")),
                 QByteArray("@echo off\r\ncd /d C:\\sdk\\materialsrc\\brick & if errorlevel 1 exit /b 1\r\n"
                            "\"%sourcesdk%\\bin\\vtex\" -nopause -mkdir wall.tga"));
        QVERIFY(messages.messages.isEmpty());
    }

    // The order of the parameters is part of the expected text: the surface property comes first,
    // the tool texture last, and -mkdir with the texture closes the line. In a batch file %%
    // stands for one percent sign, so %%keywords reaches the compiler as %keywords, while names
    // with a dollar sign need no change.
    void writesEveryParameterInOrder()
    {
        VMT vmt = BrickWall();
        vmt.SetBumpMap(QStringLiteral("brick/wall_normal"));
        vmt.SetKeyWords(QStringLiteral("red"));
        vmt.SetDetail(QStringLiteral("detail/noise"));
        vmt.SetDetailType(QStringLiteral("grass"));
        vmt.SetEnvMap(QStringLiteral("env_cubemap"));
        vmt.SetEnvMapMask(QStringLiteral("mask"));
        vmt.SetEnvMapContrast(1);
        vmt.SetEnvMapSaturation(1);
        vmt.SetEnvMapTint(QStringLiteral("[.5,.5,.75]"));
        vmt.SetTranslucent(1);
        vmt.SetToolTexture(QStringLiteral("brick/tool"));
        QCOMPARE(CommandLine(vmt, true),
                 QStringLiteral("\"%sourcesdk%\\bin\\vtex\" -nopause -shader lightmappedgeneric"
                                " -vmtparam $surfaceprop brick -vmtparam $bumpmap brick/wall_normal"
                                " -vmtparam %%keywords red -vmtparam $detail detail/noise"
                                " -vmtparam $detailtype grass -vmtparam $envmap env_cubemap"
                                " -vmtparam $envmapmask mask -vmtparam $envmapcontrast 1"
                                " -vmtparam $envmapsaturation 1 -vmtparam $envmaptint [.5,.5,.75]"
                                " -vmtparam $translucent 1 -vmtparam %%tooltexture brick/tool"
                                " -mkdir wall.tga"));
        // The texture-only batch reads none of them.
        QCOMPARE(CommandLine(vmt, false), QStringLiteral("\"%sourcesdk%\\bin\\vtex\" -nopause -mkdir wall.tga"));
    }

    // Tells a field that was never set from one that was set to nothing. The first is written with
    // the value " ", the second is left out with its parameter name. The flags were not raised
    // either, so -nopause, contrast, saturation and translucent are missing.
    void untouchedFieldsAreWrittenAsASpace()
    {
        VMT vmt;
        vmt.SetMaterialPath(QStringLiteral("m"));
        vmt.SetShader(QStringLiteral("s"));
        vmt.SetBaseTexture(QStringLiteral("t.tga"));
        // Setting a null string counts as setting the field: $envmap does not appear in the
        // expected line, although its neighbours do.
        vmt.SetEnvMap(QString());
        const QString space = QStringLiteral(" \" \"");
        QCOMPARE(CommandLine(vmt, true), QStringLiteral("\"%sourcesdk%\\bin\\vtex\" -shader s -vmtparam $surfaceprop") +
                                             space + " -vmtparam $bumpmap" + space + " -vmtparam %%keywords" + space +
                                             " -vmtparam $detail" + space + " -vmtparam $detailtype" + space +
                                             " -vmtparam $envmapmask" + space + " -vmtparam $envmaptint" + space +
                                             " -vmtparam %%tooltexture" + space + " -mkdir t.tga");
    }

    // Only the value 1 raises a flag; 0, 2 and -1 leave it down. The last row calls the setter
    // with 1 and then 0 and still expects the flag, so a later 0 does not take it back.
    void flagsRiseOnlyOnOne_data()
    {
        QTest::addColumn<QList<int>>("calls");
        QTest::addColumn<bool>("set");
        QTest::newRow("never") << QList<int>{} << false;
        QTest::newRow("0") << QList<int>{0} << false;
        QTest::newRow("2") << QList<int>{2} << false;
        QTest::newRow("-1") << QList<int>{-1} << false;
        QTest::newRow("1") << QList<int>{1} << true;
        QTest::newRow("1 then 0") << QList<int>{1, 0} << true;
    }

    // Applies the same calls to four flags. Each search text ends in a space, which matches
    // because -mkdir follows the parameters, and which keeps a value such as 10 from passing as 1.
    void flagsRiseOnlyOnOne()
    {
        QFETCH(QList<int>, calls);
        QFETCH(bool, set);
        VMT vmt = BrickWall();
        // The quiet flag needs a record of its own: BrickWall() has already raised it, and it
        // could not be seen staying down there.
        VMT quiet;
        for (int value : calls) {
            vmt.SetTranslucent(value);
            vmt.SetEnvMapContrast(value);
            vmt.SetEnvMapSaturation(value);
            quiet.SetQuietCompile(value);
        }
        const QString line = CommandLine(vmt, true);
        QCOMPARE(line.contains(" -vmtparam $translucent 1 "), set);
        QCOMPARE(line.contains(" -vmtparam $envmapcontrast 1 "), set);
        QCOMPARE(line.contains(" -vmtparam $envmapsaturation 1 "), set);
        QCOMPARE(CommandLine(quiet, false).contains(" -nopause "), set);
    }

    // An empty shader keeps its -shader option, unlike an empty parameter, which goes with its
    // name. The space before the missing value and the one before -mkdir then stand side by side.
    void emptyShaderLeavesTwoSpaces()
    {
        VMT vmt = BrickWall();
        vmt.SetShader(QString());
        vmt.SetSurfaceProp(QString());
        QCOMPARE(CommandLine(vmt, true),
                 QStringLiteral("\"%sourcesdk%\\bin\\vtex\" -nopause -shader  -mkdir wall.tga"));
    }

    // Values that cmd.exe would read as more than text are quoted, and every
    // percent sign doubled, so that the compiler receives them as typed.
    void quotesValuesThatCmdWouldInterpret_data()
    {
        // clang-format off
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("written");
        QTest::newRow("plain") << "brick" << "brick";
        QTest::newRow("tint") << "[ .5 .5 .75]" << "\"[ .5 .5 .75]\"";
        QTest::newRow("tab") << "a\tb" << "\"a\tb\"";
        QTest::newRow("ampersand") << "rock&roll" << "\"rock&roll\"";
        QTest::newRow("pipe") << "a|b" << "\"a|b\"";
        QTest::newRow("redirect") << "a>b<c" << "\"a>b<c\"";
        QTest::newRow("caret") << "a^b" << "\"a^b\"";
        QTest::newRow("parentheses") << "(1)" << "\"(1)\"";
        // A percent sign is doubled but is no reason for quotes; in "50 %" it is the space that
        // brings them.
        QTest::newRow("percent") << "100%" << "100%%";
        QTest::newRow("variable") << "%PATH%" << "%%PATH%%";
        QTest::newRow("percent and space") << "50 %" << "\"50 %%\"";
        // The value ends in two backslashes and is written with four. Inside quotes a backslash
        // before the closing quote would escape it for the program that splits the command line,
        // so those at the end are doubled.
        QTest::newRow("trailing backslash") << "a b\\\\" << "\"a b\\\\\\\\\"";
        // Here the backslash stands before a letter, where it has no special meaning, and stays
        // single even within quotes.
        QTest::newRow("inner backslash") << "a\\b c" << "\"a\\b c\"";
        // Without quotes no closing quote follows, so the trailing backslash stays single too.
        QTest::newRow("backslash unquoted") << "a\\" << "a\\";
        QTest::newRow("others stay") << "!;,='$`-x" << "!;,='$`-x";
        QTest::newRow("non-ASCII") << QString::fromUtf8("mur_brique_été") << QString::fromUtf8("mur_brique_été");
        // clang-format on
    }

    // The value is used both as a parameter and as the texture name at the end of the line, so
    // both places must follow the same quoting rule.
    void quotesValuesThatCmdWouldInterpret()
    {
        QFETCH(QString, value);
        QFETCH(QString, written);
        VMT vmt = BrickWall();
        vmt.SetDetail(value);
        vmt.SetBaseTexture(value);
        QCOMPARE(CommandLine(vmt, true),
                 QStringLiteral("\"%sourcesdk%\\bin\\vtex\" -nopause -shader lightmappedgeneric "
                                "-vmtparam $surfaceprop brick -vmtparam $detail ") +
                     written + " -mkdir " + written);
    }

    // The folder is read by cd, a command of cmd.exe itself, which does not take a backslash
    // before a quote as an escape. The trailing one therefore stays single, unlike in the compiler
    // call, while the percent sign is doubled in both.
    void quotesTheFolderWithoutDoublingBackslashes()
    {
        QTemporaryDir dir;
        RecordingMessageSink messages;
        VMT vmt = BrickWall();
        vmt.SetMaterialPath(QStringLiteral("D:\\my mods (old)\\100%\\"));
        QVERIFY(vmt.WriteVTF(dir.filePath("vtf.bat"), messages));
        QCOMPARE(QString::fromUtf8(ReadAll(dir.filePath("vtf.bat"))).split("\r\n").value(1),
                 QStringLiteral("cd /d \"D:\\my mods (old)\\100%%\\\" & if errorlevel 1 exit /b 1"));
    }

    void refusesValuesThatCannotBeCarried_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("quote") << "a\"b";
        QTest::newRow("line feed") << "a\nb";
        QTest::newRow("carriage return") << "a\rb";
        // The length is given because a plain C string would end at the NUL and leave just "a".
        QTest::newRow("NUL") << QString::fromUtf8("a\0b", 3);
    }

    // A quote would end the quoted text early, and a line break would start a new command. Each
    // value is tried in the folder, in a parameter and in the texture name, so both lines of the
    // batch are covered.
    void refusesValuesThatCannotBeCarried()
    {
        QFETCH(QString, value);
        QTemporaryDir dir;
        for (int field = 0; field < 3; ++field) {
            VMT vmt = BrickWall();
            if (field == 0)
                vmt.SetMaterialPath(value);
            else if (field == 1)
                vmt.SetKeyWords(value);
            else
                vmt.SetBaseTexture(value);
            // A new sink for each field, so that the count of one belongs to this write alone.
            RecordingMessageSink messages;
            QVERIFY(!vmt.WriteVMT(dir.filePath("vmt.bat"), messages));
            QVERIFY(!QFile::exists(dir.filePath("vmt.bat")));
            QCOMPARE(messages.messages.size(), 1);
            QCOMPARE(messages.messages[0].second, QStringLiteral("Error"));
        }
    }

    // cmd.exe reads the batch in the console's code page; a value that the
    // code page cannot carry leaves no batch at all.
    void writesInTheGivenCodePage()
    {
        // In code page 850 the letter é is the single byte 0x82. The bytes are compared directly,
        // since reading them as UTF-8 would not give the letter back.
        QTemporaryDir dir;
        RecordingMessageSink messages;
        VMT vmt = BrickWall();
        vmt.SetMaterialPath(QStringLiteral("C:\\matériaux"));
        vmt.SetBaseTexture(QStringLiteral("mur été.tga"));
        QVERIFY(vmt.WriteVTF(dir.filePath("vtf.bat"), messages, 850));
        QCOMPARE(ReadAll(dir.filePath("vtf.bat")),
                 QByteArray("@echo off\r\ncd /d C:\\mat\x82riaux & if errorlevel 1 exit /b 1\r\n"
                            "\"%sourcesdk%\\bin\\vtex\" -nopause -mkdir \"mur \x82t\x82.tga\""));
        // Without a code page argument the text is written as UTF-8, where é takes the two bytes
        // C3 A9.
        QVERIFY(vmt.WriteVTF(dir.filePath("utf8.bat"), messages));
        QVERIFY(ReadAll(dir.filePath("utf8.bat")).contains("mur \xC3\xA9t\xC3\xA9.tga"));

        // Code page 850 has no euro sign, so this write must fail. It aims at the file that the
        // first write made, which lets the last check see that the file was kept.
        vmt.SetBaseTexture(QStringLiteral("mur €.tga"));
        QVERIFY(!vmt.WriteVTF(dir.filePath("vtf.bat"), messages, 850));
        // The two writes that succeeded left no message, so the one found here comes from the
        // refusal.
        QCOMPARE(messages.messages.size(), 1);
        QCOMPARE(messages.messages[0].second, QStringLiteral("Error"));
        QVERIFY2(messages.messages[0].first.contains(QStringLiteral("code page 850")),
                 qPrintable(messages.messages[0].first));
        QVERIFY(ReadAll(dir.filePath("vtf.bat")).contains("\x82riaux"));  // the earlier batch stays whole
    }

    void reportsWhatCannotBeWritten_data()
    {
        QTest::addColumn<QString>("relativePath");
        QTest::newRow("missing folder") << "missing/vmt.bat";
        QTest::newRow("parent is a file") << "file/vmt.bat";
        QTest::newRow("folder in the way") << "folder";
    }

    // The rows need a plain file and a folder in place before the write. Both batch kinds are
    // tried on the same path, and each must report its own error.
    void reportsWhatCannotBeWritten()
    {
        QFETCH(QString, relativePath);
        QTemporaryDir dir;
        QFile file(dir.filePath("file"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QVERIFY(QDir(dir.path()).mkdir("folder"));
        RecordingMessageSink messages;
        QVERIFY(!BrickWall().WriteVMT(dir.filePath(relativePath), messages));
        QVERIFY(!BrickWall().WriteVTF(dir.filePath(relativePath), messages));
        QCOMPARE(messages.messages.size(), 2);
        QCOMPARE(messages.messages[0].second, QStringLiteral("Error"));
        // The message has to name the place: the first part of the path is "missing", "file" or
        // "folder", depending on the row.
        QVERIFY(messages.messages[0].first.contains(relativePath.section('/', 0, 0)));
        QVERIFY(QFileInfo(dir.filePath("folder")).isDir());
    }

    // cmd.exe reads lines of 8,191 characters at most: either line that
    // would be longer leaves no batch behind.
    void refusesLinesCmdWouldNotRead_data()
    {
        QTest::addColumn<bool>("folderLine");
        QTest::addColumn<int>("excess");
        QTest::newRow("command line, longest") << false << 0;
        QTest::newRow("command line, one more") << false << 1;
        QTest::newRow("folder line, longest") << true << 0;
        QTest::newRow("folder line, one more") << true << 1;
    }

    // Measures the usual line first and then pads it to the limit, so the test does not depend on
    // the length of the fixed text.
    void refusesLinesCmdWouldNotRead()
    {
        QFETCH(bool, folderLine);
        QFETCH(int, excess);
        QTemporaryDir dir;
        const QString path = dir.filePath("vtf.bat");
        VMT vmt = BrickWall();
        RecordingMessageSink usual;
        QVERIFY(vmt.WriteVTF(path, usual));
        const qsizetype line = QString::fromUtf8(ReadAll(path)).split("\r\n").value(folderLine ? 1 : 2).size();
        // The usual compiler line has 47 characters, so 8191 - 47 = 8144 more fill it exactly, and
        // an excess of 1 makes it 8192. The letter x needs no quotes and no doubling, so each one
        // adds a single character.
        const qsizetype room = 8191 - line + excess;
        if (folderLine)
            vmt.SetMaterialPath(QStringLiteral("C:\\sdk\\materialsrc\\brick") + QString(room, u'x'));
        else
            vmt.SetBaseTexture(QString(room, u'x') + QStringLiteral("wall.tga"));
        // The measuring run left a batch here; without removing it, the check for existence below
        // would say nothing about the second write.
        QVERIFY(QFile::remove(path));
        RecordingMessageSink messages;
        QCOMPARE(vmt.WriteVTF(path, messages), excess == 0);
        QCOMPARE(QFile::exists(path), excess == 0);
        if (excess == 0) {
            QCOMPARE(QString::fromUtf8(ReadAll(path)).split("\r\n").value(folderLine ? 1 : 2).size(), 8191);
            return;
        }
        QCOMPARE(messages.messages.size(), 1);
        QCOMPARE(messages.messages[0].second, QStringLiteral("Error"));
        QVERIFY2(messages.messages[0].first.contains("the values are too long together"),
                 qPrintable(messages.messages[0].first));
    }

    // A batch file that is a link is replaced itself: what it points to stays.
    void replacesALinkInsteadOfWritingThroughIt()
    {
        // The link has the batch's name and points to a text file whose contents must survive the
        // write.
        QTemporaryDir dir;
        const QString target = dir.filePath("precious.txt");
        QVERIFY(WriteFile(target, "keep me"));
        QVERIFY(QFile::link(target, dir.filePath("vmt.bat")));
        RecordingMessageSink messages;
        QVERIFY(BrickWall().WriteVMT(dir.filePath("vmt.bat"), messages));
        QCOMPARE(ReadAll(target), QByteArray("keep me"));
        QVERIFY(!QFileInfo(dir.filePath("vmt.bat")).isSymLink());
        QVERIFY(ReadAll(dir.filePath("vmt.bat")).startsWith("@echo off\r\n"));
        // Hidden and system files are listed too, so a temporary file left over from the
        // replacement would be noticed.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
                 (QStringList{"precious.txt", "vmt.bat"}));
        QVERIFY(messages.messages.isEmpty());
    }

    void replacesAnEarlierBatch()
    {
        QTemporaryDir dir;
        QFile old(dir.filePath("vtf.bat"));
        QVERIFY(old.open(QIODevice::WriteOnly));
        // The old contents are far longer than a batch, so writing over them without cutting the
        // file would leave # signs at the end.
        old.write(QByteArray(4096, '#'));
        old.close();
        RecordingMessageSink messages;
        QVERIFY(BrickWall().WriteVTF(dir.filePath("vtf.bat"), messages));
        QVERIFY(ReadAll(dir.filePath("vtf.bat")).startsWith("@echo off\r\n"));
        QVERIFY(!ReadAll(dir.filePath("vtf.bat")).contains('#'));
    }
};

// No window is needed, so a core application is enough. The moc file is included below because the
// class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(BatchFilesTest)
#include "tst_batchfiles.moc"
