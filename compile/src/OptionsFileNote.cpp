#include "compile/OptionsFileNote.h"

#include "OptionsFileLock.h"
#include "material/TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QStandardPaths>
#include <QStringEncoder>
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

std::unique_ptr<QLockFile> NoteLock(const QString& notePath)
{
    return ProcessLock(notePath.chopped(5) + QStringLiteral(".lock"));
}

struct Outcome {
    QString problem;  // empty when all is well
    bool keepNote = false;
};

const QString kFileKey = QStringLiteral("file");
const QString kCopyKey = QStringLiteral("copy");
const QString kFlagsKey = QStringLiteral("flags");
const QString kPutBackFailedKey = QStringLiteral("putBackFailed");

struct Note {
    QString path;
    QString location;
    QString copy;
    QByteArray flagLines;
    bool putBackFailed = false;  // the run ended, but could not put the user's file back
};

// Whether the file still holds what the run left in it: exactly what it
// wrote or, after a put back that failed, whatever that left (nothing, the
// run's lines, or the user's bytes cut short).
bool LeftByTheRun(const std::optional<QByteArray>& current, const QByteArray& own, const Note& note)
{
    const QByteArray merged = MergedOptions(own, note.flagLines);
    if (current == merged)
        return true;
    return note.putBackFailed && (!current || own.startsWith(*current));
}

// What a run that ended early left at the note's file, and how to put it
// right. Only a file as the run left it is the run's: anything else is the
// user's doing since, and stays.
Outcome Settle(const Note& note)
{
    const QString& location = note.location;
    const QString& copy = note.copy;
    const std::optional<QByteArray> current = ReadWhole(location);
    if (copy.isEmpty()) {
        // Matwright made the file (it is written whole or not at all).
        if (current == note.flagLines)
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
    if (LeftByTheRun(current, *own, note)) {
        if (const auto problem = PutBackOwnFile(location, copy))
            return {*problem, true};
        return {};
    }
    const QString what = Occupied(location) ? QStringLiteral("changed") : QStringLiteral("removed");
    return {QStringLiteral("\"%1\" was %2 after a compile ended early; your own earlier version of it is kept in "
                           "\"%3\".")
                .arg(Shown(location), what, Shown(copy)),
            false};
}

QList<Note> ReadNotes()
{
    QList<Note> notes;
    const QDir folder(NotesFolder());
    for (const QString& name : folder.entryList({QStringLiteral("*.json")}, QDir::Files | QDir::Hidden)) {
        const QString path = folder.filePath(name);
        const std::optional<QByteArray> bytes = ReadWhole(path);
        if (!bytes)
            continue;  // its run ended well meanwhile
        const QJsonObject note = QJsonDocument::fromJson(*bytes).object();
        notes.append({path, note.value(kFileKey).toString(), note.value(kCopyKey).toString(),
                      QByteArray::fromBase64(note.value(kFlagsKey).toString().toLatin1()),
                      note.value(kPutBackFailedKey).toBool()});
    }
    return notes;
}

// Settles a note whose process has ended; one whose run goes on is left be.
// Returns the problem to tell, if any.
QString SettleIfEnded(const Note& note)
{
    const std::unique_ptr<QLockFile> lock = NoteLock(note.path);
    if (!lock->tryLock(0) || !QFileInfo::exists(note.path))
        return {};  // its run goes on, or it was settled meanwhile
    const Outcome outcome = note.location.isEmpty() ? Outcome{} : Settle(note);
    if (!outcome.keepNote)
        QFile::remove(note.path);
    return outcome.problem;
}

// The file's folder without links, so that two spellings of one file match.
QString Resolved(const QString& location)
{
    const QFileInfo info(location);
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return (folder.isEmpty() ? info.absolutePath() : folder) + u'/' + info.fileName();
}

bool SameFile(const QString& a, const QString& b)
{
#ifdef Q_OS_WIN
    return Resolved(a).compare(Resolved(b), Qt::CaseInsensitive) == 0;
#else
    return Resolved(a) == Resolved(b);
#endif
}

// The byte order of a file saved as UTF-16, by its byte-order mark.
std::optional<QStringConverter::Encoding> Utf16Encoding(const QByteArray& bytes)
{
    if (bytes.startsWith("\xFF\xFE"))
        return QStringConverter::Utf16LE;
    if (bytes.startsWith("\xFE\xFF"))
        return QStringConverter::Utf16BE;
    return std::nullopt;
}

QString Companion(const QString& location, const QString& suffix)
{
    const QFileInfo info(location);
    return info.path() + QStringLiteral("/.") + info.fileName() + suffix;
}

}  // namespace

OptionsFileNote::OptionsFileNote() = default;

OptionsFileNote::~OptionsFileNote()
{
    Release();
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
    note_ = QJsonObject{{kFileKey, QFileInfo(location).absoluteFilePath()},
                        {kFlagsKey, QString::fromLatin1(flagLines.toBase64())}};
    if (!copy.isEmpty())
        note_.insert(kCopyKey, QFileInfo(copy).absoluteFilePath());
    if (const auto written = WriteWholeFile(notePath_, QJsonDocument(note_).toJson())) {
        Release();
        return failure(*written);
    }
    return std::nullopt;
}

void OptionsFileNote::Close()
{
    if (!lock_)
        return;
    QFile::remove(notePath_);
    Release();
}

void OptionsFileNote::Keep()
{
    if (!lock_)
        return;
    // Whatever the failed put back left there, the next start puts it back.
    note_.insert(kPutBackFailedKey, true);
    WriteWholeFile(notePath_, QJsonDocument(note_).toJson());
    Release();
}

void OptionsFileNote::Release()
{
    lock_.reset();  // unlocks
}

QString KeptCopyLocation(const QString& location)
{
    return Companion(location, QStringLiteral(".matwright-kept"));
}

QString OptionsFileLockLocation(const QString& location)
{
    return Companion(location, QStringLiteral(".matwright-lock"));
}

QByteArray MergedOptions(const std::optional<QByteArray>& own, const QByteArray& flagLines)
{
    if (!own || flagLines.isEmpty())
        return own.value_or(QByteArray()) + flagLines;
    // A file saved as UTF-16 ("Unicode") gets the lines in its own encoding.
    const std::optional<QStringConverter::Encoding> utf16 = Utf16Encoding(*own);
    const auto encoded = [&utf16](const QByteArray& ascii) {
        return utf16 ? QByteArray(QStringEncoder(*utf16).encode(QString::fromLatin1(ascii))) : ascii;
    };
    if (own->isEmpty() || own->endsWith(encoded("\n")))
        return *own + encoded(flagLines);
    return *own + encoded("\r\n" + flagLines);
}

std::optional<QString> PutBackOwnFile(const QString& location, const QString& copy)
{
    QString failure;
    const auto own = ReadWhole(copy, &failure);
    if (!own)
        return QStringLiteral("Could not put back your own \"%1\": its copy \"%2\" cannot be read (%3).")
            .arg(Shown(location), Shown(copy), failure);
    // A file that was never changed (its rewrite could not even start) needs no rewrite.
    if (ReadWhole(location) != own) {
        if (const auto written = RewriteInPlace(location, *own))
            return QStringLiteral("Could not put back your own \"%1\" (%2). Its content is kept in \"%3\".")
                .arg(Shown(location), *written, Shown(copy));
    }
    QFile kept(copy);
    if (!kept.remove())
        return QStringLiteral("Your own \"%1\" is back, but its copy \"%2\" could not be removed (%3).")
            .arg(Shown(location), Shown(copy), kept.errorString());
    return std::nullopt;
}

QStringList PutBackAfterEndedRuns()
{
    QStringList problems;
    for (const Note& note : ReadNotes()) {
        // A run in another window that has the file in hand settles the note itself.
        OptionsFileLock fileLock(note.location);
        if (!note.location.isEmpty() && fileLock.Take() == OptionsFileLock::Result::Busy)
            continue;
        if (const QString problem = SettleIfEnded(note); !problem.isEmpty())
            problems.append(problem);
    }
    return problems;
}

QStringList PutBackAfterEndedRunsAt(const QString& location)
{
    QStringList problems;
    for (const Note& note : ReadNotes()) {
        // A put back that failed was promised to the next start.
        if (!note.putBackFailed && !note.location.isEmpty() && SameFile(note.location, location)) {
            if (const QString problem = SettleIfEnded(note); !problem.isEmpty())
                problems.append(problem);
        }
    }
    return problems;
}
