#pragma once

#include "cmdinterp/BatchResult.h"
#include "cmdinterp/CommandInterpreter.h"

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// Running Windows programs under Wine for the checks of the Windows build.
// The caller's environment names the Wine prefix (WINEPREFIX) and the
// cross-built compiler (MATWRIGHT_WINDOWS_VTEX); scripts/test-windows.sh sets
// both up.

struct WineRun {
    int exitCode = -1;  // -1 when Wine did not start or did not finish
    QByteArray output;  // standard output and errors together
};

// The path under which Windows programs in Wine see a local path (drive Z: is
// the root folder).
QString WindowsPath(const QString& localPath);

// The environment Wine's programs get: the caller's, with the C locale that
// gives Wine its default code pages (437 for the console).
QProcessEnvironment WineEnvironment();

// Runs `program` (a Windows path or a local .exe) with its arguments in
// `workingDirectory`, and waits for it.
WineRun RunUnderWine(const QString& program, const QStringList& arguments, const QString& workingDirectory,
                     const QProcessEnvironment& environment = WineEnvironment());

// The code page in which Wine's console reads batch files (its OEM code
// page), or 0 when it cannot be told.
unsigned WineOemCodePage();

// The cross-built vtex.exe, from MATWRIGHT_WINDOWS_VTEX; empty when unset.
QString WindowsVtex();

// Runs a batch file through Wine's cmd /c in the current folder, with
// `sourcesdk` pointing at a folder whose bin holds the Windows compiler.
class WineCommandInterpreter : public CommandInterpreter {
public:
    explicit WineCommandInterpreter(QString sdkFolder);
    BatchResult RunBatch(const QString& batchFile) override;
    unsigned BatchCodePage() const override { return codePage_; }
    const QByteArray& LastOutput() const { return lastOutput_; }

private:
    QString sdkFolder_;
    unsigned codePage_;
    QByteArray lastOutput_;
};
