#pragma once

#include "cmdinterp/BatchResult.h"

#include <QString>
#include <QStringList>

#include <memory>

// Runs a batch file the way the operating system's command interpreter would,
// and returns only once the batch has ended.
class CommandInterpreter {
public:
    virtual ~CommandInterpreter() = default;
    // How the batch ended: its exit status, and what made it fail.
    virtual BatchResult RunBatch(const QString& batchFile) = 0;
    // The code page in which this interpreter reads a batch file, by its
    // Windows number; 65001 is UTF-8.
    virtual unsigned BatchCodePage() const { return 65001; }
    // The warning lines of the compiler's output in the last run; none where
    // this process never sees that output.
    virtual QStringList LastRunWarnings() const { return {}; }
};

// cmd.exe through the system call on Windows; elsewhere the emulation, which
// writes to standard output.
std::unique_ptr<CommandInterpreter> MakeDefaultCommandInterpreter();
