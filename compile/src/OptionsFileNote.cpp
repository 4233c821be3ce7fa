#include "compile/OptionsFileNote.h"

#include "material/TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QStandardPaths>
#include <QUuid>

namespace {

QString NotesFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) +
           QStringLiteral("/compiles-in-progress");
}

QString Shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// Whether anything stands at `path`, a dangling link included.
bool Occupied(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

std::optional<QByteArray> ReadWhole(const QString& path, QString* failure = nullptr)
{
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        QByteArray bytes = file.readAll();
        if (file.error() == QFileDevice::NoError)
            return bytes;
    }
    if (failure)
        *failure = file.errorString();
    return std::nullopt;
}

// A lock that counts as free only once the process that took it has ended,
// however long it runs.
std::unique_ptr<QLockFile> NoteLock(const QString& notePath)
{
    auto lock = std::make_unique<QLockFile>(notePath.chopped(5) + QStringLiteral(".lock"));
    lock->setStaleLockTime(0);
    return lock;
}

struct Outcome {
    QString problem;  // empty when all is well
    bool keepNote = false;
};

// What a run that ended early left at the note's file, and how to put it right.
Outcome Settle(const QString& location, const QString& copy, const QByteArray& flagLines)
{
    const std::optional<QByteArray> current = ReadWhole(location);
    if (copy.isEmpty()) {
        // Matwright made the file; it goes while it holds no more than that.
        if (current && MergedOptions(std::nullopt, flagLines).startsWith(*current))
            QFile::remove(location);
        return {};
    }
    QString failure;
    const std::optional<QByteArray> own = ReadWhole(copy, &failure);
    if (!own) {
        if (!Occupied(copy))  // put back already, or taken care of by the user
            return {};
        return {QStringLiteral("Your own \"%1\" is kept in \"%2\", which cannot be read (%3).")
                    .arg(Shown(location), Shown(copy), failure),
                true};
    }
    if (current == own) {
        QFile::remove(copy);
        return {};
    }
    // Still the run's content, or cut short while being written or put back.
    if (!current || MergedOptions(own, flagLines).startsWith(*current) || own->startsWith(*current)) {
        if (const auto problem = PutBackOwnFile(location, copy))
            return {*problem, true};
        return {};
    }
    return {QStringLiteral("\"%1\" was changed after a compile ended early; your own earlier version of it is "
                           "kept in \"%2\".")
                .arg(Shown(location), Shown(copy)),
            false};
}

}  // namespace

OptionsFileNote::OptionsFileNote() = default;

OptionsFileNote::~OptionsFileNote()
{
    Keep();
}

std::optional<QString> OptionsFileNote::Open(const QString& location, const QString& copy, const QByteArray& flagLines)
{
    const QString folder = NotesFolder();
    const auto failure = [&folder](const QString& reason) {
        return QStringLiteral("Could not note the compile in \"%1\": %2").arg(Shown(folder), reason);
    };
    if (!QDir().mkpath(folder))
        return failure(QStringLiteral("the folder cannot be made."));
    notePath_ = folder + u'/' + QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".json");
    // The lock comes first, so that no other process takes the note for one
    // whose run has ended.
    lock_ = NoteLock(notePath_);
    if (!lock_->tryLock(0)) {
        lock_.reset();
        return failure(QStringLiteral("its lock cannot be taken."));
    }
    // Whole paths: the next start may well run in another folder.
    QJsonObject note{{QStringLiteral("file"), QFileInfo(location).absoluteFilePath()},
                     {QStringLiteral("flags"), QString::fromLatin1(flagLines.toBase64())}};
    if (!copy.isEmpty())
        note.insert(QStringLiteral("copy"), QFileInfo(copy).absoluteFilePath());
    if (const auto written = WriteWholeFile(notePath_, QJsonDocument(note).toJson())) {
        Keep();
        return failure(*written);
    }
    return std::nullopt;
}

void OptionsFileNote::Close()
{
    if (!lock_)
        return;
    QFile::remove(notePath_);
    Keep();
}

void OptionsFileNote::Keep()
{
    lock_.reset();  // unlocks
}

QString KeptCopyLocation(const QString& location)
{
    const QFileInfo info(location);
    return info.path() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".matwright-kept");
}

QByteArray MergedOptions(const std::optional<QByteArray>& own, const QByteArray& flagLines)
{
    if (!own || flagLines.isEmpty())
        return own.value_or(QByteArray()) + flagLines;
    if (own->isEmpty() || own->endsWith('\n'))
        return *own + flagLines;
    return *own + "\r\n" + flagLines;
}

std::optional<QString> PutBackOwnFile(const QString& location, const QString& copy)
{
    QString failure;
    const auto own = ReadWhole(copy, &failure);
    if (!own)
        return QStringLiteral("Could not put back your own \"%1\": its copy \"%2\" cannot be read (%3).")
            .arg(Shown(location), Shown(copy), failure);
    if (const auto written = RewriteInPlace(location, *own))
        return QStringLiteral("Could not put back your own \"%1\" (%2). Its content is kept in \"%3\".")
            .arg(Shown(location), *written, Shown(copy));
    QFile kept(copy);
    if (!kept.remove())
        return QStringLiteral("Your own \"%1\" is back, but its copy \"%2\" could not be removed (%3).")
            .arg(Shown(location), Shown(copy), kept.errorString());
    return std::nullopt;
}

QStringList PutBackAfterEndedRuns()
{
    QStringList problems;
    const QDir folder(NotesFolder());
    for (const QString& name : folder.entryList({QStringLiteral("*.json")}, QDir::Files | QDir::Hidden)) {
        const QString notePath = folder.filePath(name);
        const std::unique_ptr<QLockFile> lock = NoteLock(notePath);
        if (!lock->tryLock(0))
            continue;  // its run goes on
        const std::optional<QByteArray> bytes = ReadWhole(notePath);
        if (!bytes)
            continue;  // its run ended well meanwhile
        const QJsonObject note = QJsonDocument::fromJson(*bytes).object();
        const QString location = note.value(QStringLiteral("file")).toString();
        Outcome outcome;
        if (!location.isEmpty()) {
            outcome = Settle(location, note.value(QStringLiteral("copy")).toString(),
                             QByteArray::fromBase64(note.value(QStringLiteral("flags")).toString().toLatin1()));
        }
        if (!outcome.problem.isEmpty())
            problems.append(outcome.problem);
        if (!outcome.keepNote)
            QFile::remove(notePath);
    }
    return problems;
}
