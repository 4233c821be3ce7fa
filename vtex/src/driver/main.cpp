// vtex: compiles a texture image into a .vtf file and, on request, a .vmt
// material that names it. See UsageText for the command line.
#include "driver/CommandLine.h"
#include "driver/CompileRun.h"
#include "output/AtomicFile.h"
#include "platform/ProgramArguments.h"

#include <iostream>
#include <string>
#include <vector>

namespace {

// Ends as a console program run by double-click would: the window stays until
// the user has read it.
void WaitForEnter()
{
    std::cout << "Press Enter to continue..." << std::endl;
    std::string line;
    std::getline(std::cin, line);
}

}  // namespace

int main(int argc, char** argv)
{
    vtex::InstallInterruptCleanup();
    const vtex::CommandLineResult parsed = vtex::ParseCommandLine(platform::ProgramArguments(argc, argv));
    const vtex::CommandLine& command = parsed.command;

    const int status = vtex::RunParsedCommandLine(parsed, std::cout, std::cerr);
    // The version is asked for by scripts and installers: no one to press Enter.
    if (!command.noPause && !command.version)
        WaitForEnter();
    return status;
}
