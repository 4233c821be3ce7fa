#pragma once

#include "material/MessageSink.h"

#include <QList>
#include <QPair>

#include <functional>

// Keeps every message in the order shown, as (text, caption).
class RecordingMessageSink : public MessageSink {
public:
    void Show(const QString& text, const QString& caption) override
    {
        messages.append({text, caption});
        if (whileShown)
            whileShown(text, caption);
    }
    QList<QPair<QString, QString>> messages;
    // Runs as each message shows, before its OK: what the user sees meanwhile.
    std::function<void(const QString& text, const QString& caption)> whileShown;
};
