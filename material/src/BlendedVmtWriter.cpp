// The two-texture material that Matwright writes itself, in the key-value
// form that the engine reads.
#include "material/MessageSink.h"
#include "material/SafeText.h"
#include "material/TextFile.h"
#include "material/VMT.h"

#include <QStringList>

bool VMT::WriteBlendedVMT(const QString& blendedVmtPath, MessageSink& messages) const
{
    QStringList lines{u'"' + shaderSet + u'"', QStringLiteral("{")};
    QStringList values{shaderSet};
    const auto parameter = [&lines, &values](const char* key, const QString& value) {
        lines.append(QStringLiteral("\t\"%1\" \"%2\"").arg(QString::fromLatin1(key), value));
        values.append(value);
    };
    const auto optional = [&parameter](const char* key, const QString& value) {
        if (!value.isEmpty())
            parameter(key, value);
    };
    parameter("$basetexture", textureSet);
    parameter("$basetexture2", texture2Set);
    optional("$bumpmap", bumpMapSet);
    optional("$bumpmap2", bumpMap2Set);
    optional("%tooltexture", toolTextureSet);
    optional("$basetexturetransform", transform1Set);
    optional("$basetexturetransform2", transform2Set);
    optional("$surfaceprop", surfaceSet);
    optional("$surfaceprop2", surface2Set);
    optional("$detail", detailSet);
    optional("$detailtype", detailTypeSet);
    optional("%keywords", keywordsSet);
    lines.append(QStringLiteral("}"));

    // A quote or a line break inside a value would end it early and turn the
    // rest into keys of its own.
    if (RefuseUnsafeValues(blendedVmtPath, values, messages))
        return false;
    return WriteWholeFile(blendedVmtPath, CrLfLines(lines, true), messages, QStringLiteral("Error"));
}
