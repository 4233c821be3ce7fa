// Listing a material folder: its files, not its folders, and why a folder
// could not be read.
#include "FolderListing.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class FolderListingTest : public QObject {
    Q_OBJECT

private slots:
    void listsEveryFileButNoFolder()
    {
        QTemporaryDir temp;
        const QDir dir(temp.path());
        const QStringList files{QStringLiteral("wall.tga"), QStringLiteral(".hidden"), QStringLiteral("two words.tga"),
                                QString::fromUtf8("mur\xC3\xA9.tga"), QStringLiteral("noext")};
        for (const QString& name : files) {
            QFile file(dir.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QVERIFY(dir.mkdir(QStringLiteral("sub")));
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("wall.tga")), dir.filePath(QStringLiteral("link.tga"))));
        const FolderListing listing = ListFolderFiles(temp.path());
        QVERIFY(!listing.failure);
        QStringList names = listing.names;
        names.sort();
        QStringList expected = files + QStringList{QStringLiteral("link.tga")};
        expected.sort();
        QCOMPARE(names, expected);
    }

    void emptyFolderListsNothing()
    {
        QTemporaryDir temp;
        const FolderListing listing = ListFolderFiles(temp.path());
        QVERIFY(!listing.failure);
        QVERIFY(listing.names.isEmpty());
    }

    void unreadableFolderSaysWhy()
    {
        QTemporaryDir temp;
        const QString missing = temp.filePath(QStringLiteral("missing"));
        const FolderListing listing = ListFolderFiles(missing);
        QVERIFY(listing.failure);
        QVERIFY(listing.failure->contains(missing));
        QVERIFY(listing.names.isEmpty());
    }
};

QTEST_MAIN(FolderListingTest)
#include "tst_folder_listing.moc"
