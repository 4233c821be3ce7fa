#include "driver/CompileRun.h"

#include "base/PathText.h"
#include "base/ThreadPool.h"
#include "driver/BatchRun.h"
#include "driver/TextureJob.h"
#include "driver/TextureSource.h"
#include "platform/ElapsedText.h"
#include "vtex/OutputPlacement.h"

#include <chrono>

namespace vtex {
namespace {

void ReportFailure(std::ostream& err, const FailureText& failure)
{
    err << "vtex: error: ";
    if (!failure.file.empty())
        err << PathToUtf8(failure.file) << ": ";
    err << failure.message << std::endl;
}

void CompileSingle(const CommandLine& command, std::ostream& out, std::ostream& err)
{
    const auto started = std::chrono::steady_clock::now();
    const std::filesystem::path texture = PathFromUtf8(command.textures.front());
    out << "vtex: compiling " << PathToUtf8(texture) << std::endl;

    // Where everything goes is known first; the output folder is checked or
    // created once the image has proved usable (a broken image leaves no new
    // folders behind) and before the slow part.
    const OutputPlace place = PlaceOutputs(texture);
    CheckMaterialName(place, command, texture);
    const TextureSource source = ResolveTexture(texture);
    PrintWarnings(source, err);
    CheckStrict(source, command);

    ThreadPool pool;
    CompileTextureFiles(source, place, command, pool, out);

    out << "  done in " << platform::SecondsSince(started) << std::endl;
}

}  // namespace

int RunCompile(const CommandLine& command, std::ostream& out, std::ostream& err)
{
    if (command.IsBatch())
        return RunBatch(command, out, err);
    try {
        CompileSingle(command, out, err);
        return 0;
    } catch (const UnfitMaterialName& e) {
        ReportFailure(err, {e.File(), e.what()});
        return 2;
    } catch (...) {
        ReportFailure(err, DescribeFailure(std::current_exception(), PathFromUtf8(command.textures.front())));
    }
    return 1;
}

}  // namespace vtex
