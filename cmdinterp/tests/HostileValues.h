/*
 * Holds a table of values, each paired with the text that stands for it on a batch line.
 * BatchLaunchTest puts the written text on its program line and expects the value back as one
 * whole argument, so a row passes only if reading undoes exactly what the writing did. No value
 * holds a double quote or a line break.
 */
#pragma once

#include <QList>
#include <QString>

// Values a user may type, each with the form the batch writer gives it on a
// program line: "%" doubled, quoted when it holds a blank or one of
// & | < > ^ ( ), trailing backslashes doubled inside the quotes.
struct HostileValue {
    // Names the data row in the test's output, so it must tell the rows apart.
    const char* name;
    QString value;
    QString written;
};

inline QList<HostileValue> HostileValues()
{
    return {
        {"ampersand", "rock & roll", "\"rock & roll\""},
        {"command after ampersand", "& touch pwned", "\"& touch pwned\""},
        {"pipe", "a|touch pwned", "\"a|touch pwned\""},
        {"input", "<in", "\"<in\""},
        {"output", "out>pwned", "\"out>pwned\""},
        {"caret", "a^b", "\"a^b\""},
        {"lone caret", "^", "\"^\""},
        {"parentheses", "(x)", "\"(x)\""},
        {"shell substitution", "$(touch pwned)", "\"$(touch pwned)\""},
        {"backquotes", "`touch${IFS}pwned`", "`touch${IFS}pwned`"},
        {"semicolon", ";touch${IFS}pwned", ";touch${IFS}pwned"},
        {"percent", "100%", "100%%"},
        {"percent key", "%keywords", "%%keywords"},
        {"variable lookalike", "%sourcesdk%", "%%sourcesdk%%"},
        {"percent and blank", "50% (half)", "\"50%% (half)\""},
        {"double percent", "%%", "%%%%"},
        {"exclamation marks", "!x!", "!x!"},
        {"comma semicolon equals", "a;b,c=d", "a;b,c=d"},
        {"apostrophe", "it's", "it's"},
        {"dollar", "$HOME", "$HOME"},
        {"glob", "*?[a]", "*?[a]"},
        {"tilde and hash", "~/#x", "~/#x"},
        {"trailing backslash", "a\\", "a\\"},
        {"trailing backslash with blank", "a b\\", "\"a b\\\\\""},
        {"two trailing backslashes with blank", "C:\\a b\\\\", "\"C:\\a b\\\\\\\\\""},
        {"inner backslashes", "C:\\my mats\\x", "\"C:\\my mats\\x\""},
        {"UNC", "\\\\server\\share", "\\\\server\\share"},
        {"tint", "[ .5 .5 .75]", "\"[ .5 .5 .75]\""},
        {"tab", "a\tb", "\"a\tb\""},
        {"non-ASCII", QString::fromUtf8("ünïcødé 材质"), QString::fromUtf8("\"ünïcødé 材质\"")},
        {"non-ASCII word", QString::fromUtf8("Ziegelstein_ß"), QString::fromUtf8("Ziegelstein_ß")},
        {"leading dash", "-nopause", "-nopause"},
        {"leading dash with blank", "-x y", "\"-x y\""},
    };
}
