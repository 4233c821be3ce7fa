// Set Material Path on folders of many files, against a plain readdir() of
// the same folder, side by side in one run (median of the rounds):
//   bench_set_material_path [ROUNDS] [FILES...]      (default: 15 20000 200000)
// "Set Material Path" is the whole command as the user waits for it: the
// folder listed, sorted ignoring case, the four texture lists filled, the
// folder watched, the status text set and the window repainted. The goal is
// at most 1.5 times the plain read.
#include "files/FolderListing.h"
#include "startup/Startup.h"
#include "ui/testsupport/FixedFolderChooser.h"
#include "window/Form1.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <dirent.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Names as a material folder has them: a few stems in either case, numbers,
// maps beside their textures.
bool MakeFolder(const QString& folder, int files)
{
    const char* const stems[] = {"brick_wall", "Concrete", "metal_floor", "Wood_Plank", "sky"};
    const char* const endings[] = {".tga", "_normal.tga", ".txt", ".PSD"};
    QDir().mkpath(folder);
    for (int i = 0; i < files; ++i) {
        const QString name = QStringLiteral("%1_%2%3")
                                 .arg(QLatin1String(stems[i % 5]))
                                 .arg(i / 20, 6, 10, QLatin1Char('0'))
                                 .arg(QLatin1String(endings[(i / 5) % 4]));
        QFile file(QDir(folder).filePath(name));
        if (!file.open(QIODevice::WriteOnly))
            return false;
    }
    return true;
}

// What any program pays to read the folder at all.
long PlainReaddir(const QByteArray& folder)
{
    DIR* stream = opendir(folder.constData());
    if (!stream)
        return -1;
    long entries = 0;
    while (readdir(stream))
        ++entries;
    closedir(stream);
    return entries;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    PrepareApplication(app);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    std::vector<int> counts;
    for (int i = 2; i < argc; ++i)
        counts.push_back(std::max(1, std::atoi(argv[i])));
    if (counts.empty())
        counts = {20000, 200000};

    QTemporaryDir temp;
    QStringList rows;
    std::printf("Set Material Path against a plain readdir() of the folder, median of %d:\n", rounds);
    std::printf("  %8s %12s %14s %18s %8s\n", "files", "readdir ms", "listing ms", "Set Material Path", "ratio");
    for (int files : counts) {
        const QString folder = temp.filePath(QString::number(files));
        if (!MakeFolder(folder, files)) {
            std::fprintf(stderr, "cannot create the test files\n");
            return 1;
        }
        Form1::Parts parts;
        parts.browseFolder = std::make_unique<FixedFolderChooser>(folder);
        Form1 window(std::move(parts));
        window.show();
        QCoreApplication::processEvents();
        auto* list = window.findChild<QComboBox*>(QStringLiteral("bumpMap2Box"));

        const QByteArray path = QFile::encodeName(folder);
        PlainReaddir(path);  // warm the file system cache
        std::vector<double> read, listing, command;
        for (int i = 0; i < rounds; ++i) {
            QElapsedTimer clock;
            clock.start();
            if (PlainReaddir(path) != files + 2)
                return 1;
            read.push_back(double(clock.nsecsElapsed()) / 1e6);

            clock.restart();
            if (ListFolderFiles(folder).names.size() != files)
                return 1;
            listing.push_back(double(clock.nsecsElapsed()) / 1e6);

            clock.restart();
            window.button2_Click();
            QCoreApplication::processEvents();
            command.push_back(double(clock.nsecsElapsed()) / 1e6);
            if (list->count() != files)
                return 1;
        }
        const double r = Median(read), l = Median(listing), c = Median(command);
        std::printf("  %8d %12.1f %14.1f %18.1f %8.2f\n", files, r, l, c, c / r);
        rows.push_back(QStringLiteral("README| Set Material Path on %1 files, median of %2 | %3 ms | %4 ms: a plain "
                                      "readdir() of the folder | %5 | at most 1.50 |")
                           .arg(QLocale(QLocale::English).toString(files))
                           .arg(rounds)
                           .arg(c, 0, 'f', 1)
                           .arg(r, 0, 'f', 1)
                           .arg(c / r, 0, 'f', 2));
    }
    std::printf("  (listing: read and sorted, no lists; ratio: Set Material Path / readdir, goal at most 1.50)\n");
    // The same as rows of the README's table.
    for (const QString& row : rows)
        std::printf("%s\n", qPrintable(row));
    return 0;
}
