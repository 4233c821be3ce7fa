#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One run of the stand-in compiler, read back from its log file.
struct FakeVtexRun {
    qint64 processId = 0;
    QString workingDirectory;
    QStringList arguments;
    bool hadOptionsFile = false;
    QByteArray optionsContent;
};

// Parses the log that fake_vtex appends to; an absent file gives no runs.
QList<FakeVtexRun> ReadFakeVtexLog(const QString& logPath);

// Makes DIR/bin/vtex a copy of the stand-in compiler, so that DIR can serve as
// sourcesdk. Returns false when the copy fails.
bool InstallFakeVtex(const QString& sdkDir);
