// Matwright ended (KILL, TERM or INT) while the compiler runs: the compiler
// ends with it, the user's own options file is still on the disk in its copy,
// and the next start of Matwright puts it back, as the same file, unless the
// user changed it since. And two windows on one texture: the second is
// refused while the first compiles, and never takes the first one's file for
// the user's.
#include "compile/OptionsFileNote.h"
#include "testsupport/FakeVtexLog.h"
#include "testsupport/TestFiles.h"
#include "testsupport/TestProcesses.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <memory>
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

    QString Brick(const QString& name) const { return Path(QStringLiteral("materialsrc/brick/") + name); }
    QList<FakeVtexRun> Runs() const { return ReadFakeVtexLog(Path(QStringLiteral("vtex.log"))); }
    QStringList Notes() const
    {
        return QDir(Path(QStringLiteral("data/Matwright/compiles-in-progress"))).entryList({"*.json"});
    }

    std::unique_ptr<QProcess> Start(const QString& program, const QStringList& arguments,
                                    const QProcessEnvironment& environment) const
    {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(environment);
        process->setWorkingDirectory(Path(QStringLiteral("run")));
        process->start(program, arguments);
        process->waitForStarted();
        return process;
    }

    // The window of compile_in_window on `texture`; with `hold`, its compile
    // goes on until the test lets it end.
    std::unique_ptr<QProcess> StartWindow(const QString& texture, bool hold) const
    {
        QProcessEnvironment environment = Environment();
        if (hold)
            environment.insert(QStringLiteral("MATWRIGHT_FAKE_VTEX_HOLD"), Path(QStringLiteral("never")));
        return Start(QStringLiteral(MATWRIGHT_COMPILE_IN_WINDOW_PATH),
                     {Path(QStringLiteral("materialsrc/brick")), texture}, environment);
    }

    // Matwright as the user starts it.
    std::unique_ptr<QProcess> StartProgram() const
    {
        return Start(QStringLiteral(MATWRIGHT_PROGRAM_PATH), QStringList(), Environment());
    }

    // Ends a window with `signal` in the middle of its compile: its
    // compiler ends with it.
    void KillMidRun(QProcess& window, int signal = SIGKILL)
    {
        const qsizetype before = Runs().size();
        QTRY_COMPARE_WITH_TIMEOUT(Runs().size(), before + 1, 30000);
        QCOMPARE(::kill(static_cast<pid_t>(window.processId()), signal), 0);
        QVERIFY(window.waitForFinished(20000));
        QCOMPARE(window.exitStatus(), QProcess::CrashExit);
        QVERIFY2(ProcessEnds(Runs().last().processId, 10000), "the compiler was left running");
    }

private slots:
    void initTestCase()
    {
        QVERIFY(temp_.isValid());
        QVERIFY(InstallFakeVtex(Path(QStringLiteral("sdk"))));
        QVERIFY(QDir().mkpath(Path(QStringLiteral("materialsrc/brick"))));
        QVERIFY(QDir().mkpath(Path(QStringLiteral("run"))));
    }

    void init()
    {
        QFile::remove(Path(QStringLiteral("never")));
        QFile::remove(Path(QStringLiteral("vtex.log")));
    }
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
        const QString own = Brick(QStringLiteral("wall.txt"));
        const QString link = Path(QStringLiteral("shared.txt"));
        QFile::remove(link);
        QVERIFY(WriteFile(own, "nocompress"));
        QVERIFY(QFile::setPermissions(own, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
        QCOMPARE(::link(QFile::encodeName(own).constData(), QFile::encodeName(link).constData()), 0);
        struct stat before {};
        QCOMPARE(::stat(QFile::encodeName(own).constData(), &before), 0);

        // A compile that goes on until the process that runs it is ended.
        const auto matwright = StartWindow(QStringLiteral("wall.tga"), true);
        KillMidRun(*matwright, signal);
        QCOMPARE(Runs().first().optionsContent, QByteArray("nocompress\r\n&nolod\r\n"));
        // The file still holds the run's lines; the user's bytes are in the copy.
        QCOMPARE(ReadAll(own), QByteArray("nocompress\r\n&nolod\r\n"));
        QCOMPARE(ReadAll(KeptCopyLocation(own)), QByteArray("nocompress"));

        // The next start puts the file back, quietly, and removes the copy.
        const auto restart = StartProgram();
        // The note of the run goes last, after the copy: wait for it too.
        QTRY_VERIFY_WITH_TIMEOUT(
            ReadAll(own) == "nocompress" && !QFile::exists(KeptCopyLocation(own)) && Notes().isEmpty(), 30000);
        restart->kill();
        restart->waitForFinished();

        struct stat after {};
        QCOMPARE(::stat(QFile::encodeName(own).constData(), &after), 0);
        QCOMPARE(after.st_ino, before.st_ino);
        QCOMPARE(after.st_mode, before.st_mode);
        QCOMPARE(after.st_nlink, nlink_t(2));
        QCOMPARE(ReadAll(link), QByteArray("nocompress"));
        QCOMPARE(Notes(), QStringList());
    }

    void changesSinceTheKillAreKept_data()
    {
        QTest::addColumn<QByteArray>("edited");  // "-" for removed
        QTest::newRow("shortened") << QByteArray("nocomp");
        QTest::newRow("removed") << QByteArray("-");
    }

    // Only a file exactly as the ended run left it is put back: the user's
    // edits since stay, beside the copy of the earlier bytes.
    void changesSinceTheKillAreKept()
    {
        QFETCH(QByteArray, edited);
        const QString own = Brick(QStringLiteral("wall.txt"));
        QVERIFY(WriteFile(own, "nocompress"));
        const auto window = StartWindow(QStringLiteral("wall.tga"), true);
        KillMidRun(*window);
        QVERIFY(edited == "-" ? QFile::remove(own) : WriteFile(own, edited));

        const auto restart = StartProgram();
        QTRY_COMPARE_WITH_TIMEOUT(Notes(), QStringList(), 30000);
        restart->kill();
        restart->waitForFinished();
        if (edited == "-")
            QVERIFY(!QFileInfo::exists(own));
        else
            QCOMPARE(ReadAll(own), edited);
        QCOMPARE(ReadAll(KeptCopyLocation(own)), QByteArray("nocompress"));
        QFile::remove(own);
        QVERIFY(QFile::remove(KeptCopyLocation(own)));
    }

    // A window killed mid-run on a texture without an options file of the
    // user's, then another window compiles that texture (with no restart in
    // between): the killed run's file goes, its lock is free, and nothing is
    // kept as the user's.
    void killedRunsFileIsNotTakenForTheUsers()
    {
        const QString options = Brick(QStringLiteral("plain.txt"));
        const auto killed = StartWindow(QStringLiteral("plain.tga"), true);
        KillMidRun(*killed);
        QCOMPARE(ReadAll(options), QByteArray("&nolod\r\n"));
        QVERIFY(QFileInfo::exists(OptionsFileLockLocation(options)));

        const auto next = StartWindow(QStringLiteral("plain.tga"), false);
        QVERIFY(next->waitForFinished(30000));
        QCOMPARE(next->exitCode(), 0);
        QVERIFY2(next->readAllStandardOutput().contains("Completed: Execution of vtex.exe has completed."),
                 "no completion message");
        QCOMPARE(Runs().size(), 2);
        QCOMPARE(Runs().last().optionsContent, QByteArray("&nolod\r\n"));
        QCOMPARE(QDir(Brick({})).entryList({"plain*", ".plain*"}, QDir::Files | QDir::Hidden), QStringList());
        QCOMPARE(Notes(), QStringList());
    }

    // While one window compiles a texture, another is refused with a message
    // and leaves the first one's file alone.
    void secondWindowIsRefusedWhileTheFirstRuns()
    {
        const QString options = Brick(QStringLiteral("door.txt"));
        const auto first = StartWindow(QStringLiteral("door.tga"), true);
        QTRY_COMPARE_WITH_TIMEOUT(Runs().size(), 1, 30000);

        const auto second = StartWindow(QStringLiteral("door.tga"), false);
        QVERIFY(second->waitForFinished(30000));
        const QByteArray said = second->readAllStandardOutput();
        QVERIFY2(said.contains("Error - File Not Found: \"" + QFile::encodeName(QDir::toNativeSeparators(options)) +
                               "\" is in use by a compile in another Matwright window"),
                 said.constData());
        QVERIFY(!said.contains("Completed"));
        QCOMPARE(Runs().size(), 1);
        QCOMPARE(ReadAll(options), QByteArray("&nolod\r\n"));

        QVERIFY(WriteFile(Path(QStringLiteral("never")), QByteArray()));
        QVERIFY(first->waitForFinished(30000));
        QVERIFY(first->readAllStandardOutput().contains("Completed: Execution of vtex.exe has completed."));
        QCOMPARE(QDir(Brick({})).entryList({"door*", ".door*"}, QDir::Files | QDir::Hidden), QStringList());
    }
};

QTEST_GUILESS_MAIN(KilledDuringCompileTest)
#include "tst_killed_during_compile.moc"
