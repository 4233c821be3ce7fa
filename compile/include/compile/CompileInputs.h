#pragma once

#include <QString>

// The texts that the Compile command reads from the main window.
enum class TextInput {
    MaterialPath,  // texturePathBox
    Shader,        // shaderComboBox
    BaseTexture,   // baseTextureBox
    SurfaceProp,   // surfaceComboBox
    SurfaceProp2,  // surfaceProp2Box
    BumpMap,       // bumpMapBox
    BumpMap2,      // bumpMap2Box
    KeyWords,      // keyWordBox
    Detail,        // detailBox
    DetailType,    // detailTypeBox
    EnvMap,        // envMapBox
    BaseTexture2,  // baseTexture2Box
    ToolTexture,   // toolTextureBox
    BlendedName,   // blendedNameBox
    OutputFolder,  // blendedPathBox
    EnvMapMask,    // envMapMaskBox
    EnvMapTint,    // envMapTintBox
};
// How many texts there are: a new one goes in the list above and counts here.
constexpr int kTextInputCount = 17;

// The check boxes that the Compile command reads.
enum class CheckInput {
    VmtMode,           // vmtCheck
    VtfMode,           // vtfCheck
    BlendedMode,       // createBlendedCheckBox
    Translucent,       // translucentCheckBox
    EnvMapContrast,    // envMapContrastCheckBox
    EnvMapSaturation,  // envMapSaturationCheckBox
    QuietCompile,      // quietCompileCheck
    TextureTransform,  // textureTransformCheckBox
    NoLod,             // nolodBox
    NoMip,             // nomipBox
    ClampS,            // clampsBox
    ClampT,            // clamptBox
    Skybox,            // skyboxBox
    NoCompress,        // nocompressBox
    NoNice,            // noniceBox
    Dxt5,              // dxt5Box
};
// How many check boxes there are: a new one goes in the list above and counts here.
constexpr int kCheckInputCount = 16;

// Read access to the window's controls; the window fills it, a test fakes it.
class CompileInputs {
public:
    virtual ~CompileInputs() = default;
    // The control's current text.
    virtual QString Text(TextInput input) const = 0;
    // 1 when the box is in the checked state, 0 otherwise.
    virtual int CheckState(CheckInput input) const = 0;
};
