/*
 * Feeds word lists to vtex::ParseCommandLine and checks the command or the error text that comes
 * back. Qt Test runs a slot ending in _data first to fill a table, then its partner once per row,
 * where QFETCH picks up the columns by name. Together the rows fix a reading order: options with
 * their values first, textures last, and no option's value may use up the last word. The version
 * test also runs vtex::RunVtex on the same words.
 */
#include "driver/CommandLine.h"
#include "vtex/Compile.h"

#include <QRegularExpression>
#include <QTest>

#include <sstream>

namespace {

// One list element becomes one UTF-8 word; nothing is cut at spaces, so "rock, roll" stays a
// single argument. Empty elements are kept, which the empty key and empty texture rows rely on.
std::vector<std::string> Split(const QStringList& words)
{
    std::vector<std::string> out;
    for (const auto& w : words)
        out.push_back(w.toStdString());
    return out;
}

}  // namespace

class CommandLineTest : public QObject {
    Q_OBJECT

private slots:
    void readsTheWindowsBatchLine()
    {
        // Each -vmtparam takes the two words after it, whatever they start with: "-.5 .5 1" is the
        // value of $envmaptint, not an option. What remains is the -shader pair, the switches
        // -nopause and -mkdir, and wall.tga.
        const auto result = vtex::ParseCommandLine(
            Split({"-nopause", "-shader", "lightmappedgeneric", "-vmtparam", "$surfaceprop", "brick", "-vmtparam",
                   "%keywords", "rock, roll", "-vmtparam", "$envmaptint", "-.5 .5 1", "-mkdir", "wall.tga"}));
        // Checked first because QCOMPARE leaves the slot on a mismatch: a failed parse shows its
        // message, and the lines below don't read from a half-filled command.
        QCOMPARE(QString::fromStdString(result.error), QString());
        const auto& c = result.command;
        QVERIFY(c.noPause && c.makeFolders && !c.help);
        QCOMPARE(QString::fromStdString(c.shader.value()), QString("lightmappedgeneric"));
        QCOMPARE(c.parameters.size(), std::size_t(3));
        QCOMPARE(QString::fromStdString(c.parameters[1].first), QString("%keywords"));
        QCOMPARE(QString::fromStdString(c.parameters[1].second), QString("rock, roll"));
        QCOMPARE(QString::fromStdString(c.parameters[2].second), QString("-.5 .5 1"));
        QCOMPARE(c.textures, std::vector<std::string>{"wall.tga"});
        QVERIFY(!c.IsBatch());
    }

    // Values and the last argument are taken as they stand, whatever they look like.
    void valuesAndTexturesAreNeverOptions_data()
    {
        // clang-format off
        QTest::addColumn<QStringList>("args");
        // An empty cell means no -shader was given; the test turns a missing name into "" before
        // comparing.
        QTest::addColumn<QString>("shader");
        QTest::addColumn<QString>("value");  // of the one -vmtparam, if any
        QTest::addColumn<QStringList>("textures");
        QTest::newRow("texture only") << QStringList{"-mkdir", "wall.tga"} << "" << "" << QStringList{"wall.tga"};
        QTest::newRow("texture with a dash") << QStringList{"-nopause", "-odd.tga"} << "" << ""
                                             << QStringList{"-odd.tga"};
        // As the last word after other options, -help is a texture. Alone, or in an option's place
        // with a word after it, it asks for help (see help_data).
        QTest::newRow("texture -help") << QStringList{"-nopause", "-mkdir", "-help"} << "" << ""
                                       << QStringList{"-help"};
        QTest::newRow("value -help")
            << QStringList{"-shader", "x", "-vmtparam", "%keywords", "-help", "-mkdir", "w.tga"} << "x" << "-help"
            << QStringList{"w.tga"};
        QTest::newRow("value --help, key -nopause")
            << QStringList{"-shader", "x", "-vmtparam", "-nopause", "--help", "w.tga"} << "x" << "--help"
            << QStringList{"w.tga"};
        QTest::newRow("shader -help") << QStringList{"-shader", "-help", "w.tga"} << "-help" << ""
                                      << QStringList{"w.tga"};
        QTest::newRow("texture -version") << QStringList{"-nopause", "-version"} << "" << ""
                                          << QStringList{"-version"};
        QTest::newRow("value --version") << QStringList{"-shader", "x", "-vmtparam", "$a", "--version", "w.tga"}
                                         << "x" << "--version" << QStringList{"w.tga"};
        QTest::newRow("shader -version") << QStringList{"-shader", "-version", "w.tga"} << "-version" << ""
                                         << QStringList{"w.tga"};
        QTest::newRow("shader -mkdir") << QStringList{"-shader", "-mkdir", "w.tga"} << "-mkdir" << ""
                                       << QStringList{"w.tga"};
        // After the first texture a leading dash alone no longer makes an option, so -b.tga is a
        // file. A known option such as -mkdir in that place is an error (see errors_data).
        QTest::newRow("several textures, dashes after the first")
            << QStringList{"-force", "a.tga", "-b.tga", "c.txt"} << "" << "" << QStringList{"a.tga", "-b.tga", "c.txt"};
        QTest::newRow("-r folders") << QStringList{"-r", "-mkdir", "materialsrc", "other"} << "" << ""
                                    << QStringList{"materialsrc", "other"};
        // clang-format on
    }
    void valuesAndTexturesAreNeverOptions()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, shader);
        QFETCH(QString, value);
        QFETCH(QStringList, textures);
        const auto result = vtex::ParseCommandLine(Split(args));
        QCOMPARE(QString::fromStdString(result.error), QString());
        QVERIFY(!result.command.help && !result.command.version);
        QCOMPARE(QString::fromStdString(result.command.shader.value_or("")), shader);
        // No row has more than one -vmtparam, so entry 0 is enough; the empty list is caught
        // first, as it has no entry 0.
        QCOMPARE(QString::fromStdString(result.command.parameters.empty() ? "" : result.command.parameters[0].second),
                 value);
        QCOMPARE(result.command.textures, Split(textures));
        // More than one texture or -r makes a batch: three files do without -r, one file does not.
        QCOMPARE(result.command.IsBatch(), textures.size() > 1 || args.contains("-r"));
    }

    void newOptions()
    {
        const auto result = vtex::ParseCommandLine(Split({"-strict", "-force", "-r", "-nopause", "tree"}));
        QVERIFY(result.error.empty());
        // All four switches are read because tree, the last word, serves as the texture.
        QVERIFY(result.command.strict && result.command.force && result.command.recursive && result.command.noPause);
        QVERIFY(!result.command.makeFolders);
    }

    void help_data()
    {
        QTest::addColumn<QStringList>("args");
        // Here -help is the first word as well as the last, and is not taken for a texture.
        QTest::newRow("-help") << QStringList{"-help"};
        QTest::newRow("--help") << QStringList{"--help"};
        QTest::newRow("among options") << QStringList{"-nopause", "-help", "wall.tga"};
    }
    void help()
    {
        QFETCH(QStringList, args);
        const auto result = vtex::ParseCommandLine(Split(args));
        QVERIFY(result.command.help);
        QVERIFY(result.error.empty());
    }

    void version_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("-version") << QStringList{"-version"};
        QTest::newRow("--version") << QStringList{"--version"};
        QTest::newRow("among options") << QStringList{"-nopause", "-version", "wall.tga"};
        // Without -version, an option in last place is reported as a missing texture; here the
        // version request wins and no error is set.
        QTest::newRow("before a missing texture") << QStringList{"-version", "-mkdir"};
    }
    void version()
    {
        QFETCH(QStringList, args);
        const auto result = vtex::ParseCommandLine(Split(args));
        QVERIFY(result.command.version);
        QVERIFY(!result.command.help);
        QVERIFY(result.error.empty());

        // Answered alone: no usage, no compile, nothing on the error stream.
        std::ostringstream out;
        std::ostringstream err;
        // The words go in without a program name. The test creates no wall.tga, yet the row that
        // names it must return 0 as well.
        QCOMPARE(vtex::RunVtex(Split(args), out, err), 0);
        QCOMPARE(QString::fromStdString(out.str()), QString::fromStdString(vtex::VersionText()));
        QCOMPARE(QString::fromStdString(err.str()), QString());
    }

    void versionTextIsTheProgramAndANumber()
    {
        const QString text = QString::fromStdString(vtex::VersionText());
        // The number needs at least one dot: "vtex 1.2" with its line end matches, "vtex 1" does
        // not.
        QVERIFY2(QRegularExpression(QStringLiteral("^vtex [0-9]+(\\.[0-9]+)+\n$")).match(text).hasMatch(),
                 qPrintable(text));
        QVERIFY(QString::fromStdString(vtex::UsageText()).contains(QStringLiteral("-version")));
    }

    void errors_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("noPause");
        QTest::newRow("nothing") << QStringList{} << "no texture given" << false;
        // A trailing -nopause is still read as the option, which leaves no texture; it does not
        // become a file name as a trailing -help does after other options. noPause is set although
        // the parse fails.
        QTest::newRow("only an option") << QStringList{"-nopause"} << "no texture given (the texture comes last)"
                                        << true;
        QTest::newRow("option last") << QStringList{"-shader", "x", "-mkdir"}
                                     << "no texture given (the texture comes last)" << false;
        QTest::newRow("unknown option") << QStringList{"-fast", "wall.tga"} << "unknown option \"-fast\"" << false;
        QTest::newRow("shader without name")
            << QStringList{"-shader", "wall.tga"} << "-shader needs a shader name" << false;
        // The last word is held back for the texture, so -shader finds no name. In the next row
        // -vmtparam likewise gets its key $a but no value.
        QTest::newRow("shader name is the texture")
            << QStringList{"-nopause", "-shader", "wall.tga"} << "-shader needs a shader name" << true;
        QTest::newRow("vmtparam without value")
            << QStringList{"-nopause", "-vmtparam", "$a", "wall.tga"} << "-vmtparam needs a key and a value" << true;
        QTest::newRow("shader twice") << QStringList{"-shader", "a", "-shader", "b", "wall.tga"}
                                      << "-shader given twice" << false;
        QTest::newRow("quote in a value")
            << QStringList{"-shader", "x", "-vmtparam", "$a", "b\"c", "wall.tga"}
            << "the value of $a \"b\"c\" holds a double quote or a line break, which a material file cannot hold"
            << false;
        QTest::newRow("line break in the shader")
            << QStringList{"-shader", "x\ny", "wall.tga"}
            << "the shader name \"x\ny\" holds a double quote or a line break, which a material file cannot hold"
            << false;
        QTest::newRow("empty key") << QStringList{"-shader", "x", "-vmtparam", "", "v", "wall.tga"}
                                   << "a -vmtparam key is empty" << false;
        // An empty last word counts as a texture that was given, so the message differs from the
        // one for a missing texture.
        QTest::newRow("empty texture") << QStringList{"-nopause", ""} << "the texture name is empty" << true;
        QTest::newRow("quote in the texture")
            << QStringList{"-nopause", "a\"b.tga"}
            << "the texture name \"a\"b.tga\" holds a double quote or a line break, which a material file cannot hold"
            << true;
        // The missing texture is reported before the names are looked at, so the line break in the
        // folder goes unmentioned. -nopause counts even behind the folders.
        QTest::newRow("line break in a folder among several") << QStringList{"-r", "good", "bad\nfolder", "-nopause"}
                                                              << "no texture given (the texture comes last)" << true;
        QTest::newRow("line break in the last of several")
            << QStringList{"-r", "good", "bad\nfolder"}
            << "the texture name \"bad\nfolder\" holds a double quote or a line break, which a material file "
               "cannot hold"
            << false;
        // The first error does not end the search for -nopause: -bogus is reported and noPause
        // still comes out true.
        QTest::newRow("unknown option before -nopause")
            << QStringList{"-bogus", "-nopause", "w.tga"} << "unknown option \"-bogus\"" << true;
        QTest::newRow("option among the textures")
            << QStringList{"a.tga", "-mkdir", "b.tga"} << "options come before the textures: \"-mkdir\"" << false;
        QTest::newRow("version among the textures")
            << QStringList{"a.tga", "-version", "b.tga"} << "options come before the textures: \"-version\"" << false;
    }
    void errors()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, error);
        QFETCH(bool, noPause);
        const auto result = vtex::ParseCommandLine(Split(args));
        QCOMPARE(QString::fromStdString(result.error), error);
        QCOMPARE(result.command.noPause, noPause);
    }
};

// Makes a main() without an application object. The moc output is included below because the
// Q_OBJECT class is defined in a .cpp file.
QTEST_APPLESS_MAIN(CommandLineTest)
#include "CommandLineTest.moc"
