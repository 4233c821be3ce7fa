#pragma once

#include "files/FileNames.h"

#include <QAbstractListModel>

// A drop-down list of file names that makes each row's text only when a view
// asks for it, so that a list of many thousand names fills at once.
class FileNameModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    const FileNames& Names() const { return names_; }
    void SetNames(FileNames names);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    FileNames names_;
};
