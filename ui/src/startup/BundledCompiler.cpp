/*
 * Works out from the program's own location which folder sourcesdk should name, and writes it into
 * the process's environment. The search only reads: it returns an empty string at the first
 * condition that fails, and the setter then changes nothing. Processes started earlier keep the
 * environment they were given, so the setter has to run before a compiler is launched.
 */
#include "startup/BundledCompiler.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>

#ifdef Q_OS_WIN
#include <stdlib.h>

#include <string>
#endif

namespace {

#ifdef Q_OS_WIN
const QString kCompilerFile = QStringLiteral("vtex.exe");
constexpr Qt::CaseSensitivity kFileNameCase = Qt::CaseInsensitive;
#else
const QString kCompilerFile = QStringLiteral("vtex");
constexpr Qt::CaseSensitivity kFileNameCase = Qt::CaseSensitive;
#endif

// A variable that is present but empty counts as unset, and the search goes on, since names
// differing only in case can coexist outside Windows.
bool HasSourceSdk(const QProcessEnvironment& environment)
{
    const QStringList names = environment.keys();
    return std::any_of(names.begin(), names.end(), [&](const QString& name) {
        return name.compare(QLatin1String("sourcesdk"), Qt::CaseInsensitive) == 0 && !environment.value(name).isEmpty();
    });
}

}  // namespace

QString BundledSdkFolder(const QProcessEnvironment& environment, const QString& programFolder)
{
    if (HasSourceSdk(environment))
        return {};
    const QDir folder(programFolder);
    // dirName() is the last part of the path, so /usr/bin passes and /opt/matwright does not.
    if (folder.dirName().compare(QLatin1String("bin"), kFileNameCase) != 0)
        return {};
    const QFileInfo compiler(folder.filePath(kCompilerFile));
    if (!compiler.isFile() || !compiler.isExecutable())
        return {};
    // cleanPath() resolves the dots in the text of the path: /usr/bin/.. becomes /usr.
    return QDir::toNativeSeparators(QDir::cleanPath(folder.absoluteFilePath(QStringLiteral(".."))));
}

void UseBundledCompilerWhereNoSdkIsSet(const QString& programFolder)
{
    const QString folder = BundledSdkFolder(QProcessEnvironment::systemEnvironment(), programFolder);
    if (folder.isEmpty())
        return;
#ifdef Q_OS_WIN
    // The wide call, so that a folder name outside the ANSI code page arrives
    // whole; it sets the C runtime's copy, which system() hands on, as well.
    const std::wstring assignment = QStringLiteral("sourcesdk=%1").arg(folder).toStdWString();
    _wputenv(assignment.c_str());
#else
    qputenv("sourcesdk", QFile::encodeName(folder));
#endif
}
