// What the program settles before its window: `matwright --version`, and the
// compiler an installed Matwright finds beside itself.
#include "startup/BundledCompiler.h"
#include "startup/ProgramVersion.h"
#include "testsupport/TestFiles.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// Checks what is decided from the arguments and the environment before a window exists: whether
// the version was asked for, and which folder, if one qualifies, becomes sourcesdk. The two
// table-driven tests call the functions directly with made-up arguments, folders and environments.
// Between them, one test runs the built program as a child process and reads its output and exit
// code. The last test changes this process's own environment, so it sets or clears sourcesdk
// before each call and clears it again at the end.
class ProgramStartTest : public QObject {
    Q_OBJECT

private slots:
    void asksForVersion_data()
    {
        QTest::addColumn<QStringList>("argv");  // the program's name first
        QTest::addColumn<bool>("asks");
        QTest::newRow("no arguments") << QStringList{"matwright"} << false;
        QTest::newRow("--version") << QStringList{"matwright", "--version"} << true;
        // The flag stands at index 3 here, so looking at argv[1] alone would miss it.
        QTest::newRow("after a toolkit option")
            << QStringList{"matwright", "-platform", "offscreen", "--version"} << true;
        // This row and the next are near misses, one dash short and one letter long: the word must
        // match exactly.
        QTest::newRow("-version") << QStringList{"matwright", "-version"} << false;
        QTest::newRow("--versions") << QStringList{"matwright", "--versions"} << false;
        // Index 0 is the program's name and never counts as a request, even when it reads like
        // one.
        QTest::newRow("only the program's name") << QStringList{"--version"} << false;
    }
    void asksForVersion()
    {
        QFETCH(QStringList, argv);
        QFETCH(bool, asks);
        // Owns the UTF-8 bytes that the pointers below borrow. toUtf8() returns a temporary, so a
        // pointer taken from it directly would dangle.
        std::vector<QByteArray> words;
        for (const QString& word : argv)
            words.push_back(word.toUtf8());
        std::vector<const char*> pointers;
        for (const QByteArray& word : words)
            pointers.push_back(word.constData());
        // Unlike a real argv, this array has no null pointer at its end, so the count is the only
        // bound the function has.
        QCOMPARE(AsksForVersion(int(pointers.size()), pointers.data()), asks);
    }

    // Run as a user would, with no display at all: one line, status 0.
    void versionNeedsNoDisplay()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // QT_QPA_PLATFORM goes too: a platform such as offscreen, inherited from the test run,
        // would let a program that opens a display connection pass unnoticed.
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(QString::fromLatin1(name));
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(MATWRIGHT_PROGRAM_PATH), {QStringLiteral("--version")});
        // Also false when the program could not be started, so a wrong path fails here.
        QVERIFY(program.waitForFinished(30000));
        // Comes before the exit code, which means something only after a normal exit.
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(program.readAllStandardOutput()),
                 QStringLiteral("Matwright " MATWRIGHT_EXPECTED_VERSION "\n"));
        QCOMPARE(QString::fromUtf8(program.readAllStandardError()), QString());
    }

    // The folder sourcesdk is pointed at, for a program in `folder` below a
    // fresh folder, with `compiler` made as asked.
    void bundledSdkFolder_data()
    {
        QTest::addColumn<QString>("folder");    // the program's folder
        QTest::addColumn<QString>("compiler");  // "file", "script" (executable), "folder" or "" (none)
        QTest::addColumn<QString>("variable");  // the sourcesdk variable's name, "" for none
        QTest::addColumn<QString>("value");     // and its value
        QTest::addColumn<bool>("setsSdk");      // whether the fresh folder becomes sourcesdk
        // clang-format off
        QTest::newRow("installed, sourcesdk unset") << "bin" << "script" << "" << "" << true;
        // An empty value counts as unset.
        QTest::newRow("installed, sourcesdk empty") << "bin" << "script" << "sourcesdk" << "" << true;
        QTest::newRow("installed, sourcesdk set") << "bin" << "script" << "sourcesdk" << "/sdk" << false;
        // The name matches in whatever case it is written: this row is held back by its value, and
        // the next one, being empty, is not.
        QTest::newRow("installed, SOURCESDK set") << "bin" << "script" << "SOURCESDK" << "/sdk" << false;
        QTest::newRow("installed, SourceSDK empty") << "bin" << "script" << "SourceSDK" << "" << true;
        // The result is the folder directly above bin, here Matwright-0.7, and not the fresh
        // folder itself.
        QTest::newRow("zip's folder below its top") << "Matwright-0.7/bin" << "script" << "" << "" << true;
        QTest::newRow("no compiler beside it") << "bin" << "" << "" << "" << false;
        QTest::newRow("compiler not executable") << "bin" << "file" << "" << "" << false;
        QTest::newRow("a folder named like it") << "bin" << "folder" << "" << "" << false;
        QTest::newRow("build tree: folder not named bin") << "ui" << "script" << "" << "" << false;
        // The folder's whole name must be bin; an ending of bin is not enough.
        QTest::newRow("bin only inside the name") << "sbin" << "script" << "" << "" << false;
        // clang-format on
    }
    void bundledSdkFolder()
    {
        QFETCH(QString, folder);
        QFETCH(QString, compiler);
        QFETCH(QString, variable);
        QFETCH(QString, value);
        QFETCH(bool, setsSdk);
        QTemporaryDir top;
        QVERIFY(top.isValid());
        const QString programFolder = top.filePath(folder);
        QVERIFY(QDir().mkpath(programFolder));
        const QString compilerPath = QDir(programFolder).filePath(QStringLiteral("vtex"));
        // For "" none of the branches applies, and the folder stays empty.
        if (compiler == QLatin1String("script"))
            QVERIFY(WriteExecutable(compilerPath, "#!/bin/sh\n"));
        else if (compiler == QLatin1String("file"))
            QVERIFY(WriteFile(compilerPath, "#!/bin/sh\n"));
        else if (compiler == QLatin1String("folder"))
            QVERIFY(QDir().mkpath(compilerPath));

        // Starts empty rather than as a copy of the system's, so a sourcesdk set on the test
        // machine cannot change a row.
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin"));
        if (!variable.isEmpty())
            environment.insert(variable, value);
        // absoluteFilePath keeps the "..", and cleanPath folds it: TOP/bin/.. becomes TOP.
        const QString expected = setsSdk ? QDir::cleanPath(QDir(programFolder).absoluteFilePath("..")) : QString();
        QCOMPARE(BundledSdkFolder(environment, programFolder), expected);
    }

    // Set for this process and what it starts; a set one stays as it was.
    void setsTheVariableOnlyWhereUnset()
    {
        QTemporaryDir top;
        QVERIFY(top.isValid());
        const QString bin = top.filePath(QStringLiteral("bin"));
        QVERIFY(QDir().mkpath(bin) && WriteExecutable(bin + QStringLiteral("/vtex"), "#!/bin/sh\n"));

        // The compiler is already in place, so only the value set here can hold the function back.
        qputenv("sourcesdk", "/the/users/sdk");
        UseBundledCompilerWhereNoSdkIsSet(bin);
        QCOMPARE(qEnvironmentVariable("sourcesdk"), QStringLiteral("/the/users/sdk"));

        qunsetenv("sourcesdk");
        UseBundledCompilerWhereNoSdkIsSet(bin);
        QCOMPARE(qEnvironmentVariable("sourcesdk"), QDir::cleanPath(top.path()));
        // Reads the environment that child processes inherit, so a value kept only inside the
        // program would not pass.
        QCOMPARE(QProcessEnvironment::systemEnvironment().value(QStringLiteral("sourcesdk")),
                 QDir::cleanPath(top.path()));
        qunsetenv("sourcesdk");
    }
};

// Makes no application object, so these tests need no display either.
QTEST_APPLESS_MAIN(ProgramStartTest)
#include "tst_program_start.moc"
