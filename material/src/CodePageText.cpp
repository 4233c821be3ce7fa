/*
 * Bridges QString to the UTF-16 encoder and, when a whole text fails, finds the culprit by
 * encoding one code point at a time.
 */
#include "material/CodePageText.h"

#include "CodePageTables.h"

std::optional<QByteArray> EncodeInCodePage(const QString& text, unsigned codePage)
{
    const std::optional<std::string> bytes = EncodeUtf16InCodePage(
        std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), std::size_t(text.size())), codePage);
    if (!bytes)
        return std::nullopt;
    return QByteArray(bytes->data(), qsizetype(bytes->size()));
}

std::optional<QString> FirstCharacterOutside(const QString& text, unsigned codePage)
{
    if (EncodeInCodePage(text, codePage))
        return std::nullopt;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // In "a😀" the pair at index 1 is taken as 2 units; a lone surrogate counts as 1 and is
        // tested by itself.
        const qsizetype length =
            text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
        const QString character = text.sliced(i, length);
        if (!EncodeInCodePage(character, codePage))
            return character;
        i += length - 1;
    }
    return std::nullopt;
}
