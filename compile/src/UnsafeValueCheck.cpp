/*
 * Checks the window's values before a compile uses them and tells the user which field to correct.
 * Both checks go through the whole list, show an "Error" message per refused value and return
 * false if there was at least one. They share WindowLabel, which turns an input into the label the
 * user knows. One check looks at characters that cannot be carried at all, the other at those that
 * a given code page lacks; neither changes a value.
 */
#include "UnsafeValueCheck.h"

#include "material/CodePageText.h"
#include "material/MessageSink.h"
#include "material/SafeText.h"

QString WindowLabel(TextInput input)
{
    // The switch has no default, so a compiler can warn when a new input gets no label here.
    switch (input) {
    case TextInput::MaterialPath: return QStringLiteral("Path to Materialsrc Folder");
    case TextInput::Shader: return QStringLiteral("Shader");
    case TextInput::BaseTexture: return QStringLiteral("Base Texture");
    case TextInput::SurfaceProp: return QStringLiteral("Surface Prop");
    case TextInput::SurfaceProp2: return QStringLiteral("Surface Prop 2");
    case TextInput::BumpMap: return QStringLiteral("Bump Map");
    case TextInput::BumpMap2: return QStringLiteral("Bump Map 2");
    case TextInput::KeyWords: return QStringLiteral("Key Words");
    case TextInput::Detail: return QStringLiteral("Detail");
    case TextInput::DetailType: return QStringLiteral("Detail Type");
    case TextInput::EnvMap: return QStringLiteral("EnvMap");
    case TextInput::BaseTexture2: return QStringLiteral("Base Texture 2");
    case TextInput::ToolTexture: return QStringLiteral("Tool Texture");
    case TextInput::BlendedName: return QStringLiteral("Name of Blended VMT");
    case TextInput::OutputFolder: return QStringLiteral("Blended VMT Output Directory");
    case TextInput::EnvMapMask: return QStringLiteral("EnvMapMask");
    case TextInput::EnvMapTint: return QStringLiteral("EnvMapTint");
    }
    // Reached only by an input that has no case above.
    return QString();
}

namespace {

// Inputs that name a folder or a file on this system, where a backslash is
// read as a separator (the batch's "cd" line, the material folder's name, the
// texture's name in its material) although it is part of a name here.
bool BackslashIsReadAsSeparator(TextInput input)
{
#ifdef Q_OS_WIN
    // On Windows a backslash really does separate folders, so there is nothing to refuse.
    Q_UNUSED(input);
    return false;
#else
    return input == TextInput::MaterialPath || input == TextInput::BaseTexture;
#endif
}

}  // namespace

bool CheckValuesAreSafe(const QList<QPair<TextInput, QString>>& values, MessageSink& messages)
{
    // Cleared by a refused value but never a reason to stop, so the user sees all the fields to
    // correct in one go. An empty list counts as safe.
    bool safe = true;
    for (const auto& [input, value] : values) {
        // The result is a description to show, empty when the value may pass; it goes into the
        // message as it is.
        const QString character = UncarriedCharacter(value);
        if (!character.isEmpty()) {
            messages.Show(QStringLiteral("The \"%1\" field holds %2, which cannot be passed on safely. Please "
                                         "remove it and compile again.")
                              .arg(WindowLabel(input), character),
                          QStringLiteral("Error"));
            safe = false;
        } else if (BackslashIsReadAsSeparator(input) && value.contains(u'\\')) {
            // Looked at only when the first test found nothing, so one value never gives two
            // messages.
            messages.Show(QStringLiteral("The \"%1\" field holds a backslash (\\), which would be read as a folder "
                                         "separator. Please use \"/\" between folders, and rename a folder or file "
                                         "whose name holds a backslash.")
                              .arg(WindowLabel(input)),
                          QStringLiteral("Error"));
            safe = false;
        }
    }
    return safe;
}

bool CheckValuesFitCodePage(const QList<QPair<TextInput, QString>>& values, unsigned codePage, MessageSink& messages)
{
    bool fit = true;
    for (const auto& [input, value] : values) {
        const std::optional<QString> outside = FirstCharacterOutside(value, codePage);
        if (!outside)
            continue;
        // The first arg call fills %1 and %2 in one pass, and the number then takes %3. Only the
        // first character that does not fit is named, so a value with two of them may be refused
        // again on the next compile.
        messages.Show(QStringLiteral("The \"%1\" field holds \"%2\", which the command interpreter's code page (%3) "
                                     "cannot carry. Please replace it and compile again.")
                          .arg(WindowLabel(input), *outside)
                          .arg(codePage),
                      QStringLiteral("Error"));
        fit = false;
    }
    return fit;
}
