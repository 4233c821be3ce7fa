#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// What a compiler batch file asks for, worked out the way cmd.exe would read
// it: the folder to start in and the program with its exact argument list.
struct BatchLaunch {
    // False when the batch cannot be carried out (unreadable file, a line this
    // layer does not understand, a missing folder or program); failureLine then
    // says why, in one line fit to stand where the program's output would go.
    bool startable = false;
    QString failureLine;
    QString failure;  // the same as a clause for a message: "vmt.bat cannot be run: ..."

    QString workingDirectory;  // from the "cd" line; the current folder when there is none
    QString program;           // the resolved path of an existing executable file
    QStringList arguments;     // exactly what the Windows argument rules hand the program
};

// Reads a batch file of the form Matwright writes ("@echo off",
// "cd [/d] PATH", optionally followed by "& if errorlevel 1 exit /b 1", one
// program line) and resolves it against the given environment.
BatchLaunch PrepareBatchLaunch(const QString& batchFile, const QProcessEnvironment& environment);
