#pragma once

#include "compile/CompileInputs.h"

#include <QHash>

// The window's controls as a test sets them: texts empty and boxes unchecked
// unless given.
class FakeCompileInputs : public CompileInputs {
public:
    QString Text(TextInput input) const override { return texts.value(input); }
    int CheckState(CheckInput input) const override { return checks.value(input, 0); }

    QHash<TextInput, QString> texts;
    QHash<CheckInput, int> checks;
};
