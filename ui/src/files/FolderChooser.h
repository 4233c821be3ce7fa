#pragma once

#include <QString>

class QWidget;

// A folder chooser dialog that keeps its choice: shown modally, it answers
// whether the user picked a folder, and holds the folder chosen last.
class FolderChooser {
public:
    virtual ~FolderChooser() = default;
    // True when the user picked a folder, false when the dialog was cancelled.
    virtual bool ShowDialog(QWidget* owner) = 0;
    // The folder chosen last, in the platform's own notation; empty before any choice.
    virtual QString SelectedPath() const = 0;
};
