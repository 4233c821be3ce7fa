/*
 * Encodes UTF-16 into a code page strictly, with one body for Windows and one built on iconv. Both
 * return nothing unless the whole text converts, so a caller never receives partial bytes.
 */
#include "CodePageTables.h"

#ifdef _WIN32
#include "platform/WindowsApi.h"
#else
#include <bit>
#include <iconv.h>
#endif

namespace {

constexpr unsigned kUtf8 = 65001;

}  // namespace

#ifdef _WIN32

std::optional<std::string> EncodeUtf16InCodePage(std::u16string_view text, unsigned codePage)
{
    // WideCharToMultiByte fails on a length of 0, so empty text is answered here, whatever the
    // code page number.
    if (text.empty())
        return std::string();
    const auto* wide = reinterpret_cast<const wchar_t*>(text.data());
    const int length = int(text.size());
    // UTF-8 takes neither flag below; it reports a lone surrogate instead.
    // Elsewhere, without best-fit mapping, a missing character becomes the
    // default character, which the flag reports.
    const bool utf8 = codePage == kUtf8;
    const DWORD flags = utf8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
    BOOL usedDefault = FALSE;
    BOOL* reportDefault = utf8 ? nullptr : &usedDefault;
    // With no output buffer, this call only measures the bytes needed.
    const int size = WideCharToMultiByte(codePage, flags, wide, length, nullptr, 0, nullptr, reportDefault);
    // A size of 0 covers an unknown code page and, in UTF-8, a lone surrogate; usedDefault covers
    // a character missing from another code page.
    if (size <= 0 || usedDefault)
        return std::nullopt;
    std::string bytes(std::size_t(size), '\0');
    if (WideCharToMultiByte(codePage, flags, wide, length, bytes.data(), size, nullptr, reportDefault) != size ||
        usedDefault)
        return std::nullopt;
    return bytes;
}

#else

std::optional<std::string> EncodeUtf16InCodePage(std::u16string_view text, unsigned codePage)
{
    if (text.empty())
        return std::string();
    const std::string name = codePage == kUtf8 ? "UTF-8" : "CP" + std::to_string(codePage);
    // The byte order is spelled out to match the units in memory; plain "UTF-16" would leave it to
    // a byte-order mark.
    const iconv_t converter =
        iconv_open(name.c_str(), std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE");
    if (converter == iconv_t(-1))
        return std::nullopt;
    // No code page needs more than four bytes for one UTF-16 unit.
    std::string bytes(text.size() * 4, '\0');
    char* in = const_cast<char*>(reinterpret_cast<const char*>(text.data()));
    std::size_t inLeft = text.size() * sizeof(char16_t);
    char* out = bytes.data();
    std::size_t outLeft = bytes.size();
    // The second call, without input, makes iconv write any closing sequence that a stateful
    // encoding needs.
    const bool converted = iconv(converter, &in, &inLeft, &out, &outLeft) != std::size_t(-1) &&
                           iconv(converter, nullptr, nullptr, &out, &outLeft) != std::size_t(-1);
    iconv_close(converter);
    if (!converted || inLeft != 0)
        return std::nullopt;
    // Cuts off the unused tail: "été" in 850 reserves 12 bytes, uses 3 and leaves 9, so 3 remain.
    bytes.resize(bytes.size() - outLeft);
    return bytes;
}

#endif
