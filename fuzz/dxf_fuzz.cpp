// Feeds arbitrary bytes to the DXF rasteriser as a drawing file.
#include "FileProcessor/dxf2svg/dxf2bmg.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {
std::string folder;
std::string input;

// libFuzzer ends with exit() once its time is up: the folder goes with the process.
void removeFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // The drawing goes to a folder of its own; "saveDXF.bmp" lands in the working directory, where
    // libFuzzer also leaves its artifacts.
    char name[] = "/tmp/dxf_fuzz_XXXXXX";
    if (!mkdtemp(name))
        std::abort();
    folder = name;
    input = folder + "/fuzz.dxf";
    std::atexit(removeFolder);
    // The adapters report every layer and point on stdout and every rejected drawing on stderr;
    // libFuzzer and the sanitizers keep their own handles on the real stderr.
    stdout = std::fopen("/dev/null", "w");
    stderr = std::fopen("/dev/null", "w");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const char *const path = input.c_str();
    std::FILE *file = std::fopen(path, "wb");
    if (!file)
        return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    Dxf2Bmg rasteriser;
    rasteriser.setFile(path);
    return 0;
}
