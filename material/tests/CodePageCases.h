#pragma once

#include <string_view>

// Text in a Windows code page, and the exact bytes it must give there. Kept
// free of Qt: the same cases run against Windows' own tables under Wine.
struct CodePageCase {
    const char* name;
    unsigned codePage;
    std::u16string_view text;
    std::string_view expected;  // the bytes, when `fits`
    bool fits;
};

inline constexpr CodePageCase kCodePageCases[] = {
    {"ASCII", 437, u"cd /d C:\\a & b", "cd /d C:\\a & b", true},
    {"empty", 850, u"", "", true},
    {"437 accents", 437, u"mur_été", "mur_\x82t\x82", true},
    {"437 sharp s and omega", 437, u"ßΩ", "\xE1\xEA", true},
    {"437 no-break space", 437, u"\u00A0", "\xFF", true},
    // A variant of the code page that swaps DEL with graphics would garble it.
    {"437 DEL", 437, u"\x7F", "\x7F", true},
    {"437 no O slash", 437, u"Ø", "", false},
    {"437 no euro", 437, u"€", "", false},
    {"437 no CJK", 437, u"ü 材质", "", false},
    {"850 accents", 850, u"été Ø", "\x82t\x82 \x9D", true},
    {"850 no omega", 850, u"Ω", "", false},
    {"850 no double acute", 850, u"ő", "", false},
    {"1252 accents and euro", 1252, u"été €", "\xE9t\xE9 \x80", true},
    // Best-fit mapping would turn these into look-alikes ("A", "TM").
    {"1252 no best fit", 1252, u"Ā", "", false},
    {"437 no best fit", 437, u"™", "", false},
    {"932 Japanese", 932, u"日本", "\x93\xFA\x96\x7B", true},
    {"UTF-8", 65001, u"é材😀", "\xC3\xA9\xE6\x9D\x90\xF0\x9F\x98\x80", true},
    {"UTF-8 lone surrogate", 65001, u"a\xD800", "", false},
    {"437 lone surrogate", 437, u"\xDC00", "", false},
    {"unknown code page", 12345, u"abc", "", false},
};
