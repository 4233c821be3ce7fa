// Text in the code page that cmd.exe reads a batch file in: exact forms only,
// never a look-alike, and the first character that does not fit.
#include "CodePageCases.h"
#include "material/CodePageText.h"

#include <QTest>

class CodePageTextTest : public QObject {
    Q_OBJECT

private slots:
    void encodes_data()
    {
        QTest::addColumn<unsigned>("codePage");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("expected");  // "<refused>" when it has no exact form
        for (const CodePageCase& c : kCodePageCases) {
            QTest::newRow(c.name) << c.codePage << QString::fromUtf16(c.text.data(), qsizetype(c.text.size()))
                                  << (c.fits ? QByteArray(c.expected.data(), qsizetype(c.expected.size()))
                                             : QByteArray("<refused>"));
        }
    }

    void encodes()
    {
        QFETCH(unsigned, codePage);
        QFETCH(QString, text);
        QFETCH(QByteArray, expected);
        const std::optional<QByteArray> encoded = EncodeInCodePage(text, codePage);
        QCOMPARE(encoded.value_or("<refused>"), expected);
    }

    void findsTheFirstCharacterOutside_data()
    {
        // clang-format off
        QTest::addColumn<unsigned>("codePage");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");   // empty: all fit
        QTest::newRow("all fit") << 437u << "brique_été" << "";
        QTest::newRow("euro after accents") << 437u << "été€ő" << "€";
        QTest::newRow("whole surrogate pair") << 1252u << "a😀b" << "😀";
        QTest::newRow("fits elsewhere") << 1252u << "€" << "";
        QTest::newRow("UTF-8 carries all") << 65001u << "材质😀" << "";
        // clang-format on
    }

    void findsTheFirstCharacterOutside()
    {
        QFETCH(unsigned, codePage);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(FirstCharacterOutside(text, codePage).value_or(QString()), expected);
    }
};

QTEST_GUILESS_MAIN(CodePageTextTest)
#include "tst_codepagetext.moc"
