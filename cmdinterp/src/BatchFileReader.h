#pragma once

#include <QString>

// The text of a batch file, or why it cannot be had.
struct BatchText {
    QString text;
    QString problem;  // empty when the text was read
};

// Reads a batch file as strict UTF-8. A byte-order mark is refused rather than
// skipped, because cmd.exe would take it as part of the first command.
BatchText ReadBatchText(const QString& batchFile);
