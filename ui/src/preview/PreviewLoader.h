#pragma once

#include "preview/PreviewJobs.h"

#include <QObject>

#include <atomic>
#include <functional>
#include <memory>

// Runs the preview's jobs on the thread pool, one of each kind at a time that
// counts: a new request cancels the one before, whose result is dropped.
// Results arrive as signals on the GUI thread; none arrives once the loader
// is gone, and work still running stops at its next check.
class PreviewLoader : public QObject {
    Q_OBJECT
public:
    explicit PreviewLoader(QObject* parent = nullptr);
    ~PreviewLoader() override;

    void LoadSource(const QString& path, int index, double exposure);
    // The texture file given, or else the compiled texture of the source image.
    void LoadCompiled(const QString& sourceImage, const QString& textureFile);
    void Decode(const CompiledResult& compiled, ImageChoice image, double exposure);
    enum class Job { Source, Compiled, Decode };
    void Cancel(Job job);

signals:
    void sourceLoaded(const SourceResult& result);
    void compiledLoaded(const CompiledResult& result);
    void imageDecoded(const DecodedResult& result);

private:
    struct Slot {
        std::shared_ptr<std::atomic<bool>> cancelled = std::make_shared<std::atomic<bool>>(false);
        int generation = 0;
    };

    template <class Result>
    void Start(Slot& slot, std::function<Result(const std::atomic<bool>&)> work,
               void (PreviewLoader::*done)(const Result&));
    static void CancelSlot(Slot& slot);

    Slot source_, compiled_, decode_;
};
