/*
 * Turns the results of the preview jobs into small HTML tables, one for the source image and one
 * for the compiled texture. Each fact becomes a Row, the rows are joined in display order, and
 * Table wraps them under a title. Row and Table insert their arguments as markup, so text that
 * comes from files or paths is escaped before it gets there. Facts that a result lacks are left
 * out, so a partly failed job still shows what is known.
 */
#include "preview/info/PreviewInfo.h"

#include "preview/info/ResourceInfo.h"
#include "vtf/VtfFile.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

namespace {

// The value is inserted as it is, so callers escape it. Both arguments go into one arg() call,
// which keeps a "%2" inside a name from being taken for a placeholder.
QString Row(const QString& name, const QString& value)
{
    return QStringLiteral("<tr><td><b>%1</b>&nbsp;</td><td>%2</td></tr>").arg(name, value);
}

QString Table(const QString& title, const QString& rows)
{
    return QStringLiteral("<b>%1</b><table cellspacing=\"0\" cellpadding=\"1\">%2</table>").arg(title, rows);
}

// Escaping comes last, so the result can go straight into a Row: a folder "a&b" appears as
// "a&amp;b" in the markup.
QString Path(const QString& path)
{
    return QDir::toNativeSeparators(path).toHtmlEscaped();
}

QString SizeText(int width, int height)
{
    return QStringLiteral("%1 × %2").arg(width).arg(height);
}

// Zero takes the plural form, as in "0 frames".
QString Count(unsigned count, const char* one, const char* many)
{
    return QStringLiteral("%1 %2").arg(count).arg(QLatin1String(count == 1 ? one : many));
}

// A cube map with 10 levels reads "10 mip levels, 1 frame, 6 faces (cube map)"; a seventh face is
// the sphere map.
QString HoldsText(const vtf::Texture& file)
{
    QString text = Count(file.MipCount(), "mip level", "mip levels") + ", " + Count(file.Frames(), "frame", "frames");
    // Faces and slices are told only for a texture that is Ok; otherwise the text ends after the
    // frames.
    if (!file.Ok())
        return text;
    text += ", " + Count(file.Faces(), "face", "faces");
    if (file.Faces() > 1)
        text += file.Faces() == 7 ? " (cube map and sphere map)" : " (cube map)";
    if (file.Depth() > 1)
        text += ", " + Count(file.Depth(), "slice", "slices") + " (volume texture)";
    return text;
}

}  // namespace

QString FileSizeText(qint64 bytes)
{
    // The C locale gives the rounded number a decimal point whatever the user's locale is. The
    // exact count has English digit grouping: 1,572,864 bytes are 1536 KiB, shown as "1.5 MiB
    // (1,572,864 bytes)".
    const QLocale c = QLocale::c();
    const QString exact = QLocale(QLocale::English).toString(bytes);
    if (bytes < 1024)
        return QStringLiteral("%1 bytes").arg(exact);
    const double kib = bytes / 1024.0;
    const QString rounded = kib < 1024 ? c.toString(kib, 'f', 1) + " KiB" : c.toString(kib / 1024.0, 'f', 1) + " MiB";
    return QStringLiteral("%1 (%2 bytes)").arg(rounded, exact);
}

QString SourceInfoText(const SourceResult& source)
{
    // Without a path there is nothing to tell, and the empty string leaves out the title too.
    if (source.path.isEmpty())
        return QString();
    QString rows = Row(QStringLiteral("File"), Path(source.path));
    // A single image is already named by the File row. `shown` counts from 0 and must be a valid
    // index into `images`; for an animation, index 2 of 5 reads "frame 3 of 5".
    if (source.images.size() > 1) {
        const QString image = QFileInfo(source.images[source.shown]).fileName().toHtmlEscaped();
        rows +=
            Row(QStringLiteral("Shows"),
                source.kind == SourceKind::Animation
                    ? QStringLiteral("%1, frame %2 of %3").arg(image).arg(source.shown + 1).arg(source.images.size())
                    : QStringLiteral("%1, face %2").arg(image, QLatin1String(vtf::kFaceNames[source.shown])));
    }
    // Size, format and alpha go with a decoded picture. Without one, the path, file size and note
    // are still listed.
    if (!source.picture.IsNull()) {
        rows += Row(QStringLiteral("Size"), SizeText(source.picture.Size().width(), source.picture.Size().height()) +
                                                ", " + source.format.toHtmlEscaped());
        rows += Row(QStringLiteral("Alpha"), source.alpha.toHtmlEscaped());
    }
    // A negative size means that none is known; an empty file still gets its "0 bytes".
    if (source.fileSize >= 0)
        rows += Row(QStringLiteral("File size"), FileSizeText(source.fileSize));
    if (!source.note.isEmpty())
        rows += Row(QStringLiteral("Note"), source.note.toHtmlEscaped());
    return Table(QStringLiteral("Source image"), rows);
}

QString CompiledInfoText(const CompiledResult& compiled)
{
    // With no compiled file, the first candidate path is named as the one that is absent; with no
    // candidates either, the text is empty.
    if (compiled.path.isEmpty())
        return compiled.candidates.isEmpty()
                   ? QString()
                   : Table(QStringLiteral("Compiled texture"),
                           Row(QStringLiteral("Not yet"),
                               QStringLiteral("no %1").arg(Path(compiled.candidates.first()))));
    QString rows = Row(QStringLiteral("File"), Path(compiled.path));
    // This depends on the header alone, not on `error`: a texture can list its header facts here
    // and still get a Refused row below.
    if (compiled.texture && compiled.texture->headerRead) {
        const vtf::Texture& file = *compiled.texture;
        const vtf::Header& h = file.header;
        rows += Row(QStringLiteral("Version"), QString::fromStdString(file.Version()));
        rows += Row(QStringLiteral("Size"),
                    SizeText(h.width, h.height) + ", " + QString::fromStdString(vtf::DescribeFormat(h.format)));
        rows += Row(QStringLiteral("Flags"), QString::fromStdString(vtf::DescribeFlags(h.flags)));
        rows += Row(QStringLiteral("Holds"), HoldsText(file));
        rows += Row(QStringLiteral("Reflectivity"), QStringLiteral("%1 %2 %3")
                                                        .arg(h.reflectivity[0], 0, 'f', 3)
                                                        .arg(h.reflectivity[1], 0, 'f', 3)
                                                        .arg(h.reflectivity[2], 0, 'f', 3));
        rows += Row(QStringLiteral("Bump scale"), QString::number(h.bumpScale));
        rows += Row(QStringLiteral("Thumbnail"),
                    h.thumbnailFormat == vtf::kNoThumbnail
                        ? QStringLiteral("none")
                        : QStringLiteral("%1, %2").arg(SizeText(h.thumbnailWidth, h.thumbnailHeight),
                                                       QString::fromStdString(vtf::DescribeFormat(h.thumbnailFormat))));
        if (h.HasResources()) {
            QStringList lines = ResourceLines(file);
            // Each line is escaped before the join, because escaping afterwards would turn the
            // <br> breaks into visible text.
            for (QString& line : lines)
                line = line.toHtmlEscaped();
            rows += Row(QStringLiteral("Resources"), lines.isEmpty() ? QStringLiteral("none") : lines.join("<br>"));
        }
    }
    if (compiled.fileSize >= 0)
        rows += Row(QStringLiteral("File size"), FileSizeText(compiled.fileSize));
    if (!compiled.error.isEmpty())
        rows += Row(QStringLiteral("Refused"), compiled.error.toHtmlEscaped());
    return Table(QStringLiteral("Compiled texture"), rows);
}
