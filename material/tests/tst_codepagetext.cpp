// Text in the code page that cmd.exe reads a batch file in: exact forms only,
// never a look-alike, and the first character that does not fit.
#include "CodePageText.h"

#include <QTest>

class CodePageTextTest : public QObject {
    Q_OBJECT

private slots:
    void encodes_data()
    {
        QTest::addColumn<unsigned>("codePage");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("expected");   // "<refused>" when it has no exact form
        const QByteArray refused("<refused>");
        QTest::newRow("ASCII") << 437u << "cd /d C:\\a & b" << QByteArray("cd /d C:\\a & b");
        QTest::newRow("empty") << 850u << "" << QByteArray();
        QTest::newRow("437 accents") << 437u << "mur_été" << QByteArray("mur_\x82t\x82");
        QTest::newRow("437 sharp s and omega") << 437u << "ßΩ" << QByteArray("\xE1\xEA");
        QTest::newRow("437 no-break space") << 437u << "\u00A0" << QByteArray("\xFF");
        // A code page variant that swaps DEL with graphics would garble it.
        QTest::newRow("437 DEL") << 437u << "\x7F" << QByteArray("\x7F");
        QTest::newRow("437 no O slash") << 437u << "Ø" << refused;
        QTest::newRow("437 no euro") << 437u << "€" << refused;
        QTest::newRow("437 no CJK") << 437u << "ü 材质" << refused;
        QTest::newRow("850 accents") << 850u << "été Ø" << QByteArray("\x82t\x82 \x9D");
        QTest::newRow("850 no omega") << 850u << "Ω" << refused;
        QTest::newRow("850 no double acute") << 850u << "ő" << refused;
        QTest::newRow("1252 accents and euro") << 1252u << "été €" << QByteArray("\xE9t\xE9 \x80");
        // Best-fit mapping would make these "A" and "TM"-like letters.
        QTest::newRow("1252 no best fit") << 1252u << "Ā" << refused;
        QTest::newRow("437 no best fit") << 437u << "™" << refused;
        QTest::newRow("932 Japanese") << 932u << "日本" << QByteArray("\x93\xFA\x96\x7B");
        QTest::newRow("UTF-8") << 65001u << "é材😀" << QByteArray("\xC3\xA9\xE6\x9D\x90\xF0\x9F\x98\x80");
        QTest::newRow("UTF-8 lone surrogate") << 65001u << QString(QChar(0xD800)) << refused;
        QTest::newRow("437 lone surrogate") << 437u << QString(QChar(0xDC00)) << refused;
        QTest::newRow("unknown code page") << 1u << "abc" << refused;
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
        QTest::addColumn<unsigned>("codePage");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");   // empty: all fit
        QTest::newRow("all fit") << 437u << "brique_été" << "";
        QTest::newRow("euro after accents") << 437u << "été€ő" << "€";
        QTest::newRow("whole surrogate pair") << 1252u << "a😀b" << "😀";
        QTest::newRow("fits elsewhere") << 1252u << "€" << "";
        QTest::newRow("UTF-8 carries all") << 65001u << "材质😀" << "";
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
