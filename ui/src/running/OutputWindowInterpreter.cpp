/*
 * Turns a batch file into a launch, runs it in a window made for that call, and keeps its warnings
 * after the window is gone.
 */
#include "running/OutputWindowInterpreter.h"

#include "cmdinterp/BatchLaunch.h"
#include "running/CompilerOutputDialog.h"

#include <QProcessEnvironment>

BatchResult OutputWindowInterpreter::RunBatch(const QString& batchFile)
{
    const BatchLaunch launch = PrepareBatchLaunch(batchFile, QProcessEnvironment::systemEnvironment());
    CompilerOutputDialog window(owner_);
    const BatchResult result = window.Run(launch);
    warnings_ = window.Warnings();
    return result;
}
