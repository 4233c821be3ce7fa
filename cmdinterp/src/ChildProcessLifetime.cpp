#include "cmdinterp/ChildProcessLifetime.h"

#include <QProcess>

#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>
#endif

void EndWithThisProcess([[maybe_unused]] QProcess& process)
{
#ifdef Q_OS_LINUX
    // The kernel sends the signal when the thread that forked the child ends;
    // QProcess forks from the calling thread, the one that waits for the run.
    const pid_t parent = getpid();
    process.setChildProcessModifier([parent] {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // This process may have ended before the tie was made.
        if (getppid() != parent)
            _exit(1);
    });
#endif
}
