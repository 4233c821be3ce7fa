#pragma once

#include "cmdinterp/CommandInterpreter.h"

#include <memory>

class QWidget;

// The command interpreter the window runs its batches through: on Windows the
// system's own, whose console window shows the compiler; elsewhere one that
// shows the compiler's output in a modal window over `owner`.
std::unique_ptr<CommandInterpreter> MakeWindowCommandInterpreter(QWidget* owner);
