/*
 * Checks the material file for a blend of two textures that WriteBlendedVMT writes directly,
 * without a batch or compiler. Each test starts from the same beach record, sets the fields it is
 * about, writes into a temporary folder and compares the bytes or the key and value pairs. Failed
 * writes must return false, report one "Error" and leave what stood at the path before.
 */
#include "material/VMT.h"
#include "testsupport/RecordingMessageSink.h"
#include "testsupport/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Shader WorldVertexTransition, beach/dirt over beach/wetdirt, every other text empty.
VMT Beach(int transform)
{
    // As with the batch files, a text that was never set differs from an empty one, so the
    // optional ones are set to a null string here. Their lines are then missing from the file,
    // which keeps the expected texts short.
    VMT vmt;
    vmt.SetShader(QStringLiteral("WorldVertexTransition"));
    vmt.SetBaseTexture(QStringLiteral("beach/dirt"));
    vmt.SetBaseTexture2(QStringLiteral("beach/wetdirt"));
    for (auto setter : {&VMT::SetKeyWords, &VMT::SetToolTexture, &VMT::SetDetail, &VMT::SetDetailType,
                        &VMT::SetSurfaceProp, &VMT::SetBumpMap2, &VMT::SetBumpMap, &VMT::SetSurfaceProp2})
        (vmt.*setter)(QString());
    // With 1 the two transform lines hold the neutral transform, with 0 a single space; the lines
    // themselves are written either way.
    vmt.SetTextureTransform(transform);
    return vmt;
}

}  // namespace

// Each test function makes its own folder, record and sink, so their order does not matter.
class BlendedVmtTest : public QObject {
    Q_OBJECT

private slots:
    // The first transform has two spaces before "translate" and the second has one. The comparison
    // is exact, so tidying either text in the writer would fail here. Unlike a batch, the file
    // ends with a line break.
    void writesTheBeachExampleByteForByte()
    {
        QTemporaryDir dir;
        RecordingMessageSink messages;
        VMT vmt = Beach(1);
        vmt.SetSurfaceProp(QStringLiteral("dirt"));
        QVERIFY(vmt.WriteBlendedVMT(dir.filePath("blend.vmt"), messages));
        QCOMPARE(ReadAll(dir.filePath("blend.vmt")),
                 QByteArray("\"WorldVertexTransition\"\r\n{\r\n"
                            "\t\"$basetexture\" \"beach/dirt\"\r\n"
                            "\t\"$basetexture2\" \"beach/wetdirt\"\r\n"
                            "\t\"$basetexturetransform\" \"center .5 .5 scale 1 1 rotate 0  translate 0 0\"\r\n"
                            "\t\"$basetexturetransform2\" \"center .5 .5 scale 1 1 rotate 0 translate 0 0\"\r\n"
                            "\t\"$surfaceprop\" \"dirt\"\r\n"
                            "}\r\n"));
        QVERIFY(messages.messages.isEmpty());
    }

    // The transform lines do not follow the rule for empty texts: they stay in the file with a
    // space as their value, while the surface property, set to nothing, has no line.
    void withoutTransformTheTransformLinesHoldASpace()
    {
        QTemporaryDir dir;
        RecordingMessageSink messages;
        QVERIFY(Beach(0).WriteBlendedVMT(dir.filePath("blend.vmt"), messages));
        QCOMPARE(ReadAll(dir.filePath("blend.vmt")), QByteArray("\"WorldVertexTransition\"\r\n{\r\n"
                                                                "\t\"$basetexture\" \"beach/dirt\"\r\n"
                                                                "\t\"$basetexture2\" \"beach/wetdirt\"\r\n"
                                                                "\t\"$basetexturetransform\" \" \"\r\n"
                                                                "\t\"$basetexturetransform2\" \" \"\r\n"
                                                                "}\r\n"));
    }

    // Compares keys and values as a list, so a failure names the pair that differs and the order
    // is still checked. A comma and accented letters in the key words show that the file is UTF-8
    // and that such text needs no change.
    void writesEveryOptionalParameterInOrder()
    {
        QTemporaryDir dir;
        RecordingMessageSink messages;
        VMT vmt = Beach(1);
        vmt.SetBumpMap(QStringLiteral("b1"));
        vmt.SetBumpMap2(QStringLiteral("b2"));
        vmt.SetToolTexture(QStringLiteral("tool"));
        vmt.SetSurfaceProp(QStringLiteral("s1"));
        vmt.SetSurfaceProp2(QStringLiteral("s2"));
        vmt.SetDetail(QStringLiteral("d"));
        vmt.SetDetailType(QStringLiteral("dt"));
        vmt.SetKeyWords(QString::fromUtf8("plage, été"));
        QVERIFY(vmt.WriteBlendedVMT(dir.filePath("blend.vmt"), messages));
        const QStringList keys = [&] {
            QStringList found;
            // Parameter lines begin with a tab; the shader name and the braces do not and are
            // passed over. Cut at the quotes, a line such as "$detail" "d" has the key in section
            // 1 and the value in section 3, with the space between them in section 2.
            for (const QString& line : QString::fromUtf8(ReadAll(dir.filePath("blend.vmt"))).split("\r\n"))
                if (line.startsWith('\t'))
                    found.append(line.section('"', 1, 1) + '=' + line.section('"', 3, 3));
            return found;
        }();
        QCOMPARE(keys,
                 (QStringList{
                     "$basetexture=beach/dirt", "$basetexture2=beach/wetdirt", "$bumpmap=b1", "$bumpmap2=b2",
                     "%tooltexture=tool", "$basetexturetransform=center .5 .5 scale 1 1 rotate 0  translate 0 0",
                     "$basetexturetransform2=center .5 .5 scale 1 1 rotate 0 translate 0 0", "$surfaceprop=s1",
                     "$surfaceprop2=s2", "$detail=d", "$detailtype=dt", QString::fromUtf8("%keywords=plage, été")}));
    }

    // 10,000 bytes are more than the new file needs, so any part of the old one left at the end
    // would show as # signs.
    void replacesAnExistingFile()
    {
        QTemporaryDir dir;
        QFile old(dir.filePath("blend.vmt"));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(10000, '#'));
        old.close();
        RecordingMessageSink messages;
        QVERIFY(Beach(0).WriteBlendedVMT(dir.filePath("blend.vmt"), messages));
        QVERIFY(!ReadAll(dir.filePath("blend.vmt")).contains('#'));
    }

    // Values stand between quotes on a line of their own, so a quote or line break inside one
    // would change the structure of the file. The same old file serves both values, which works
    // only because a refused write does not touch it.
    void refusesAQuoteOrLineBreakAndKeepsTheOldFile()
    {
        QTemporaryDir dir;
        QFile old(dir.filePath("blend.vmt"));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
        old.close();
        for (const QString& value : {QStringLiteral("a\"b"), QStringLiteral("a\r\nb")}) {
            VMT vmt = Beach(1);
            vmt.SetDetail(value);
            RecordingMessageSink messages;
            QVERIFY(!vmt.WriteBlendedVMT(dir.filePath("blend.vmt"), messages));
            QCOMPARE(messages.messages.size(), 1);
            QCOMPARE(messages.messages[0].second, QStringLiteral("Error"));
            QCOMPARE(ReadAll(dir.filePath("blend.vmt")), QByteArray("old"));
        }
    }

    // Three ways to fail: a plain file where a folder is needed, a folder with the name of the
    // file, and a folder that does not exist.
    void reportsWhatCannotBeWritten()
    {
        QTemporaryDir dir;
        QFile file(dir.filePath("file"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QVERIFY(QDir(dir.path()).mkdir("blend.vmt"));
        for (const QString& path :
             {dir.filePath("file/blend.vmt"), dir.filePath("blend.vmt"), dir.filePath("no/x.vmt")}) {
            RecordingMessageSink messages;
            QVERIFY(!Beach(1).WriteBlendedVMT(path, messages));
            QCOMPARE(messages.messages.size(), 1);
            QCOMPARE(messages.messages[0].second, QStringLiteral("Error"));
        }
        QVERIFY(QFileInfo(dir.filePath("blend.vmt")).isDir());
        // The two entries are the file and the folder made above. A third would be a leftover
        // temporary file or a newly created "no" folder.
        QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size(), 2);
    }
};

QTEST_GUILESS_MAIN(BlendedVmtTest)
#include "tst_blendedvmt.moc"
