// Runs the code page cases through this platform's own tables and says which
// do not give the exact bytes (or the refusal) they must.
#include "CodePageCases.h"
#include "CodePageTables.h"

#include <cstdio>
#include <string>

namespace {

std::string Shown(const std::optional<std::string>& bytes)
{
    if (!bytes)
        return "<refused>";
    std::string hex;
    for (const unsigned char c : *bytes) {
        char digits[4];
        std::snprintf(digits, sizeof digits, "%02X ", c);
        hex += digits;
    }
    return hex.empty() ? "<empty>" : hex;
}

}  // namespace

int main()
{
    int passed = 0;
    int failed = 0;
    for (const CodePageCase& c : kCodePageCases) {
        const std::optional<std::string> expected = c.fits ? std::optional<std::string>(c.expected) : std::nullopt;
        const std::optional<std::string> actual = EncodeUtf16InCodePage(c.text, c.codePage);
        if (actual == expected) {
            ++passed;
            continue;
        }
        ++failed;
        std::printf("FAIL %s (code page %u): got %s, expected %s\n", c.name, c.codePage, Shown(actual).c_str(),
                    Shown(expected).c_str());
    }
    std::printf("code pages: %d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}
