/*
 * Writes the flags of the checked boxes into a text file for one compiler run and undoes that
 * afterwards. Write() notes the place, any earlier content and whether the writing worked;
 * Remove() relies on those notes, so both have to be called on the same object, Write() first.
 */
#include "CompileOptionsFile.h"

#include "CompileInputs.h"
#include "EditExt.h"
#include "MessageSink.h"
#include "NameRules.h"
#include "TextFile.h"

#include <QFile>
#include <QFileInfo>

#include <utility>

namespace {

const QString kWriteCaption = QStringLiteral("Error - File Not Found");

// The order of the rows is the order of the lines in the file.
constexpr std::pair<CheckInput, const char*> kFlagLines[] = {
    {CheckInput::NoLod, "&nolod"},
    {CheckInput::NoMip, "&nomip"},
    {CheckInput::ClampS, "&clamps"},
    {CheckInput::ClampT, "&clampt"},
    {CheckInput::Skybox, "&skybox"},
    {CheckInput::NoCompress, "&nocompress"},
    {CheckInput::NoNice, "&nonice"},
    {CheckInput::Dxt5, "&dxt5"},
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
        // Only state 1 adds a line. With NoMip and ClampS checked the result is
        // "&nomip\r\n&clamps\r\n"; with no box checked it is empty, and Write() still writes the
        // file.
        if (inputs.CheckState(box) == 1)
            content += QByteArray(line) + "\r\n";
    }
    return content;
}

bool CompileOptionsFile::Write(const CompileInputs& inputs, MessageSink& messages)
{
    const QString baseTexture = inputs.Text(TextInput::BaseTexture);
    if (baseTexture.isEmpty())
        return true;
    location_ = Location(inputs.Text(TextInput::MaterialPath), baseTexture);

    // A file already there is the user's own: keep its bytes to put back.
    earlier_.reset();
    QFile existing(location_);
    if (QFileInfo(location_).isFile()) {
        // Giving up here comes before any writing, so a file whose bytes could not be saved is not
        // overwritten.
        if (!existing.open(QIODevice::ReadOnly)) {
            messages.Show(QStringLiteral("Could not read \"%1\": %2").arg(location_, existing.errorString()),
                          kWriteCaption);
            return false;
        }
        earlier_ = existing.readAll();
    }
    written_ = WriteWholeFile(location_, Content(inputs), messages, kWriteCaption);
    return written_;
}

void CompileOptionsFile::Remove(MessageSink& messages)
{
    if (!written_)
        return;
    // Cleared before the work, so a second call does nothing, even if this one fails.
    written_ = false;
    // This asks whether there was a file, not whether it had content: an empty earlier file is put
    // back empty instead of being deleted.
    if (earlier_) {
        WriteWholeFile(location_, *earlier_, messages, QStringLiteral("Error"));
        return;
    }
    QFile file(location_);
    // A file that is already gone counts as removed and gives no message.
    if (file.exists() && !file.remove())
        messages.Show(QStringLiteral("Could not delete \"%1\": %2").arg(location_, file.errorString()),
                      QStringLiteral("Error"));
}
