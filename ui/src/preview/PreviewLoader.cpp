/*
 * Turns each request into a job on the thread pool and each job that still counts into a signal. A
 * request goes through Start, which first retires the slot's earlier job, then notes the slot's
 * generation and hands the new job the slot's stop flag. When the watcher reports the end, the
 * noted generation is compared with the slot's current one, and a stale result is dropped. Slots
 * are touched on the loader's own thread; a job uses nothing of them but its flag.
 */
#include "preview/PreviewLoader.h"

#include "preview/PreviewPaths.h"

#include <QFutureWatcher>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

PreviewLoader::PreviewLoader(QObject* parent) : QObject(parent) {}

PreviewLoader::~PreviewLoader()
{
    for (Slot* slot : {&source_, &compiled_, &decode_})
        CancelSlot(*slot);
}

void PreviewLoader::CancelSlot(Slot& slot)
{
    // The old job keeps its old flag, which has to stay true until the job looks at it. So the
    // slot gets a new flag instead of having this one reset.
    slot.cancelled->store(true);
    slot.cancelled = std::make_shared<std::atomic<bool>>(false);
    ++slot.generation;
}

template <class Result>
void PreviewLoader::Start(Slot& slot, std::function<Result(const std::atomic<bool>&)> work,
                          void (PreviewLoader::*done)(const Result&))
{
    CancelSlot(slot);
    const int generation = slot.generation;
    auto* watcher = new QFutureWatcher<Result>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generation, &slot, done] {
        watcher->deleteLater();
        // The flag alone is not enough, as a job may have finished before it was cancelled. If
        // request 1 noted generation 1 and request 2 has raised the slot to 2, the first result
        // finds 1 against 2 and is not emitted.
        if (generation == slot.generation)
            emit(this->*done)(watcher->result());
    });
    // The job holds its own share of the flag: the loader may be gone when it checks.
    watcher->setFuture(
        QtConcurrent::run(QThreadPool::globalInstance(),
                          [work = std::move(work), cancelled = slot.cancelled] { return work(*cancelled); }));
}

void PreviewLoader::LoadSource(const QString& path, int index, double exposure)
{
    Start<SourceResult>(
        source_,
        [path, index, exposure](const std::atomic<bool>& cancelled) {
            return ::LoadSource(path, index, exposure, cancelled);
        },
        &PreviewLoader::sourceLoaded);
}

void PreviewLoader::LoadCompiled(const QString& sourceImage, const QString& textureFile)
{
    // Where the compiler puts a texture takes a look at the folders: not on the GUI thread.
    Start<CompiledResult>(
        compiled_,
        [sourceImage, textureFile](const std::atomic<bool>&) {
            return ::LoadCompiled(textureFile.isEmpty() ? CompiledTextureCandidates(sourceImage)
                                                        : QStringList{textureFile});
        },
        &PreviewLoader::compiledLoaded);
}

void PreviewLoader::Decode(const CompiledResult& compiled, ImageChoice image, double exposure)
{
    Start<DecodedResult>(
        decode_,
        [compiled, image, exposure](const std::atomic<bool>& cancelled) {
            return DecodeTextureImage(compiled, image, exposure, cancelled);
        },
        &PreviewLoader::imageDecoded);
}

void PreviewLoader::Cancel(Job job)
{
    CancelSlot(job == Job::Source ? source_ : job == Job::Compiled ? compiled_ : decode_);
}
