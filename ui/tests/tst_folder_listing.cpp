// Listing a material folder: its files, not its folders, sorted by name
// ignoring case, and why a folder could not be read.
#include "files/FolderListing.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class FolderListingTest : public QObject {
    Q_OBJECT

private slots:
    void listsEveryFileButNoFolderSortedIgnoringCase()
    {
        QTemporaryDir temp;
        const QDir dir(temp.path());
        // The names are out of order and mix cases on purpose. In plain byte order "Big.TGA" and
        // "Sky.psd" would come before every lower-case name, so only a sort that ignores case
        // gives the expected list.
        for (const QString& name :
             {QStringLiteral("wall.tga"), QStringLiteral(".hidden"), QStringLiteral("two words.tga"),
              QString::fromUtf8("mur\xC3\xA9.tga"), QStringLiteral("noext"), QStringLiteral("Sky.psd"),
              QStringLiteral("bricks.txt"), QStringLiteral("Big.TGA")}) {
            QFile file(dir.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QVERIFY(dir.mkdir(QStringLiteral("sub")));
        // A folder named like a texture shows that folders are left out by what they are, not by
        // their name.
        QVERIFY(dir.mkdir(QStringLiteral("Folder.tga")));
        // Links follow their target: one to a file is listed, one to a folder is not. A link whose
        // target does not exist counts as a file, so "broken.tga" is expected below.
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("wall.tga")), dir.filePath(QStringLiteral("link.tga"))));
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("sub")), dir.filePath(QStringLiteral("linked folder"))));
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("gone.tga")), dir.filePath(QStringLiteral("broken.tga"))));

        const FolderListing listing = ListFolderFiles(temp.path());
        QVERIFY(!listing.failure);
        const QStringList expected{QStringLiteral(".hidden"),       QStringLiteral("Big.TGA"),
                                   QStringLiteral("bricks.txt"),    QStringLiteral("broken.tga"),
                                   QStringLiteral("link.tga"),      QString::fromUtf8("mur\xC3\xA9.tga"),
                                   QStringLiteral("noext"),         QStringLiteral("Sky.psd"),
                                   QStringLiteral("two words.tga"), QStringLiteral("wall.tga")};
        QCOMPARE(listing.names.ToStringList(), expected);
    }

    void emptyFolderListsNothing()
    {
        QTemporaryDir temp;
        const FolderListing listing = ListFolderFiles(temp.path());
        QVERIFY(!listing.failure);
        QVERIFY(listing.names.isEmpty());
    }

    void unreadableFolderSaysWhy_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("missing") << QStringLiteral("missing");
        QTest::newRow("a file") << QStringLiteral("file.tga");
    }

    void unreadableFolderSaysWhy()
    {
        QFETCH(QString, name);
        QTemporaryDir temp;
        // Made for both rows, though only "a file" points at it. That row has a path that exists
        // but is no folder, while "missing" has none at all.
        QFile file(temp.filePath(QStringLiteral("file.tga")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        const QString folder = temp.filePath(name);
        const FolderListing listing = ListFolderFiles(folder);
        QVERIFY(listing.failure);
        // The reason must name the folder asked for, so that it can be shown to the user as it is.
        QVERIFY(listing.failure->contains(folder));
        QVERIFY(listing.names.isEmpty());
    }
};

QTEST_MAIN(FolderListingTest)
#include "tst_folder_listing.moc"
