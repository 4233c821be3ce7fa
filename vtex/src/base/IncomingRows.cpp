/*
 * Decodes an image on one worker thread while other threads use the rows it has finished. The
 * decoder's callback updates the shared state under a mutex and wakes the waiters, and its end,
 * result or exception is recorded the same way. Stopping is cooperative: the decoder learns of it
 * from the callback's return value.
 */
#include "base/IncomingRows.h"

#include <algorithm>
#include <stdexcept>

namespace vtex {

IncomingRows::IncomingRows(bool mayHaveAlpha, std::function<AlphaKind(const Publish&)> decode)
    : mayHaveAlpha_(mayHaveAlpha)
{
    worker_ = std::thread([this, decode = std::move(decode)] {
        std::exception_ptr failure;
        AlphaKind alpha = AlphaKind::Opaque;
        try {
            alpha = decode([this](int rows, bool anyAlpha) {
                const std::lock_guard lock(mutex_);
                // The count never goes back: a report of 32 rows after one of 64 leaves it at 64.
                ready_ = std::max(ready_, rows);
                alphaSeen_ = alphaSeen_ || anyAlpha;
                changed_.notify_all();
                return !unwanted_;
            });
        } catch (...) {
            // Kept for the waiters, since an exception that left the thread's function would end
            // the program.
            failure = std::current_exception();
        }
        const std::lock_guard lock(mutex_);
        ended_ = true;
        alpha_ = alpha;
        failure_ = failure;
        changed_.notify_all();
    });
}

IncomingRows::~IncomingRows()
{
    Abandon();
}

void IncomingRows::Abandon()
{
    {
        const std::lock_guard lock(mutex_);
        unwanted_ = true;
    }
    // The lock is released by now, because the worker needs it to finish. The test lets the
    // destructor follow an earlier Abandon.
    if (worker_.joinable())
        worker_.join();
}

void IncomingRows::WaitFor(int rows)
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return ready_ >= rows || ended_; });
    // A failure is rethrown even when the rows asked for are ready.
    if (failure_)
        std::rethrow_exception(failure_);
    if (ready_ < rows)
        throw std::logic_error("the decoder ended before the rows it owes");
}

int IncomingRows::Ready()
{
    const std::lock_guard lock(mutex_);
    return ready_;
}

bool IncomingRows::AlphaSeen()
{
    const std::lock_guard lock(mutex_);
    return alphaSeen_;
}

AlphaKind IncomingRows::Finish()
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return ended_; });
    if (failure_)
        std::rethrow_exception(failure_);
    return alpha_;
}

}  // namespace vtex
