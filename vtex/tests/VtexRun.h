#pragma once

// Running the built compiler from a test and handling the files around it.
#include "driver/TextureRecord.h"
#include "vtex/testsupport/TgaEncoder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QTest>

#ifdef Q_OS_UNIX
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace vtex::test {

struct Run {
    int exitCode = -1;
    QString out, err;
};

inline Run RunVtex(const QString& folder, const QStringList& arguments)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(VTEX_PROGRAM_PATH, arguments);
    process.closeWriteChannel();  // end of input ends the pause
    if (!process.waitForFinished(120000))
        return {};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}

#ifdef Q_OS_UNIX
// Permissions bind an ordinary user only: root reads every file whatever its
// mode. Run as root, the compiler is run as this one instead.
constexpr uid_t kUnprivilegedId = 65534;  // "nobody"

inline bool SwitchToUnprivileged()
{
    return setgroups(0, nullptr) == 0 && setgid(kUnprivilegedId) == 0 && setuid(kUnprivilegedId) == 0;
}

// Whether a run of the compiler can be one that permissions bind; when not,
// why not.
inline QString WhyPermissionsCannotBind()
{
    if (geteuid() != 0)
        return {};
    const pid_t child = fork();
    if (child == 0)
        _exit(SwitchToUnprivileged() ? 0 : 1);
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "running as root, and the compiler cannot be run as user 65534 to be bound by permissions";
    return {};
}

// Runs the compiler as RunVtex does, as an ordinary user: as user and group
// 65534 when the test runs as root. The folder and the compiler must be
// reachable for that user.
inline Run RunVtexUnprivileged(const QString& folder, const QStringList& arguments)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    if (geteuid() == 0) {
        process.setChildProcessModifier([] {
            if (!SwitchToUnprivileged())
                _exit(125);
        });
    }
    process.start(VTEX_PROGRAM_PATH, arguments);
    process.closeWriteChannel();
    if (!process.waitForFinished(120000))
        return {};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}
#endif

inline void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // A failure here marks the test as failed but leaves only this function; the caller runs on.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

inline QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline QByteArray TgaBytes(const RgbaImage& image, TgaForm form = {TgaPixels::Rgba32})
{
    const auto bytes = EncodeTga(image, form);
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

inline void WriteTga(const QString& path, const RgbaImage& image, TgaForm form = {TgaPixels::Rgba32})
{
    WriteBytes(path, TgaBytes(image, form));
}

// The name of the record of what went into a texture, which the compiler
// keeps beside its .vtf ("wall.vtf").
inline QString RecordOf(const QString& vtf)
{
    return QString::fromStdString(vtex::TextureRecordFile(vtf.toStdString()).filename().string());
}

// The files of a folder, hidden ones included, by name.
inline QStringList Files(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

}  // namespace vtex::test
