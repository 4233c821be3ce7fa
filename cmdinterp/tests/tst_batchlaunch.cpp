// PrepareBatchLaunch on whole batch files: the argument lists that the lines
// give, the folder that "cd" picks, and the one line that says why a batch
// cannot be run.
#include "HostileValues.h"
#include "cmdinterp/BatchLaunch.h"
#include "testsupport/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The reference stays unexpanded here, so the code under test must resolve sourcesdk, drop the
// quotes and turn the backslashes into separators that work on the platform.
const QString kProgram = QStringLiteral("\"%sourcesdk%\\bin\\vtex\"");

}  // namespace

// The tests share one temporary folder: initTestCase fills sdk_ and materials_ once, and a test
// that uses vmt.bat writes it anew before preparing it. Only the prepared launch is compared; the
// tests here do not start the program.
class BatchLaunchTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir root_;
    QString sdk_;
    QString materials_;

    QString BatchPath() const { return root_.filePath(QStringLiteral("vmt.bat")); }

    // Holds just two variables, so a result cannot depend on the machine's own environment.
    // "Shader" is in mixed case, which lets a test refer to it as %SHADER%.
    QProcessEnvironment Environment() const
    {
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("sourcesdk"), sdk_);
        environment.insert(QStringLiteral("Shader"), QStringLiteral("lightmappedgeneric"));
        return environment;
    }

    // The three lines as the writer lays them out: CR LF between, none at the end.
    BatchLaunch Prepare(const QString& folderLine, const QString& programLine, const QProcessEnvironment& environment)
    {
        const QString text = QStringLiteral("@echo off\r\n") + folderLine + QStringLiteral("\r\n") + programLine;
        // QVERIFY returns without a value and so cannot be used in a function that returns a
        // launch; a failed write ends the test program instead.
        if (!WriteFile(BatchPath(), text.toUtf8()))
            qFatal("cannot write the batch file");
        return PrepareBatchLaunch(BatchPath(), environment);
    }

    BatchLaunch PrepareProgramLine(const QString& programLine)
    {
        return Prepare(QStringLiteral("cd /d ") + materials_ + QStringLiteral(" & if errorlevel 1 exit /b 1"),
                       programLine, Environment());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(root_.isValid());
        sdk_ = root_.filePath(QStringLiteral("sdk"));
        materials_ = root_.filePath(QStringLiteral("materialsrc"));
        QVERIFY(QDir().mkpath(sdk_ + QStringLiteral("/bin")));
        QVERIFY(QDir().mkpath(materials_));
        QVERIFY(WriteExecutable(sdk_ + QStringLiteral("/bin/vtex"), "#!/bin/sh\n"));
    }

    void arguments_data()
    {
        QTest::addColumn<QString>("tail");  // line 3 after the program
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("plain values")
            << " -nopause -shader lightmappedgeneric -vmtparam $surfaceprop brick -mkdir wall.tga"
            << QStringList{"-nopause", "-shader", "lightmappedgeneric", "-vmtparam", "$surfaceprop", "brick",
                           "-mkdir",   "wall.tga"};
        // In the file the value after $detail is written "a b\\" and arrives as a b\, since two
        // backslashes before a closing quote give one; "%%keywords" arrives as %keywords.
        QTest::newRow("encoded values")
            << " -shader lightmappedgeneric -vmtparam %%keywords \"rock & roll\" -vmtparam $envmaptint"
               " \"[ .5 .5 .75]\" -vmtparam $detail \"a b\\\\\" -mkdir \"my wall (1).tga\""
            << QStringList{"-shader",        "lightmappedgeneric", "-vmtparam", "%keywords", "rock & roll", "-vmtparam",
                           "$envmaptint",    "[ .5 .5 .75]",       "-vmtparam", "$detail",   "a b\\",       "-mkdir",
                           "my wall (1).tga"};
        // The two blanks in a row separate once and give no empty argument; only a written ""
        // would.
        QTest::newRow("empty shader") << " -shader  -mkdir wall.tga" << QStringList{"-shader", "-mkdir", "wall.tga"};
        QTest::newRow("texture only") << " -mkdir wall.tga" << QStringList{"-mkdir", "wall.tga"};
        QTest::newRow("no arguments") << "" << QStringList{};
        QTest::newRow("variable set, any case") << " -shader %SHADER%" << QStringList{"-shader", "lightmappedgeneric"};
        // An unset variable in an argument is no failure: " %nothing%" leaves only blanks and so
        // no argument, and "y%nothing%" leaves y.
        QTest::newRow("variable unset") << " -x %nothing% y%nothing%" << QStringList{"-x", "y"};
        // Outside quotes a caret makes the next character plain text and is itself dropped, so
        // "x^^y" arrives as x^y and "^(z^)" as (z).
        QTest::newRow("escapes outside quotes") << " ^& x^^y ^(z^)" << QStringList{"&", "x^y", "(z)"};
        // cmd counts every quote, the argument rules do not: here cmd sees the
        // caret inside quotes and hands it on.
        QTest::newRow("cmd and argument rules count quotes apart")
            << " a\\\\\\\"b \"c\"\"d\" ^&" << QStringList{"a\\\"b", "c\"d", "^&"};
        // Each value stands once in mid-line and once at the end: in the first place a quote left
        // open would swallow "-mkdir", in the second the value meets the end of the line.
        for (const HostileValue& hostile : HostileValues()) {
            QTest::newRow(hostile.name) << " -vmtparam $k " + hostile.written + " -mkdir " + hostile.written
                                        << QStringList{"-vmtparam", "$k", hostile.value, "-mkdir", hostile.value};
        }
    }

    void arguments()
    {
        QFETCH(QString, tail);
        QFETCH(QStringList, expected);
        const BatchLaunch launch = PrepareProgramLine(kProgram + tail);
        QVERIFY2(launch.startable, qPrintable(launch.failureLine));
        QCOMPARE(launch.program, sdk_ + QStringLiteral("/bin/vtex"));
        QCOMPARE(launch.arguments, expected);
        QCOMPARE(launch.workingDirectory, materials_);
    }

    void folders_data()
    {
        // clang-format off
        QTest::addColumn<QString>("folder");       // made under the root
        QTest::addColumn<QString>("folderLine");   // $ROOT stands for the root
        QTest::newRow("cd /d") << "materialsrc" << "cd /d $ROOT/materialsrc";
        QTest::newRow("guarded cd /d") << "materialsrc" << "cd /d $ROOT/materialsrc & if errorlevel 1 exit /b 1";
        // The "&" and the parentheses inside the quotes belong to the name; only the "&" after the
        // closing quote separates the guard.
        QTest::newRow("guarded and quoted") << "my mats & (1)"
                                            << "cd /d \"$ROOT/my mats & (1)\" & if errorlevel 1 exit /b 1";
        QTest::newRow("cd without /d") << "materialsrc" << "cd $ROOT/materialsrc";
        QTest::newRow("CD /D") << "materialsrc" << "CD /D $ROOT/materialsrc";
        QTest::newRow("quoted with specials") << "my mats & (1) ^ 'q' $y ü"
                                               << "cd /d \"$ROOT/my mats & (1) ^ 'q' $y ü\"";
        // The backslash before the closing quote does not escape it here, unlike in program
        // arguments; the folder comes out as "a b" without a trailing separator.
        QTest::newRow("quoted trailing backslash kept single") << "a b" << "cd /d \"$ROOT/a b\\\"";
        QTest::newRow("backslash separators") << "materialsrc/brick" << "cd /d $ROOT\\materialsrc\\brick";
        // The doubled sign gives the folder name 100%; a single one would be dropped and name the
        // folder 100.
        QTest::newRow("percent") << "100%" << "cd /d $ROOT/100%%";
        // The expected path has "brick/.." resolved away. This row makes only materialsrc; brick
        // itself comes from the row "backslash separators".
        QTest::newRow("parent folder") << "materialsrc" << "cd /d $ROOT/materialsrc/brick/..";
        // clang-format on
    }

    void folders()
    {
        QFETCH(QString, folder);
        QFETCH(QString, folderLine);
        QVERIFY(QDir().mkpath(root_.filePath(folder)));
        const BatchLaunch launch =
            Prepare(QString(folderLine).replace(QStringLiteral("$ROOT"), root_.path()), kProgram, Environment());
        QVERIFY2(launch.startable, qPrintable(launch.failureLine));
        QCOMPARE(launch.workingDirectory, root_.filePath(folder));
    }

    // Relative folders follow one another from the current folder, and a
    // relative program is found from where the last cd went.
    void relativePaths()
    {
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(root_.path()));
        QVERIFY(QDir().mkpath(root_.filePath(QStringLiteral("materialsrc/brick"))));
        // From root/materialsrc/brick the two ".." steps lead back to the root, where sdk/bin/vtex
        // is the program that initTestCase made. Had the second cd been ignored, they would lead
        // above the root.
        const QString text =
            QStringLiteral("@echo off\r\ncd /d materialsrc\r\ncd brick\r\n\"..\\..\\sdk\\bin\\vtex\" x");
        const bool written = WriteFile(QStringLiteral("vmt.bat"), text.toUtf8());
        const BatchLaunch launch = PrepareBatchLaunch(QStringLiteral("vmt.bat"), Environment());
        // Without a cd line the working directory must be the current folder at the time of the
        // call, so this launch too is prepared before the folder is put back.
        const BatchLaunch withoutCd = [&] {
            WriteFile(QStringLiteral("vtf.bat"), "@echo off\r\n\"%sourcesdk%\\bin\\vtex\"");
            return PrepareBatchLaunch(QStringLiteral("vtf.bat"), Environment());
        }();
        // Put back before the results are checked: a failing QVERIFY leaves the function at once
        // and would otherwise skip this line.
        QDir::setCurrent(previous);
        QVERIFY(written);
        QVERIFY2(launch.startable, qPrintable(launch.failureLine));
        QCOMPARE(launch.workingDirectory, root_.filePath(QStringLiteral("materialsrc/brick")));
        QCOMPARE(launch.program, sdk_ + QStringLiteral("/bin/vtex"));
        QCOMPARE(launch.arguments, QStringList{QStringLiteral("x")});
        QVERIFY2(withoutCd.startable, qPrintable(withoutCd.failureLine));
        QCOMPARE(withoutCd.workingDirectory, root_.path());
    }

    // Only vtex.exe exists in this folder, so the name without an extension must fall back to the
    // one with ".exe".
    void programLookup()
    {
        const QString exeSdk = root_.filePath(QStringLiteral("exesdk"));
        QVERIFY(QDir().mkpath(exeSdk + QStringLiteral("/bin")));
        QVERIFY(WriteExecutable(exeSdk + QStringLiteral("/bin/vtex.exe"), "#!/bin/sh\n"));
        QProcessEnvironment environment = Environment();
        environment.insert(QStringLiteral("SOURCESDK"), exeSdk);  // the exact spelling wins over "sourcesdk"
        const BatchLaunch launch =
            Prepare(QStringLiteral("cd /d ") + materials_, QStringLiteral("\"%SOURCESDK%\\bin\\vtex\""), environment);
        QVERIFY2(launch.startable, qPrintable(launch.failureLine));
        QCOMPARE(launch.program, exeSdk + QStringLiteral("/bin/vtex.exe"));
    }

    void blankLinesAndLineEnds()
    {
        // Mixes bare LF with CR LF and puts blank lines before, between and after the commands; a
        // blank first line must not count as coming before "@echo off".
        QVERIFY(WriteFile(BatchPath(), "\n@ECHO OFF\n\ncd /d " + materials_.toUtf8() +
                                           "\r\n\"%sourcesdk%\\bin\\vtex\" -mkdir a\r\n\r\n"));
        const BatchLaunch launch = PrepareBatchLaunch(BatchPath(), Environment());
        QVERIFY2(launch.startable, qPrintable(launch.failureLine));
        QCOMPARE(launch.arguments, (QStringList{"-mkdir", "a"}));
    }

    void failures_data()
    {
        // clang-format off
        QTest::addColumn<QByteArray>("content");   // $ROOT stands for the root, $MAT for the material folder
        QTest::addColumn<QString>("sourcesdk");    // "-" for unset
        QTest::addColumn<QString>("expected");
        const QByteArray head = "@echo off\r\ncd /d $MAT\r\n";
        const QByteArray program = "\"%sourcesdk%\\bin\\vtex\"";
        QTest::newRow("sourcesdk unset") << head + program + " -mkdir a" << "-"
                                          << "the environment variable \"sourcesdk\" is not set, and the program's path on line 3 needs it";
        // Set but empty is told apart from unset, although both expand to nothing.
        QTest::newRow("sourcesdk empty") << head + program << ""
                                          << "the environment variable \"sourcesdk\" is empty, and the program's path on line 3 needs it";
        QTest::newRow("missing program") << head + program << "$ROOT/nosdk"
                                          << "there is no program \"$ROOT/nosdk/bin/vtex\" (nor \"$ROOT/nosdk/bin/vtex.exe\")";
        QTest::newRow("program not executable") << head + program << "$ROOT/plainsdk"
                                                 << "\"$ROOT/plainsdk/bin/vtex\" is not an executable file";
        QTest::newRow("program is a folder") << head + program << "$ROOT/foldersdk"
                                              << "\"$ROOT/foldersdk/bin/vtex\" is not an executable file";
        QTest::newRow("missing folder") << "@echo off\r\ncd /d \"$ROOT/no such\"\r\n" + program << "$SDK"
                                         << "the folder \"$ROOT/no such\" does not exist";
        QTest::newRow("folder is a file") << "@echo off\r\ncd /d $ROOT/file.txt\r\n" + program << "$SDK"
                                           << "\"$ROOT/file.txt\" is not a folder";
        // Unlike in an argument, an unset variable in the folder stops the batch: the rest,
        // "\brick", would be a different folder.
        QTest::newRow("unset variable in folder") << "@echo off\r\ncd /d %matdir%\\brick\r\n" + program << "$SDK"
                                                   << "the environment variable \"matdir\" is not set, and the folder on line 2 needs it";
        // cmd would run touch as a second command; the emulation runs one program, so it refuses
        // the batch instead of doing a part of it.
        QTest::newRow("unquoted ampersand") << head + program + " -mkdir a & touch pwned" << "$SDK"
                                             << "line 3 holds an unquoted \"&\"";
        QTest::newRow("unquoted pipe") << head + program + " -mkdir a|touch pwned" << "$SDK"
                                        << "line 3 holds an unquoted \"|\"";
        QTest::newRow("redirection") << head + program + " -mkdir a >pwned" << "$SDK"
                                      << "line 3 holds an unquoted \">\"";
        // One "&" after a cd is accepted only when the guard follows it; any other command there
        // is refused.
        QTest::newRow("ampersand in cd") << "@echo off\r\ncd /d $MAT & touch pwned\r\n" + program << "$SDK"
                                          << "line 2 holds an unquoted \"&\"";
        const QByteArray guard = " & if errorlevel 1 exit /b 1";
        QTest::newRow("guarded missing folder") << "@echo off\r\ncd /d \"$ROOT/no such\"" + guard + "\r\n" + program
                                                << "$SDK" << "the folder \"$ROOT/no such\" does not exist";
        // The guard must be the last command of its line; a second "&" after it brings back the
        // refusal.
        QTest::newRow("guard and more") << "@echo off\r\ncd /d $MAT" + guard + " & touch pwned\r\n" + program
                                        << "$SDK" << "line 2 holds an unquoted \"&\"";
        // The guard is accepted only after a cd: behind the program its "&" is refused, and on a
        // line of its own "if" counts as a built-in command.
        QTest::newRow("guard after the program") << head + program + guard << "$SDK"
                                                 << "line 3 holds an unquoted \"&\"";
        QTest::newRow("guard alone") << "@echo off\r\nif errorlevel 1 exit /b 1\r\n" + program << "$SDK"
                                     << "line 2 (\"if errorlevel 1 exit /b 1\") uses cmd's own command \"if\"";
        QTest::newRow("conditional chain") << "@echo off\r\ncd /d $MAT || exit /b 1\r\n" + program << "$SDK"
                                           << "line 2 holds an unquoted \"|\"";
        QTest::newRow("batch parameter") << head + program + " %1" << "$SDK" << "line 3 uses the batch parameter \"%1\"";
        QTest::newRow("no echo off") << "cd /d $MAT\r\n" + program << "$SDK"
                                      << "line 1 (\"cd /d $MAT\") comes before \"@echo off\"";
        QTest::newRow("unsilenced echo off") << "echo off\r\n" + program << "$SDK"
                                              << "line 1 (\"echo off\") comes before \"@echo off\"";
        QTest::newRow("second program") << head + program + "\r\n" + program << "$SDK"
                                         << "line 4 comes after the program line; only one program is run";
        QTest::newRow("built-in command") << head + "del *.tga\r\n" + program << "$SDK"
                                           << "line 3 (\"del *.tga\") uses cmd's own command \"del\"";
        QTest::newRow("no program") << QByteArray("@echo off\r\ncd /d $MAT") << "$SDK" << "it holds no program line";
        QTest::newRow("empty file") << QByteArray() << "$SDK" << "it holds no program line";
        QTest::newRow("byte-order mark") << "\xEF\xBB\xBF" + head + program << "$SDK"
                                          << "the file starts with a byte-order mark";
        // 0xC3 opens a two-byte UTF-8 sequence, and "(" cannot be its second byte; the next row
        // ends the file where the second byte should be.
        QTest::newRow("not UTF-8") << head + program + " \xC3(" << "$SDK" << "the file is not UTF-8 text";
        QTest::newRow("cut UTF-8") << head + program + " \xC3" << "$SDK" << "the file is not UTF-8 text";
        // The escape character is shown as a blank, so that a message quoting the line cannot send
        // a control sequence to the terminal. The refusal itself comes from the y that follows the
        // closing quote directly.
        QTest::newRow("control characters shown as blanks") << QByteArray("@echo off\r\n\"x\x1b[2J\"y") << "$SDK"
                                                             << "line 2 (\"\"x [2J\"y\") has no blank after the program's closing quote";
        // clang-format on
    }

    void failures()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, sourcesdk);
        QFETCH(QString, expected);
        const QString root = root_.path();
        QVERIFY(WriteFile(root + QStringLiteral("/file.txt"), "x"));
        QVERIFY(QDir().mkpath(root + QStringLiteral("/plainsdk/bin")));
        QVERIFY(WriteFile(root + QStringLiteral("/plainsdk/bin/vtex"), "not executable"));
        QVERIFY(QDir().mkpath(root + QStringLiteral("/foldersdk/bin/vtex")));
        auto place = [&](QString text) {
            return text.replace(QStringLiteral("$ROOT"), root)
                .replace(QStringLiteral("$MAT"), materials_)
                .replace(QStringLiteral("$SDK"), sdk_);
        };
        // Latin-1 maps each byte to one character and back, so deliberately broken UTF-8 such as
        // 0xC3 reaches the file unchanged.
        QVERIFY(WriteFile(BatchPath(), place(QString::fromLatin1(content)).toLatin1()));
        // Starts empty instead of from Environment(), so that "-" can leave sourcesdk unset.
        QProcessEnvironment environment;
        if (sourcesdk != QStringLiteral("-"))
            environment.insert(QStringLiteral("sourcesdk"), place(sourcesdk));

        const BatchLaunch launch = PrepareBatchLaunch(BatchPath(), environment);
        QVERIFY(!launch.startable);
        // The rows hold just the reason; the batch's name in front and the period behind are the
        // same for each failure.
        QCOMPARE(launch.failureLine, QStringLiteral("Cannot run vmt.bat: ") + place(expected) + u'.');
    }

    void unreadableBatch_data()
    {
        // clang-format off
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        // The expectation stops at the bracket because the system's own reason follows, and its
        // wording depends on the platform.
        QTest::newRow("missing") << "missing.bat" << "Cannot run missing.bat: the file cannot be read (";
        QTest::newRow("folder") << "folder.bat" << "Cannot run folder.bat: it is a folder, not a file.";
        // Only the last part of the path is shown, here vmt.bat and not file.txt/vmt.bat.
        QTest::newRow("parent is a file") << "file.txt/vmt.bat" << "Cannot run vmt.bat: the file cannot be read (";
        // clang-format on
    }

    void unreadableBatch()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QVERIFY(QDir().mkpath(root_.filePath(QStringLiteral("folder.bat"))));
        QVERIFY(WriteFile(root_.filePath(QStringLiteral("file.txt")), "x"));
        const BatchLaunch launch = PrepareBatchLaunch(root_.filePath(name), Environment());
        QVERIFY(!launch.startable);
        QVERIFY2(launch.failureLine.startsWith(expected), qPrintable(launch.failureLine));
        QVERIFY(!launch.failureLine.contains(u'\n'));
    }

    void oversizedBatch()
    {
        // 1024 * 1024 + 1 is 1048577 bytes, the smallest size over the limit of 1 MiB.
        QVERIFY(WriteFile(BatchPath(), QByteArray(1024 * 1024 + 1, ' ')));
        const BatchLaunch launch = PrepareBatchLaunch(BatchPath(), Environment());
        QVERIFY(!launch.startable);
        QCOMPARE(
            launch.failureLine,
            QStringLiteral("Cannot run vmt.bat: the file is larger than 1 MiB, too large for a compiler batch file."));
    }
};

QTEST_GUILESS_MAIN(BatchLaunchTest)
#include "tst_batchlaunch.moc"
