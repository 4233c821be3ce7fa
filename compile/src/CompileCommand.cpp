/*
 * Turns one press of "Compile" into either a blended material file or a compiler run, and reports
 * how it went as a CompileOutcome. Run copies the window's texts and boxes into a Request, picks
 * the mode and hands over to RunBlended or RunCompiler. Both fill a VMT and go through all their
 * checks before anything is written; a failed check gives a NotRun outcome. RunCompiler then keeps
 * a fixed order: options file, batch file, stamps of the expected outputs, the run itself, the
 * watch callbacks, the closing message, and removal of the options file.
 */
#include "compile/CompileCommand.h"

#include "CompilerOutputs.h"
#include "EditExt.h"
#include "NameRules.h"
#include "UnsafeValueCheck.h"
#include "cmdinterp/CommandInterpreter.h"
#include "compile/CompileInputs.h"
#include "compile/CompileOptionsFile.h"
#include "material/MessageSink.h"
#include "material/VMT.h"

#include <QDir>
#include <QFileInfo>

#include <utility>

namespace {

const QString kError = QStringLiteral("Error");

// Every input the command reads, taken from the window once, at the start.
struct Request {
    // The loop index is cast straight to the enumerator, so both enums must count up from 0
    // without gaps and the two count constants must match them. A count that is too small would
    // leave the last inputs unread, and indexing them would run past the array.
    explicit Request(const CompileInputs& inputs)
    {
        for (int i = 0; i < kTextInputCount; ++i)
            texts[i] = inputs.Text(static_cast<TextInput>(i));
        for (int i = 0; i < kCheckInputCount; ++i)
            checks[i] = inputs.CheckState(static_cast<CheckInput>(i));
    }
    const QString& operator[](TextInput input) const { return texts[static_cast<int>(input)]; }
    int operator[](CheckInput input) const { return checks[static_cast<int>(input)]; }

    QString texts[kTextInputCount];
    int checks[kCheckInputCount] = {};
};

// Shows the message when the check fails; returns whether it passed.
bool Require(bool present, const char* message, MessageSink& messages)
{
    if (!present)
        messages.Show(QString::fromUtf8(message), kError);
    return present;
}

// Only a non-empty name is qualified with the material folder.
QString Qualified(const QString& name, const QString& folderName)
{
    // An empty name stays empty, which lets the later emptiness checks still see that the box was
    // not filled in.
    return name.isEmpty() ? name : FolderQualifiedName(name, folderName);
}

// Writes the two-texture material itself; no compiler runs.
CompileOutcome RunBlended(const Request& in, MessageSink& messages)
{
    const QString folderName = MaterialFolderName(in[TextInput::MaterialPath]);
    const EditExt names;
    const int transform = in[CheckInput::TextureTransform] == 1 ? 1 : 0;
    // The folder goes on before the extension comes off, and the emptiness checks below look at
    // these finished names, not at the typed texts.
    const QString baseTexture = names.RemoveExtension(Qualified(in[TextInput::BaseTexture], folderName));
    const QString baseTexture2 = names.RemoveExtension(Qualified(in[TextInput::BaseTexture2], folderName));
    const QString bumpMap = names.RemoveExtension(Qualified(in[TextInput::BumpMap], folderName));
    const QString bumpMap2 = names.RemoveExtension(Qualified(in[TextInput::BumpMap2], folderName));
    const QString toolTexture = names.RemoveExtension(in[TextInput::ToolTexture]);
    const QString blendedName = names.RemoveExtension(in[TextInput::BlendedName]);
    const QString outputPath = JoinPath(in[TextInput::OutputFolder], blendedName + QStringLiteral(".vmt"));

    VMT material;
    material.SetShader(in[TextInput::Shader]);
    material.SetBaseTexture(baseTexture);
    material.SetBaseTexture2(baseTexture2);
    material.SetKeyWords(in[TextInput::KeyWords]);
    material.SetToolTexture(toolTexture);
    material.SetTextureTransform(transform);
    material.SetDetail(in[TextInput::Detail]);
    material.SetDetailType(in[TextInput::DetailType]);
    material.SetSurfaceProp(in[TextInput::SurfaceProp]);
    material.SetBumpMap2(bumpMap2);
    material.SetBumpMap(bumpMap);
    material.SetSurfaceProp2(in[TextInput::SurfaceProp2]);

    // The &= operator does not short-circuit, so each check runs even after an earlier one has
    // failed, and the user hears of every gap in one press. Chaining with && would hide all but
    // the first.
    bool ready = Require(!in[TextInput::Shader].isEmpty(), "You have not provided a proper shader for your .vmt file.",
                         messages);
    ready &= Require(!baseTexture.isEmpty(), "You have not selected a base texture for your .vmt file.", messages);
    ready &= Require(!baseTexture2.isEmpty(), "You have not selected a base texture 2 for your .vmt file.", messages);
    // A name such as ".vmt" has no stem to name the file by.
    ready &= Require(!blendedName.isEmpty(), "You have not provided a name for you blended .vmt file.", messages);
    ready &=
        Require(!in[TextInput::OutputFolder].isEmpty(), "Please select a proper output path for your file.", messages);
    // The texture names go in as they were handed to the material, after qualifying and stripping,
    // not as typed. MaterialPath is among the values because the folder name is taken from it.
    ready &= CheckValuesAreSafe({{TextInput::MaterialPath, in[TextInput::MaterialPath]},
                                 {TextInput::Shader, in[TextInput::Shader]},
                                 {TextInput::BaseTexture, baseTexture},
                                 {TextInput::BaseTexture2, baseTexture2},
                                 {TextInput::BumpMap, bumpMap},
                                 {TextInput::BumpMap2, bumpMap2},
                                 {TextInput::ToolTexture, toolTexture},
                                 {TextInput::SurfaceProp, in[TextInput::SurfaceProp]},
                                 {TextInput::SurfaceProp2, in[TextInput::SurfaceProp2]},
                                 {TextInput::Detail, in[TextInput::Detail]},
                                 {TextInput::DetailType, in[TextInput::DetailType]},
                                 {TextInput::KeyWords, in[TextInput::KeyWords]}},
                                messages);
    CompileOutcome outcome;
    // The result is still NotRun here, so failed checks read as "Nothing was compiled." in the
    // status line and not as a failed compile.
    if (!ready)
        return outcome;
    if (!material.WriteBlendedVMT(outputPath, messages)) {
        outcome.result = CompileOutcome::Result::Failed;
        outcome.failure = QStringLiteral("%1 could not be written").arg(QDir::toNativeSeparators(outputPath));
        return outcome;
    }
    messages.Show(QStringLiteral("Your blended vmt file has been created in your destination directory."),
                  QStringLiteral("Completed"));
    outcome.result = CompileOutcome::Result::Succeeded;
    outcome.written = QStringList{QFileInfo(outputPath).absoluteFilePath()};
    outcome.shown = QStringList{QDir::toNativeSeparators(outputPath)};
    return outcome;
}

// Writes vmt.bat (texture and material) or vtf.bat (texture only) and runs it
// with the options file in place. Only a run that ended well and wrote its
// files is reported as completed.
CompileOutcome RunCompiler(const Request& in, bool vmt, const CompileInputs& inputs, MessageSink& messages,
                           CommandInterpreter& interpreter, const RunWatch& watch)
{
    const QString folderName = MaterialFolderName(in[TextInput::MaterialPath]);
    const EditExt names;

    // A bump map is named by its stem, with its folder.
    const QString bumpStem = names.RemoveExtension(in[TextInput::BumpMap]);
    const QString bumpMap = Qualified(bumpStem, folderName);

    VMT material;
    material.SetMaterialPath(in[TextInput::MaterialPath]);
    material.SetShader(in[TextInput::Shader]);
    material.SetBaseTexture(in[TextInput::BaseTexture]);
    material.SetSurfaceProp(in[TextInput::SurfaceProp]);
    material.SetBumpMap(bumpMap);
    material.SetKeyWords(in[TextInput::KeyWords]);
    material.SetDetail(in[TextInput::Detail]);
    material.SetDetailType(in[TextInput::DetailType]);
    material.SetEnvMap(in[TextInput::EnvMap]);
    material.SetToolTexture(in[TextInput::ToolTexture]);
    material.SetEnvMapContrast(in[CheckInput::EnvMapContrast]);
    material.SetEnvMapMask(in[TextInput::EnvMapMask]);
    material.SetEnvMapTint(in[TextInput::EnvMapTint]);
    material.SetTranslucent(in[CheckInput::Translucent]);
    material.SetEnvMapSaturation(in[CheckInput::EnvMapSaturation]);
    material.SetQuietCompile(in[CheckInput::QuietCompile]);

    bool ready = Require(!in[TextInput::MaterialPath].isEmpty(),
                         "You have not set a path to your materialsrc folder.  Please select a proper path.", messages);
    // Gathers the values that both checks below look at. The material's own values join only for
    // vmt.bat, so an unsuitable character left in, say, the EnvMap box does not block a
    // texture-only run.
    QList<QPair<TextInput, QString>> carried{{TextInput::MaterialPath, in[TextInput::MaterialPath]}};
    if (vmt) {
        ready &= Require(!in[TextInput::Shader].isEmpty(), "You have not provided a proper shader for your .vmt file.",
                         messages);
        carried += {{TextInput::Shader, in[TextInput::Shader]},
                    {TextInput::SurfaceProp, in[TextInput::SurfaceProp]},
                    {TextInput::BumpMap, bumpMap},
                    {TextInput::KeyWords, in[TextInput::KeyWords]},
                    {TextInput::Detail, in[TextInput::Detail]},
                    {TextInput::DetailType, in[TextInput::DetailType]},
                    {TextInput::EnvMap, in[TextInput::EnvMap]},
                    {TextInput::EnvMapMask, in[TextInput::EnvMapMask]},
                    {TextInput::EnvMapTint, in[TextInput::EnvMapTint]},
                    {TextInput::ToolTexture, in[TextInput::ToolTexture]}};
    }
    ready &= Require(!in[TextInput::BaseTexture].isEmpty(), "You have not entered a tga file to compile.", messages);
    carried.append({TextInput::BaseTexture, in[TextInput::BaseTexture]});
    ready &= CheckValuesAreSafe(carried, messages);
    // The code page is asked for once and serves both the check and the writing of the batch, so
    // the values are tested against the same page that the writer is given.
    const unsigned codePage = interpreter.BatchCodePage();
    ready &= CheckValuesFitCodePage(carried, codePage, messages);
    if (!ready)
        return {};

    // The options file exists only for the run, and only once nothing can stop it.
    CompileOptionsFile options;
    // After a successful Write, every way out has to call Remove first. The destructor of
    // CompileOptionsFile is defaulted and puts nothing back, so a return without Remove would
    // leave the flag lines in the user's file.
    if (!options.Write(inputs, messages))
        return {};
    const QString batch = vmt ? QStringLiteral("vmt.bat") : QStringLiteral("vtf.bat");
    if (!(vmt ? material.WriteVMT(batch, messages, codePage) : material.WriteVTF(batch, messages, codePage))) {
        options.Remove(messages);
        return {};
    }
    CompilerOutputs outputs(in[TextInput::MaterialPath], in[TextInput::BaseTexture], vmt);
    // The stamps must be taken before the batch starts, since Written tells a new file from an old
    // one by comparing with them. Taken after the run, a rebuilt wall.vtf would look unchanged and
    // be listed as not found.
    outputs.NoteBefore();
    // RunBatch is evaluated as an argument, so it has returned before OutcomeOfRun looks at the
    // disk.
    CompileOutcome outcome = OutcomeOfRun(interpreter.RunBatch(batch), outputs);
    // Either callback may be empty, and calling an empty std::function throws, hence the two
    // tests. The warnings go in first so that ended receives the complete outcome.
    if (watch.warnings)
        outcome.warnings = watch.warnings();
    if (watch.ended)
        watch.ended(outcome);
    if (outcome.result == CompileOutcome::Result::Succeeded)
        messages.Show(QStringLiteral("Execution of vtex.exe has completed.\t\t"), QStringLiteral("Completed"));
    else
        messages.Show(outcome.FailureMessage(), kError);
    options.Remove(messages);
    return outcome;
}

}  // namespace

// The inputs, messages and interpreter are kept as references and must outlive the command; the
// watch is moved in and owned.
CompileCommand::CompileCommand(const CompileInputs& inputs, MessageSink& messages, CommandInterpreter& interpreter,
                               RunWatch watch)
    : inputs_(inputs), messages_(messages), interpreter_(interpreter), watch_(std::move(watch))
{
}

CompileOutcome CompileCommand::Run()
{
    const Request in(inputs_);
    const bool blended = in[CheckInput::BlendedMode] == 1;
    const bool vmt = in[CheckInput::VmtMode] == 1;
    const bool vtf = in[CheckInput::VtfMode] == 1;
    if (!blended && !vmt && !vtf) {
        messages_.Show(QStringLiteral("You must make a selection from the Options Section"), kError);
        return {};
    }
    // The blended mode wins over the compiler modes, vmt.bat over vtf.bat.
    if (blended)
        return RunBlended(in, messages_);
    // With blended off and the test above passed, a false vmt means that vtf is checked, so one
    // flag is enough to choose the batch. With both boxes checked vmt is true and vmt.bat runs.
    return RunCompiler(in, vmt, inputs_, messages_, interpreter_, watch_);
}
