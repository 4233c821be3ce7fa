#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Text in a Windows code page, as cmd.exe reads a batch file in the console's
// code page rather than in UTF-8. Code pages go by their Windows numbers.
constexpr unsigned kUtf8CodePage = 65001;

// `text` encoded in `codePage`, or nothing when a character of it has no exact
// form there (no look-alike is ever put in its place) or the code page is not
// known here.
std::optional<QByteArray> EncodeInCodePage(const QString& text, unsigned codePage);

// The first character (a whole code point) of `text` that `codePage` cannot
// carry, or nothing when it carries them all.
std::optional<QString> FirstCharacterOutside(const QString& text, unsigned codePage);
