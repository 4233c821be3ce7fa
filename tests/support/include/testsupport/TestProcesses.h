/*
 * Polls a process by its id until the system no longer knows it or shows it as a zombie, or until
 * the time runs out.
 */
#pragma once

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#endif

// Whether the process `pid` is gone (or only a zombie waiting to be reaped)
// within `milliseconds`.
inline bool ProcessEnds(qint64 pid, int milliseconds)
{
#ifdef Q_OS_UNIX
    QElapsedTimer clock;
    clock.start();
    do {
        if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
            return true;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (stat.open(QIODevice::ReadOnly)) {
            const QByteArray line = stat.readAll();
            // The program name in parentheses may itself hold a closing one, so the state letter
            // is sought after the last: in "7 (a) b) Z 1" it is Z.
            const qsizetype close = line.lastIndexOf(')');
            if (close >= 0 && line.mid(close + 2, 1) == "Z")
                return true;
        }
        QThread::msleep(20);
    } while (clock.elapsed() < milliseconds);
    return false;
#else
    Q_UNUSED(pid);
    Q_UNUSED(milliseconds);
    return true;
#endif
}
