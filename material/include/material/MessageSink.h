#pragma once

#include <QString>

// Where the program's messages go. The window shows each one as a modal box
// with one OK button and no icon; tests record them in order.
class MessageSink {
public:
    virtual ~MessageSink() = default;
    virtual void Show(const QString& text, const QString& caption) = 0;
};
