#include "ThreadPool.h"

#include <QTest>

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
};

QTEST_APPLESS_MAIN(ThreadPoolTest)
#include "ThreadPoolTest.moc"
