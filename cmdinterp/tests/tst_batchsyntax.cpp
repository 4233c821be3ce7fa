// The reading phases one by one: percent expansion, cmd's special characters,
// the command forms, and the Windows argument rules.
#include "CmdLineSyntax.h"
#include "PercentExpansion.h"
#include "WindowsArguments.h"

#include <QTest>

// Feeds the reading phases by hand, without a batch file: text goes in, and the text, problem or
// parts that come out are compared. Refused lines have test functions of their own, since for
// those only the problem counts.
class BatchSyntaxTest : public QObject {
    Q_OBJECT

private:
    // The value of pct looks like a reference itself, and blank is set to nothing, so that single
    // expansion and "set but empty" can be told from the other cases.
    static QProcessEnvironment Environment()
    {
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("sourcesdk"), QStringLiteral("/sdk"));
        environment.insert(QStringLiteral("pct"), QStringLiteral("%sourcesdk%"));
        environment.insert(QStringLiteral("blank"), QString());
        return environment;
    }

private slots:
    void percents_data()
    {
        // clang-format off
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QStringList>("unresolved");   // name@position in the result
        QTest::newRow("double percent") << "%%" << "%" << QStringList{};
        QTest::newRow("key") << "%%keywords" << "%keywords" << QStringList{};
        QTest::newRow("trailing") << "100%%" << "100%" << QStringList{};
        QTest::newRow("variable") << "\"%sourcesdk%\\bin\\vtex\"" << "\"/sdk\\bin\\vtex\"" << QStringList{};
        QTest::newRow("any case") << "%SourceSDK%" << "/sdk" << QStringList{};
        QTest::newRow("escaped reference") << "%%sourcesdk%%" << "%sourcesdk%" << QStringList{};
        // The first "%%" gives a percent sign, then "%sourcesdk%" gives /sdk, then the last "%%"
        // gives another: the scan takes the signs strictly from left to right.
        QTest::newRow("escaped around") << "%%%sourcesdk%%%" << "%/sdk%" << QStringList{};
        QTest::newRow("value not expanded again") << "%pct%" << "%sourcesdk%" << QStringList{};
        // The position is where the value would have stood in the result: 1 is between a and b.
        QTest::newRow("unset") << "a%nothing%b" << "ab" << QStringList{"nothing@1"};
        QTest::newRow("empty value") << "%blank%x" << "x" << QStringList{"blank@0"};
        QTest::newRow("name with blank") << "a%no such%b" << "ab" << QStringList{"no such@1"};
        QTest::newRow("lone percent dropped") << "100%" << "100" << QStringList{};
        QTest::newRow("unclosed dropped") << "a%b c" << "ab c" << QStringList{};
        QTest::newRow("no percents") << "-mkdir \"a & b\"" << "-mkdir \"a & b\"" << QStringList{};
        // clang-format on
    }

    void percents()
    {
        QFETCH(QString, line);
        QFETCH(QString, expected);
        QFETCH(QStringList, unresolved);
        const ExpandedLine result = ExpandPercents(line, Environment());
        QCOMPARE(result.problem, QString());
        QCOMPARE(result.text, expected);
        QStringList found;
        for (const UnresolvedVariable& variable : result.unresolved)
            found << QStringLiteral("%1@%2").arg(variable.name).arg(variable.position);
        QCOMPARE(found, unresolved);
        // Only the row with %blank% has an unresolved variable that is set, so definedEmpty must
        // be true there and false for "nothing" and "no such".
        if (!result.unresolved.isEmpty())
            QCOMPARE(result.unresolved.first().definedEmpty, line.contains(QStringLiteral("blank")));
    }

    void refusedPercents_data()
    {
        QTest::addColumn<QString>("line");
        QTest::newRow("parameter") << "x %1";
        QTest::newRow("batch name") << "%0";
        QTest::newRow("all parameters") << "%*";
        QTest::newRow("modifier") << "%~dp0vtex";
        QTest::newRow("substring") << "%sourcesdk:~0,2%";
        QTest::newRow("substitution") << "%sourcesdk:sdk=x%";
        // Environment() holds no CD, so the name falls to cmd's own variable, which is refused
        // rather than expanded to nothing.
        QTest::newRow("dynamic") << "%CD%\\vtex";
        QTest::newRow("dynamic any case") << "%random%";
    }

    void refusedPercents()
    {
        QFETCH(QString, line);
        QVERIFY(!ExpandPercents(line, Environment()).problem.isEmpty());
    }

    // A name set in the environment wins over cmd's built-in one and matches in any case: CD is
    // set and %cd% finds it.
    void dynamicNameFromEnvironment()
    {
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("CD"), QStringLiteral("here"));
        const ExpandedLine result = ExpandPercents(u"%cd%", environment);
        QCOMPARE(result.problem, QString());
        QCOMPARE(result.text, QStringLiteral("here"));
    }

    void cmdSyntax_data()
    {
        // clang-format off
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("expected");
        // Quotes stay in the text, since later phases still need them to find names and arguments.
        QTest::newRow("quoted specials") << "\"a & b | c < d > e ^ (f)\"" << "\"a & b | c < d > e ^ (f)\"";
        QTest::newRow("escaped ampersand") << "a ^& b" << "a & b";
        QTest::newRow("escaped caret") << "a^^b" << "a^b";
        QTest::newRow("escaped letter") << "^a" << "a";
        QTest::newRow("carriage returns dropped") << "a\rb\r" << "ab";
        // The carriage return goes before the caret acts, so the caret escapes the "&"; otherwise
        // the "&" would stand unescaped.
        QTest::newRow("caret then carriage return") << "a^\r&" << "a&";
        // An open quote reaches to the end of the line, so the "&" after it is plain text.
        QTest::newRow("unclosed quote") << "\"a & b" << "\"a & b";
        QTest::newRow("parentheses and others") << "(x) ! ; , = ' $ `" << "(x) ! ; , = ' $ `";
        // clang-format on
    }

    void cmdSyntax()
    {
        QFETCH(QString, line);
        QFETCH(QString, expected);
        const ExpandedLine result = ApplyCmdSyntax(ExpandedLine{line, {}, {}});
        QCOMPARE(result.problem, QString());
        QCOMPARE(result.text, expected);
    }

    void refusedCmdSyntax_data()
    {
        // clang-format off
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("problem");
        // Two signs in a row are refused, while a single "&" is accepted in this phase and marks a
        // break between commands (see commandBreaks_data).
        QTest::newRow("double ampersand") << "cd x && touch pwned" << "holds an unquoted \"&\"";
        QTest::newRow("double pipe") << "cd x || touch pwned" << "holds an unquoted \"|\"";
        QTest::newRow("pipe") << "a | b" << "holds an unquoted \"|\"";
        QTest::newRow("input") << "a < b" << "holds an unquoted \"<\"";
        QTest::newRow("output") << "a 2> b" << "holds an unquoted \">\"";
        QTest::newRow("end caret") << "a ^" << "ends in a caret (^), which would join it to the next line";
        QTest::newRow("escaped quote") << "a ^\"b & c\"" << "holds a caret before a double quote (^\")";
        // A batch line itself cannot hold a line break, as the file is split at them; it can only
        // arrive through a value.
        QTest::newRow("line break from a value") << "a\nb" << "gets a line break from a variable's value";
        // The NUL is added as a QChar because a plain C string would end at it.
        QTest::newRow("nul") << QString(QStringLiteral("a") + QChar(0)) << "holds a NUL character";
        // clang-format on
    }

    void refusedCmdSyntax()
    {
        QFETCH(QString, line);
        QFETCH(QString, problem);
        QCOMPARE(ApplyCmdSyntax(ExpandedLine{line, {}, {}}).problem, problem);
    }

    // A single unquoted "&" separates commands; quoted or escaped it is text.
    void commandBreaks_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("commands");
        QTest::newRow("none") << "cd x" << QStringList{"cd x"};
        QTest::newRow("guarded cd") << "cd /d \"a & b\" & if errorlevel 1 exit /b 1"
                                    << QStringList{"cd /d \"a & b\" ", " if errorlevel 1 exit /b 1"};
        QTest::newRow("escaped") << "a ^& b & c" << QStringList{"a & b ", " c"};
        // Two breaks give three commands, the last one empty because nothing follows the second
        // "&".
        QTest::newRow("three") << "a&b&" << QStringList{"a", "b", ""};
    }

    void commandBreaks()
    {
        QFETCH(QString, line);
        QFETCH(QStringList, commands);
        const CmdLine result = ApplyCmdSyntax(ExpandedLine{line, {}, {}});
        QCOMPARE(result.problem, QString());
        QCOMPARE(SplitCommands(result), commands);
    }

    void exitOnFailure_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("guard");
        QTest::newRow("as written") << " if errorlevel 1 exit /b 1" << true;
        // Case and the number or kind of blanks do not matter, at the ends as well as between
        // words.
        QTest::newRow("any case and blanks") << "\tIF  ERRORLEVEL 1\tEXIT /B 1 " << true;
        // "errorlevel 1" is true for 1 and above, so with level 2 a status of 1 would go through
        // unnoticed.
        QTest::newRow("other level") << " if errorlevel 2 exit /b 1" << false;
        // The level must be compared as a whole word: "10" starts with the accepted "1".
        QTest::newRow("level 10") << " if errorlevel 10 exit /b 1" << false;
        QTest::newRow("other status") << " if errorlevel 1 exit /b 0" << false;
        // Without /b, exit would end the whole command interpreter and not only the batch.
        QTest::newRow("whole cmd ends") << " if errorlevel 1 exit 1" << false;
        QTest::newRow("negated") << " if not errorlevel 1 exit /b 1" << false;
        QTest::newRow("words run together") << " if errorlevel 1exit /b 1" << false;
        QTest::newRow("more after it") << " if errorlevel 1 exit /b 1 x" << false;
        QTest::newRow("something else") << " touch pwned" << false;
        QTest::newRow("empty") << "" << false;
    }

    void exitOnFailure()
    {
        QFETCH(QString, text);
        QFETCH(bool, guard);
        QCOMPARE(IsExitOnFailure(text), guard);
    }

    // Carets vanish in the second phase; the places of unresolved variables
    // must follow, or a missing sourcesdk could go unnoticed.
    void unresolvedPlacesFollowCarets()
    {
        // After the first phase the text is a^^bc and the variable stood at 4; one caret goes, so
        // its place moves to 3.
        const ExpandedLine expanded = ExpandPercents(u"a^^b%nothing%c", QProcessEnvironment());
        const ExpandedLine result = ApplyCmdSyntax(expanded);
        QCOMPARE(result.text, QStringLiteral("a^bc"));
        QCOMPARE(result.unresolved.size(), 1);
        QCOMPARE(result.unresolved.first().position, 3);
    }

    void commands_data()
    {
        // clang-format off
        using Kind = BatchCommand::Kind;
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("silenced");
        QTest::addColumn<QString>("value");   // folder or program
        QTest::addColumn<QString>("tail");
        QTest::newRow("echo off") << "@echo off" << int(Kind::EchoOff) << true << "" << "";
        QTest::newRow("echo off, any case and blanks") << "  @ ECHO Off \t" << int(Kind::EchoOff) << true << "" << "";
        QTest::newRow("echo off unsilenced") << "echo off" << int(Kind::EchoOff) << false << "" << "";
        // The "@" is noted even for a command that is refused; of the echo forms only "echo off"
        // is understood.
        QTest::newRow("echo text") << "@echo hello" << int(Kind::Unsupported) << true << "" << "";
        QTest::newRow("cd /d") << "cd /d C:\\sdk\\materialsrc\\brick" << int(Kind::ChangeFolder) << false
                               << "C:\\sdk\\materialsrc\\brick" << "";
        QTest::newRow("cd /d quoted") << "cd /d \"C:\\my mats (1)\"" << int(Kind::ChangeFolder) << false
                                      << "C:\\my mats (1)" << "";
        QTest::newRow("cd /d then quote") << "cd /d\"a b\"" << int(Kind::ChangeFolder) << false << "a b" << "";
        QTest::newRow("CD /D") << "CD /D x" << int(Kind::ChangeFolder) << false << "x" << "";
        // An unquoted folder may hold blanks inside but loses those at its end, while the next row
        // keeps a blank that stands inside quotes.
        QTest::newRow("cd unquoted blanks") << "cd C:\\a b  " << int(Kind::ChangeFolder) << false << "C:\\a b" << "";
        QTest::newRow("chdir quoted trailing blank") << "chdir \"x y \"" << int(Kind::ChangeFolder) << false << "x y "
                                                     << "";
        QTest::newRow("cd quotes only group") << "cd \"a\"b" << int(Kind::ChangeFolder) << false << "ab" << "";
        // "/d" is the switch only when a blank or a quote ends it; "/dev/x" merely starts with the
        // same letters. After one switch, a second "/d" is part of the folder, as the next row
        // shows.
        QTest::newRow("cd slash path") << "cd /dev/x" << int(Kind::ChangeFolder) << false << "/dev/x" << "";
        QTest::newRow("cd /d slash path") << "cd /d /d x" << int(Kind::ChangeFolder) << false << "/d x" << "";
        QTest::newRow("cd alone") << "cd" << int(Kind::Unsupported) << false << "" << "";
        QTest::newRow("cd /d alone") << "cd /d  " << int(Kind::Unsupported) << false << "" << "";
        QTest::newRow("quoted program") << "\"/sdk\\bin\\vtex\" -nopause a" << int(Kind::Program) << false
                                        << "/sdk\\bin\\vtex" << " -nopause a";
        QTest::newRow("quoted program alone") << "\"vtex\"" << int(Kind::Program) << false << "vtex" << "";
        // The tail keeps its leading blank or tab, which SplitWindowsArguments skips.
        QTest::newRow("plain program") << "vtex\t-x" << int(Kind::Program) << false << "vtex" << "\t-x";
        // cmd skips blanks, commas, semicolons and equals signs before a command, and an "@"
        // behind them still silences it.
        QTest::newRow("after delimiters and @") << ",;= @\"p q\" x" << int(Kind::Program) << true << "p q" << " x";
        QTest::newRow("no blank after quote") << "\"vtex\"x" << int(Kind::Unsupported) << false << "" << "";
        QTest::newRow("unclosed program quote") << "\"vtex -x" << int(Kind::Unsupported) << false << "" << "";
        QTest::newRow("empty program") << "\"\" x" << int(Kind::Unsupported) << false << "" << "";
        // cmd ends an unquoted program name at a slash and would look for "bin", so the form is
        // refused.
        QTest::newRow("slash in plain program") << "bin/vtex x" << int(Kind::Unsupported) << false << "" << "";
        QTest::newRow("block") << "(vtex)" << int(Kind::Unsupported) << false << "" << "";
        QTest::newRow("built-in command") << "del *.tga" << int(Kind::Unsupported) << false << "" << "";
        QTest::newRow("built-in any case") << "@REM note" << int(Kind::Unsupported) << true << "" << "";
        QTest::newRow("blank") << "" << int(Kind::Blank) << false << "" << "";
        QTest::newRow("only @ and blanks") << " @ \t" << int(Kind::Blank) << true << "" << "";
        // clang-format on
    }

    void commands()
    {
        QFETCH(QString, line);
        QFETCH(int, kind);
        QFETCH(bool, silenced);
        QFETCH(QString, value);
        QFETCH(QString, tail);
        const BatchCommand command = ParseBatchCommand(line);
        QCOMPARE(int(command.kind), kind);
        QCOMPARE(command.silenced, silenced);
        // A problem is given exactly when the kind is Unsupported, so a caller can rely on either.
        QCOMPARE(command.problem.isEmpty(), kind != int(BatchCommand::Kind::Unsupported));
        if (command.kind == BatchCommand::Kind::ChangeFolder)
            QCOMPARE(command.folder, value);
        if (command.kind == BatchCommand::Kind::Program) {
            QCOMPARE(command.program, value);
            QCOMPARE(command.argumentTail, tail);
            // programStart and programEnd are places in the parsed line that enclose the program.
            // They may take in its quotes, so these are removed before the comparison.
            QCOMPARE(line.sliced(command.programStart, command.programEnd - command.programStart).remove(u'"'), value);
        }
    }

    void windowsArguments_data()
    {
        QTest::addColumn<QString>("tail");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("nothing") << "" << QStringList{};
        QTest::newRow("blanks only") << " \t " << QStringList{};
        QTest::newRow("blank and tab separate") << " a \tb  c" << QStringList{"a", "b", "c"};
        QTest::newRow("quotes group") << "\"a b c\" d e" << QStringList{"a b c", "d", "e"};
        // In "ab\"c" one backslash makes the quote literal; in "\\" two give one and the quote
        // closes.
        QTest::newRow("escaped quote, lone backslash") << "\"ab\\\"c\" \"\\\\\" d" << QStringList{"ab\"c", "\\", "d"};
        QTest::newRow("backslashes literal") << "a\\\\\\b d\"e f\"g h" << QStringList{"a\\\\\\b", "de fg", "h"};
        // Three backslashes give one and a literal quote, so no quoting begins and the blanks
        // after it separate.
        QTest::newRow("odd backslashes before quote") << "a\\\\\\\"b c d" << QStringList{"a\\\"b", "c", "d"};
        QTest::newRow("even backslashes before quote") << "a\\\\\\\\\"b c\" d e" << QStringList{"a\\\\b c", "d", "e"};
        // The doubled quote inside quotes gives one and leaves quoting on; nothing closes it, so
        // the blanks up to the end belong to the argument.
        QTest::newRow("doubled quote inside quotes") << "a\"b\"\" c d" << QStringList{"ab\" c d"};
        QTest::newRow("doubled quote keeps quoting") << "\"a\"\"b c\" d" << QStringList{"a\"b c", "d"};
        // Outside quotes the pair opens and closes, which gives an empty argument instead of none.
        QTest::newRow("empty argument") << "a \"\" b" << QStringList{"a", "", "b"};
        QTest::newRow("trailing backslash unquoted") << "a\\ b" << QStringList{"a\\", "b"};
        // Two backslashes before the closing quote stand for one; a single one would make the
        // quote literal and leave the quoting open.
        QTest::newRow("trailing backslash quoted") << "\"a b\\\\\"" << QStringList{"a b\\"};
        QTest::newRow("two trailing backslashes quoted") << "\"a b\\\\\\\\\"" << QStringList{"a b\\\\"};
        // The end of the text ends the argument, even with a quote still open.
        QTest::newRow("unclosed quote") << "x \"a b" << QStringList{"x", "a b"};
        QTest::newRow("quote in the middle") << "a\"b c\"d" << QStringList{"ab cd"};
        QTest::newRow("non-ASCII") << "\"ü 材质\" ß" << QStringList{"ü 材质", "ß"};
    }

    void windowsArguments()
    {
        QFETCH(QString, tail);
        QFETCH(QStringList, expected);
        QCOMPARE(SplitWindowsArguments(tail), expected);
    }
};

QTEST_GUILESS_MAIN(BatchSyntaxTest)
#include "tst_batchsyntax.moc"
