/*
 * Reads an expanded batch line the way cmd.exe does, in two stages. ApplyCmdSyntax resolves carets
 * and quotes, marks the unquoted "&"s and moves the positions of unresolved variables along with
 * the text; SplitCommands cuts at those marks. ParseBatchCommand then classifies one command by
 * its first word, as echo, cd or else a program. Whatever falls outside this small subset becomes
 * a problem text, worded to follow "line N", rather than being run in some approximate way.
 */
#include "CmdLineSyntax.h"

#include <QList>

namespace {

bool IsBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

// What cmd.exe skips before a command's name.
bool IsDelimiter(QChar c)
{
    return IsBlank(c) || c == u',' || c == u';' || c == u'=' || c == u'\v' || c == u'\f';
}

QString TrimBlanks(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && IsBlank(text[begin]))
        ++begin;
    while (end > begin && IsBlank(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin).toString();
}

// cmd.exe runs these itself, whatever file of that name lies about.
bool IsBuiltInCommand(QStringView word)
{
    // echo, cd and chdir are not listed, since ParseBatchCommand picks them out before a program
    // name is looked at.
    static const char* const names[] = {
        "assoc",    "break", "call",  "cls",    "color", "copy", "date", "del",    "dir",    "dpath",  "endlocal",
        "erase",    "exit",  "for",   "ftype",  "goto",  "if",   "keys", "md",     "mkdir",  "mklink", "move",
        "path",     "pause", "popd",  "prompt", "pushd", "rd",   "rem",  "ren",    "rename", "rmdir",  "set",
        "setlocal", "shift", "start", "time",   "title", "type", "ver",  "verify", "vol",
    };
    for (const char* name : names) {
        if (word.compare(QLatin1StringView(name), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

BatchCommand Unsupported(const QString& problem)
{
    BatchCommand command;
    command.kind = BatchCommand::Kind::Unsupported;
    command.problem = problem;
    return command;
}

// With command extensions, cd takes the rest of its line as one folder: quotes
// only group (and are dropped), and unquoted blanks at the end do not count.
BatchCommand ParseChangeFolder(QStringView rest)
{
    qsizetype p = 0;
    while (p < rest.size() && IsBlank(rest[p]))
        ++p;
    // "/d" is the switch only when the line ends there or a blank or quote follows; in "cd /data"
    // it is the start of the folder.
    if (rest.sliced(p).startsWith(u"/d", Qt::CaseInsensitive) &&
        (p + 2 == rest.size() || IsBlank(rest[p + 2]) || rest[p + 2] == u'"')) {
        p += 2;
        while (p < rest.size() && IsBlank(rest[p]))
            ++p;
    }
    QString folder;
    // Length of the folder up to the last character that counts, meaning a quoted one or one that
    // isn't blank. For "my dir " in quotes followed by two blanks, folder grows to 9 characters
    // and is cut back to 7, which keeps the quoted blank.
    qsizetype significant = 0;
    bool quoted = false;
    for (; p < rest.size(); ++p) {
        const QChar c = rest[p];
        if (c == u'"') {
            quoted = !quoted;
            continue;
        }
        folder += c;
        if (quoted || !IsBlank(c))
            significant = folder.size();
    }
    folder.truncate(significant);
    // Reached by a bare "cd" as well as by "cd /d" and by empty quotes.
    if (folder.isEmpty())
        return Unsupported(QStringLiteral("is a cd command without a folder"));
    BatchCommand command;
    command.kind = BatchCommand::Kind::ChangeFolder;
    command.folder = folder;
    return command;
}

// `start` must be the place of a character in the text. programStart and programEnd enclose the
// name with its quotes, as offsets into the text, so that the caller can compare variable
// positions with them.
BatchCommand ParseProgram(const QString& text, qsizetype start)
{
    BatchCommand command;
    command.kind = BatchCommand::Kind::Program;
    command.programStart = start;
    if (text[start] == u'"') {
        const qsizetype close = text.indexOf(u'"', start + 1);
        if (close < 0)
            return Unsupported(QStringLiteral("names a program whose quotes are not closed"));
        // For "bin\vtex" in quotes at 0, followed by " -x", close is 9 and programEnd is 10; the
        // program is bin\vtex and the tail is " -x".
        command.programEnd = close + 1;
        if (command.programEnd < text.size() && !IsBlank(text[command.programEnd]))
            return Unsupported(QStringLiteral("has no blank after the program's closing quote"));
        command.program = text.sliced(start + 1, close - start - 1);
    } else {
        qsizetype end = start;
        while (end < text.size() && !IsBlank(text[end]))
            ++end;
        command.programEnd = end;
        command.program = text.sliced(start, end - start);
        // Checked for unquoted names only: in quotes, a name like "copy" is taken as a program
        // file.
        if (IsBuiltInCommand(command.program))
            return Unsupported(QStringLiteral("uses cmd's own command \"%1\"").arg(command.program));
        // cmd.exe splits an unquoted name at these in ways of its own.
        for (const QChar c : command.program) {
            if (c == u'"' || c == u'/' || c == u'+' || c == u'(' || c == u')' || IsDelimiter(c))
                return Unsupported(QStringLiteral("names a program that holds \"%1\" outside quotes").arg(c));
        }
    }
    // Only empty quotes get here; an unquoted name has at least the character at start.
    if (command.program.isEmpty())
        return Unsupported(QStringLiteral("names an empty program"));
    // The tail keeps its leading blank and its quotes, which are left for the argument rules.
    command.argumentTail = text.sliced(command.programEnd);
    return command;
}

}  // namespace

CmdLine ApplyCmdSyntax(const ExpandedLine& line)
{
    CmdLine out;
    const QString& in = line.text;
    if (in.contains(u'\n') || in.contains(QChar(0))) {
        out.problem = in.contains(u'\n') ? QStringLiteral("gets a line break from a variable's value")
                                         : QStringLiteral("holds a NUL character");
        return out;
    }
    // Where each character of the input lands, so that the places of the
    // unresolved variables can follow.
    QList<qsizetype> landing(in.size() + 1, 0);
    bool quoted = false;
    for (qsizetype i = 0; i < in.size(); ++i) {
        // In "a^&b" the characters land at 0, 1, 1 and 2, and the end at 3: the caret takes up no
        // room, so what follows moves one place left.
        landing[i] = out.text.size();
        const QChar c = in[i];
        // Dropped inside quotes too, before any other rule sees it.
        if (c == u'\r')
            continue;
        // Only the state changes here; the quote itself is appended below.
        if (c == u'"') {
            quoted = !quoted;
        } else if (!quoted && c == u'^') {
            // Carriage returns are skipped, so that a caret at the end of a CRLF line is
            // recognised as the last character.
            qsizetype next = i + 1;
            while (next < in.size() && in[next] == u'\r')
                landing[next++] = out.text.size();
            if (next == in.size()) {
                out.problem = QStringLiteral("ends in a caret (^), which would join it to the next line");
                return out;
            }
            if (in[next] == u'"') {
                out.problem = QStringLiteral("holds a caret before a double quote (^\")");
                return out;
            }
            // Moves past the escaped character and adds it unexamined: "^&" neither splits nor
            // fails, and "^^" leaves one caret.
            i = next;
            landing[i] = out.text.size();
            out.text += in[i];
            continue;
        } else if (!quoted && c == u'&' && (i + 1 == in.size() || in[i + 1] != u'&')) {
            // Notes the place the "&" is about to take in the output. The first "&" of "&&" fails
            // the test above and is refused below.
            out.commandBreaks.append(out.text.size());
        } else if (!quoted && (c == u'&' || c == u'|' || c == u'<' || c == u'>')) {
            out.problem = QStringLiteral("holds an unquoted \"%1\"").arg(c);
            return out;
        }
        out.text += c;
    }
    // The extra slot serves a variable at the very end of the line, whose position equals the
    // input's size.
    landing[in.size()] = out.text.size();
    for (UnresolvedVariable variable : line.unresolved) {
        variable.position = landing[variable.position];
        out.unresolved.append(variable);
    }
    return out;
}

QStringList SplitCommands(const CmdLine& line)
{
    QStringList commands;
    qsizetype start = 0;
    for (const qsizetype end : line.commandBreaks) {
        commands.append(line.text.sliced(start, end - start));
        // Steps over the "&" itself. There is one more command than there are breaks, so "a&"
        // gives "a" and an empty command.
        start = end + 1;
    }
    commands.append(line.text.sliced(start));
    return commands;
}

bool IsExitOnFailure(QStringView text)
{
    static const char* const words[] = {"if", "errorlevel", "1", "exit", "/b", "1"};
    qsizetype pos = 0;
    for (const char* word : words) {
        const qsizetype begin = pos;
        while (pos < text.size() && IsBlank(text[pos]))
            ++pos;
        // Blanks are optional before the first word only, where begin is 0; "1exit" is therefore
        // refused.
        if (pos == begin && begin != 0)
            return false;
        const QLatin1StringView expected(word);
        if (!text.sliced(pos).startsWith(expected, Qt::CaseInsensitive))
            return false;
        pos += expected.size();
    }
    while (pos < text.size() && IsBlank(text[pos]))
        ++pos;
    // Anything left over fails the match, so "exit /b 10" is not taken for the guard.
    return pos == text.size();
}

BatchCommand ParseBatchCommand(const QString& text)
{
    qsizetype pos = 0;
    bool silenced = false;
    // An "@" counts wherever it stands among the leading delimiters, so " @echo off" is silenced
    // too.
    while (pos < text.size() && (IsDelimiter(text[pos]) || text[pos] == u'@')) {
        silenced = silenced || text[pos] == u'@';
        ++pos;
    }
    BatchCommand command;
    // Nothing but delimiters and "@" leaves the default kind, Blank.
    if (pos == text.size()) {
        command.silenced = silenced;
        return command;
    }
    qsizetype wordEnd = pos;
    while (wordEnd < text.size() && !IsDelimiter(text[wordEnd]))
        ++wordEnd;
    const QStringView word = QStringView(text).sliced(pos, wordEnd - pos);
    if (word.compare(u"echo", Qt::CaseInsensitive) == 0) {
        // Only blanks are trimmed: "echo  OFF " passes, while "echo,off" is refused because the
        // comma stays in the rest.
        if (TrimBlanks(QStringView(text).sliced(wordEnd)).compare(u"off", Qt::CaseInsensitive) != 0)
            command = Unsupported(QStringLiteral("is an echo command other than \"echo off\""));
        else
            command.kind = BatchCommand::Kind::EchoOff;
    } else if (word.compare(u"cd", Qt::CaseInsensitive) == 0 || word.compare(u"chdir", Qt::CaseInsensitive) == 0) {
        command = ParseChangeFolder(QStringView(text).sliced(wordEnd));
    } else {
        command = ParseProgram(text, pos);
    }
    // Set last, because the branches above may replace the whole command.
    command.silenced = silenced;
    return command;
}
