// The fuse picker's costs on a description of 300 options: loading it, listing the options in
// effect, and one click (the new bytes and the rebuilt list); and the clock the bytes select.
#include "ini/inifile.h"
#include "micro/clock.h"
#include "micro/description.h"
#include "micro/fuselist.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr int OptionCount = 300;

// Options over the high byte's bits, like the choices of a real processor: texts of 40 to 130
// characters, match lists with alternatives, exclusions and clicks. Real files leave out the keys
// that hold "xxxxxxxx"; everyKey spells all thirteen keys of every option out.
std::string descriptionText(bool everyKey)
{
    const auto key = [everyKey](const std::string& name, const std::string& value) {
        return everyKey || value != "xxxxxxxx" ? name + "=" + value + "\n" : std::string();
    };
    std::string text =
        "[Version]\nx=Bench 1.0\n[Micro]\nName=atbench\n[FuseCount]\nCount=" + std::to_string(OptionCount) + "\n";
    for (int n = 0; n < OptionCount; ++n) {
        const int bit = n % 8;
        std::string pattern(8, 'x');
        pattern[bit] = n % 2 ? '1' : '0';
        std::string other(8, 'x');
        other[(bit + 3) % 8] = '0';
        std::string click(8, 'x');
        click[bit] = n % 2 ? 'L' : 'H';
        text += "[Fuse " + std::to_string(n) + "]\nS=Option " + std::to_string(n) + ": "
                + std::string(static_cast<std::size_t>(30 + (n * 37) % 100), 'd') + "\n";
        const std::string free = "xxxxxxxx";
        text += key("FuseH", pattern + "," + other) + key("FuseL", free) + key("FuseB", free) + key("FuseE", free);
        text += key("NFuseH", free) + key("NFuseL", other) + key("NFuseB", free) + key("NFuseE", free);
        text += key("ClickFuseH", click) + key("ClickFuseL", free) + key("ClickFuseB", free) + key("ClickFuseE", free);
    }
    return text;
}

std::string descriptionFile(bool everyKey)
{
    const auto file = std::filesystem::temp_directory_path()
                      / (everyKey ? "kestrane_bench_300_every_key.Dat" : "kestrane_bench_300.Dat");
    if (!std::filesystem::exists(file))
        std::ofstream(file, std::ios::binary) << descriptionText(everyKey);
    return file.string();
}

// Argument 0: keys as real files hold them; 1: every key spelled out.
void BM_LoadDescriptionFile(benchmark::State& state)
{
    const std::string path = descriptionFile(state.range(0) != 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(kestrane::loadDescriptionFile(path));
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
}
BENCHMARK(BM_LoadDescriptionFile)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_ReadParsedDescription(benchmark::State& state)
{
    const kestrane::IniFile ini = kestrane::IniFile::fromText(descriptionText(state.range(0) != 0));
    for (auto _ : state)
        benchmark::DoNotOptimize(kestrane::readDescription(ini));
}
BENCHMARK(BM_ReadParsedDescription)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_BuildFuseList(benchmark::State& state)
{
    const kestrane::FuseStream options = kestrane::loadDescriptionFile(descriptionFile(false)).options;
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
    const kestrane::FuseStream options = kestrane::loadDescriptionFile(descriptionFile(false)).options;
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

// The largest shipped description (the ATtiny26's 214 options), at its factory bytes.
void BM_SelectedClock(benchmark::State& state)
{
    const kestrane::FuseStream options =
        kestrane::loadDescriptionFile(KESTRANE_SOURCE_DIR "/descriptions/ATtiny26.Dat").options;
    const kestrane::FuseBytes fuses{0xF7, 0xE1, 0xFF, 0xFF, 0xFF};
    if (kestrane::selectedClock(options, fuses) != 1'000'000u)
        state.SkipWithError("the ATtiny26 description does not give 1 MHz at its factory bytes");
    for (auto _ : state)
        benchmark::DoNotOptimize(kestrane::selectedClock(options, fuses));
}
BENCHMARK(BM_SelectedClock)->Unit(benchmark::kMicrosecond);

} // namespace
