#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

class CompileInputs;
class MessageSink;

// The per-texture flags file that the compiler reads beside the texture: the
// texture's name stem with ".txt", one "&flag" line per checked box. It lives
// only for the run; a file that the user already kept at that place is put
// back afterwards instead of being deleted.
class CompileOptionsFile {
public:
    // Material path, separator, name stem of the base texture, ".txt".
    static QString Location(const QString& materialPath, const QString& baseTexture);
    // The flag lines for the checked boxes, in their fixed order, CR LF ended.
    static QByteArray Content(const CompileInputs& inputs);

    // Writes the file from the window's current texts and boxes. On failure
    // shows the reason with the caption "Error - File Not Found" and returns
    // false; nothing is then left behind.
    bool Write(const CompileInputs& inputs, MessageSink& messages);
    // Deletes what Write made, or puts the earlier file's bytes back.
    void Remove(MessageSink& messages);

private:
    QString location_;
    bool written_ = false;
    std::optional<QByteArray> earlier_;
};
