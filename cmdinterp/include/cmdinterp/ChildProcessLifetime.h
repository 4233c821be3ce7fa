#pragma once

class QProcess;

// Makes the program that `process` starts end when this process ends, however
// this one ends (a KILL included), instead of running on by itself. Call it
// before starting; where the system offers no such tie it does nothing.
void EndWithThisProcess(QProcess& process);
