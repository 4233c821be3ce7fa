// The two compiler batch files: change into the material folder, then start
// the texture compiler with the texture (and, for vmt.bat, the shader and the
// material parameters) on its command line.
#include "BatchQuoting.h"
#include "MessageSink.h"
#include "SafeText.h"
#include "TextFile.h"
#include "VMT.h"

#include <QStringList>

namespace {

bool WriteBatch(const QString& path, const QString& folder, const QString& command, MessageSink& messages)
{
    // The /d makes cd change the drive as well; without it, a material folder on another drive
    // would not become the current one.
    const QStringList lines{
        QStringLiteral("@echo off"),
        QStringLiteral("cd /d ") + BatchFolder(folder),
        command,
    };
    // The batch must stop right after the command: no line end after it.
    return WriteWholeFile(path, CrLfLines(lines, false), messages, QStringLiteral("Error"));
}

}  // namespace

// Builds the compiler's command line and, in the same pass, appends each value to "values" as it
// was before quoting, so that the caller can check them.
QString VMT::CompilerCommand(bool withMaterialParameters, QStringList& values) const
{
    const auto argument = [&values](const QString& value) {
        values.append(value);
        return BatchArgument(value);
    };
    // Bypasses argument(), as cmd itself is to expand %sourcesdk% when the batch runs.
    QString line = QStringLiteral("\"%sourcesdk%\\bin\\vtex\"");
    if (quietCompileSet == 1)
        line += QStringLiteral(" -nopause");
    if (withMaterialParameters) {
        line += QStringLiteral(" -shader ") + argument(shaderSet);
        const auto parameter = [&line, &argument](const QString& key, const QString& value) {
            line += QStringLiteral(" -vmtparam ") + argument(key);
            line += u' ' + argument(value);
        };
        // An empty field leaves out the whole parameter, key included.
        const auto text = [&parameter](const char* key, const QString& value) {
            if (!value.isEmpty())
                parameter(QString::fromLatin1(key), value);
        };
        const auto flag = [&parameter](const char* key, int value) {
            if (value == 1)
                parameter(QString::fromLatin1(key), QStringLiteral("1"));
        };
        text("$surfaceprop", surfaceSet);
        text("$bumpmap", bumpMapSet);
        text("%keywords", keywordsSet);
        text("$detail", detailSet);
        text("$detailtype", detailTypeSet);
        // An unset and an empty environment map are treated alike: neither adds a parameter.
        text("$envmap", envMapSet.value_or(QString()));
        text("$envmapmask", envMapMaskSet);
        flag("$envmapcontrast", envMapContrastSet);
        flag("$envmapsaturation", envMapSaturationSet);
        text("$envmaptint", envMapTintSet);
        flag("$translucent", translucentSet);
        text("%tooltexture", toolTextureSet);
    }
    // Added in both batches, after the optional parts, even if the texture name is empty.
    line += QStringLiteral(" -mkdir ") + argument(textureSet);
    return line;
}

bool VMT::WriteBatchFile(const QString& path, bool withMaterialParameters, MessageSink& messages) const
{
    // The folder goes in by hand because it stands in the cd line, which CompilerCommand does not
    // build.
    QStringList values{matPathSet};
    const QString command = CompilerCommand(withMaterialParameters, values);
    // Has to come after CompilerCommand, which fills the list, and before WriteBatch, so that a
    // refusal leaves the batch unwritten.
    if (RefuseUnsafeValues(path, values, messages))
        return false;
    return WriteBatch(path, matPathSet, command, messages);
}

bool VMT::WriteVMT(const QString& vmtpath, MessageSink& messages) const
{
    // The vmt batch carries the shader and material parameters; the vtf batch below leaves them
    // out.
    return WriteBatchFile(vmtpath, true, messages);
}

bool VMT::WriteVTF(const QString& vtfpath, MessageSink& messages) const
{
    return WriteBatchFile(vtfpath, false, messages);
}
