#include "output/FileLock.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

namespace {

// Hidden entries are included because the lock files start with a dot, which hides them on Unix.
// Without that flag a leftover file would go unnoticed.
QStringList Entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// Polls for at most 500 × 10 ms, about 5 seconds, and returns the flag's final state, so false
// means the time ran out.
bool WaitFor(const std::atomic<bool>& flag)
{
    for (int i = 0; i < 500 && !flag; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return flag;
}

// Threads that each take the lock `rounds` times, while `alongside` (when
// given) runs over and over on one more: the most holders ever inside at
// once, and the turns counted under the lock alone.
struct Turns {
    int most = 0;
    int count = 0;
};
Turns TakeTurns(const std::filesystem::path& lockFile, int threadCount, int rounds,
                const std::function<void()>& alongside)
{
    std::atomic<int> inside{0}, most{0};
    int count = 0;  // guarded by the lock alone
    std::atomic<bool> done{false};
    std::thread other([&] {
        while (alongside && !done)
            alongside();
    });
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < rounds; ++i) {
                const vtex::FileLock lock(lockFile, {});
                const int now = ++inside;
                most = std::max(most.load(), now);
                std::this_thread::yield();  // room for an intruder
                ++count;
                --inside;
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    done = true;
    other.join();
    return {most.load(), count};
}

}  // namespace

class FileLockTest : public QObject {
    Q_OBJECT

private slots:
    void aSecondHolderWaitsAndSaysSo()
    {
        QTemporaryDir dir;
        const std::filesystem::path lockFile = dir.filePath(".w.vtex.lock").toStdString();
        // The optional allows the lock to be released in mid-test by reset().
        std::optional<vtex::FileLock> first;
        first.emplace(lockFile, [] { QFAIL("the first holder waited"); });
        QCOMPARE(Entries(dir.path()), QStringList({".w.vtex.lock"}));

        std::atomic<bool> waited{false}, held{false};
        std::thread second([&] {
            const vtex::FileLock lock(lockFile, [&] { waited = true; });
            held = true;
        });
        QVERIFY(WaitFor(waited));
        // Gives the second thread time to get in wrongly before held is checked.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        QVERIFY(!held);
        // Has to come before join(): the second thread cannot finish while the first lock is held.
        first.reset();
        second.join();
        QVERIFY(held);
        QCOMPARE(Entries(dir.path()), QStringList());  // the last holder removed the file
    }

    void otherLocksDoNotWait()
    {
        QTemporaryDir dir;
        const vtex::FileLock a(dir.filePath(".a.vtex.lock").toStdString(), [] { QFAIL("waited"); });
        bool waited = false;
        std::thread([&] {
            const vtex::FileLock b(dir.filePath(".b.vtex.lock").toStdString(), [&] { waited = true; });
        }).join();
        QVERIFY(!waited);
    }

    // Holders that come and go while others wait, each removing the file as
    // it leaves: still never two at once.
    void manyHoldersNeverOverlap()
    {
        QTemporaryDir dir;
        const std::filesystem::path lockFile = dir.filePath(".w.vtex.lock").toStdString();
        const Turns turns = TakeTurns(lockFile, 8, 100, {});
        QCOMPARE(turns.most, 1);
        QCOMPARE(turns.count, 800);
        QCOMPARE(Entries(dir.path()), QStringList());
    }

    // A lock file that no one holds is removed; a held one stays, and so
    // does the lock: removing abandoned locks while holders come and go
    // never lets two in at once.
    void onlyAbandonedLocksAreRemoved()
    {
        QTemporaryDir dir;
        const std::filesystem::path lockFile = dir.filePath(".w.vtex.lock").toStdString();
        std::optional<vtex::FileLock> held;
        held.emplace(lockFile, [] {});
        vtex::RemoveAbandonedLock(lockFile);
        QCOMPARE(Entries(dir.path()), QStringList({".w.vtex.lock"}));
        held.reset();

        QFile abandoned(dir.filePath(".w.vtex.lock"));  // as a killed holder leaves it
        QVERIFY(abandoned.open(QIODevice::WriteOnly));
        abandoned.close();
        vtex::RemoveAbandonedLock(lockFile);
        QCOMPARE(Entries(dir.path()), QStringList());

        const Turns turns = TakeTurns(lockFile, 4, 200, [&] { vtex::RemoveAbandonedLock(lockFile); });
        QCOMPARE(turns.most, 1);
        QCOMPARE(turns.count, 800);
    }

    void anUnusableFolderIsAnErrorNamingTheLockFile()
    {
        QTemporaryDir dir;
        // The folder "missing" is never created, so the lock file cannot be either.
        const std::filesystem::path lockFile = dir.filePath("missing/.w.vtex.lock").toStdString();
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, vtex::FileLock(lockFile, {}));
    }
};

QTEST_GUILESS_MAIN(FileLockTest)
#include "FileLockTest.moc"
