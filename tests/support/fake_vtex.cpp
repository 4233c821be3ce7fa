// A stand-in for the texture compiler that tests put where the real one would
// be found. It records what it was given, so a test can check that every value
// arrived as exactly one argument, in the expected folder, with the compile
// options file in place. The record goes to the file that MATWRIGHT_FAKE_VTEX_LOG
// names (appended, so several runs can be told apart), one field per line:
//   run            start of one run
//   cwd <hex>      working folder
//   arg <hex>      one argument, in order
//   options <hex>  content of the options file beside the texture, or
//   nooptions      when there is none
// <hex> is the UTF-8 text in hexadecimal, so that any character survives.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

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

}  // namespace

int main(int argc, char** argv)
{
    const char* logPath = std::getenv("MATWRIGHT_FAKE_VTEX_LOG");
    bool pause = true;
    std::string texture;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "-nopause")
            pause = false;
    }
    if (argc > 1)
        texture = argv[argc - 1];

    if (logPath) {
        std::ofstream log(logPath, std::ios::binary | std::ios::app);
        log << "run\n";
        log << "cwd " << Hex(std::filesystem::current_path().string()) << "\n";
        for (int i = 1; i < argc; ++i)
            log << "arg " << Hex(argv[i]) << "\n";
        std::ifstream options(OptionsFileFor(texture), std::ios::binary);
        if (!texture.empty() && options) {
            const std::string content((std::istreambuf_iterator<char>(options)), std::istreambuf_iterator<char>());
            log << "options " << Hex(content) << "\n";
        } else {
            log << "nooptions\n";
        }
    }

    std::cout << "fake vtex: " << (argc - 1) << " arguments, texture " << texture << std::endl;
    if (pause) {
        std::cout << "Hit a key to continue" << std::endl;
        std::string line;
        std::getline(std::cin, line);
    }
    return 0;
}
