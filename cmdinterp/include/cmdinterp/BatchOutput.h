#pragma once

#include <QByteArray>

// Where a batch run's output goes: the program's own output as it comes, or
// the one line that says why the batch could not be run.
class BatchOutput {
public:
    virtual ~BatchOutput() = default;
    virtual void Write(const QByteArray& bytes) = 0;
};

// This process's standard output, flushed at once so that a console shows the
// program's progress as it happens.
class StandardOutput : public BatchOutput {
public:
    void Write(const QByteArray& bytes) override;
};
