#pragma once

#include "vtex/SourceImage.h"

#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

namespace vtex {

// The rows of an image that a thread of its own decodes, top to bottom,
// while others use the rows it has finished. The decoding thread is joined
// (and asked to stop early) when this is destroyed, so it must be destroyed
// before the rows' memory.
class IncomingRows {
public:
    // Runs decode(publish) on a new thread: decode calls publish(rows,
    // anyAlpha) as rows [0, rows) are done, anyAlpha telling whether one of
    // them holds an alpha below 255; publish returns false once the rows are
    // no longer wanted, and decode should then return. decode returns the
    // image's alpha kind; what it throws is rethrown to the threads that wait.
    using Publish = std::function<bool(int rows, bool anyAlpha)>;
    // mayHaveAlpha: false when the file holds no alpha at all.
    IncomingRows(bool mayHaveAlpha, std::function<AlphaKind(const Publish&)> decode);
    ~IncomingRows();
    IncomingRows(const IncomingRows&) = delete;
    IncomingRows& operator=(const IncomingRows&) = delete;

    bool MayHaveAlpha() const { return mayHaveAlpha_; }

    // Waits until rows [0, rows) are done; rethrows the decoder's failure.
    void WaitFor(int rows);
    // The rows done so far, without waiting.
    int Ready();
    // Whether a row done so far holds an alpha below 255: the image is then
    // not opaque, whatever its later rows hold.
    bool AlphaSeen();
    // Asks the decoder to stop and waits until it has; after this no row is
    // written any more. (The destructor does the same.)
    void Abandon();
    // Waits until the decoder has returned, and gives the alpha kind it
    // found; rethrows its failure.
    AlphaKind Finish();

private:
    bool mayHaveAlpha_;
    std::mutex mutex_;
    std::condition_variable changed_;
    int ready_ = 0;
    bool ended_ = false, unwanted_ = false, alphaSeen_ = false;
    AlphaKind alpha_ = AlphaKind::Opaque;
    std::exception_ptr failure_;
    std::thread worker_;
};

}  // namespace vtex
