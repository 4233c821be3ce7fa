// File names in the order a case-insensitive file system lists them.
#include "files/FileNames.h"

#include <QRandomGenerator>
#include <QStringList>
#include <QTest>

#include <algorithm>

namespace {

// Sorted is called on the builder as an rvalue, so the builder is not used again after it.
QStringList Ordered(const QStringList& names)
{
    FileNames::Builder builder;
    for (const QString& name : names)
        builder.Append(name);
    return std::move(builder).Sorted().ToStringList();
}

// The order spelled out plainly: each UTF-16 unit upper-cased on its own,
// the keys compared unit by unit, ties by the names themselves.
QString Key(const QString& name)
{
    QString key;
    for (QChar unit : name) {
        const char32_t upper = QChar::toUpper(char32_t(unit.unicode()));
        // One unit in gives one unit out, so a key is as long as its name: é (0xE9) becomes É
        // (0xC9), while each half of a surrogate pair stays as it is.
        key.append(unit.isSurrogate() || upper > 0xFFFF ? unit : QChar(char16_t(upper)));
    }
    return key;
}

QStringList PlainlyOrdered(QStringList names)
{
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        // "Wall.tga" and "wall.tga" share the key "WALL.TGA", so the names decide: 'W' (0x57)
        // comes before 'w' (0x77). Only identical names compare equal, which leaves one possible
        // result although std::sort is not stable.
        const int order = QString::compare(Key(a), Key(b), Qt::CaseSensitive);
        return order != 0 ? order < 0 : a < b;
    });
    return names;
}

}  // namespace

// Checks the builder's order in two ways: short lists written out by hand, shuffled and sorted
// back, and thousands of generated names compared with the plain reference sort above.
class NameOrderTest : public QObject {
    Q_OBJECT

private slots:
    void order_data()
    {
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("case ignored") << QStringList{"Big.tga", "bricks.txt", "red.bmp", "Sky.psd"};
        // After the shared "wall", '.' (0x2E) comes before '2' (0x32).
        QTest::newRow("a prefix first") << QStringList{"wall", "wall.tga", "wall.tga.bak", "wall2.tga"};
        // Upper-cased, '_' (0x5F) comes after every letter.
        QTest::newRow("letters before '_'") << QStringList{"ab.tga", "a_b.tga", "wallb.tga", "wall_n.tga"};
        QTest::newRow("digits and marks before letters")
            << QStringList{" sp.tga", "-dash.tga", ".hidden", "0.tga", "9.tga", "A.tga"};
        QTest::newRow("only case differs: upper case first")
            << QStringList{"WALL.tga", "Wall.tga", "wAll.tga", "wall.tga"};
        // É (0xC9) lies after 'Z' (0x5A), so both accented names follow "zebre.tga"; between those
        // two, '.' against '2' decides, not the case of the first letter.
        QTest::newRow("beyond ASCII") << QStringList{"ecole.tga", "zebre.tga",
                                                     QString::fromUtf8("\xC3\xA9"
                                                                       "cole.tga"),
                                                     QString::fromUtf8("\xC3\x89"
                                                                       "COLE2.tga")};
        QTest::newRow("long shared prefix") << QStringList{"concrete_floor_tile_a.tga", "Concrete_Floor_Tile_B.tga",
                                                           "concrete_floor_tile_b_normal.tga"};
        QTest::newRow("none") << QStringList{};
    }

    void order()
    {
        QFETCH(QStringList, expected);
        // The shuffles differ from run to run; the result must not depend on the order in which
        // names are appended.
        for (int turn = 0; turn < 3; ++turn) {
            QStringList shuffled = expected;
            std::shuffle(shuffled.begin(), shuffled.end(), *QRandomGenerator::global());
            QCOMPARE(Ordered(shuffled), expected);
        }
    }

    // Many names go through the radix rounds, not just the small-list sort.
    void manyNamesAsThePlainOrderHasThem_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("alphabet");
        QTest::newRow("numbered") << 20000 << QString();
        QTest::newRow("few letters") << 5000 << QStringLiteral("aAbB_.");
        QTest::newRow("mixed") << 5000
                               << QString::fromUtf8("abcXYZ09_-. \xC3\xA9\xC3\x89\xC3\x9F\xE2\x82\xAC\xF0\x9F\x98\x80");
    }

    void manyNamesAsThePlainOrderHasThem()
    {
        QFETCH(int, count);
        QFETCH(QString, alphabet);
        // Seeded with the count, so a failing row fails again with the same names.
        QRandomGenerator random(count);
        QStringList names;
        for (int i = 0; i < count; ++i) {
            if (alphabet.isEmpty()) {
                // Numbers are drawn with repeats allowed, so the list can hold identical names,
                // and both sorts must keep each of them.
                names.append(QStringLiteral("texture_%1.tga").arg(random.bounded(count), 6, 10, QLatin1Char('0')));
                continue;
            }
            // Mostly a shared start, so that ties run over several rounds.
            QString name = random.bounded(2) ? QStringLiteral("Shared_Prefix_") : QString();
            // The upper bound is left out: 1 to 23 draws. A draw that lands on a low surrogate
            // adds nothing, so a name can be shorter than this, or even empty when it has no
            // prefix.
            const int length = random.bounded(1, 24);
            for (int j = 0; j < length; ++j) {
                const qsizetype at = random.bounded(alphabet.size());
                // Keep a surrogate pair together.
                if (alphabet.at(at).isHighSurrogate())
                    name += alphabet.mid(at, 2);
                else if (!alphabet.at(at).isLowSurrogate())
                    name += alphabet.at(at);
            }
            names.append(name);
        }
        QCOMPARE(Ordered(names), PlainlyOrdered(names));
    }
};

QTEST_MAIN(NameOrderTest)
#include "tst_name_order.moc"
