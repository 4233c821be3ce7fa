#pragma once

#include "startup/Startup.h"
#include "testsupport/RecordingMessageSink.h"
#include "window/Form1.h"

#include <QApplication>
#include <QList>
#include <QTest>
#include <QTimer>

#include <memory>

// A folder chooser that answers as the test tells it, one answer per showing.
class FakeFolderChooser : public FolderChooser {
public:
    struct Answer {
        bool accepted;
        QString folder;
    };

    bool ShowDialog(QWidget*) override
    {
        ++shown;
        if (answers.isEmpty())
            return false;
        const Answer answer = answers.takeFirst();
        if (answer.accepted)
            selected = answer.folder;
        return answer.accepted;
    }
    QString SelectedPath() const override { return selected; }

    void Pick(const QString& folder) { answers.append({true, folder}); }
    void Cancel() { answers.append({false, QString()}); }

    QList<Answer> answers;
    QString selected;
    int shown = 0;
};

// A window's control by its object name; warns when there is none.
template <class Widget>
Widget* Child(QWidget* window, const char* name)
{
    auto* child = window->findChild<Widget*>(QString::fromLatin1(name));
    if (!child)
        qWarning("no control named %s", name);
    return child;
}

// A main window whose folder choosers and messages the test controls; the
// command interpreter is the real one unless the test brings its own.
struct TestWindow {
    explicit TestWindow(std::unique_ptr<CommandInterpreter> interpreter = nullptr)
    {
        Form1::Parts parts;
        auto browse = std::make_unique<FakeFolderChooser>();
        auto output = std::make_unique<FakeFolderChooser>();
        auto sink = std::make_unique<RecordingMessageSink>();
        browseFolder = browse.get();
        vmtFolder = output.get();
        messages = sink.get();
        parts.browseFolder = std::move(browse);
        parts.vmtFolder = std::move(output);
        parts.messages = std::move(sink);
        parts.interpreter = std::move(interpreter);
        window = std::make_unique<Form1>(std::move(parts));
    }

    template <class Widget>
    Widget* Get(const char* name) const
    {
        return Child<Widget>(window.get(), name);
    }

    FakeFolderChooser* browseFolder;
    FakeFolderChooser* vmtFolder;
    RecordingMessageSink* messages;
    std::unique_ptr<Form1> window;
};

// The application as the program prepares it: style, fonts and icon.
inline void PrepareTestApplication()
{
    PrepareApplication(*static_cast<QApplication*>(QCoreApplication::instance()));
}

// Polls from the event loop (so it works while a modal window runs its own)
// until `ready()` holds, then runs `action()` once; gives up after 10 s.
template <class Ready, class Action>
void WhenReady(Ready ready, Action action)
{
    auto* timer = new QTimer(QCoreApplication::instance());
    auto attempts = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, ready, action, attempts]() mutable {
        const bool done = ready();
        if (done || ++*attempts > 1000) {
            timer->stop();
            timer->deleteLater();
            if (done)
                action();
        }
    });
    timer->start(10);
}

// Runs `check` on the modal window once one shows.
template <class Check>
void WhenModalShows(Check check)
{
    WhenReady([] { return QApplication::activeModalWidget() && QApplication::activeModalWidget()->isVisible(); },
              [check]() mutable { check(QApplication::activeModalWidget()); });
}
