#include "AtomicFile.h"
#include "CompileError.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

QStringList Entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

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
            QCOMPARE(ReadBytes(target), QByteArray("old"));
            QCOMPARE(Entries(dir.path()).size(), 2);  // the target and one temporary
            file.Commit();
        }
        QCOMPARE(ReadBytes(target), QByteArray("new content"));
        QCOMPARE(Entries(dir.path()), QStringList({"w.vtf"}));
    }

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
            QCOMPARE(e.File(), target);
        }
    }

    void signalRemovesTheTemporary()
    {
#ifdef Q_OS_UNIX
        QTemporaryDir dir;
        const std::string target = dir.filePath("w.vtf").toStdString();
        const pid_t child = fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            vtex::InstallInterruptCleanup();
            vtex::AtomicFile file(target);
            file.Write("partial", 7);
            std::raise(SIGTERM);
            _exit(0);  // not reached
        }
        int status = 0;
        QCOMPARE(waitpid(child, &status, 0), child);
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
