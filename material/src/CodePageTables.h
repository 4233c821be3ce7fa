#pragma once

#include <optional>
#include <string>
#include <string_view>

// The platform's own tables for the Windows code pages, without Qt, so that
// the Windows side can be built and checked on its own. Code pages go by
// their Windows numbers; 65001 is UTF-8.

// `text` in `codePage`, or nothing when a character of it has no exact form
// there (no look-alike is ever put in its place, a lone surrogate has none) or
// the code page is not known here. Windows uses its own conversion; elsewhere
// the C library's converter, which knows the same code pages as "CPnnn".
std::optional<std::string> EncodeUtf16InCodePage(std::u16string_view text, unsigned codePage);
