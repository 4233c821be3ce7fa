/*
 * Fills a buffer from a given file offset, with pread on the file's descriptor where there is one,
 * else with a seek and read under a lock.
 */
#include "preview/RangeReader.h"

#ifdef Q_OS_UNIX
#include <cerrno>
#include <unistd.h>
#endif

RangeReader::RangeReader(QFile& file) : file_(file)
{
#ifdef Q_OS_UNIX
    descriptor_ = file.handle();
#endif
}

bool RangeReader::Read(std::uint64_t offset, std::span<std::uint8_t> into)
{
#ifdef Q_OS_UNIX
    if (descriptor_ >= 0) {
        while (!into.empty()) {
            const ssize_t got = ::pread(descriptor_, into.data(), into.size(), off_t(offset));
            if (got < 0 && errno == EINTR)
                continue;
            // Zero means the end of the file: a range that reaches past it fails, though the
            // buffer already holds the part before it.
            if (got <= 0)
                return false;
            offset += std::uint64_t(got);
            into = into.subspan(std::size_t(got));
        }
        return true;
    }
#endif
    const std::lock_guard lock(mutex_);
    return file_.seek(qint64(offset)) &&
           file_.read(reinterpret_cast<char*>(into.data()), qint64(into.size())) == qint64(into.size());
}
