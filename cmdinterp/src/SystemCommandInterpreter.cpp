#include "SystemCommandInterpreter.h"

#ifdef _WIN32

#include "platform/WindowsApi.h"

#include <QFileInfo>

#include <cerrno>
#include <cstdlib>

namespace {

// Puts this process into a job that the system ends, with every program
// started in it, once the job's last handle closes: when this process ends,
// however it ends, the command interpreter and the compiler end too.
void EndChildProgramsWithThisProcess()
{
    static const bool tied = [] {
        HANDLE job = CreateJobObjectW(nullptr, nullptr);
        if (!job)
            return false;
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        if (!SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits) ||
            !AssignProcessToJobObject(job, GetCurrentProcess())) {
            CloseHandle(job);
            return false;
        }
        return true;  // the handle stays open for as long as this process lives
    }();
    (void)tied;
}

}  // namespace

BatchResult SystemCommandInterpreter::RunBatch(const QString& batchFile)
{
    EndChildProgramsWithThisProcess();
    // In quotes, so that a path with blanks still names one file: cmd /c keeps
    // them when they hold a blank and strips them (harmlessly) when not.
    const QString command = u'"' + batchFile + u'"';
    // -1 is also a status a batch may end with; only errno tells them apart.
    errno = 0;
    const int status = _wsystem(reinterpret_cast<const wchar_t*>(command.utf16()));
    const int error = status == -1 ? errno : 0;
    return SystemCallResult(QFileInfo(batchFile).fileName(), status, error);
}

unsigned SystemCommandInterpreter::BatchCodePage() const
{
    return GetOEMCP();
}

#endif
