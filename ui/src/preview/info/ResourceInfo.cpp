/*
 * Describes a texture's resource table as plain text lines and extracts its key-values text for
 * display. ResourceLines asks Meaning for a readable form of each entry and falls back to the raw
 * fields when that returns an empty string, so every entry gets a line.
 */
#include "preview/info/ResourceInfo.h"

#include "vtf/VtfFile.h"

#include <QLocale>

namespace {

// `digits` is a minimum width filled with zeros: 0x1F with 8 digits gives "0x0000001F".
QString Hex(std::uint32_t value, int digits)
{
    return QString::asprintf("0x%0*X", digits, unsigned(value));
}

QString Bytes(std::uint64_t count)
{
    return QLocale(QLocale::English).toString(qulonglong(count)) + (count == 1 ? " byte" : " bytes");
}

// What an entry holds, where its kind gives it a meaning the entry has.
QString Meaning(const vtf::Resource& r)
{
    using vtf::ResourceKind;
    // Such an entry carries its data in `value` itself; for the kinds further down, `value` or
    // `dataOffset` is a position in the file.
    if (r.HoldsValue()) {
        switch (r.kind) {
        case ResourceKind::Crc: return Hex(r.value, 8);
        // U is the low byte and V the next one: 0x0503 gives "U 3, V 5".
        case ResourceKind::LodClamp: return QStringLiteral("U %1, V %2").arg(r.value & 0xFF).arg((r.value >> 8) & 0xFF);
        case ResourceKind::ExtendedFlags: return Hex(r.value, 8);
        default: return QString();
        }
    }
    switch (r.kind) {
    case ResourceKind::Thumbnail:
    case ResourceKind::Images: return QStringLiteral("at byte %1").arg(r.value);
    // A zero dataOffset means there is no data to describe; the empty result makes ResourceLines
    // show the raw fields.
    case ResourceKind::KeyValues: return r.dataOffset ? Bytes(r.dataSize) + " of text" : QString();
    case ResourceKind::Hotspots:
    case ResourceKind::ParticleSheet:
        return r.dataOffset ? QStringLiteral("%1 at byte %2").arg(Bytes(r.dataSize)).arg(r.dataOffset) : QString();
    default: return QString();
    }
}

}  // namespace

QStringList ResourceLines(const vtf::Texture& texture)
{
    QStringList lines;
    for (const vtf::Resource& r : texture.resources) {
        const QString tag = QString::fromStdString(r.TagText());
        const bool known = r.kind != vtf::ResourceKind::Unknown;
        QString meaning = Meaning(r);
        // The fallback reads, for example, "flags 0x00, offset 4096".
        if (meaning.isEmpty())
            meaning = QStringLiteral("flags %1, %2 %3")
                          .arg(Hex(r.flags, 2), r.HoldsValue() ? QStringLiteral("value") : QStringLiteral("offset"),
                               r.HoldsValue() ? Hex(r.value, 8) : QString::number(r.value));
        lines << (known ? QString::fromLatin1(r.Name()) : tag + " (unknown)") + ": " + meaning;
    }
    return lines;
}

QString KeyValuesText(const vtf::Texture& texture)
{
    const std::optional<std::string_view> text = texture.KeyValues();
    if (!text)
        return QString();
    // The cut and the trimming work on a view, so no more than the shown part is converted to a
    // QString.
    std::string_view shown = text->substr(0, std::size_t(kMaxShownKeyValues));
    // Writers may end the text with a terminating zero.
    while (!shown.empty() && shown.back() == '\0')
        shown.remove_suffix(1);
    QString result = QString::fromUtf8(shown.data(), qsizetype(shown.size()));
    // The full size is compared, not the trimmed one, so text that lost just its terminating zeros
    // gets no notice.
    if (text->size() > std::size_t(kMaxShownKeyValues))
        result += QStringLiteral("\n… (the first %1 of %2 shown)")
                      .arg(Bytes(std::uint64_t(kMaxShownKeyValues)), Bytes(text->size()));
    return result;
}
