#pragma once

#include "compile/OptionsFileNote.h"

#include <QByteArray>
#include <QString>

#include <memory>

class CompileInputs;
class MessageSink;
class OptionsFileLock;

// The per-texture flags file that the compiler reads beside the texture: the
// texture's name stem with ".txt", one "&flag" line per checked box. It lives
// only for the run. A file that the user already kept at that place counts
// too: during the run it holds the user's lines and then the window's, and
// afterwards it gets the user's bytes back, as the same file. Those bytes are
// kept in a copy beside it meanwhile, and a note in the user's data folder
// lets the next start put them back if this process ends during the run.
// From Write to Remove the run holds a lock on the file: a run on the same
// texture in another window is refused meanwhile.
class CompileOptionsFile {
public:
    CompileOptionsFile();
    ~CompileOptionsFile();

    // Material path, separator, name stem of the base texture, ".txt".
    static QString Location(const QString& materialPath, const QString& baseTexture);
    // The flag lines for the checked boxes, in their fixed order, CR LF ended.
    static QByteArray Content(const CompileInputs& inputs);

    // Writes the file from the window's current texts and boxes. On failure
    // shows the reason with the caption "Error - File Not Found" and returns
    // false; the user's file is then as it was.
    bool Write(const CompileInputs& inputs, MessageSink& messages);
    // Deletes what Write made, or puts the user's own file back.
    void Remove(MessageSink& messages);

private:
    bool WriteHeld(const CompileInputs& inputs, MessageSink& messages);
    void PutBack(MessageSink& messages, const QString& caption);

    QString location_;
    QString copy_;  // where the user's own file is kept; empty when there was none
    bool written_ = false;
    OptionsFileNote note_;
    std::unique_ptr<OptionsFileLock> lock_;  // while the run has the file in hand
};
