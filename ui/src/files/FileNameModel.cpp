/*
 * Serves a flat list of file names to Qt's views.
 */
#include "files/FileNameModel.h"

void FileNameModel::SetNames(FileNames names)
{
    // The reset brackets the swap so that attached views drop their old rows.
    beginResetModel();
    names_ = std::move(names);
    endResetModel();
}

int FileNameModel::rowCount(const QModelIndex& parent) const
{
    // Rows have no children.
    return parent.isValid() ? 0 : int(names_.size());
}

QVariant FileNameModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= names_.size() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QVariant();
    return names_.at(index.row()).toString();
}
