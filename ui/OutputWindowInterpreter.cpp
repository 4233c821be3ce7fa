/*
 * Turns the batch file and the current system environment into a launch, which a dialog local to
 * the call runs.
 */
#include "OutputWindowInterpreter.h"

#include "BatchLaunch.h"
#include "CompilerOutputDialog.h"

#include <QProcessEnvironment>

BatchResult OutputWindowInterpreter::RunBatch(const QString& batchFile)
{
    const BatchLaunch launch = PrepareBatchLaunch(batchFile, QProcessEnvironment::systemEnvironment());
    CompilerOutputDialog window(owner_);
    return window.Run(launch);
}
