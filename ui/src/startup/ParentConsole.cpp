#include "startup/ParentConsole.h"

#include <QtGlobal>

#ifdef Q_OS_WIN
#include "platform/WindowsApi.h"

#include <cstdio>
#endif

void UseParentConsoleForOutput()
{
#ifdef Q_OS_WIN
    // Output the caller redirected (`> file`, a pipe) already has a handle,
    // which the C runtime writes to; only a console has to be attached.
    const DWORD type = GetFileType(GetStdHandle(STD_OUTPUT_HANDLE));
    if (type == FILE_TYPE_DISK || type == FILE_TYPE_PIPE)
        return;
    if (!AttachConsole(ATTACH_PARENT_PROCESS))
        return;  // started from Explorer or a shortcut: no console to write to
    std::freopen("CONOUT$", "w", stdout);
#endif
}
