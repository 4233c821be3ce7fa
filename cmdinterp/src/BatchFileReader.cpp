/*
 * Loads a whole batch file into a string, or gives a clause saying why it can't. The checks run
 * from cheap to costly: folder, opening, reading, size, byte-order mark, then decoding.
 */
#include "BatchFileReader.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace {

// A compiler batch is three short lines; anything this size is not one.
constexpr qint64 kMaxBatchBytes = 1024 * 1024;

BatchText Problem(const QString& text)
{
    return BatchText{QString(), text};
}

}  // namespace

BatchText ReadBatchText(const QString& batchFile)
{
    const QFileInfo info(batchFile);
    if (info.isDir())
        return Problem(QStringLiteral("it is a folder, not a file"));
    QFile file(batchFile);
    if (!file.open(QIODevice::ReadOnly))
        return Problem(QStringLiteral("the file cannot be read (%1)").arg(file.errorString()));
    // Asks for one byte past the limit: 1048576 bytes pass, 1048577 show the file is too large
    // without loading the rest.
    const QByteArray bytes = file.read(kMaxBatchBytes + 1);
    // A failed read may give few or no bytes, which would otherwise pass for a short or empty
    // file.
    if (file.error() != QFileDevice::NoError)
        return Problem(QStringLiteral("the file cannot be read (%1)").arg(file.errorString()));
    if (bytes.size() > kMaxBatchBytes)
        return Problem(QStringLiteral("the file is larger than 1 MiB, too large for a compiler batch file"));
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return Problem(QStringLiteral("the file starts with a byte-order mark"));

    // Stateless makes a character cut off at the end of the file an error instead of holding it
    // back for a next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    QString text = decoder(bytes);
    if (decoder.hasError())
        return Problem(QStringLiteral("the file is not UTF-8 text"));
    return BatchText{std::move(text), QString()};
}
