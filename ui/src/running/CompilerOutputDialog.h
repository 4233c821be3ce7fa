#pragma once

#include "cmdinterp/BatchLaunch.h"
#include "cmdinterp/BatchResult.h"

#include <QDialog>
#include <QProcess>
#include <QStringDecoder>
#include <QStringList>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTextCharFormat;
class QTextCursor;

// The window a compiler run shows its output in, as a console window would:
// modal, with its own event loop so that the main window keeps painting.
// The compiler's warnings are marked as they come. With "-nopause" on the
// command line it closes by itself once the compiler has ended well without
// a warning; otherwise, and after any failure or warning, it stays until the
// user closes it, and says what ended the run and how many warnings it gave.
// Closing it while the compiler still runs answers the compiler's wait for
// Enter (a line on its input, then end of input) and waits for the end;
// closing it again then stops the compiler. The compiler ends with this
// process, however that ends.
class CompilerOutputDialog : public QDialog {
    Q_OBJECT
public:
    explicit CompilerOutputDialog(QWidget* parent = nullptr);

    // Runs the launch and returns how it ended once the program has ended
    // and the window is closed. A launch that cannot start shows why and
    // fails with status 1, as the command interpreter does.
    BatchResult Run(const BatchLaunch& launch);

    QString OutputText() const;
    // The lines of the compiler's output that are warnings, in order.
    QStringList Warnings() const { return warnings_; }
    bool ProgramRunning() const { return process_.state() != QProcess::NotRunning; }

public slots:
    void reject() override;

private:
    void AppendOutput(const QString& text);
    void MarkIfWarning(QTextCursor& cursor);
    void AppendLine(const QString& text, const QTextCharFormat& format);
    void ReadOutput();
    void OnFinished(int exitCode, QProcess::ExitStatus status);
    void OnError(QProcess::ProcessError error);
    void SetStatus(const QString& text);
    void ShowFailure(const QString& text);

    QPlainTextEdit* output_;
    QLabel* status_;
    QPushButton* closeButton_;
    QProcess process_;
    QStringDecoder decoder_{QStringDecoder::System};
    bool pendingCarriageReturn_ = false;
    bool closeWhenEnded_ = false;
    bool closeRequested_ = false;
    bool stopped_ = false;
    BatchResult result_;
    QStringList warnings_;
};
