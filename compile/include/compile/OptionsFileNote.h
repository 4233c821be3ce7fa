#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QLockFile;

// A note, in the user's data folder, of the compile options file that a run
// has put in place: where it is, the flag lines it holds and, when the user
// had a file of that name, where the user's own bytes are kept meanwhile.
// The process holds a lock on the note for as long as the run lasts, so a
// note whose lock is free belongs to a process that ended during its run:
// PutBackAfterEndedRuns then puts right what that run left behind.
class OptionsFileNote {
public:
    OptionsFileNote();
    ~OptionsFileNote();

    // Made before the file is touched. `copy` is empty when Matwright makes
    // the file itself. Returns why the note cannot be made.
    std::optional<QString> Open(const QString& location, const QString& copy, const QByteArray& flagLines);
    // The file is as it should be again: the note goes.
    void Close();
    // The file could not be put back: the note stays for the next start,
    // which puts the user's bytes back over whatever the attempt left.
    void Keep();

private:
    void Release();

    QString notePath_;
    QJsonObject note_;
    std::unique_ptr<QLockFile> lock_;
};

// The name beside an options file under which the user's own file is kept
// during a run: hidden, and named so that no compiler reads it as the
// options of any texture.
QString KeptCopyLocation(const QString& location);

// The name beside an options file of the lock that a run holds on it.
QString OptionsFileLockLocation(const QString& location);

// What the options file holds during a run: the user's own lines first, then
// the window's flag lines, so that both count and, where they disagree, the
// window's (later) line wins. A line break is put between the two where the
// user's file does not end in one. A user's file in UTF-16 (with its
// byte-order mark) gets the window's lines in UTF-16 of its byte order.
QByteArray MergedOptions(const std::optional<QByteArray>& own, const QByteArray& flagLines);

// Puts the user's bytes from `copy` back into `location`, the same file, then
// removes the copy. Returns why not; the copy then stays.
std::optional<QString> PutBackOwnFile(const QString& location, const QString& copy);

// At start-up: for every note of a process that ended during its run, puts
// the user's own file back (or removes the file that Matwright made) when
// the file is exactly as that run wrote it; a file changed since stays as it
// is, beside the copy of the user's earlier bytes. Each file is settled under
// its lock, so a run that goes on in another window is left alone. Returns
// one line for each file that could not be put right or was changed since;
// all is quiet otherwise.
QStringList PutBackAfterEndedRuns();

// The same for the notes of one options file, whose lock the caller holds:
// a run settles what an ended run left there before it takes the file. A put
// back that failed is left to the next start, as its message said.
QStringList PutBackAfterEndedRunsAt(const QString& location);
