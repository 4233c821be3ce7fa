#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// The files a compile of one texture must leave behind, by the compiler's
// placement rule: a texture below a folder named "materialsrc" (any letter
// case; the innermost one) gets its files in the same sub-folders below the
// "materials" folder beside it (materialsrc/brick/wall.tga gives
// materials/brick/wall.vtf and .vmt); any other texture gets them beside
// itself. The files are named after the texture's name up to its first ".".
class CompilerOutputs {
public:
    // `texture` as typed, relative to the material folder unless absolute;
    // `withMaterial` when the compiler also writes the .vmt.
    CompilerOutputs(const QString& materialPath, const QString& texture, bool withMaterial);

    // Notes the files as they are before the run.
    void NoteBefore();
    // After the run: the files that it wrote, that is those that now exist
    // and were not there, or not so, before.
    QStringList Written() const;
    // The expected files that the run did not write.
    QStringList Missing() const;

    // How a file is shown to the user: from the "materials" folder on
    // ("materials/brick/wall.vtf"), or in full where there is none.
    QString Shown(const QString& file) const;

private:
    struct Stamp {
        bool exists = false;
        qint64 size = 0;
        QDateTime modified;
        QDateTime changed;
        QDateTime born;
        bool operator==(const Stamp&) const = default;
    };
    static Stamp StampOf(const QString& file);

    QStringList files_;
    QString shownFrom_;  // the folder that holds "materials", or empty
    QList<Stamp> before_;
};
