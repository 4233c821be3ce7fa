#pragma once

#include "files/FolderChooser.h"

#include <QDir>
#include <QString>

#include <utility>

// A chooser that always picks the same folder without showing anything, for
// the tools and benchmarks that drive the window unattended. An empty folder
// counts as a cancelled dialog.
class FixedFolderChooser : public FolderChooser {
public:
    explicit FixedFolderChooser(QString folder) : folder_(std::move(folder)) {}
    bool ShowDialog(QWidget*) override { return !folder_.isEmpty(); }
    QString SelectedPath() const override { return QDir::toNativeSeparators(folder_); }

private:
    QString folder_;
};
