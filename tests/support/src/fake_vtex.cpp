// A stand-in for the texture compiler that tests put where the real one would
// be found. It records what it was given, so a test can check that every value
// arrived as exactly one argument, in the expected folder, with the compile
// options file in place. The record goes to the file that MATWRIGHT_FAKE_VTEX_LOG
// names (appended, so several runs can be told apart), one field per line:
//   run            start of one run
//   pid <hex>      its process id
//   cwd <hex>      working folder
//   arg <hex>      one argument, in order
//   options <hex>  content of the options file beside the texture, or
//   nooptions      when there is none
// <hex> is the UTF-8 text in hexadecimal, so that any character survives.
//
// Like the compiler, it then writes a small .vtf (and, with -shader, a .vmt)
// where the compiler's placement rule puts them. Other variables make it
// behave otherwise:
//   MATWRIGHT_FAKE_VTEX_EXIT=N      fails: an error message, no files, status N
//   MATWRIGHT_FAKE_VTEX_HOLD=FILE   waits until FILE exists (2 minutes at most)
//                                   before it goes on: a slow compile
//   MATWRIGHT_FAKE_VTEX_WARN=LINE   prints LINE on its error output, as a
//                                   compiler prints a warning, and goes on
#include "vtex/OutputPlacement.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <thread>

#ifdef _WIN32
#include <process.h>
#define getpid _getpid
#else
#include <unistd.h>
#endif

namespace {

std::string Hex(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

std::string OptionsFileFor(const std::string& texture)
{
    const auto stem = texture.substr(0, texture.find('.'));
    return stem + ".txt";
}

std::string Variable(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

void WaitFor(const std::string& file)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (!std::filesystem::exists(file) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

bool WriteOutputs(const std::string& texture, bool material, bool makeFolders)
{
    try {
        const vtex::OutputPlace place = vtex::PlaceOutputs(texture);
        vtex::PrepareOutputFolder(place, makeFolders);
        std::ofstream(place.vtf, std::ios::binary) << "fake vtf\n";
        if (material)
            std::ofstream(place.vmt, std::ios::binary) << "\"fake\"\r\n{\r\n}\r\n";
        return true;
    } catch (const std::exception& e) {
        std::cerr << "fake vtex: error: " << e.what() << std::endl;
        return false;
    }
}

}  // namespace

int main(int argc, char** argv)
{
    const char* logPath = std::getenv("MATWRIGHT_FAKE_VTEX_LOG");
    bool pause = true;
    bool material = false;
    bool makeFolders = false;
    std::string texture;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        pause = pause && argument != "-nopause";
        material = material || argument == "-shader";
        makeFolders = makeFolders || argument == "-mkdir";
    }
    if (argc > 1)
        texture = argv[argc - 1];

    if (logPath) {
        // One write, so that a test that reads the log meanwhile sees the whole record or none of it.
        std::string record = "run\n";
        record += "pid " + Hex(std::to_string(getpid())) + "\n";
        record += "cwd " + Hex(std::filesystem::current_path().string()) + "\n";
        for (int i = 1; i < argc; ++i)
            record += "arg " + Hex(argv[i]) + "\n";
        std::ifstream options(OptionsFileFor(texture), std::ios::binary);
        if (!texture.empty() && options) {
            const std::string content((std::istreambuf_iterator<char>(options)), std::istreambuf_iterator<char>());
            record += "options " + Hex(content) + "\n";
        } else {
            record += "nooptions\n";
        }
        std::ofstream(logPath, std::ios::binary | std::ios::app).write(record.data(), std::streamsize(record.size()));
    }

    std::cout << "fake vtex: " << (argc - 1) << " arguments, texture " << texture << std::endl;
    if (const std::string warning = Variable("MATWRIGHT_FAKE_VTEX_WARN"); !warning.empty())
        std::cerr << warning << std::endl;
    if (const std::string hold = Variable("MATWRIGHT_FAKE_VTEX_HOLD"); !hold.empty())
        WaitFor(hold);
    int status = 0;
    if (const std::string exit = Variable("MATWRIGHT_FAKE_VTEX_EXIT"); !exit.empty()) {
        std::cerr << "fake vtex: error: " << texture << ": the image is 300 x 200, and its sides must be powers of two"
                  << std::endl;
        status = std::atoi(exit.c_str());
    } else if (!texture.empty()) {
        status = WriteOutputs(texture, material, makeFolders) ? 0 : 1;
    }
    if (pause) {
        std::cout << "Hit a key to continue" << std::endl;
        std::string line;
        std::getline(std::cin, line);
    }
    return status;
}
