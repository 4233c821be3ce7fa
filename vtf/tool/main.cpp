// vtftool: shows what a texture file (.vtf) holds and exports its images.
// See UsageText for the command line.
#include "ImageExport.h"
#include "InfoCommand.h"
#include "ToolArguments.h"
#include "ToolPlatform.h"
#include "TreeExport.h"

#include <iostream>

// Parses the command line, then hands over to one command, whose result becomes the exit code.
// Code 2 is kept here for a command line that can't be used, apart from the 1 that a tree export
// returns on failure.
int main(int argc, char** argv)
{
    // On Windows this also sets the console to UTF-8, so it comes before any output.
    const vtftool::ParsedArguments parsed = vtftool::ParseArguments(vtftool::ProgramArguments(argc, argv));
    if (!parsed.error.empty()) {
        std::cerr << "vtftool: " << parsed.error << "\n\n" << vtftool::UsageText();
        return 2;
    }
    const vtftool::Arguments& arguments = parsed.arguments;
    switch (arguments.command) {
    case vtftool::Command::Help: std::cout << vtftool::UsageText(); return 0;
    case vtftool::Command::Info: return vtftool::RunInfo(arguments.files, std::cout);
    case vtftool::Command::Export:
        return arguments.recursive ? vtftool::RunTreeExport(arguments, std::cout, std::cerr)
                                   : vtftool::RunExport(arguments, std::cout, std::cerr);
    }
    return 2;
}
