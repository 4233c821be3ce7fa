#include "testsupport/FakeVtexLog.h"

#include <QDir>
#include <QFile>

QList<FakeVtexRun> ReadFakeVtexLog(const QString& logPath)
{
    QList<FakeVtexRun> runs;
    QFile file(logPath);
    if (!file.open(QIODevice::ReadOnly))
        return runs;
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (const QByteArray& line : lines) {
        const int space = line.indexOf(' ');
        const QByteArray key = space < 0 ? line : line.left(space);
        // The values are hexadecimal, so neither a line end nor a space in the text can split one:
        // "arg 612062" gives "a b".
        const QByteArray value = space < 0 ? QByteArray() : QByteArray::fromHex(line.mid(space + 1));
        if (key == "run") {
            runs.append(FakeVtexRun{});
        } else if (runs.isEmpty()) {
            continue;
        } else if (key == "pid") {
            runs.last().processId = value.toLongLong();
        } else if (key == "cwd") {
            runs.last().workingDirectory = QString::fromUtf8(value);
        } else if (key == "arg") {
            runs.last().arguments.append(QString::fromUtf8(value));
        } else if (key == "options") {
            runs.last().hadOptionsFile = true;
            runs.last().optionsContent = value;
        }
    }
    return runs;
}

bool InstallFakeVtex(const QString& sdkDir)
{
    const QString bin = sdkDir + "/bin";
    if (!QDir().mkpath(bin))
        return false;
    const QString target = bin + "/vtex";
    // QFile::copy does not overwrite, so a copy from an earlier call has to go first.
    QFile::remove(target);
    return QFile::copy(QStringLiteral(MATWRIGHT_FAKE_VTEX_PATH), target);
}
