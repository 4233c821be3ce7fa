#pragma once

#ifdef _WIN32

#include "cmdinterp/CommandInterpreter.h"

// Runs a batch file through the C runtime's system call, that is through
// cmd.exe, and waits for it to end. The batch's exit status is that of its
// last command: the compiler's, or the one it sets when it stops early.
// Whatever it starts ends when this process ends.
class SystemCommandInterpreter : public CommandInterpreter {
public:
    BatchResult RunBatch(const QString& batchFile) override;
    // cmd.exe reads a batch file in the console's code page: for the console
    // that the system call opens, the OEM code page.
    unsigned BatchCodePage() const override;
};

#endif
