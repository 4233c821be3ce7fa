#include "compile/CompileOptionsFile.h"

#include "EditExt.h"
#include "NameRules.h"
#include "OptionsFileLock.h"
#include "compile/CompileInputs.h"
#include "material/MessageSink.h"
#include "material/TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <utility>

namespace {

const QString kWriteCaption = QStringLiteral("Error - File Not Found");

constexpr std::pair<CheckInput, const char*> kFlagLines[] = {
    {CheckInput::NoLod, "&nolod"},   {CheckInput::NoMip, "&nomip"},   {CheckInput::ClampS, "&clamps"},
    {CheckInput::ClampT, "&clampt"}, {CheckInput::Skybox, "&skybox"}, {CheckInput::NoCompress, "&nocompress"},
    {CheckInput::NoNice, "&nonice"}, {CheckInput::Dxt5, "&dxt5"},
};

}  // namespace

QString CompileOptionsFile::Location(const QString& materialPath, const QString& baseTexture)
{
    return JoinPath(materialPath, EditExt().RemoveExtension(baseTexture) + QStringLiteral(".txt"));
}

QByteArray CompileOptionsFile::Content(const CompileInputs& inputs)
{
    QByteArray content;
    for (const auto& [box, line] : kFlagLines) {
        if (inputs.CheckState(box) == 1)
            content += QByteArray(line) + "\r\n";
    }
    return content;
}

CompileOptionsFile::CompileOptionsFile() = default;

CompileOptionsFile::~CompileOptionsFile() = default;

bool CompileOptionsFile::Write(const CompileInputs& inputs, MessageSink& messages)
{
    const QString baseTexture = inputs.Text(TextInput::BaseTexture);
    if (baseTexture.isEmpty())
        return true;
    location_ = Location(inputs.Text(TextInput::MaterialPath), baseTexture);
    // One run at a time has the file in hand, until Remove.
    lock_ = std::make_unique<OptionsFileLock>(location_);
    if (lock_->Take() != OptionsFileLock::Result::Taken)
        messages.Show(lock_->Refusal(), kWriteCaption);
    else if (WriteHeld(inputs, messages))
        return true;
    lock_.reset();
    return false;
}

bool CompileOptionsFile::WriteHeld(const CompileInputs& inputs, MessageSink& messages)
{
    const auto fail = [&messages](const QString& text) {
        messages.Show(text, kWriteCaption);
        return false;
    };

    // A run that ended early here is put right first: its file is not the user's.
    if (const QStringList problems = PutBackAfterEndedRunsAt(location_); !problems.isEmpty())
        return fail(problems.join(u'\n'));

    // A copy still there holds the user's bytes from a run that could not
    // put them back.
    const QString copy = KeptCopyLocation(location_);
    const QFileInfo copyInfo(copy);
    if (copyInfo.exists() || copyInfo.isSymLink())
        return fail(QStringLiteral("Your own \"%1\" from an earlier compile is still kept in \"%2\". Please put it "
                                   "back or remove that copy, then compile again.")
                        .arg(QDir::toNativeSeparators(location_), QDir::toNativeSeparators(copy)));

    // A file already there is the user's own: it counts, and comes back.
    std::optional<QByteArray> own;
    if (QFileInfo(location_).isFile()) {
        QFile existing(location_);
        if (!existing.open(QIODevice::ReadOnly))
            return fail(QStringLiteral("Could not read \"%1\": %2").arg(location_, existing.errorString()));
        own = existing.readAll();
    }
    const QByteArray flags = Content(inputs);
    if (const auto failure = note_.Open(location_, own ? copy : QString(), flags))
        return fail(*failure);
    if (!own) {
        written_ = WriteWholeFile(location_, flags, messages, kWriteCaption);
        if (!written_)
            note_.Close();
        return written_;
    }
    // The user's bytes are on the disk beside the file before it changes,
    // for the user's eyes only when the file is.
    if (const auto failure = WriteWholeFile(copy, *own, QFile::permissions(location_))) {
        note_.Close();
        return fail(*failure);
    }
    copy_ = copy;
    if (const auto failure = RewriteInPlace(location_, MergedOptions(own, flags))) {
        messages.Show(*failure, kWriteCaption);
        PutBack(messages, kWriteCaption);
        return false;
    }
    written_ = true;
    return true;
}

void CompileOptionsFile::Remove(MessageSink& messages)
{
    if (!written_)
        return;
    written_ = false;
    if (!copy_.isEmpty()) {
        PutBack(messages, QStringLiteral("Error"));
        lock_.reset();
        return;
    }
    QFile file(location_);
    if (file.exists() && !file.remove())
        messages.Show(QStringLiteral("Could not delete \"%1\": %2").arg(location_, file.errorString()),
                      QStringLiteral("Error"));
    note_.Close();
    lock_.reset();
}

void CompileOptionsFile::PutBack(MessageSink& messages, const QString& caption)
{
    const auto failure = PutBackOwnFile(location_, copy_);
    copy_.clear();
    if (!failure) {
        note_.Close();
        return;
    }
    // The copy and the note stay, so that the next start tries again.
    messages.Show(*failure + QStringLiteral(" Matwright tries again when it next starts."), caption);
    note_.Keep();
}
