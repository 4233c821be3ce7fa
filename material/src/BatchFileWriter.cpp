// The two compiler batch files: change into the material folder, then start
// the texture compiler with the texture (and, for vmt.bat, the shader and the
// material parameters) on its command line.
#include "BatchQuoting.h"
#include "cmdinterp/CmdLimits.h"
#include "material/CodePageText.h"
#include "material/MessageSink.h"
#include "material/SafeText.h"
#include "material/TextFile.h"
#include "material/VMT.h"

#include <QLocale>
#include <QStringList>

namespace {

const QString kError = QStringLiteral("Error");

bool WriteBatch(const QString& path, const QString& folder, const QString& command, unsigned codePage,
                MessageSink& messages)
{
    // A failed change of folder must end the batch, or the compiler would
    // start in the batch's own folder and could find a texture of the same
    // name there. Not every cmd honours "||" and "&&"; "if errorlevel" they
    // all do.
    const QStringList lines{
        QStringLiteral("@echo off"),
        QStringLiteral("cd /d ") + BatchFolder(folder) + QStringLiteral(" & if errorlevel 1 exit /b 1"),
        command,
    };
    // cmd.exe would refuse the line, so no interpreter may run it.
    for (const QString& line : lines) {
        if (line.size() > kLongestCmdLine) {
            const QLocale english(QLocale::English);
            messages.Show(QStringLiteral("%1 was not written: the values are too long together. A line of it "
                                         "would have %2 characters, and cmd.exe reads at most %3.")
                              .arg(path, english.toString(line.size()), english.toString(kLongestCmdLine)),
                          kError);
            return false;
        }
    }
    // cmd.exe reads the batch in the console's code page, not in UTF-8.
    const std::optional<QByteArray> bytes = EncodeInCodePage(lines.join(QStringLiteral("\r\n")), codePage);
    if (!bytes) {
        messages.Show(QStringLiteral("%1 was not written: a value holds a character that code page %2 cannot carry.")
                          .arg(path)
                          .arg(codePage),
                      kError);
        return false;
    }
    // The batch must stop right after the command: no line end after it. A
    // link at its place is replaced, so that nothing is written through it.
    if (const auto failure = ReplaceWholeFile(path, *bytes)) {
        messages.Show(*failure, kError);
        return false;
    }
    return true;
}

}  // namespace

QString VMT::CompilerCommand(bool withMaterialParameters, QStringList& values) const
{
    const auto argument = [&values](const QString& value) {
        values.append(value);
        return BatchArgument(value);
    };
    QString line = QStringLiteral("\"%sourcesdk%\\bin\\vtex\"");
    if (quietCompileSet == 1)
        line += QStringLiteral(" -nopause");
    if (withMaterialParameters) {
        line += QStringLiteral(" -shader ") + argument(shaderSet);
        const auto parameter = [&line, &argument](const QString& key, const QString& value) {
            line += QStringLiteral(" -vmtparam ") + argument(key);
            line += u' ' + argument(value);
        };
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
        text("$envmap", envMapSet.value_or(QString()));
        text("$envmapmask", envMapMaskSet);
        flag("$envmapcontrast", envMapContrastSet);
        flag("$envmapsaturation", envMapSaturationSet);
        text("$envmaptint", envMapTintSet);
        flag("$translucent", translucentSet);
        text("%tooltexture", toolTextureSet);
    }
    line += QStringLiteral(" -mkdir ") + argument(textureSet);
    return line;
}

bool VMT::WriteBatchFile(const QString& path, bool withMaterialParameters, unsigned codePage,
                         MessageSink& messages) const
{
    QStringList values{matPathSet};
    const QString command = CompilerCommand(withMaterialParameters, values);
    if (RefuseUnsafeValues(path, values, messages))
        return false;
    return WriteBatch(path, matPathSet, command, codePage, messages);
}

bool VMT::WriteVMT(const QString& vmtpath, MessageSink& messages, unsigned codePage) const
{
    return WriteBatchFile(vmtpath, true, codePage, messages);
}

bool VMT::WriteVTF(const QString& vtfpath, MessageSink& messages, unsigned codePage) const
{
    return WriteBatchFile(vtfpath, false, codePage, messages);
}
