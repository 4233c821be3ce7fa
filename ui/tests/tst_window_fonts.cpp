// Every window draws in the faces its fixed layout was made for (or faces
// with the same metrics), and every caption fits its control. A machine
// that lacks a font package fails here with the package's name, instead of
// showing cut-off texts.
#include "UiTestSupport.h"
#include "running/CompilerOutputDialog.h"
#include "widgets/ClassicGroupBox.h"
#include "window/about.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFileDialog>
#include <QFontInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QToolTip>

namespace {

// One row of the table that FontFaults checks against. The map key is the family a widget asks
// for, `accepted` holds the families Qt may really deliver for it, and `package` is only used to
// word the failure.
struct Faces {
    QStringList accepted;  // what the family may resolve to
    const char* package;   // the Debian package that brings it
};

// The families the windows may ask for; any other is a fault.
const QMap<QString, Faces>& ExpectedFaces()
{
    // Built once on the first call, so every call returns the same map. FontFaults depends on
    // that, because it compares an iterator from one call with the end iterator from another.
    static const QMap<QString, Faces> faces{
        {QStringLiteral("Tahoma"), {{QStringLiteral("Tahoma")}, "fonts-wine"}},
        {QStringLiteral("Microsoft Sans Serif"),
         {{QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Tahoma")}, "fonts-wine"}},
        {QStringLiteral("Arial"),
         {{QStringLiteral("Arial"), QStringLiteral("Liberation Sans"), QStringLiteral("Arimo")}, "fonts-liberation2"}},
        // The compiler output's face, asked for by name.
        {QStringLiteral("DejaVu Sans Mono"), {{QStringLiteral("DejaVu Sans Mono")}, "fonts-dejavu-core"}},
    };
    return faces;
}

QString NameOf(const QWidget* widget)
{
    return widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                          : widget->objectName();
}

// The fonts a widget draws texts in: its own, and a group's title font.
QList<QFont> FontsOf(QWidget* widget)
{
    QList<QFont> fonts{widget->font()};
    // A group box keeps its title font apart from font(), so checking the widget's own font alone
    // would miss it.
    if (auto* group = qobject_cast<ClassicGroupBox*>(widget))
        fonts.append(group->TitleFont());
    return fonts;
}

// One line for every font in `window` that does not resolve as it should.
QStringList FontFaults(QWidget* window)
{
    QStringList faults;
    // The search covers all descendants, hidden ones and those on other tab pages included, but
    // not the window itself, which is therefore put in front.
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    widgets.prepend(window);
    for (QWidget* widget : widgets) {
        for (const QFont& font : FontsOf(widget)) {
            const QFontInfo resolved(font);
            // The lookup uses the family asked for, while QFontInfo tells which one was matched. A
            // request for Arial that resolves to Liberation Sans passes; a request for Tahoma that
            // resolves to DejaVu Sans is reported with fonts-wine.
            const auto expected = ExpectedFaces().constFind(font.family());
            if (expected == ExpectedFaces().constEnd())
                faults << QStringLiteral("%1: asks for %2, a family the layout was not made for")
                              .arg(NameOf(widget), font.family());
            else if (!expected->accepted.contains(resolved.family()))
                faults << QStringLiteral("%1: asks for %2, got %3 (install %4)")
                              .arg(NameOf(widget), font.family(), resolved.family(),
                                   QString::fromLatin1(expected->package));
        }
    }
    return faults;
}

// Captions that need more room than their control has.
QStringList CutCaptions(QWidget* window)
{
    QStringList cut;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        // Controls on a tab page that is not current count as invisible here, so a caller has to
        // bring up each page in turn to have them all measured.
        if (!widget->isVisibleTo(window))
            continue;
        int needed = 0;
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            if (label->text().isEmpty())
                continue;
            // The text is laid out wrapped at the label's width. Too many lines make the rectangle
            // grow past the height, and a single word that is too long makes it stick out
            // sideways; either way it leaves contentsRect.
            const QRect box = label->fontMetrics().boundingRect(label->contentsRect(),
                                                                Qt::TextWordWrap | label->alignment(), label->text());
            if (!label->contentsRect().contains(box))
                cut << QStringLiteral("%1: \"%2\"").arg(NameOf(label), label->text());
            continue;
        }
        // The check box has to be tried before QAbstractButton, its base class, or the room for
        // its indicator would not be counted. A group title gets 16 pixels on top of its text, so
        // one 100 pixels wide needs 116.
        if (auto* group = qobject_cast<ClassicGroupBox*>(widget))
            needed = QFontMetrics(group->TitleFont()).horizontalAdvance(group->title()) + 16;
        else if (qobject_cast<QCheckBox*>(widget))
            needed = widget->sizeHint().width();
        else if (auto* button = qobject_cast<QAbstractButton*>(widget))  // its text and its 1-pixel frame
            needed = button->fontMetrics().horizontalAdvance(button->text()) + 4;
        else
            continue;
        if (needed > widget->width())
            cut << QStringLiteral("%1: needs %2 pixels, has %3").arg(NameOf(widget)).arg(needed).arg(widget->width());
    }
    return cut;
}

// The caller owns the window, which is not shown yet. The names must match the rows of the _data
// functions exactly, since any other name ends up as the folder chooser.
std::unique_ptr<QWidget> MakeWindow(const QString& which)
{
    if (which == QLatin1String("main window"))
        return std::make_unique<Form1>();
    if (which == QLatin1String("About dialog"))
        return std::make_unique<about>();
    if (which == QLatin1String("compiler output window"))
        return std::make_unique<CompilerOutputDialog>();
    if (which == QLatin1String("message box"))
        return std::make_unique<QMessageBox>(QMessageBox::NoIcon, QStringLiteral("Error"),
                                             QStringLiteral("You must make a selection from the Options Section"),
                                             QMessageBox::Ok);
    auto chooser = std::make_unique<QFileDialog>(nullptr, QStringLiteral("Choose the materialsrc folder"));
    // A native dialog would not be made of Qt widgets, and FontFaults could not walk through its
    // controls.
    chooser->setOption(QFileDialog::DontUseNativeDialog);
    chooser->setFileMode(QFileDialog::Directory);
    return chooser;
}

}  // namespace

class WindowFontsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { PrepareTestApplication(); }

    void theWindowFontIsEveryWindowsDefault()
    {
        for (const QFont& font : {QApplication::font(), QToolTip::font()}) {
            QCOMPARE(font.family(), QStringLiteral("Tahoma"));
            // A font sized in pixels reports -1 here, so it fails as well.
            QCOMPARE(font.pointSizeF(), 8.25);
            QVERIFY(!font.bold());
        }
    }

    void everyFontResolves_data()
    {
        // The column's name and type must agree with the QFETCH in the test function of the same
        // name without _data.
        QTest::addColumn<QString>("window");
        for (const char* window :
             {"main window", "About dialog", "compiler output window", "message box", "folder chooser"})
            QTest::newRow(window) << QString::fromLatin1(window);
    }

    void everyFontResolves()
    {
        QFETCH(QString, window);
        const std::unique_ptr<QWidget> shown = MakeWindow(window);
        // Showing a window polishes its widgets, which can still change their fonts, so the check
        // comes afterwards.
        shown->show();
        const QStringList faults = FontFaults(shown.get());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    }

    // Whatever face the output gets, a console's columns need every
    // character the compiler prints to be as wide as the others.
    void compilerOutputLinesUpInColumns()
    {
        CompilerOutputDialog dialog;
        const auto* output = dialog.findChild<QPlainTextEdit*>(QStringLiteral("output"));
        // Stops the test if the dialog has no such child, before the pointer is used.
        QVERIFY(output);
        const QFontMetricsF metrics(output->font());
        const qreal width = metrics.horizontalAdvance(QLatin1Char('0'));
        QStringList uneven;
        // Covers the 95 printable ASCII characters, each compared exactly with the width of "0".
        // The last increment gives 127, which still fits a signed char.
        for (char c = ' '; c <= '~'; ++c) {
            if (metrics.horizontalAdvance(QLatin1Char(c)) != width)
                uneven << QString(QLatin1Char(c));
        }
        QVERIFY2(uneven.isEmpty(),
                 qPrintable(QStringLiteral("%1 draws these characters wider or narrower than \"0\": %2")
                                .arg(QFontInfo(output->font()).family(), uneven.join(QString()))));
    }

    void captionsFitTheirControls_data()
    {
        QTest::addColumn<QString>("window");
        QTest::newRow("main window") << QStringLiteral("main window");
        QTest::newRow("About dialog") << QStringLiteral("About dialog");
    }

    void captionsFitTheirControls()
    {
        QFETCH(QString, window);
        const std::unique_ptr<QWidget> shown = MakeWindow(window);
        auto* tabs = shown->findChild<QTabWidget*>();
        // A window without tabs gets a single pass; one with three tabs is measured at pages 0, 1
        // and 2. The page is switched before measuring because CutCaptions skips what is not
        // visible.
        for (int page = 0; page < (tabs ? tabs->count() : 1); ++page) {
            if (tabs)
                tabs->setCurrentIndex(page);
            shown->show();
            const QStringList cut = CutCaptions(shown.get());
            QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
        }
    }
};

// Supplies main, which creates the application object and runs the private slots. The moc file is
// included after it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(WindowFontsTest)
#include "tst_window_fonts.moc"
