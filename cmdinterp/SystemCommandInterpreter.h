#pragma once

#ifdef _WIN32

#include "CommandInterpreter.h"

// Runs a batch file through the C runtime's system call, that is through
// cmd.exe, and waits for it to end.
class SystemCommandInterpreter : public CommandInterpreter {
public:
    int RunBatch(const QString& batchFile) override;
    // cmd.exe reads a batch file in the console's code page: for the console
    // that the system call opens, the OEM code page.
    unsigned BatchCodePage() const override;
};

#endif
