#pragma once

#include "cmdinterp/CommandInterpreter.h"

#include <QPointer>
#include <QWidget>

// Runs a compiler batch file the way the command interpreter would, showing
// the compiler's output in a modal window over `owner` (the stand-in for the
// console window on platforms that have none).
class OutputWindowInterpreter : public CommandInterpreter {
public:
    explicit OutputWindowInterpreter(QWidget* owner) : owner_(owner) {}
    BatchResult RunBatch(const QString& batchFile) override;
    QStringList LastRunWarnings() const override { return warnings_; }

private:
    QPointer<QWidget> owner_;
    QStringList warnings_;
};
