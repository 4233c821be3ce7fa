#pragma once

#include <QStringList>

// Values a user may type into the window that cmd.exe, a POSIX shell or the
// argument rules would read as more than text. A compile must hand each one
// to the compiler exactly as typed.
inline QStringList CompileHostileValues()
{
    const char* values[] = {
        "two words",
        "rock & roll",
        "a|b",
        "<in",
        ">out",
        "x^y",
        "(paren)",
        "100%",
        "%PATH%",
        "%sourcesdk%",
        "!bang!",
        "semi;colon",
        "com,ma",
        "eq=ual",
        "it's",
        "$HOME",
        "`touch pwned`",
        "$(touch pwned)",
        "trailing\\",
        "ends with space \\\\",
        "& touch pwned",
        "| touch pwned",
        "; touch pwned",
        "^&^|",
        "%%",
        "-leading",
        "-help",
        "-nopause",
        "tab\there",
        "\xc3\xa9t\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac",
    };
    QStringList list;
    for (const char* value : values)
        list.append(QString::fromUtf8(value));
    return list;
}
