/*
 * Runs the text of options files through vtex::ParseCompileOptions and compares the settings and
 * complaints that come out. One large table covers encodings, line ends, quoting, comments, flags,
 * numbers and conflicts; its partner slot flattens each result into a settings string and one list
 * of messages. The rows share a rule: a bad entry costs a warning, and the rest of the text still
 * applies. Smaller tests cover how warnings show odd input, where the options file is looked for,
 * and what a missing one gives.
 */
#include "input/CompileOptions.h"

#include <QTest>

using vtex::CompileSettings;

namespace {

// The text as UTF-16 of the given byte order, after its byte-order mark.
QByteArray Utf16(const QString& text, bool bigEndian)
{
    QByteArray bytes;
    // Goes through UTF-16 code units, not whole characters, so an emoji is written as its two
    // surrogates and a lone surrogate passes unchanged. The mark comes out as FF FE in little
    // endian and FE FF in big endian.
    for (const QChar c : QChar(0xFEFF) + text) {
        const char high = char(c.unicode() >> 8), low = char(c.unicode() & 0xFF);
        // The explicit length 1 matters: the high byte of ASCII text is 0, and a zero-terminated
        // read would drop it. For 'n' (0x006E) this adds 6E 00, or 00 6E in big endian.
        bytes += bigEndian ? QByteArray{&high, 1} + low : QByteArray{&low, 1} + high;
    }
    return bytes;
}

}  // namespace

class CompileOptionsTest : public QObject {
    Q_OBJECT

private slots:
    void parsesEachForm_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("settings");      // DescribeSettings of the result
        QTest::addColumn<QStringList>("warnings");  // exactly these, the conflicts last

        const QStringList none;
        QTest::newRow("empty file") << QByteArray() << "" << none;
        // Both nocompress and dxt5 are switched on here; the loser is missing from the settings,
        // and the message carries no line number.
        QTest::newRow("window's lines, CR LF") << QByteArray(
                                                      "&nolod\r\n&nomip\r\n&clamps\r\n&clampt\r\n&skybox\r\n"
                                                      "&nocompress\r\n&nonice\r\n&dxt5\r\n")
                                               << "nolod nomip clamps clampt skybox nocompress nonice"
                                               << QStringList{
                                                      "nocompress and dxt5 conflict: nocompress wins, dxt5 "
                                                      "is left out"};
        QTest::newRow("bare name, LF, no final end") << QByteArray("nolod\nclampt") << "nolod clampt" << none;
        // The settings string has an order of its own: nomip comes first in the text but second in
        // the result.
        QTest::newRow("name and 1, &name and 1") << QByteArray("nomip 1\r\n&nolod 1\r\n") << "nolod nomip" << none;
        // Later lines override earlier ones, and a tab separates key and value as well as a space
        // does.
        QTest::newRow("0 turns an earlier line off")
            << QByteArray("&nolod\r\nnolod 0\r\ndxt5\t1\r\n") << "dxt5" << none;
        QTest::newRow("blank lines, spaces, comments alone")
            << QByteArray("\r\n   \r\n  &nonice  \r\n// dxt5\r\n\t\r\n  // nolod\r\n") << "nonice" << none;
        QTest::newRow("comment after the keys")
            << QByteArray("nolod // no lower detail\r\nclamps 1// edge\r\n") << "nolod clamps" << none;
        QTest::newRow("letter case") << QByteArray("NoLod\r\n&CLAMPS\r\nBumpScale 2\r\n") << "nolod clamps bumpscale 2"
                                     << none;
        // The three mark bytes have to be dropped, or they would become part of the first key. The
        // last \x escape ends there only because & is not a hex digit.
        QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF&skybox\r\n") << "skybox" << none;
        // Notepad's "Unicode" and "Unicode big endian".
        const QString notepad = QStringLiteral("&nolod\r\nnomip // \u00e9t\u00e9 \U0001F600\r\nbumpscale 2.5\r\n");
        QTest::newRow("UTF-16 LE with its mark") << Utf16(notepad, false) << "nolod nomip bumpscale 2.5" << none;
        QTest::newRow("UTF-16 BE with its mark") << Utf16(notepad, true) << "nolod nomip bumpscale 2.5" << none;
        QTest::newRow("UTF-16, a typo") << Utf16(QStringLiteral("&nolod\r\nnomipp\r\n"), false) << "nolod"
                                        << QStringList{"line 2: unknown key \"nomipp\""};
        // The lone surrogate is replaced by U+FFFD, whose UTF-8 bytes EF BF BD the warning shows
        // as escapes. The added 'z' makes the byte count odd; that half character gets its own
        // warning, after the one for the key.
        QTest::newRow("UTF-16, a lone surrogate and an odd last byte")
            << Utf16(QStringLiteral("&dxt5\r\nx") + QChar(0xD800) + QStringLiteral("y\r\n"), false) + 'z' << "dxt5"
            << QStringList{"line 2: unknown key \"x\\xef\\xbf\\xbdy\"",
                           "line 2: the file is UTF-16 and ends in the middle of a character"};
        // Without a mark, UTF-16 is not guessed at: the bytes are read as they are.
        QTest::newRow("UTF-16 LE without its mark")
            << Utf16(QStringLiteral("nolod"), false).mid(2) << ""
            << QStringList{"line 1: unknown key \"n\\x00o\\x00l\\x00o\\x00d\\x00\""};
        QTest::newRow("quoted pairs, several on a line")
            << QByteArray("\"clamps\" \"1\" \"clampt\" \"1\"\r\n\"nolod\" \"0\"\r\n") << "clamps clampt" << none;
        // A flag's value may be left out, so the next word decides: skybox is a key itself and is
        // not taken as the value of clampt, whereas "yes" after nolod is, in a row further down.
        QTest::newRow("bare pairs and flags on one line")
            << QByteArray("nolod 1 clamps 1 nomip\r\nclampt skybox\r\n") << "nolod nomip clamps clampt skybox" << none;
        // The quoted // is read as a key and warned about; the bare one starts a comment, so nolod
        // stays off.
        QTest::newRow("\"//\" inside quotes is no comment")
            << QByteArray("\"bumpscale\" \"0.5\" \"//\" // nolod\r\n") << "bumpscale 0.5"
            << QStringList{"line 1: unknown key \"//\""};
        QTest::newRow("header flags")
            << QByteArray(
                   "pointsample 1\r\ntrilinear\r\nanisotropic 1 clampu border\r\n"
                   "nodebug singlecopy procedural allmips vertextexture\r\n")
            << "pointsample trilinear anisotropic clampu border nodebug singlecopy procedural allmips vertextexture"
            << none;
        QTest::newRow("image kinds") << QByteArray("normal 1\r\nstripalphachannel 1\r\n") << "normal stripalphachannel"
                                     << none;
        QTest::newRow("ssbump") << QByteArray("ssbump\r\n") << "ssbump" << none;
        // Options that ask for opposite things: the one that wins stays on.
        QTest::newRow("nomip and allmips")
            << QByteArray("allmips\r\nnomip 1\r\n") << "nomip"
            << QStringList{"nomip and allmips conflict: nomip wins, allmips is left out"};
        // Place in the file does not decide a conflict: normal comes first and still loses.
        // stripalphachannel is not part of it and stays.
        QTest::newRow("ssbump and normal")
            << QByteArray("normal 1\r\nssbump\r\nstripalphachannel 1\r\n") << "ssbump stripalphachannel"
            << QStringList{"ssbump and normal conflict: ssbump wins, normal is left out"};
        // Conflicts are judged on the final state: allmips is on and then off, and nocompress ends
        // up off, so there is nothing to report.
        QTest::newRow("a conflict turned off again")
            << QByteArray("nomip allmips\r\nallmips 0\r\ndxt5 nocompress 0\r\n") << "nomip dxt5" << none;
        QTest::newRow("a warning, then a conflict")
            << QByteArray("\"dxt5\" \"2\" dxt5 nocompress\r\n") << "nocompress"
            << QStringList{"line 1: the value of dxt5 must be 0 or 1, not \"2\"",
                           "nocompress and dxt5 conflict: nocompress wins, dxt5 is left out"};
        // A line may end in CR LF, LF or a CR alone (older Mac editors).
        QTest::newRow("CR alone") << QByteArray("// mine\rnomip\r") << "nomip" << none;
        QTest::newRow("CR alone, the line counted")
            << QByteArray("nolod\rnolodd\r\r\nclamps\nfoo\r") << "nolod clamps"
            << QStringList{"line 2: unknown key \"nolodd\"", "line 5: unknown key \"foo\""};
        QTest::newRow("CR alone, a comment does not run on")
            << QByteArray("nolod // off\rclampt") << "nolod clampt" << none;
        QTest::newRow("numbers") << QByteArray(
                                        "bumpscale 2.5\nmaxwidth 256\nmaxheight 128\nalphatest 1\n"
                                        "alphatest_threshhold 0.25\nstartframe 0\nendframe 7\n")
                                 << "alphatest alphatest_threshhold 0.25 bumpscale 2.5 maxwidth 256 maxheight 128 "
                                    "startframe 0 endframe 7"
                                 << none;
        // Both spellings of the threshold key are accepted, and the result is described under the
        // one with the double h.
        QTest::newRow("quoted numbers, other spelling")
            << QByteArray("\"bumpscale\" \"-1.5\" \"alphatest_threshold\" \".75\"")
            << "alphatest_threshhold 0.75 bumpscale -1.5" << none;
        // The 2 after the unknown reduce is skipped along with it, without a warning of its own,
        // and clamps is still read. A leading & is allowed, a leading $ is not.
        QTest::newRow("unknown keys warn, the rest applies")
            << QByteArray("foo\r\n&nolod\r\n$nomip 1\r\nreduce 2 clamps\r\n") << "nolod clamps"
            << QStringList{"line 1: unknown key \"foo\"", "line 3: unknown key \"$nomip\"",
                           "line 4: unknown key \"reduce\""};
        QTest::newRow("flag values other than 0 and 1")
            << QByteArray("nolod yes\r\nnomip 2\r\n") << ""
            << QStringList{"line 1: the value of nolod must be 0 or 1, not \"yes\"",
                           "line 2: the value of nomip must be 0 or 1, not \"2\""};
        // A rejected number leaves its setting unset, so the result is empty. The values sit just
        // outside the limits: 0 where 1 is the least, 1000 where 999 is the most.
        QTest::newRow("numbers that do not parse or fit")
            << QByteArray(
                   "bumpscale x\nmaxwidth 0\nmaxheight 2.5\nstartframe 1000\nalphatest_threshhold 1.5\n"
                   "bumpscale nan\nbumpscale\n")
            << ""
            << QStringList{"line 1: the value of bumpscale must be a number, not \"x\"",
                           "line 2: the value of maxwidth must be a whole number from 1 up, not \"0\"",
                           "line 3: the value of maxheight must be a whole number from 1 up, not \"2.5\"",
                           "line 4: the value of startframe must be a whole number from 0 to 999, not \"1000\"",
                           "line 5: the value of alphatest_threshhold must be a number from 0 to 1, not \"1.5\"",
                           "line 6: the value of bumpscale must be a number, not \"nan\"",
                           "line 7: bumpscale needs a value (a number)"};
        // The open quote ends with its line: nolod still counts and clamps is read as usual.
        QTest::newRow("quote left open") << QByteArray("\"nolod\r\nclamps\r\n") << "nolod clamps"
                                         << QStringList{"line 1: a double quote is not closed"};
        QTest::newRow("lone ampersand") << QByteArray("&\r\n") << "" << QStringList{"line 1: unknown key \"&\""};
        // The length 10 is spelled out because the text starts with a zero byte, where a plain C
        // string would end. It must be changed along with the literal.
        QTest::newRow("binary junk") << QByteArray("\x00\x01\xff\r\n&dxt5", 10) << "dxt5"
                                     << QStringList{"line 1: unknown key \"\\x00\\x01\\xff\""};
    }
    void parsesEachForm()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, settings);
        QFETCH(QStringList, warnings);
        // Pointer and size are passed together so that zero bytes inside the text reach the
        // parser.
        const auto options = vtex::ParseCompileOptions(std::string_view(text.constData(), std::size_t(text.size())));
        QCOMPARE(QString::fromStdString(vtex::DescribeSettings(options.settings)), settings);
        QStringList got;
        for (const auto& warning : options.warnings)
            got << QString::fromStdString(warning);
        // Conflicts are kept apart from warnings in the result; adding them second gives the order
        // the table expects.
        for (const auto& conflict : options.conflicts)
            got << QString::fromStdString(conflict);
        QCOMPARE(got, warnings);
    }

    void warningNamesLineAndShowsItSafely()
    {
        const auto options = vtex::ParseCompileOptions("&nolod\r\nfoo\x1b[2J\r\n");
        QCOMPARE(options.warnings.size(), std::size_t(1));
        // ESC [2J clears the screen on many terminals, so the warning must spell the ESC byte out
        // as \x1b.
        QCOMPARE(QString::fromStdString(options.warnings[0]), QString("line 2: unknown key \"foo\\x1b[2J\""));
        const auto longLine = vtex::ParseCompileOptions(std::string(5000, 'x'));
        // 5000 letters make one unknown key; the warning must shorten it, not repeat it whole.
        QVERIFY(longLine.warnings.at(0).size() < 100);
    }

    void optionsFileIsNamedAfterTheStemBesideTheTexture_data()
    {
        // clang-format off
        QTest::addColumn<QString>("texture");
        QTest::addColumn<QString>("options");
        QTest::newRow("bare name") << "wall.tga" << "wall.txt";
        // The name is cut at its first dot, giving brick.txt; std::filesystem's stem() would leave
        // brick.v2. Dots in the folder part do not count, as the my.folder row shows.
        QTest::newRow("first dot counts") << "brick.v2.tga" << "brick.txt";
        QTest::newRow("no extension") << "wall" << "wall.txt";
        QTest::newRow("folder with a dot") << "my.folder/wall.tga" << "my.folder/wall.txt";
        QTest::newRow("absolute") << "/sdk/materialsrc/brick/wall.tga" << "/sdk/materialsrc/brick/wall.txt";
        // clang-format on
    }
    void optionsFileIsNamedAfterTheStemBesideTheTexture()
    {
        QFETCH(QString, texture);
        QFETCH(QString, options);
        // generic_string() gives forward slashes on Windows too, so one table serves each
        // platform.
        QCOMPARE(QString::fromStdString(vtex::OptionsFileFor(texture.toStdString()).generic_string()), options);
    }

    void missingFileMeansNoFlags()
    {
        const auto options = vtex::ReadCompileOptions("/nonexistent-folder-for-vtex/wall.txt");
        // A missing file is no failure: the call returns normally, fileFound tells the caller, and
        // the settings equal the defaults.
        QVERIFY(!options.fileFound);
        QVERIFY(options.settings == CompileSettings{});
    }
};

QTEST_APPLESS_MAIN(CompileOptionsTest)
#include "CompileOptionsTest.moc"
