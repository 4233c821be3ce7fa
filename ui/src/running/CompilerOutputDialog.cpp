/*
 * Runs one program in a modal window and reports how it ended as a BatchResult. Run() starts the
 * process and stays in exec(), while the process's signals do the work: output goes through
 * ReadOutput to AppendOutput, and OnFinished or OnError sets result_. reject() does not close the
 * window while the program runs; it records the request in closeRequested_ or stopped_, and
 * OnFinished acts on it. These flags, the warnings and the text are not cleared by Run(), so each
 * run needs a dialog of its own.
 */
#include "running/CompilerOutputDialog.h"

#include "cmdinterp/ChildProcessLifetime.h"
#include "running/CompilerWarnings.h"
#include "startup/WidgetLook.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QVBoxLayout>

namespace {

// Enough for any compiler run; older lines scroll away.
constexpr int kMaximumLines = 20000;

QTextCharFormat Emphasis(const QColor& colour)
{
    QTextCharFormat format;
    format.setForeground(colour);
    format.setFontWeight(QFont::Bold);
    return format;
}

QTextCharFormat WarningFormat()
{
    return Emphasis(QColor(255, 200, 60));
}

QTextCharFormat FailureFormat()
{
    return Emphasis(QColor(255, 120, 110));
}

}  // namespace

CompilerOutputDialog::CompilerOutputDialog(QWidget* parent)
    : QDialog(parent), output_(new QPlainTextEdit(this)), status_(new QLabel(this)),
      closeButton_(new QPushButton(tr("Close"), this))
{
    setObjectName(QStringLiteral("compilerOutput"));
    setWindowTitle(QStringLiteral("vtex"));
    setModal(true);
    resize(640, 360);

    output_->setObjectName(QStringLiteral("output"));
    output_->setReadOnly(true);
    // Lines dropped from the top stay counted, since warnings_ keeps its own copies.
    output_->setMaximumBlockCount(kMaximumLines);
    // Long lines wrap, long paths too: no message needs a sideways scroll.
    output_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    output_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    output_->setFont(Look::ConsoleFont());
    QPalette console = output_->palette();
    console.setColor(QPalette::Base, Qt::black);
    console.setColor(QPalette::Text, QColor(204, 204, 204));
    output_->setPalette(console);

    status_->setObjectName(QStringLiteral("status"));
    closeButton_->setObjectName(QStringLiteral("closeButton"));
    // The title bar's close button and Escape reach reject() as well, so each way of closing
    // follows the same steps.
    connect(closeButton_, &QPushButton::clicked, this, &CompilerOutputDialog::reject);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(status_, 1);
    bottom->addWidget(closeButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(output_, 1);
    layout->addLayout(bottom);

    // Errors and normal output arrive as one stream, so a single decoder and a single line state
    // are enough.
    process_.setProcessChannelMode(QProcess::MergedChannels);
    connect(&process_, &QProcess::readyRead, this, &CompilerOutputDialog::ReadOutput);
    connect(&process_, &QProcess::finished, this, &CompilerOutputDialog::OnFinished);
    connect(&process_, &QProcess::errorOccurred, this, &CompilerOutputDialog::OnError);
}

BatchResult CompilerOutputDialog::Run(const BatchLaunch& launch)
{
    if (!launch.startable) {
        AppendOutput(launch.failureLine + QLatin1Char('\n'));
        SetStatus(tr("The compiler was not started. Close this window to go on."));
        // No process is running here, so reject() closes the window at the first request and this
        // result is returned.
        result_ = NotRun(launch.failure);
        exec();
        return result_;
    }
    setWindowTitle(QDir::toNativeSeparators(launch.program));
    closeWhenEnded_ = launch.arguments.contains(QStringLiteral("-nopause"));
    SetStatus(closeWhenEnded_ ? tr("The compiler is running...")
                              : tr("The compiler is running... Closing this window answers its wait for Enter."));
    process_.setWorkingDirectory(launch.workingDirectory);
    process_.setProgram(launch.program);
    process_.setArguments(launch.arguments);
    EndWithThisProcess(process_);
    // A failed start may be signalled before exec() begins. OnError just fills in the texts and
    // the result, so the window still opens and shows them.
    process_.start();
    exec();
    // A window closed by other means than reject() (its owner going away)
    // must not leave the compiler behind.
    if (ProgramRunning()) {
        // Set before kill(), because OnFinished can run inside waitForFinished() and must see a
        // stop, not a crash. The result is set again below, in case the wait ends without that
        // signal.
        stopped_ = true;
        process_.kill();
        process_.waitForFinished();
        result_ = ProgramStopped(launch.program);
    }
    return result_;
}

QString CompilerOutputDialog::OutputText() const
{
    return output_->toPlainText();
}

// The first request while the program runs ends its input, the second kills it. Neither closes the
// window: OnFinished does that once the process is gone.
void CompilerOutputDialog::reject()
{
    if (!ProgramRunning()) {
        QDialog::reject();
        return;
    }
    if (!closeRequested_) {
        // The compiler waits for Enter at its end: give it one, then end its input.
        closeRequested_ = true;
        // The channel closes after the pending line has been written, so the program reads the
        // Enter before the end of input.
        process_.write("\n");
        process_.closeWriteChannel();
        SetStatus(tr("Waiting for the compiler to end... (close again to stop it)"));
    } else {
        stopped_ = true;
        process_.kill();
    }
}

void CompilerOutputDialog::ReadOutput()
{
    // The decoder keeps its state between calls, so a character whose bytes are split over two
    // reads still comes out whole.
    AppendOutput(decoder_.decode(process_.readAll()));
}

void CompilerOutputDialog::AppendOutput(const QString& text)
{
    // Console line ends (CR LF, or a lone CR) become plain line breaks.
    QString lines;
    lines.reserve(text.size());
    for (const QChar c : text) {
        // A CR is held back until the next character shows whether it belongs to a CR LF pair,
        // even if that character comes in a later read. "a\r" followed by "\nb" gives one break,
        // and "a\rb" gives one too.
        if (pendingCarriageReturn_) {
            pendingCarriageReturn_ = false;
            lines.append(QLatin1Char('\n'));
            if (c == QLatin1Char('\n'))
                continue;
        }
        if (c == QLatin1Char('\r'))
            pendingCarriageReturn_ = true;
        else
            lines.append(c);
    }
    if (lines.isEmpty())
        return;
    QScrollBar* bar = output_->verticalScrollBar();
    // Taken before the insertion, which moves the maximum. A user who has scrolled up to read is
    // not pulled back down.
    const bool atEnd = bar->value() == bar->maximum();
    QTextCursor cursor(output_->document());
    cursor.movePosition(QTextCursor::End);
    // Line by line: a line is told for a warning once it is whole.
    qsizetype from = 0;
    // The line is checked before its break is inserted, while the cursor's block is still that
    // line. The block includes text from earlier calls, so "war" and then "ning: x\n" is
    // recognised. The explicit plain format keeps a warning's colour from running into the next
    // line.
    for (qsizetype end = lines.indexOf(u'\n'); end >= 0; from = end + 1, end = lines.indexOf(u'\n', from)) {
        cursor.insertText(lines.mid(from, end - from), QTextCharFormat());
        MarkIfWarning(cursor);
        cursor.insertText(QStringLiteral("\n"), QTextCharFormat());
    }
    // The unfinished rest is not checked here; a later call completes it, or OnFinished does.
    cursor.insertText(lines.mid(from), QTextCharFormat());
    if (atEnd)
        bar->setValue(bar->maximum());
}

void CompilerOutputDialog::MarkIfWarning(QTextCursor& cursor)
{
    const QString line = cursor.block().text();
    if (!IsCompilerWarning(line))
        return;
    warnings_.append(line);
    // A second cursor makes the selection, so the caller's cursor stays at the end for the next
    // insertion.
    QTextCursor whole(cursor.block());
    whole.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    whole.setCharFormat(WarningFormat());
}

void CompilerOutputDialog::OnFinished(int exitCode, QProcess::ExitStatus status)
{
    // Output still in the process's buffer must be in the window before the warnings are counted.
    ReadOutput();
    // A CR that was the very last character is still held back; the added LF completes the pair
    // and gives exactly one break.
    if (pendingCarriageReturn_)
        AppendOutput(QStringLiteral("\n"));
    // A last line without its line end counts too.
    QTextCursor last(output_->document());
    last.movePosition(QTextCursor::End);
    // After a complete last line this block is empty and does not match, so no warning is counted
    // twice.
    MarkIfWarning(last);
    const QString program = process_.program();
    // Tested first, because a killed process can also report an abnormal exit and would otherwise
    // be described as crashed.
    if (stopped_)
        result_ = ProgramStopped(program);
    else if (status != QProcess::NormalExit)
        result_ = ProgramCrashed(program);
    else
        result_ = ProgramExited(program, exitCode);
    // A failure or a warning stays on screen, unless the user has closed the
    // window already.
    if (closeRequested_ || (closeWhenEnded_ && result_.Succeeded() && warnings_.isEmpty())) {
        accept();
        return;
    }
    const QString warned = warnings_.size() == 1
                               ? tr("The compiler gave 1 warning (marked above).")
                               : tr("The compiler gave %1 warnings (marked above).").arg(warnings_.size());
    // AppendLine does not look for warnings, so the window's own messages never add to the count.
    // A failure is appended after this line and so stands last.
    if (!warnings_.isEmpty())
        AppendLine(warned, WarningFormat());
    if (!result_.Succeeded())
        ShowFailure(result_.failure);
    else if (!warnings_.isEmpty())
        SetStatus(tr("%1 Close this window to go on.").arg(warned));
    else
        SetStatus(tr("The compiler has ended. Close this window to go on."));
    closeButton_->setFocus();
}

void CompilerOutputDialog::OnError(QProcess::ProcessError error)
{
    // Other errors do not settle the result here: after a crash the finished signal follows, and
    // OnFinished reports it.
    if (error != QProcess::FailedToStart)
        return;
    // No finished signal follows: the window stays so that the reason can be read.
    result_ = NotRun(
        tr("%1 could not be started (%2)").arg(QDir::toNativeSeparators(process_.program()), process_.errorString()));
    ShowFailure(result_.failure);
    SetStatus(tr("The compiler was not started. Close this window to go on."));
}

void CompilerOutputDialog::ShowFailure(const QString& text)
{
    // The full stop is added here, so failure texts are passed without one.
    const QString sentence = text + QLatin1Char('.');
    AppendLine(sentence, FailureFormat());
    SetStatus(tr("%1 Close this window to go on.").arg(sentence));
}

void CompilerOutputDialog::AppendLine(const QString& text, const QTextCharFormat& format)
{
    QTextCursor cursor(output_->document());
    cursor.movePosition(QTextCursor::End);
    // An unfinished output line is ended first. As each message ends with its own break, two in a
    // row leave no blank line between them.
    if (!cursor.block().text().isEmpty())
        cursor.insertText(QStringLiteral("\n"));
    cursor.insertText(text + QLatin1Char('\n'), format);
    // Unlike program output, these messages are scrolled into view even if the user had scrolled
    // up.
    output_->verticalScrollBar()->setValue(output_->verticalScrollBar()->maximum());
}

void CompilerOutputDialog::SetStatus(const QString& text)
{
    status_->setText(text);
}
