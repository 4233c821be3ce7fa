#include "base/ThreadPool.h"

#include <QTest>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <sched.h>
#endif

using namespace vtex;

class ThreadPoolTest : public QObject {
    Q_OBJECT

private slots:
    // A process pinned to some CPUs (taskset, a container's quota) starts
    // one thread for each of those, not one for each CPU of the machine.
    void followsTheAffinityMask()
    {
#if defined(__linux__)
        cpu_set_t saved;
        QCOMPARE(sched_getaffinity(0, sizeof saved, &saved), 0);
        int first = 0;
        while (!CPU_ISSET(first, &saved))
            ++first;
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(first, &one);
        QCOMPARE(sched_setaffinity(0, sizeof one, &one), 0);
        const unsigned pinnedCount = UsableCpuCount();
        const unsigned pinnedThreads = ThreadPool().ThreadCount();
        QCOMPARE(sched_setaffinity(0, sizeof saved, &saved), 0);
        QCOMPARE(pinnedCount, 1u);
        QCOMPARE(pinnedThreads, 1u);
        QCOMPARE(ThreadPool().ThreadCount(), unsigned(CPU_COUNT(&saved)));
#else
        QSKIP("affinity masks are read on Linux and Windows; this test sets one on Linux");
#endif
    }

    // Textures compiled side by side share one pool: jobs run at once from
    // several threads, items of one job run jobs of their own, and a failure
    // stays with the job it came from.
    void jobsFromSeveralThreadsAtOnce()
    {
        ThreadPool pool(4);
        constexpr int kCallers = 6, kItems = 300;
        std::vector<std::vector<int>> seen(kCallers, std::vector<int>(kItems, 0));
        std::atomic<int> failures{0};
        std::vector<std::thread> callers;
        for (int caller = 0; caller < kCallers; ++caller) {
            callers.emplace_back([&, caller] {
                for (int round = 0; round < 20; ++round) {
                    pool.Run(kItems, [&](std::size_t i) {
                        pool.Run(3, [&](std::size_t) {});  // nested
                        ++seen[std::size_t(caller)][i];
                    });
                    try {
                        pool.Run(kItems, [&](std::size_t i) {
                            if (caller % 2 && i == 7)
                                throw std::runtime_error("item 7");
                        });
                    } catch (const std::runtime_error&) {
                        ++failures;
                    }
                }
            });
        }
        for (auto& caller : callers)
            caller.join();
        for (const auto& items : seen) {
            for (int count : items)
                QCOMPARE(count, 20);
        }
        QCOMPARE(failures.load(), 20 * kCallers / 2);
    }
};

QTEST_APPLESS_MAIN(ThreadPoolTest)
#include "ThreadPoolTest.moc"
