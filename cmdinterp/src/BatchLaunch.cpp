/*
 * Turns the text of a batch file into a folder, a program and its arguments, or into the first
 * reason why it cannot be run. Each line goes through percent expansion, the length check, the
 * special-character phase, splitting at "&" and parsing, in that order, since each step works on
 * the result of the one before. The parsed commands then drive a small state machine: "@echo off",
 * then cd lines, then one program line. The working folder built up by the cd lines is what later
 * relative paths start from.
 */
#include "cmdinterp/BatchLaunch.h"

#include "BatchFileReader.h"
#include "BatchPaths.h"
#include "CmdLineSyntax.h"
#include "PercentExpansion.h"
#include "WindowsArguments.h"
#include "cmdinterp/CmdLimits.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>

namespace {

// A line quoted in a failure, as the batch has it: short, and without
// control characters (carriage returns included).
QString Shown(const QString& text)
{
    constexpr qsizetype kLongest = 60;
    QString shown = QString(text).remove(u'\r');
    // A text of 61 characters is shown as its first 60 and "...".
    if (shown.size() > kLongest)
        shown = shown.left(kLongest) + QStringLiteral("...");
    for (QChar& c : shown) {
        if (c.category() == QChar::Other_Control)
            c = u' ';
    }
    return shown;
}

// Without the carriage return of its line end.
qsizetype LineLength(const QString& line)
{
    // Lines are split at the line feed alone, so a CRLF file leaves a carriage return on them: "cd
    // x\r" counts as 4 characters.
    return line.size() - (line.endsWith(u'\r') ? 1 : 0);
}

QString VariableProblem(const UnresolvedVariable& variable, const QString& need)
{
    return QStringLiteral("the environment variable \"%1\" is %2, and %3 needs it")
        .arg(variable.name, variable.definedEmpty ? QStringLiteral("empty") : QStringLiteral("not set"), need);
}

// Words the failures of one batch, which it names by file name without the folder. What it returns
// keeps startable at false.
class LaunchBuilder {
public:
    explicit LaunchBuilder(const QString& batchFile) : name_(QFileInfo(batchFile).fileName()) {}

    BatchLaunch Fail(const QString& problem) const
    {
        BatchLaunch launch;
        // Both values go in with one arg() call: a problem may quote batch text holding "%1" or
        // "%2", which a second call would replace.
        launch.failureLine = QStringLiteral("Cannot run %1: %2.").arg(name_, problem);
        launch.failure = QStringLiteral("%1 cannot be run: %2").arg(name_, problem);
        return launch;
    }

    BatchLaunch FailLine(int lineNumber, const QString& problem) const
    {
        // Chaining is harmless here, as the number inserted first holds no percent sign and the
        // problem goes in last.
        return Fail(QStringLiteral("line %1 %2").arg(lineNumber).arg(problem));
    }

private:
    QString name_;
};

}  // namespace

BatchLaunch PrepareBatchLaunch(const QString& batchFile, const QProcessEnvironment& environment)
{
    const LaunchBuilder builder(batchFile);
    const BatchText batch = ReadBatchText(batchFile);
    if (!batch.problem.isEmpty())
        return builder.Fail(batch.problem);

    BatchLaunch launch;
    // Each cd is resolved against the folder so far: from /w, "cd a" and then "cd b" lead to
    // /w/a/b.
    launch.workingDirectory = QDir::currentPath();
    bool echoOff = false;
    bool haveProgram = false;
    // A line feed at the end of the file gives one more, empty line, which is parsed as Blank.
    const QStringList lines = batch.text.split(u'\n');
    for (int index = 0; index < lines.size(); ++index) {
        const int lineNumber = index + 1;
        const ExpandedLine expanded = ExpandPercents(lines[index], environment);
        if (!expanded.problem.isEmpty())
            return builder.FailLine(lineNumber, expanded.problem);
        // Both forms are measured, because expansion can lengthen a line or shorten it. Exactly
        // 8191 characters still pass.
        if (std::max(LineLength(lines[index]), LineLength(expanded.text)) > kLongestCmdLine)
            return builder.FailLine(lineNumber, QStringLiteral("is longer than the %1 characters that cmd.exe reads")
                                                    .arg(QLocale(QLocale::English).toString(kLongestCmdLine)));
        const CmdLine line = ApplyCmdSyntax(expanded);
        if (!line.problem.isEmpty())
            return builder.FailLine(lineNumber, line.problem);
        // Holds at least one command, even for an empty line, so first() below is valid.
        const QStringList commands = SplitCommands(line);
        const BatchCommand command = ParseBatchCommand(commands.first());
        // The one chain carried out: a cd followed by the guard that ends the
        // batch when it fails. A failed cd ends the launch here in any case.
        if (commands.size() > 1 &&
            (commands.size() != 2 || command.kind != BatchCommand::Kind::ChangeFolder || !IsExitOnFailure(commands[1])))
            return builder.FailLine(lineNumber, QStringLiteral("holds an unquoted \"&\""));
        // Skipped before the order checks, so blank lines may stand ahead of "@echo off" and after
        // the program line.
        if (command.kind == BatchCommand::Kind::Blank)
            continue;
        if (command.kind == BatchCommand::Kind::Unsupported)
            return builder.FailLine(lineNumber,
                                    QStringLiteral("(\"%1\") %2").arg(Shown(lines[index]), command.problem));
        // Without "@echo off" first, cmd.exe would echo every command it runs.
        if (!echoOff && !(command.kind == BatchCommand::Kind::EchoOff && command.silenced))
            return builder.FailLine(lineNumber,
                                    QStringLiteral("(\"%1\") comes before \"@echo off\"").arg(Shown(lines[index])));
        // Applies to any command that is not blank, a further cd or "echo off" included.
        if (haveProgram)
            return builder.FailLine(lineNumber,
                                    QStringLiteral("comes after the program line; only one program is run"));

        switch (command.kind) {
        case BatchCommand::Kind::EchoOff: echoOff = true; break;
        case BatchCommand::Kind::ChangeFolder: {
            // The folder takes up the whole rest of the line, so one unresolved variable anywhere
            // is enough to refuse it.
            if (!line.unresolved.isEmpty())
                return builder.Fail(
                    VariableProblem(line.unresolved.first(), QStringLiteral("the folder on line %1").arg(lineNumber)));
            const ResolvedPath folder = ResolveFolder(command.folder, launch.workingDirectory);
            if (!folder.problem.isEmpty())
                return builder.Fail(folder.problem);
            launch.workingDirectory = folder.path;
            break;
        }
        case BatchCommand::Kind::Program: {
            // An unset variable in the path would name some other program
            // ("%sourcesdk%\bin\vtex" would become "\bin\vtex"): never run that.
            for (const UnresolvedVariable& variable : line.unresolved) {
                // Positions count from the start of the line, and so do the program's bounds,
                // since a program line is a single command. The end is included because a variable
                // that expands to nothing leaves its mark there: "vtex%X% a" becomes "vtex a",
                // with X at 4 and programEnd at 4. An unresolved variable further on, among the
                // arguments, does not stop the launch.
                if (variable.position >= command.programStart && variable.position <= command.programEnd)
                    return builder.Fail(
                        VariableProblem(variable, QStringLiteral("the program's path on line %1").arg(lineNumber)));
            }
            // Uses the folder the cd lines have led to, not the one this process is in.
            const ResolvedPath program = ResolveProgram(command.program, launch.workingDirectory);
            if (!program.problem.isEmpty())
                return builder.Fail(program.problem);
            launch.program = program.path;
            launch.arguments = SplitWindowsArguments(command.argumentTail);
            haveProgram = true;
            break;
        }
        // Both were dealt with before the switch.
        case BatchCommand::Kind::Blank:
        case BatchCommand::Kind::Unsupported: break;
        }
    }
    if (!haveProgram)
        return builder.Fail(QStringLiteral("it holds no program line"));
    // Set only once every line has been accepted, so a bad line after the program line still keeps
    // the program from starting.
    launch.startable = true;
    return launch;
}
