#include "running/CompilerOutputDialog.h"

#include "cmdinterp/ChildProcessLifetime.h"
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
    connect(closeButton_, &QPushButton::clicked, this, &CompilerOutputDialog::reject);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(status_, 1);
    bottom->addWidget(closeButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(output_, 1);
    layout->addLayout(bottom);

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
    process_.start();
    exec();
    // A window closed by other means than reject() (its owner going away)
    // must not leave the compiler behind.
    if (ProgramRunning()) {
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

void CompilerOutputDialog::reject()
{
    if (!ProgramRunning()) {
        QDialog::reject();
        return;
    }
    if (!closeRequested_) {
        // The compiler waits for Enter at its end: give it one, then end its input.
        closeRequested_ = true;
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
    AppendOutput(decoder_.decode(process_.readAll()));
}

void CompilerOutputDialog::AppendOutput(const QString& text)
{
    // Console line ends (CR LF, or a lone CR) become plain line breaks.
    QString lines;
    lines.reserve(text.size());
    for (const QChar c : text) {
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
    const bool atEnd = bar->value() == bar->maximum();
    QTextCursor cursor(output_->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(lines);
    if (atEnd)
        bar->setValue(bar->maximum());
}

void CompilerOutputDialog::OnFinished(int exitCode, QProcess::ExitStatus status)
{
    ReadOutput();
    if (pendingCarriageReturn_)
        AppendOutput(QStringLiteral("\n"));
    const QString program = process_.program();
    if (stopped_)
        result_ = ProgramStopped(program);
    else if (status != QProcess::NormalExit)
        result_ = ProgramCrashed(program);
    else
        result_ = ProgramExited(program, exitCode);
    // A failure stays on screen, unless the user has closed the window already.
    if (closeRequested_ || (closeWhenEnded_ && result_.Succeeded())) {
        accept();
        return;
    }
    if (result_.Succeeded())
        SetStatus(tr("The compiler has ended. Close this window to go on."));
    else
        ShowFailure(result_.failure);
    closeButton_->setFocus();
}

void CompilerOutputDialog::OnError(QProcess::ProcessError error)
{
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
    const QString sentence = text + QLatin1Char('.');
    QTextCursor cursor(output_->document());
    cursor.movePosition(QTextCursor::End);
    if (!cursor.block().text().isEmpty())
        cursor.insertText(QStringLiteral("\n"));
    QTextCharFormat emphasis;
    emphasis.setForeground(QColor(255, 120, 110));
    emphasis.setFontWeight(QFont::Bold);
    cursor.insertText(sentence + QLatin1Char('\n'), emphasis);
    output_->verticalScrollBar()->setValue(output_->verticalScrollBar()->maximum());
    SetStatus(tr("%1 Close this window to go on.").arg(sentence));
}

void CompilerOutputDialog::SetStatus(const QString& text)
{
    status_->setText(text);
}
