#pragma once

#include "material/MessageSink.h"

#include <QPointer>
#include <QWidget>

// Shows each message as a modal box over `owner`: the text as plain text, the
// caption as its title, one OK button and no icon.
class MessageBoxSink : public MessageSink {
public:
    explicit MessageBoxSink(QWidget* owner) : owner_(owner) {}
    void Show(const QString& text, const QString& caption) override;

private:
    QPointer<QWidget> owner_;
};
