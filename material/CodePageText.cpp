#include "CodePageText.h"

#include <QStringEncoder>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <iconv.h>
#endif

namespace {

// Strict UTF-8: a lone surrogate has no form in it.
std::optional<QByteArray> EncodeUtf8(const QString& text)
{
    QStringEncoder encoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QByteArray bytes = encoder(text);
    if (encoder.hasError())
        return std::nullopt;
    return bytes;
}

#ifdef _WIN32

// The system's own tables. Without best-fit mapping, a character that the code
// page lacks is replaced by the default character, which the flag reports.
std::optional<QByteArray> EncodeWithTables(const QString& text, unsigned codePage)
{
    const auto* wide = reinterpret_cast<const wchar_t*>(text.utf16());
    const int length = int(text.size());
    BOOL usedDefault = FALSE;
    const int size = WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, wide, length, nullptr, 0, nullptr, &usedDefault);
    if (size <= 0 || usedDefault)
        return std::nullopt;
    QByteArray bytes(size, Qt::Uninitialized);
    if (WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, wide, length, bytes.data(), size, nullptr, &usedDefault) != size
        || usedDefault)
        return std::nullopt;
    return bytes;
}

#else

// The C library's converter, which knows the Windows code pages as "CPnnn"
// and, without //TRANSLIT, refuses what a code page lacks.
std::optional<QByteArray> EncodeWithTables(const QString& text, unsigned codePage)
{
    const std::optional<QByteArray> utf8 = EncodeUtf8(text);
    if (!utf8)
        return std::nullopt;
    const iconv_t converter = iconv_open(QByteArray("CP" + QByteArray::number(codePage)).constData(), "UTF-8");
    if (converter == iconv_t(-1))
        return std::nullopt;
    QByteArray input = *utf8;
    QByteArray bytes(input.size() * 2 + 16, Qt::Uninitialized);   // no code page needs more than two bytes a character
    char* in = input.data();
    std::size_t inLeft = std::size_t(input.size());
    char* out = bytes.data();
    std::size_t outLeft = std::size_t(bytes.size());
    const std::size_t converted = iconv(converter, &in, &inLeft, &out, &outLeft);
    const bool finished = converted != std::size_t(-1) && iconv(converter, nullptr, nullptr, &out, &outLeft) != std::size_t(-1);
    iconv_close(converter);
    if (!finished || inLeft != 0)
        return std::nullopt;
    bytes.truncate(bytes.size() - qsizetype(outLeft));
    return bytes;
}

#endif

}  // namespace

std::optional<QByteArray> EncodeInCodePage(const QString& text, unsigned codePage)
{
    if (text.isEmpty())
        return QByteArray();
    if (codePage == kUtf8CodePage)
        return EncodeUtf8(text);
    return EncodeWithTables(text, codePage);
}

std::optional<QString> FirstCharacterOutside(const QString& text, unsigned codePage)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype length = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
        const QString character = text.sliced(i, length);
        if (!EncodeInCodePage(character, codePage))
            return character;
        i += length - 1;
    }
    return std::nullopt;
}
