// Real runs of batch files through the emulated interpreter, with the
// stand-in compiler in the compiler's place.
#include "HostileValues.h"
#include "cmdinterp/BatchOutput.h"
#include "cmdinterp/EmulatedCommandInterpreter.h"
#include "testsupport/FakeVtexLog.h"
#include "testsupport/TestFiles.h"
#include "testsupport/TestProcesses.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Collects everything the interpreter reports in one byte string, its own messages and the
// program's output alike, in the order of arrival, so that a test can compare the whole text.
class RecordingOutput : public BatchOutput {
public:
    void Write(const QByteArray& bytes) override { text += bytes; }
    QByteArray text;
};

// The batch as the writer lays it out: CR LF between lines, none at the end.
QByteArray Batch(const QString& folderLine, const QString& programLine)
{
    return (QStringLiteral("@echo off\r\n") + folderLine + QStringLiteral("\r\n") + programLine).toUtf8();
}

}  // namespace

class CommandInterpreterTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir root_;
    QString sdk_;
    QString logPath_;
    QString batchPath_;
    QString materials_;

    // Starts from the system's environment and lays the test's two values over it. Both come from
    // members that initTestCase() fills, so it is of use only after that has run.
    QProcessEnvironment Environment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("sourcesdk"), sdk_);
        environment.insert(QStringLiteral("MATWRIGHT_FAKE_VTEX_LOG"), logPath_);
        return environment;
    }

    // A folder to serve as sourcesdk whose bin/vtex holds `content`; the
    // environment then points there.
    QProcessEnvironment ScriptSdk(const QString& name, const QByteArray& content) const
    {
        const QString sdk = root_.filePath(name);
        // QVERIFY returns without a value, which a function with a result cannot do, so a failed
        // set-up ends the whole run through qFatal.
        if (!QDir().mkpath(sdk + QStringLiteral("/bin")) ||
            !WriteExecutable(sdk + QStringLiteral("/bin/vtex"), content))
            qFatal("cannot make the program");
        QProcessEnvironment environment = Environment();
        environment.insert(QStringLiteral("sourcesdk"), sdk);
        return environment;
    }

    // Any file whose name says that a value or a line got through to a shell:
    // under the test's root (the working folders) or in the current folder.
    QStringList StrayFiles() const
    {
        QStringList found;
        // The materials folder itself has "pwned" in its name. It does not count as a find,
        // because the filter lists files only and the test below looks at the file name without
        // its path.
        QDirIterator under(root_.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (under.hasNext()) {
            if (QFileInfo(under.next()).fileName().contains(QStringLiteral("pwned")))
                found << under.filePath();
        }
        // The current folder is searched without its subfolders: a command that ran before any
        // change of folder would leave its file right here.
        const QStringList here = QDir::current().entryList({QStringLiteral("*pwned*")}, QDir::Files | QDir::Hidden);
        for (const QString& name : here)
            found << QDir::current().filePath(name);
        return found;
    }

private slots:
    void initTestCase()
    {
        // When a check fails in this function, Qt Test skips all the test functions, so none of
        // them runs with half-filled members.
        QVERIFY(root_.isValid());
        sdk_ = root_.filePath(QStringLiteral("sdk"));
        QVERIFY(InstallFakeVtex(sdk_));
        logPath_ = root_.filePath(QStringLiteral("vtex.log"));
        batchPath_ = root_.filePath(QStringLiteral("vmt.bat"));
        // A folder name that a shell would take apart in many ways.
        materials_ = root_.filePath(QString::fromUtf8("mat & (1) %x% 'q' $y ü ^ ;touch pwned"));
        QVERIFY(QDir().mkpath(materials_));
    }

    // The log of an earlier test would spoil the counts: several tests expect exactly one run in
    // it, and refusedBatchRunsNothing() expects none.
    void init() { QFile::remove(logPath_); }

    // Qt Test calls this after each test function and after each data row, so a stray file is
    // charged to the very row that let it through.
    void cleanup() { QVERIFY2(StrayFiles().isEmpty(), qPrintable(StrayFiles().join(u'\n'))); }

    void hostileValuesArriveExactly()
    {
        QString line = QStringLiteral("\"%sourcesdk%\\bin\\vtex\" -nopause -shader lightmappedgeneric");
        QStringList expected = {"-nopause", "-shader", "lightmappedgeneric"};
        for (const HostileValue& hostile : HostileValues()) {
            // Each value is written twice, so it is tried in both places after -vmtparam. The
            // written form goes into the batch, and the plain value is what the program has to
            // receive.
            line += QStringLiteral(" -vmtparam ") + hostile.written + u' ' + hostile.written;
            expected << "-vmtparam" << hostile.value << hostile.value;
        }
        line += QStringLiteral(" -mkdir \"wall (1).tga\"");
        expected << "-mkdir"
                 << "wall (1).tga";
        // In a batch file a doubled percent sign stands for a single one, so the folder's "%x%" is
        // written as "%%x%%"; left single, it would be read as a variable. The replacement works
        // on a copy, because materials_ is compared with the working folder later.
        const QString folder =
            QStringLiteral("cd /d \"%1\"").arg(QString(materials_).replace(u'%', QStringLiteral("%%")));
        QVERIFY(WriteFile(batchPath_, Batch(folder, line)));

        RecordingOutput output;
        EmulatedCommandInterpreter interpreter(output, Environment());
        const BatchResult result = interpreter.RunBatch(batchPath_);
        QVERIFY2(result.Succeeded(), qPrintable(result.failure));
        QCOMPARE(result.exitStatus, 0);

        const QList<FakeVtexRun> runs = ReadFakeVtexLog(logPath_);
        QCOMPARE(runs.size(), 1);
        QCOMPARE(runs.first().arguments, expected);
        // Canonical paths are compared because the temporary folder may be reached through a
        // symbolic link, and the program may then report the resolved path.
        QCOMPARE(QDir(runs.first().workingDirectory).canonicalPath(), QDir(materials_).canonicalPath());
        QVERIFY2(output.text.startsWith("fake vtex: " + QByteArray::number(expected.size()) + " arguments"),
                 output.text.constData());
    }

    void refusedBatchRunsNothing_data()
    {
        QTest::addColumn<QString>("programLine");
        QTest::addColumn<bool>("sourcesdkSet");
        QTest::addColumn<QString>("expected");
        const QString program = QStringLiteral("\"%sourcesdk%\\bin\\vtex\"");
        // cmd.exe reads 8,191 characters of a line; this one has one more.
        const QString longest = program + " -mkdir " + QString(8191 - program.size() - 8, u'x');
        QTest::newRow("longest line") << longest + "x" << true
                                      << "Cannot run vmt.bat: line 3 is longer than the 8,191 characters that cmd.exe "
                                         "reads.\n";
        // "%sourcesdk%" is 11 characters long, so swapping it for the last 11 keeps the written
        // line at 8,191. Only the expanded values, here and in the program's path, push it over
        // the limit, since the test's folder path is longer than 11 characters.
        QTest::newRow("longer once expanded") << longest.chopped(11) + "%sourcesdk%" << true
                                              << "Cannot run vmt.bat: line 3 is longer than the 8,191 characters "
                                                 "that cmd.exe reads.\n";
        // Were this line handed to a shell, the part after the sign would create "pwned", which
        // cleanup() finds. The next two rows work the same way.
        QTest::newRow("unquoted ampersand")
            << program + " -mkdir a & touch pwned" << true << "Cannot run vmt.bat: line 3 holds an unquoted \"&\".\n";
        QTest::newRow("unquoted pipe") << program + " -mkdir a | touch pwned" << true
                                       << "Cannot run vmt.bat: line 3 holds an unquoted \"|\".\n";
        QTest::newRow("redirection") << program + " -mkdir a > pwned" << true
                                     << "Cannot run vmt.bat: line 3 holds an unquoted \">\".\n";
        QTest::newRow("sourcesdk unset") << program + " -mkdir a" << false
                                         << "Cannot run vmt.bat: the environment variable \"sourcesdk\" is not set,"
                                            " and the program's path on line 3 needs it.\n";
    }

    void refusedBatchRunsNothing()
    {
        QFETCH(QString, programLine);
        QFETCH(bool, sourcesdkSet);
        QFETCH(QString, expected);
        QVERIFY(WriteFile(batchPath_, Batch(QStringLiteral("cd /d ") + root_.path(), programLine)));
        QProcessEnvironment environment = Environment();
        if (!sourcesdkSet)
            environment.remove(QStringLiteral("sourcesdk"));

        RecordingOutput output;
        EmulatedCommandInterpreter interpreter(output, environment);
        const BatchResult result = interpreter.RunBatch(batchPath_);
        QCOMPARE(result.exitStatus, 1);
        QCOMPARE(QString::fromUtf8(output.text), expected);
        // The same reason, as a clause for a message.
        QCOMPARE(result.failure + ".\n", QString(expected).replace("Cannot run vmt.bat", "vmt.bat cannot be run"));
        // An empty log shows that the refusal came before the program was started, not after.
        QVERIFY(ReadFakeVtexLog(logPath_).isEmpty());
    }

    // The program is started directly: a file that is no program (here a
    // script without "#!") fails to start instead of going to a shell.
    void noShellBehindTheProgram()
    {
        // Some ways of starting a program, such as execvp, pass a file of unknown format on to
        // /bin/sh. That would run this line and leave a "pwned" file for cleanup().
        const QProcessEnvironment environment = ScriptSdk(QStringLiteral("scriptsdk"), "touch pwned\n");
        QVERIFY(WriteFile(batchPath_, Batch(QStringLiteral("cd /d ") + root_.path(),
                                            QStringLiteral("\"%sourcesdk%\\bin\\vtex\" -mkdir a"))));

        RecordingOutput output;
        EmulatedCommandInterpreter interpreter(output, environment);
        const BatchResult result = interpreter.RunBatch(batchPath_);
        QCOMPARE(result.exitStatus, 1);
        QVERIFY2(result.failure.contains("could not be started"), qPrintable(result.failure));
        const QString expected = QStringLiteral("Cannot run vmt.bat: \"%1/bin/vtex\" could not be started (")
                                     .arg(environment.value(QStringLiteral("sourcesdk")));
        // The text in the brackets is the system's own reason and differs between platforms, so
        // only the beginning, the end and the single line break are checked.
        QVERIFY2(QString::fromUtf8(output.text).startsWith(expected), output.text.constData());
        QVERIFY(output.text.endsWith(").\n"));
        QCOMPARE(output.text.count('\n'), 1);
    }

    // The status and both output streams are the program's.
    void programStatusAndOutput()
    {
        // It closes its output a while before it ends.
        const QProcessEnvironment environment =
            ScriptSdk(QStringLiteral("statussdk"),
                      "#!/bin/sh\necho \"out $1\"\necho err >&2\nexec >&- 2>&-\nsleep 0.2\nexit 3\n");
        QVERIFY(WriteFile(batchPath_, Batch(QStringLiteral("cd /d ") + root_.path(),
                                            QStringLiteral("\"%sourcesdk%\\bin\\vtex\" \"a b\""))));

        RecordingOutput output;
        EmulatedCommandInterpreter interpreter(output, environment);
        const BatchResult result = interpreter.RunBatch(batchPath_);
        // The script closes both streams and sleeps 0.2 seconds before it exits with 3. An
        // interpreter that took the end of the output for the end of the program would not have
        // this status yet.
        QCOMPARE(result.exitStatus, 3);
        QCOMPARE(result.failure, QStringLiteral("vtex exited with status 3"));
        // "$1" is the first argument alone, so "out a b" shows that the quoted "a b" arrived in
        // one piece; split at the space, it would give "out a".
        QCOMPARE(output.text, QByteArray("out a b\nerr\n"));
    }

    // Killed while the compiler runs, the interpreter takes the compiler with it.
    void programEndsWithTheInterpreter()
    {
        // The test does not create anything at this path, so the compiler has nothing to release
        // it and stays up until it is ended from outside.
        const QString hold = root_.filePath(QStringLiteral("never"));
        QVERIFY(WriteFile(batchPath_, Batch(QStringLiteral("cd /d ") + root_.path(),
                                            QStringLiteral("\"%sourcesdk%\\bin\\vtex\" -nopause -mkdir wall.tga"))));
        QProcessEnvironment environment = Environment();
        environment.insert(QStringLiteral("MATWRIGHT_FAKE_VTEX_HOLD"), hold);
        QProcess runner;
        runner.setProcessEnvironment(environment);
        runner.start(QStringLiteral(MATWRIGHT_RUN_BATCH_PATH), {batchPath_});
        QVERIFY(runner.waitForStarted());
        // Being started says nothing yet about the compiler below the runner, so the log is read
        // again and again, for up to 20 seconds, until its entry appears.
        QTRY_COMPARE_WITH_TIMEOUT(ReadFakeVtexLog(logPath_).size(), 1, 20000);
        const qint64 compiler = ReadFakeVtexLog(logPath_).first().processId;
        QVERIFY(compiler > 0);
        // Without this check, a compiler that ended by itself would let the last check pass for
        // the wrong reason.
        QVERIFY(!ProcessEnds(compiler, 200));  // it waits, as long as it is let
        // On Unix this sends SIGKILL, which a process cannot catch, so the interpreter gets no
        // chance to stop the compiler in code of its own.
        runner.kill();
        QVERIFY(runner.waitForFinished(20000));
        QVERIFY(ProcessEnds(compiler, 10000));
    }

    // As its own process: the default interpreter writes to standard output,
    // and the compiler, pausing at its end, reads this process's input.
    void pauseReadsStandardInput()
    {
        // There is no "-nopause" here, unlike in the test before, so the compiler stops at its
        // prompt.
        QVERIFY(WriteFile(batchPath_, Batch(QStringLiteral("cd /d ") + root_.path(),
                                            QStringLiteral("\"%sourcesdk%\\bin\\vtex\" -mkdir wall.tga"))));
        QProcess runner;
        runner.setProcessEnvironment(Environment());
        runner.start(QStringLiteral(MATWRIGHT_RUN_BATCH_PATH), {batchPath_});
        QVERIFY(runner.waitForStarted());
        QByteArray seen;
        // The prompt may arrive in pieces, so the text is gathered before it is searched. The wait
        // returns false on a timeout or when the process ends, and the check below then shows what
        // did arrive.
        while (!seen.contains("Hit a key to continue") && runner.waitForReadyRead(30000))
            seen += runner.readAllStandardOutput();
        QVERIFY2(seen.contains("Hit a key to continue"), seen.constData());
        QVERIFY(!runner.waitForFinished(300));  // still waiting for its Enter
        runner.write("\n");
        QVERIFY(runner.waitForFinished(30000));
        // An exit code means something only after a normal exit, so the way it ended is checked
        // first.
        QCOMPARE(runner.exitStatus(), QProcess::NormalExit);
        QCOMPARE(runner.exitCode(), 0);
        QCOMPARE(ReadFakeVtexLog(logPath_).size(), 1);
    }

    void failureGoesToStandardOutput()
    {
        QProcess runner;
        QProcessEnvironment environment = Environment();
        environment.remove(QStringLiteral("sourcesdk"));
        runner.setProcessEnvironment(environment);
        QVERIFY(WriteFile(batchPath_, Batch(QStringLiteral("cd /d ") + root_.path(),
                                            QStringLiteral("\"%sourcesdk%\\bin\\vtex\" -mkdir wall.tga"))));
        runner.start(QStringLiteral(MATWRIGHT_RUN_BATCH_PATH), {batchPath_});
        // This also returns false when the process could not be started, so no separate check for
        // the start is needed. The output stays buffered and can be read after the end.
        QVERIFY(runner.waitForFinished(30000));
        QCOMPARE(runner.exitCode(), 1);
        QCOMPARE(runner.readAllStandardOutput(),
                 QByteArray("Cannot run vmt.bat: the environment variable \"sourcesdk\" is not set,"
                            " and the program's path on line 3 needs it.\n"));
        QCOMPARE(runner.readAllStandardError(), QByteArray());
    }
};

// Sets up a QCoreApplication, so the tests run without a display.
QTEST_GUILESS_MAIN(CommandInterpreterTest)
#include "tst_commandinterpreter.moc"
