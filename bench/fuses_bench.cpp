// The fuse picker's costs on a description of 300 options: loading it, listing the options in
// effect, and one click (the new bytes and the rebuilt list).
#include "ini/inifile.h"
#include "micro/description.h"
#include "micro/fuselist.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr int OptionCount = 300;

// Options in groups of three over the high byte's bits, like the choices of a real processor:
// texts of 40 to 130 characters, match lists with alternatives, exclusions and clicks.
std::string descriptionText()
{
    std::string text = "[Version]\nx=Bench 1.0\n[Micro]\nName=atbench\n[FuseCount]\nCount=" +
                       std::to_string(OptionCount) + "\n";
    for (int n = 0; n < OptionCount; ++n) {
        const int bit = n % 8;
        std::string pattern(8, 'x');
        pattern[bit] = n % 2 ? '1' : '0';
        std::string other(8, 'x');
        other[(bit + 3) % 8] = '0';
        std::string click(8, 'x');
        click[bit] = n % 2 ? 'L' : 'H';
        text += "[Fuse " + std::to_string(n) + "]\nS=Option " + std::to_string(n) + ": " +
                std::string(static_cast<std::size_t>(30 + (n * 37) % 100), 'd') + "\n";
        text += "FuseH=" + pattern + "," + other + "\nFuseL=xxxxxxxx\nFuseB=xxxxxxxx\nFuseE=xxxxxxxx\n";
        text += "NFuseH=xxxxxxxx\nNFuseL=" + other + "\nNFuseB=xxxxxxxx\nNFuseE=xxxxxxxx\n";
        text += "ClickFuseH=" + click + "\nClickFuseL=xxxxxxxx\nClickFuseB=xxxxxxxx\nClickFuseE=xxxxxxxx\n";
    }
    return text;
}

const std::string& descriptionFile()
{
    static const std::string path = [] {
        const auto file = std::filesystem::temp_directory_path() / "kestrane_bench_300.Dat";
        std::ofstream(file, std::ios::binary) << descriptionText();
        return file.string();
    }();
    return path;
}

void BM_LoadDescriptionFile(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(kestrane::loadDescriptionFile(descriptionFile()));
}
BENCHMARK(BM_LoadDescriptionFile)->Unit(benchmark::kMicrosecond);

void BM_ReadParsedDescription(benchmark::State& state)
{
    const kestrane::IniFile ini = kestrane::IniFile::fromText(descriptionText());
    for (auto _ : state)
        benchmark::DoNotOptimize(kestrane::readDescription(ini));
}
BENCHMARK(BM_ReadParsedDescription)->Unit(benchmark::kMicrosecond);

void BM_BuildFuseList(benchmark::State& state)
{
    const kestrane::FuseStream options = kestrane::loadDescriptionFile(descriptionFile()).options;
    const kestrane::FuseBytes fuses{255, 255, 255, 255, 255};
    std::size_t lines = 0;
    for (auto _ : state) {
        const kestrane::FuseList list = kestrane::buildFuseList(options, fuses);
        lines = list.lines.size();
        benchmark::DoNotOptimize(list);
    }
    state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_BuildFuseList)->Unit(benchmark::kMicrosecond);

void BM_ClickAndRebuild(benchmark::State& state)
{
    const kestrane::FuseStream options = kestrane::loadDescriptionFile(descriptionFile()).options;
    kestrane::FuseBytes fuses{255, 255, 255, 255, 255};
    kestrane::FuseList list = kestrane::buildFuseList(options, fuses);
    for (auto _ : state) {
        // Clicking the first line twice in turn keeps the bytes swinging between two states.
        kestrane::applyClick(options[static_cast<std::size_t>(list.lineMap.front())], fuses);
        list = kestrane::buildFuseList(options, fuses);
        if (list.lines.empty())
            list = kestrane::buildFuseList(options, fuses = {255, 255, 255, 255, 255});
        benchmark::DoNotOptimize(list);
    }
}
BENCHMARK(BM_ClickAndRebuild)->Unit(benchmark::kMicrosecond);

} // namespace
