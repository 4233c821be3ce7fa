/*
 * Shows Qt's folder dialog and keeps the last pick in Qt's slash form, converting separators only
 * when the path is handed out.
 */
#include "files/QtFolderChooser.h"

#include <QDir>
#include <QFileDialog>

QtFolderChooser::QtFolderChooser(QString caption) : caption_(std::move(caption)) {}

bool QtFolderChooser::ShowDialog(QWidget* owner)
{
    const QString start = selected_.isEmpty() ? QDir::currentPath() : selected_;
    const QString chosen = QFileDialog::getExistingDirectory(owner, caption_, start);
    // Cancelling yields an empty string; the earlier choice stays.
    if (chosen.isEmpty())
        return false;
    selected_ = chosen;
    return true;
}

QString QtFolderChooser::SelectedPath() const
{
    return QDir::toNativeSeparators(selected_);
}
