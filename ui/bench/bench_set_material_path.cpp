// Set Material Path on a folder of many files, against reading that folder
// alone: the four texture lists should fill in at most twice the read time.
//   bench_set_material_path [FILES] [ROUNDS]
#include "FolderListing.h"
#include "Form1.h"
#include "Startup.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

class FixedFolder : public FolderChooser {
public:
    explicit FixedFolder(QString folder) : folder_(std::move(folder)) {}
    bool ShowDialog(QWidget*) override { return true; }
    QString SelectedPath() const override { return folder_; }

private:
    QString folder_;
};

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    PrepareApplication(app);
    const int files = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20000;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 15;

    QTemporaryDir temp;
    for (int i = 0; i < files; ++i) {
        QFile file(temp.filePath(QStringLiteral("texture_%1.tga").arg(i, 5, 10, QLatin1Char('0'))));
        if (!file.open(QIODevice::WriteOnly)) {
            std::fprintf(stderr, "cannot create the test files\n");
            return 1;
        }
    }

    Form1::Parts parts;
    parts.browseFolder = std::make_unique<FixedFolder>(temp.path());
    Form1 window(std::move(parts));
    window.show();
    QCoreApplication::processEvents();
    auto* list = window.findChild<QComboBox*>(QStringLiteral("bumpMap2Box"));

    std::vector<double> read, fill;
    ListFolderFiles(temp.path());   // warm the file system cache
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer clock;
        clock.start();
        const FolderListing listing = ListFolderFiles(temp.path());
        read.push_back(clock.nsecsElapsed() / 1e6);
        if (listing.names.size() != files)
            return 1;

        clock.restart();
        window.button2_Click();
        QCoreApplication::processEvents();
        fill.push_back(clock.nsecsElapsed() / 1e6);
        if (list->count() != files)
            return 1;
    }
    const double r = Median(read), f = Median(fill);
    std::printf("Set Material Path on %d files, median of %d:\n", files, rounds);
    std::printf("  reading the folder alone   %8.2f ms\n", r);
    std::printf("  Set Material Path (4 lists) %7.2f ms\n", f);
    std::printf("  ratio                      %8.2f  (goal: at most 2.00)\n", f / r);
    return 0;
}
