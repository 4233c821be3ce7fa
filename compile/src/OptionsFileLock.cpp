/*
 * Guards a texture's options file through a QLockFile beside it. The constructor only prepares the
 * lock; Take makes one try for it, and Refusal words the error which that try left in the lock
 * object. Refusal therefore belongs after a Take that did not return Taken.
 */
#include "OptionsFileLock.h"

#include "compile/OptionsFileNote.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>

std::unique_ptr<QLockFile> ProcessLock(const QString& lockFile)
{
    auto lock = std::make_unique<QLockFile>(lockFile);
    lock->setStaleLockTime(0);  // no age makes it stale: only its process's end does
    return lock;
}

OptionsFileLock::OptionsFileLock(const QString& location)
    : location_(location), lock_(ProcessLock(OptionsFileLockLocation(location)))
{
}

// Defined here because the header only declares QLockFile, and unique_ptr needs the whole type to
// delete it.
OptionsFileLock::~OptionsFileLock() = default;

OptionsFileLock::Result OptionsFileLock::Take()
{
    if (lock_->tryLock(0))
        return Result::Taken;
    // LockFailedError means that another holder has the lock; other errors mean that the lock file
    // could not be made.
    return lock_->error() == QLockFile::LockFailedError ? Result::Busy : Result::Failed;
}

QString OptionsFileLock::Refusal() const
{
    const QString shown = QDir::toNativeSeparators(QFileInfo(location_).absoluteFilePath());
    if (lock_->error() == QLockFile::LockFailedError) {
        qint64 process = 0;
        QString host, application;
        // When the holder cannot be read, the message simply leaves the process out.
        const QString holder = lock_->getLockInfo(&process, &host, &application)
                                   ? QStringLiteral(" (process %1)").arg(process)
                                   : QString();
        return QStringLiteral(
                   "\"%1\" is in use by a compile in another Matwright window%2. Compile again once "
                   "that compile has ended.")
            .arg(shown, holder);
    }
    const QString folder = QFileInfo(location_).absolutePath();
    if (!QFileInfo(folder).isDir())
        return QStringLiteral("Could not write \"%1\": the folder \"%2\" does not exist.")
            .arg(shown, QDir::toNativeSeparators(folder));
    return QStringLiteral("Could not write \"%1\": its lock \"%2\" cannot be made in that folder.")
        .arg(shown, QDir::toNativeSeparators(OptionsFileLockLocation(location_)));
}
