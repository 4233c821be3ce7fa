#pragma once

#include <QString>

// Cuts a file name down to its name stem.
class EditExt {
public:
    // The text before the first "." (every "." counts, also one in a folder
    // part); a text without "." comes back whole.
    QString RemoveExtension(const QString& FileName) const;
};
