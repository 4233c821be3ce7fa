#pragma once

#include "files/FolderChooser.h"

// The toolkit's folder dialog; each showing opens on the folder chosen last
// (the working folder before the first choice).
class QtFolderChooser : public FolderChooser {
public:
    explicit QtFolderChooser(QString caption);
    bool ShowDialog(QWidget* owner) override;
    QString SelectedPath() const override;

private:
    QString caption_;
    QString selected_;
};
