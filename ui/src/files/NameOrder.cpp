#include "files/NameOrder.h"

#include <QChar>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <utility>

// A material folder may hold hundreds of thousands of names that share long
// prefixes ("texture_000123.tga"). The names are sorted by their keys eight
// units at a time, most significant first: each round packs the next eight
// upper-case units of every name into its entry, sorts the entries by them
// (a radix sort over the bytes that differ, for many names), and goes on only
// inside runs that still tie. A shared prefix thus costs one pass, not a
// comparison over and over, and the first rounds read the names in the order
// they lie in memory.

namespace {

// Eight key units from the current depth, the first on top of `high`.
struct Chunk {
    quint64 high = 0;
    quint64 low = 0;
    friend bool operator==(const Chunk&, const Chunk&) = default;
    friend auto operator<=>(const Chunk&, const Chunk&) = default;
};

struct Entry {
    Chunk chunk;
    quint32 start = 0;  // where the name begins
    quint32 index = 0;  // which name it is
};

constexpr qsizetype kUnitsPerChunk = 8;
constexpr quint64 kLanes = 0x0001000100010001;  // one in each 16-bit lane

char16_t UpperUnit(char16_t unit)
{
    if (unit < 0x80)
        return unit >= u'a' && unit <= u'z' ? char16_t(unit - 0x20) : unit;
    if (unit >= 0xD800 && unit <= 0xDFFF)  // half of a pair: kept as it is
        return unit;
    const char32_t upper = QChar::toUpper(char32_t(unit));
    return upper <= 0xFFFF ? char16_t(upper) : unit;
}

// Four units as they lie in memory, upper-cased, the first on top; false
// when one of them is not ASCII or ends the name.
bool PackAsciiQuad(const char16_t* units, quint64& packed)
{
    quint64 x;
    std::memcpy(&x, units, sizeof x);
    if ((x & (kLanes * 0xFF80)) != 0 || ((x - kLanes) & ~x & (kLanes * 0x8000)) != 0)
        return false;
    // Bit 7 of a lane is set from 'a' on, and from past 'z' on.
    const quint64 fromA = x + kLanes * (0x80 - u'a');
    const quint64 pastZ = x + kLanes * (0x80 - u'z' - 1);
    x -= ((fromA & ~pastZ) & (kLanes * 0x80)) >> 2;  // 0x80 >> 2 is the case bit 0x20
    x = (x >> 32) | (x << 32);
    packed = ((x & 0xFFFF0000FFFF0000) >> 16) | ((x & 0x0000FFFF0000FFFF) << 16);
    return true;
}

// The eight units from `key` on. A name that ends inside them is padded with
// zeros, so it sorts before every name it is the start of.
Chunk ChunkAt(const char16_t* key)
{
    Chunk chunk;
    if constexpr (std::endian::native == std::endian::little) {
        if (PackAsciiQuad(key, chunk.high) && PackAsciiQuad(key + 4, chunk.low))
            return chunk;
    }
    chunk = {};
    bool ended = false;
    for (qsizetype i = 0; i < kUnitsPerChunk; ++i) {
        ended = ended || key[i] == 0;
        quint64& half = i < 4 ? chunk.high : chunk.low;
        half = (half << 16) | (ended ? 0u : UpperUnit(key[i]));
    }
    return chunk;
}

// A chunk that ends in padding ends its key.
bool Ends(const Chunk& chunk)
{
    return (chunk.low & 0xFFFF) == 0;
}

// The byte `byte` of a chunk, counted from the least significant.
unsigned ByteOf(const Chunk& chunk, int byte)
{
    return unsigned(byte < 8 ? chunk.low >> (8 * byte) : chunk.high >> (8 * (byte - 8))) & 0xFF;
}

class Sorter {
public:
    explicit Sorter(const char16_t* units) : units_(units) {}

    // Sorts entries whose keys agree on their first `depth` units.
    void Sort(Entry* first, Entry* last, qsizetype depth)
    {
        constexpr qsizetype kSmall = 16;
        while (last - first >= 2) {
            if (last - first <= kSmall) {
                std::sort(first, last, [this, depth](const Entry& a, const Entry& b) { return Less(a, b, depth); });
                return;
            }
            // The bits set in some chunk but not in all are the ones that differ.
            Chunk any, all{~quint64(0), ~quint64(0)};
            for (Entry* at = first; at != last; ++at) {
                Prefetch(at, last, depth);
                at->chunk = ChunkAt(units_ + at->start + depth);
                any.high |= at->chunk.high;
                any.low |= at->chunk.low;
                all.high &= at->chunk.high;
                all.low &= at->chunk.low;
            }
            if (any != all) {
                SortByChunk(first, last, {any.high ^ all.high, any.low ^ all.low});
                // Every run of one chunk but the last is sorted by recursion;
                // the last by this loop.
                Entry* run = first;
                for (Entry* at = first + 1; at != last; ++at) {
                    if (at->chunk != run->chunk) {
                        SortRun(run, at, depth);
                        run = at;
                    }
                }
                first = run;
            }
            if (Ends(first->chunk)) {
                SortTied(first, last);
                return;
            }
            depth += kUnitsPerChunk;
        }
    }

private:
    // Once the entries are sorted the names they point at lie all over
    // memory; asking for them a few entries ahead hides most of the waiting.
    void Prefetch(const Entry* at, const Entry* last, qsizetype depth) const
    {
#if defined(__GNUC__) || defined(__clang__)
        constexpr qsizetype kAhead = 8;
        if (last - at > kAhead)
            __builtin_prefetch(units_ + at[kAhead].start + depth);
#else
        Q_UNUSED(at);
        Q_UNUSED(last);
        Q_UNUSED(depth);
#endif
    }

    void SortRun(Entry* first, Entry* last, qsizetype depth)
    {
        if (last - first < 2)
            return;
        if (Ends(first->chunk))
            SortTied(first, last);
        else
            Sort(first, last, depth + kUnitsPerChunk);
    }

    // Least significant byte first, over the bytes that differ somewhere.
    void SortByChunk(Entry* first, Entry* last, const Chunk& differing)
    {
        const size_t count = size_t(last - first);
        if (count < 256) {
            std::sort(first, last, [](const Entry& a, const Entry& b) { return a.chunk < b.chunk; });
            return;
        }
        int bytes[16];
        int byteCount = 0;
        for (int byte = 0; byte < 16; ++byte)
            if (ByteOf(differing, byte) != 0)
                bytes[byteCount++] = byte;
        histograms_.assign(size_t(byteCount), std::array<size_t, 256>{});
        auto& histograms = histograms_;
        for (const Entry* at = first; at != last; ++at)
            for (int i = 0; i < byteCount; ++i)
                ++histograms[size_t(i)][ByteOf(at->chunk, bytes[i])];
        scratch_.resize(std::max(scratch_.size(), count));
        Entry* from = first;
        Entry* to = scratch_.data();
        for (int i = 0; i < byteCount; ++i) {
            std::array<size_t, 256>& buckets = histograms[size_t(i)];
            size_t offset = 0;
            for (size_t& bucket : buckets)
                offset += std::exchange(bucket, offset);
            for (const Entry* at = from; at != from + count; ++at)
                to[buckets[ByteOf(at->chunk, bytes[i])]++] = *at;
            std::swap(from, to);
        }
        if (from != first)
            std::copy(from, from + count, first);
    }

    // Equal keys: names that differ at most in case, ordered by their own units.
    void SortTied(Entry* first, Entry* last)
    {
        std::sort(first, last, [this](const Entry& a, const Entry& b) { return OwnLess(a, b); });
    }

    bool OwnLess(const Entry& a, const Entry& b) const
    {
        const char16_t* x = units_ + a.start;
        const char16_t* y = units_ + b.start;
        while (*x != 0 && *x == *y)
            ++x, ++y;
        return *x < *y;
    }

    // Past the shared `depth` units: by key, then by the names' own units.
    bool Less(const Entry& a, const Entry& b, qsizetype depth) const
    {
        const char16_t* x = units_ + a.start + depth;
        const char16_t* y = units_ + b.start + depth;
        for (;; ++x, ++y) {
            const char16_t p = UpperUnit(*x), q = UpperUnit(*y);
            if (p != q)
                return p < q;
            if (p == 0)
                return OwnLess(a, b);
        }
    }

    const char16_t* units_;
    std::vector<Entry> scratch_;
    std::vector<std::array<size_t, 256>> histograms_;
};

}  // namespace

std::vector<quint32> OrderIgnoringCase(const char16_t* units, std::span<const quint32> starts)
{
    std::vector<Entry> entries(starts.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        entries[i].start = starts[i];
        entries[i].index = quint32(i);
    }
    Sorter(units).Sort(entries.data(), entries.data() + entries.size(), 0);
    std::vector<quint32> order(entries.size());
    for (size_t i = 0; i < entries.size(); ++i)
        order[i] = entries[i].index;
    return order;
}
