#pragma once

#include <QString>

#include <memory>

class QLockFile;

// A lock file that counts as free only once the process that took it has
// ended, however long that process runs.
std::unique_ptr<QLockFile> ProcessLock(const QString& lockFile);

// The lock that a run holds on a texture's options file for as long as it
// has the file in hand, so that a run in another window never takes this
// run's file for the user's own. It lies beside the file, hidden; a lock
// left by a process that has ended counts as free.
class OptionsFileLock {
public:
    explicit OptionsFileLock(const QString& location);
    ~OptionsFileLock();  // lets go of it

    enum class Result { Taken, Busy, Failed };
    // Takes the lock at once, without waiting.
    Result Take();
    // Why Take did not take it, as a message.
    QString Refusal() const;

private:
    QString location_;
    std::unique_ptr<QLockFile> lock_;
};
