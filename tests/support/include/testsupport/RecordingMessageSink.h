#pragma once

#include "material/MessageSink.h"

#include <QList>
#include <QPair>

// Keeps every message in the order shown, as (text, caption).
class RecordingMessageSink : public MessageSink {
public:
    void Show(const QString& text, const QString& caption) override { messages.append({text, caption}); }
    QList<QPair<QString, QString>> messages;
};
