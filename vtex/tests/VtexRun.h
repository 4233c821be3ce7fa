#pragma once

// Running the built compiler from a test and handling the files around it.
#include "vtex/testsupport/TgaEncoder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QTest>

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

inline void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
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

// The files of a folder, hidden ones included, by name.
inline QStringList Files(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

}  // namespace vtex::test
