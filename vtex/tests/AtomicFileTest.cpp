/*
 * Checks that a file written through a temporary neighbour appears under its target name only on
 * commit, and that the neighbour goes away however the writer ends. Each test works in a fresh
 * temporary folder and judges mainly by what the folder lists and what the target holds. Endings
 * that a process cannot survive are played out in forked children, while the parent waits and then
 * inspects the folder. Those tests and the one for permission bits are skipped outside Unix.
 */
#include "output/AtomicFile.h"
#include "vtex/CompileError.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

// Hidden entries are included because the temporaries have names that begin with a dot. Sorting by
// name lets two listings be compared directly.
QStringList Entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// A failed QVERIFY returns from this helper only: the test is marked as failed, but its caller
// runs on.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

#ifdef Q_OS_UNIX
// Runs `work` in a child process that then dies by SIGKILL, as a run killed
// outright does, and returns the child's id, which no process has any more.
template <typename Work>
pid_t RunAndKill(Work work)
{
    const pid_t child = fork();
    if (child == 0) {
        work();
        // SIGKILL cannot be caught, so no destructor or handler gets a chance to tidy up.
        std::raise(SIGKILL);
        _exit(0);  // not reached
    }
    int status = 0;
    // Waiting also reaps the child. Until then it would linger as a zombie whose id still counts
    // as taken.
    waitpid(child, &status, 0);
    return child;
}
#endif

}  // namespace

class AtomicFileTest : public QObject {
    Q_OBJECT

private slots:
    void replacesOnlyOnCommit()
    {
        QTemporaryDir dir;
        const QString target = dir.filePath("w.vtf");
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
        old.close();
        {
            vtex::AtomicFile file(target.toStdString());
            file.Write("new content", 11);
            // Before the commit a reader still sees the old content, though all the new bytes have
            // been handed over.
            QCOMPARE(ReadBytes(target), QByteArray("old"));
            QCOMPARE(Entries(dir.path()).size(), 2);  // the target and one temporary
            file.Commit();
        }
        QCOMPARE(ReadBytes(target), QByteArray("new content"));
        QCOMPARE(Entries(dir.path()), QStringList({"w.vtf"}));
    }

    // Leaving the inner scope without a commit must remove the temporary and create no target.
    void droppedWithoutCommitLeavesNothing()
    {
        QTemporaryDir dir;
        {
            vtex::AtomicFile file(dir.filePath("w.vtf").toStdString());
            file.Write("partial", 7);
        }
        QCOMPARE(Entries(dir.path()), QStringList());
    }

    void missingFolderIsAnErrorNamingTheTarget()
    {
        QTemporaryDir dir;
        const std::filesystem::path target = dir.filePath("no/such/w.vtf").toStdString();
        try {
            vtex::AtomicFile file(target);
            QFAIL("created a file in a missing folder");
        } catch (const vtex::CompileError& e) {
            // The error must carry the path the caller asked for, not the name of the temporary
            // that could not be made.
            QCOMPARE(e.File(), target);
        }
    }

    void refusesToReplaceAFolderOrAReadOnlyFile_data()
    {
        // clang-format off
        QTest::addColumn<QString>("obstacle");
        QTest::addColumn<QString>("error");  // empty: replaceable
        QTest::newRow("nothing there") << "none" << "";
        QTest::newRow("a writable file") << "file" << "";
        QTest::newRow("a folder") << "folder" << "cannot replace the file: a folder has its name";
        QTest::newRow("a read-only file") << "read-only" << "cannot replace the file: it is read-only";
        // clang-format on
    }
    void refusesToReplaceAFolderOrAReadOnlyFile()
    {
        QFETCH(QString, obstacle);
        QFETCH(QString, error);
        QTemporaryDir dir;
        const QString target = dir.filePath("w.vmt");
        if (obstacle == "folder")
            QVERIFY(QDir(dir.path()).mkdir("w.vmt"));
        if (obstacle == "file" || obstacle == "read-only")
            WriteFile(target, "old");
        if (obstacle == "read-only")
            QVERIFY(QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
        // Opening and writing must succeed even with an obstacle in place; only CheckReplaceable
        // reports it. An exception from these two lines would escape the try below.
        vtex::AtomicFile file(target.toStdString());
        file.Write("new", 3);
        QString got;
        try {
            file.CheckReplaceable();
        } catch (const vtex::CompileError& e) {
            QCOMPARE(e.File(), target.toStdString());
            got = e.what();
        }
        QCOMPARE(got, error);
        // An empty error promises that the commit works, so the promise is tried out.
        if (error.isEmpty()) {
            file.Commit();
            QCOMPARE(ReadBytes(target), QByteArray("new"));
        }
    }

    void keepsTheOldFilesPermissions()
    {
#ifdef Q_OS_UNIX
        QTemporaryDir dir;
        const QString kept = dir.filePath("kept.vtf");
        WriteFile(kept, "old");
        QVERIFY(chmod(kept.toLocal8Bit().constData(), 0640) == 0);
        // The mask applies to the whole process. It is put back before the checks below, because a
        // failed check returns at once and would leave it set for later tests.
        const mode_t mask = umask(0027);
        for (const QString& target : {kept, dir.filePath("new.vtf")}) {
            vtex::AtomicFile file(target.toStdString());
            file.Write("new", 3);
            file.Commit();
        }
        umask(mask);
        struct stat status {};
        QVERIFY(stat(kept.toLocal8Bit().constData(), &status) == 0);
        // The mask 07777 drops the file type bits from st_mode and keeps the permissions.
        QCOMPARE(status.st_mode & 07777, mode_t(0640));
        QVERIFY(stat(dir.filePath("new.vtf").toLocal8Bit().constData(), &status) == 0);
        // With no old file to copy from, the usual creation mode applies: 0666 without the bits of
        // 0027 is 0640.
        QCOMPARE(status.st_mode & 07777, mode_t(0666 & ~0027));
#else
        QSKIP("permission bits are a POSIX matter");
#endif
    }

    // Only temporary files of these targets, by their exact form, whose
    // process has ended; not those of a live writer, nor anything else.
    void removesTemporariesOfEndedProcessesOnly()
    {
#ifdef Q_OS_UNIX
        QTemporaryDir dir;
        const std::string vtf = dir.filePath("w.vtf").toStdString();
        const std::string vmt = dir.filePath("w.vmt").toStdString();
        // Names that a long target gets, cut short to fit.
        const std::string longName = dir.filePath(QString(250, 'n') + ".vtf").toStdString();
        const pid_t dead = RunAndKill([&] {
            // The first target comes twice, so one process holds two temporaries for it and their
            // names must differ. The long name has 254 characters, which leaves no room for a
            // prefix and suffix within the usual limit of 255.
            for (const std::string& target : {vtf, vmt, vtf, longName}) {
                auto* file = new vtex::AtomicFile(target);  // never dropped: the process dies with it open
                file->Write("partial", 7);
            }
        });
        const QStringList killed = Entries(dir.path());
        QCOMPARE(killed.size(), 4);

        // Opened after the listing above, so its temporary is not among the killed ones and has to
        // survive the cleanup.
        vtex::AtomicFile live(vtf);  // this process runs on
        live.Write("live", 4);
        const QString d = QString::number(dead);
        // Near misses of the form, such as a missing counter, a missing leading dot, another
        // target's name, process id 0, or an id too large for 32 bits.
        const QStringList others = {
            ".w.vtf.vtex-" + d + ".tmp",
            ".w.vtf.vtex-" + d + "-0.tmp.bak",
            "w.vtf.vtex-" + d + "-0.tmp",
            ".w.vtf.vtex-" + d + "-x.tmp",
            ".w.vtf.vtex--0.tmp",
            ".w.vtx.vtex-" + d + "-0.tmp",
            ".ww.vtf.vtex-" + d + "-0.tmp",
            ".w.vtf.vtex-0-0.tmp",
            ".w.vtf.vtex-" + d + "-1-2.tmp",
            ".w.vtf.vtex-99999999999-0.tmp",
            "w.vtf",
        };
        for (const QString& name : others)
            WriteFile(dir.filePath(name), "keep");
        QVERIFY(QDir(dir.path()).mkdir(".w.vmt.vtex-" + d + "-9.tmp"));  // a folder is never ours
        // Taken once everything is in place, so the expected result is this list less the names
        // left by the killed child.
        const QStringList before = Entries(dir.path());

        for (const std::string& target : {vtf, vmt, longName})
            vtex::RemoveStaleTemporaries(target);
        QStringList expected = before;
        for (const QString& name : killed)
            expected.removeOne(name);
        QCOMPARE(Entries(dir.path()), expected);
        // The commit works only if the cleanup left the live temporary alone. It also replaces the
        // "keep" file that stands under the target name.
        live.Commit();
        QCOMPARE(ReadBytes(QString::fromStdString(vtf)), QByteArray("live"));
#else
        QSKIP("processes are killed by signals on POSIX systems only");
#endif
    }

    void signalRemovesTheTemporary()
    {
#ifdef Q_OS_UNIX
        QTemporaryDir dir;
        const std::string target = dir.filePath("w.vtf").toStdString();
        const pid_t child = fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            // Installed in the child only, so the test process keeps its own signal handling.
            vtex::InstallInterruptCleanup();
            vtex::AtomicFile file(target);
            file.Write("partial", 7);
            std::raise(SIGTERM);
            _exit(0);  // not reached
        }
        int status = 0;
        QCOMPARE(waitpid(child, &status, 0), child);
        // The child must still die by the signal after cleaning up, so that whoever waits for it
        // sees an interrupted run and not a normal exit.
        QVERIFY(WIFSIGNALED(status));
        QCOMPARE(WTERMSIG(status), SIGTERM);
        QCOMPARE(Entries(dir.path()), QStringList());
#else
        QSKIP("signals remove temporaries on POSIX systems only");
#endif
    }
};

QTEST_APPLESS_MAIN(AtomicFileTest)
#include "AtomicFileTest.moc"
