// Fuzzes the two texts the compiler reads besides images: the compile options
// file, and the command line (the input cut into arguments at zero bytes).
#include "driver/CommandLine.h"
#include "input/CompileOptions.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const vtex::CompileOptions options = vtex::ParseCompileOptions(text);
    for (const auto& warning : options.warnings) {
        if (warning.size() > 200)
            __builtin_trap();  // warnings stay short whatever the line
    }
    (void)vtex::DescribeSettings(options.settings);

    std::vector<std::string> arguments;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= size; ++i) {
        if (i == size || data[i] == 0) {
            arguments.emplace_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    const vtex::CommandLineResult parsed = vtex::ParseCommandLine(arguments);
    if (parsed.error.empty() && !parsed.command.help && !parsed.command.version && parsed.command.textures.empty())
        __builtin_trap();  // a usable command line names a texture, or asks for the usage or the version
    return 0;
}
