#pragma once

#include "PercentExpansion.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

// cmd.exe's special-character phase for an expanded line: carriage returns
// are dropped, double quotes toggle a quoted stretch in which everything is
// literal, and outside quotes "^" makes the next character literal. The quotes
// stay in the text, since the program's own argument rules read them next.
// A single unquoted "&" separates two commands and is noted, not taken out;
// "&&", "|", "<" and ">" (conditional chaining, pipes and redirection), a caret
// before a double quote and a caret at the end of the line are refused.
struct CmdLine : ExpandedLine {
    QList<qsizetype> commandBreaks;  // where each unquoted "&" stands in text
};
CmdLine ApplyCmdSyntax(const ExpandedLine& line);

// The commands of a line, split at its unquoted "&"s.
QStringList SplitCommands(const CmdLine& line);

// What one batch line asks for, once both phases have run.
struct BatchCommand {
    enum class Kind { Blank, EchoOff, ChangeFolder, Program, Unsupported };
    Kind kind = Kind::Blank;
    bool silenced = false;       // began with "@"
    QString folder;              // ChangeFolder: the folder, quotes removed
    QString program;             // Program: the program's path as written, quotes removed
    qsizetype programStart = 0;  // Program: where its name stands in the text
    qsizetype programEnd = 0;
    QString argumentTail;  // Program: the rest of the line, for the argument rules
    QString problem;       // Unsupported: why
};

// Recognises "echo off", "cd"/"chdir" (with or without "/d") and a program
// call, whose name is either in double quotes or a plain word.
BatchCommand ParseBatchCommand(const QString& text);

// Whether a command is "if errorlevel 1 exit /b 1" (any case, blanks between
// the words): the guard that ends the batch when the command before
// it failed.
bool IsExitOnFailure(QStringView text);
