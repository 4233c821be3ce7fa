#pragma once

#include <QFile>

#include <cstdint>
#include <mutex>
#include <span>

// Reads parts of an open file from several threads at once: side by side
// where the system reads at an offset without moving the file's position
// (pread), else one after another. With one position shared, threads wait
// in line, and one held up by the scheduler holds up all the others.
class RangeReader {
public:
    explicit RangeReader(QFile& file);

    // Fills `into` from `offset` on; false when the file ends before.
    bool Read(std::uint64_t offset, std::span<std::uint8_t> into);

private:
    QFile& file_;
    int descriptor_ = -1;  // -1: through QFile, one read at a time
    std::mutex mutex_;
};
