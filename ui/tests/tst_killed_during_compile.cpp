// Matwright ended (KILL, TERM or INT) while the compiler runs: the compiler
// ends with it, the user's own options file is still on the disk in its copy,
// and the next start of Matwright puts it back, as the same file.
#include "compile/OptionsFileNote.h"
#include "testsupport/FakeVtexLog.h"
#include "testsupport/TestFiles.h"
#include "testsupport/TestProcesses.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

class KilledDuringCompileTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir temp_;

    QString Path(const QString& name) const { return temp_.filePath(name); }

    QProcessEnvironment Environment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), Path(QStringLiteral("data")));
        environment.insert(QStringLiteral("sourcesdk"), Path(QStringLiteral("sdk")));
        environment.insert(QStringLiteral("MATWRIGHT_FAKE_VTEX_LOG"), Path(QStringLiteral("vtex.log")));
        return environment;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(temp_.isValid());
        QVERIFY(InstallFakeVtex(Path(QStringLiteral("sdk"))));
        QVERIFY(QDir().mkpath(Path(QStringLiteral("materialsrc/brick"))));
        QVERIFY(QDir().mkpath(Path(QStringLiteral("run"))));
    }

    void init() { QFile::remove(Path(QStringLiteral("never"))); }
    // A compiler left running by a failure ends now.
    void cleanup() { QVERIFY(WriteFile(Path(QStringLiteral("never")), QByteArray())); }

    void userFileComesBackAtTheNextStart_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("KILL") << SIGKILL;
        QTest::newRow("TERM") << SIGTERM;
        QTest::newRow("INT") << SIGINT;
    }

    void userFileComesBackAtTheNextStart()
    {
        QFETCH(int, signal);
        const QString own = Path(QStringLiteral("materialsrc/brick/wall.txt"));
        const QString link = Path(QStringLiteral("shared.txt"));
        QFile::remove(link);
        QFile::remove(Path(QStringLiteral("vtex.log")));
        QVERIFY(WriteFile(own, "nocompress"));
        QVERIFY(QFile::setPermissions(own, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
        QCOMPARE(::link(QFile::encodeName(own).constData(), QFile::encodeName(link).constData()), 0);
        struct stat before {};
        QCOMPARE(::stat(QFile::encodeName(own).constData(), &before), 0);

        // A compile that goes on until the process that runs it is ended.
        QProcess matwright;
        QProcessEnvironment slow = Environment();
        slow.insert(QStringLiteral("MATWRIGHT_FAKE_VTEX_HOLD"), Path(QStringLiteral("never")));
        matwright.setProcessEnvironment(slow);
        matwright.setWorkingDirectory(Path(QStringLiteral("run")));
        matwright.start(QStringLiteral(MATWRIGHT_COMPILE_IN_WINDOW_PATH),
                        {Path(QStringLiteral("materialsrc/brick")), QStringLiteral("wall.tga")});
        QVERIFY(matwright.waitForStarted());
        QTRY_COMPARE_WITH_TIMEOUT(ReadFakeVtexLog(Path(QStringLiteral("vtex.log"))).size(), 1, 30000);
        const FakeVtexRun run = ReadFakeVtexLog(Path(QStringLiteral("vtex.log"))).first();
        QCOMPARE(run.optionsContent, QByteArray("nocompress\r\n&nolod\r\n"));

        QCOMPARE(::kill(static_cast<pid_t>(matwright.processId()), signal), 0);
        QVERIFY(matwright.waitForFinished(20000));
        QCOMPARE(matwright.exitStatus(), QProcess::CrashExit);
        QVERIFY2(ProcessEnds(run.processId, 10000), "the compiler was left running");
        // The file still holds the run's lines; the user's bytes are in the copy.
        QCOMPARE(ReadAll(own), QByteArray("nocompress\r\n&nolod\r\n"));
        QCOMPARE(ReadAll(KeptCopyLocation(own)), QByteArray("nocompress"));

        // The next start puts the file back, quietly, and removes the copy.
        QProcess restart;
        restart.setProcessEnvironment(Environment());
        restart.setWorkingDirectory(Path(QStringLiteral("run")));
        restart.start(QStringLiteral(MATWRIGHT_PROGRAM_PATH), QStringList());
        QVERIFY(restart.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(ReadAll(own) == "nocompress" && !QFile::exists(KeptCopyLocation(own)), 30000);
        restart.kill();
        restart.waitForFinished();

        struct stat after {};
        QCOMPARE(::stat(QFile::encodeName(own).constData(), &after), 0);
        QCOMPARE(after.st_ino, before.st_ino);
        QCOMPARE(after.st_mode, before.st_mode);
        QCOMPARE(after.st_nlink, nlink_t(2));
        QCOMPARE(ReadAll(link), QByteArray("nocompress"));
        QCOMPARE(QDir(Path(QStringLiteral("data/Matwright/compiles-in-progress"))).entryList({"*.json"}),
                 QStringList());
    }
};

QTEST_GUILESS_MAIN(KilledDuringCompileTest)
#include "tst_killed_during_compile.moc"
