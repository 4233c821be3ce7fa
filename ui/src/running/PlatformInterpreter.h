#pragma once

#include "cmdinterp/CommandInterpreter.h"

#include <QStringList>

#include <memory>

class QWidget;

// A command interpreter that may also see the compiler's output.
class WindowInterpreter : public CommandInterpreter {
public:
    // The warning lines of the compiler's output in the last run; none where
    // the output goes to a console window of its own.
    virtual QStringList LastRunWarnings() const = 0;
};

// The command interpreter the window runs its batches through: on Windows the
// system's own, whose console window shows the compiler; elsewhere one that
// shows the compiler's output in a modal window over `owner`.
std::unique_ptr<WindowInterpreter> MakeWindowCommandInterpreter(QWidget* owner);
