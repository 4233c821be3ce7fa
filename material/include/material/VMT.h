#pragma once

#include "material/CodePageText.h"

#include <QString>
#include <QStringList>

#include <optional>

class MessageSink;

// The material produced by one press of "Compile": filled through its setters,
// then asked to write one file. Text fields start as a single space, so that a
// field no setter touched is still written (as " "); flags start at 0 and a
// flag setter only ever raises a flag, on exactly 1.
class VMT {
public:
    void SetMaterialPath(const QString& value) { matPathSet = value; }
    void SetShader(const QString& value) { shaderSet = value; }
    void SetBaseTexture(const QString& value) { textureSet = value; }
    void SetKeyWords(const QString& value) { keywordsSet = value; }
    void SetSurfaceProp(const QString& value) { surfaceSet = value; }
    void SetSurfaceProp2(const QString& value) { surface2Set = value; }
    void SetBumpMap(const QString& value) { bumpMapSet = value; }
    void SetBumpMap2(const QString& value) { bumpMap2Set = value; }
    void SetDetail(const QString& value) { detailSet = value; }
    void SetDetailType(const QString& value) { detailTypeSet = value; }
    void SetEnvMap(const QString& value) { envMapSet = value; }
    void SetEnvMapMask(const QString& value) { envMapMaskSet = value; }
    void SetEnvMapTint(const QString& value) { envMapTintSet = value; }
    void SetBaseTexture2(const QString& value) { texture2Set = value; }
    void SetToolTexture(const QString& value) { toolTextureSet = value; }

    void SetTranslucent(int value) { RaiseOnOne(translucentSet, value); }
    void SetEnvMapContrast(int value) { RaiseOnOne(envMapContrastSet, value); }
    void SetEnvMapSaturation(int value) { RaiseOnOne(envMapSaturationSet, value); }
    void SetQuietCompile(int value) { RaiseOnOne(quietCompileSet, value); }
    void SetTextureTransform(int value);

    // Each writer reports a failure through `messages` (caption "Error") and
    // returns whether the file was written. An existing file is replaced only
    // once the new one is complete. The batch files are written in the code
    // page that the command interpreter reads them in (Windows numbering).
    bool WriteVMT(const QString& vmtpath, MessageSink& messages, unsigned codePage = kUtf8CodePage) const;
    bool WriteVTF(const QString& vtfpath, MessageSink& messages, unsigned codePage = kUtf8CodePage) const;
    bool WriteBlendedVMT(const QString& blendedVmtPath, MessageSink& messages) const;

private:
    static void RaiseOnOne(int& flag, int value)
    {
        if (value == 1)
            flag = 1;
    }
    // The compiler's command line; `values` collects every value it carries.
    QString CompilerCommand(bool withMaterialParameters, QStringList& values) const;
    bool WriteBatchFile(const QString& path, bool withMaterialParameters, unsigned codePage,
                        MessageSink& messages) const;

    QString matPathSet = QStringLiteral(" ");
    QString shaderSet = QStringLiteral(" ");
    QString textureSet = QStringLiteral(" ");
    QString keywordsSet = QStringLiteral(" ");
    QString surfaceSet = QStringLiteral(" ");
    QString surface2Set = QStringLiteral(" ");
    QString bumpMapSet = QStringLiteral(" ");
    QString bumpMap2Set = QStringLiteral(" ");
    QString detailSet = QStringLiteral(" ");
    QString detailTypeSet = QStringLiteral(" ");
    std::optional<QString> envMapSet;  // no start value: only SetEnvMap gives it one
    QString envMapMaskSet = QStringLiteral(" ");
    QString envMapTintSet = QStringLiteral(" ");
    QString texture2Set = QStringLiteral(" ");
    QString toolTextureSet = QStringLiteral(" ");
    QString transform1Set = QStringLiteral(" ");
    QString transform2Set = QStringLiteral(" ");
    int translucentSet = 0;
    int envMapContrastSet = 0;
    int envMapSaturationSet = 0;
    int quietCompileSet = 0;
};
