// The INI layer on files far larger than any the program keeps: reading, looking every key up,
// and the delete-and-rewrite pattern of saving a project. Costs should grow in step with the size.
#include "ini/inifile.h"

#include <benchmark/benchmark.h>

#include <string>
#include <string_view>

namespace {

// Paths in ASCII, or as a project from Windows holds them: in its code page, read as Windows-1252.
std::string sectionOfKeys(int keys, std::string_view home = "/home/me")
{
    std::string text = "; a comment\n[Settings]\n";
    for (int i = 0; i < keys; ++i)
        text += "CCode " + std::to_string(i) + "=" + std::string(home) + "/project/source" + std::to_string(i) + ".c\n";
    return text;
}

void ParseAndLookUp(benchmark::State& state, std::string_view home)
{
    const int keys = static_cast<int>(state.range(0));
    const std::string text = sectionOfKeys(keys, home);
    for (auto _ : state) {
        const kestrane::IniFile ini = kestrane::IniFile::fromText(text);
        for (int i = 0; i < keys; ++i)
            benchmark::DoNotOptimize(ini.readString("settings", "ccode " + std::to_string(i), ""));
    }
    state.SetComplexityN(keys);
}
BENCHMARK_CAPTURE(ParseAndLookUp, ascii, "/home/me")->RangeMultiplier(8)->Range(64, 64 << 9)->Complexity(benchmark::oN);
BENCHMARK_CAPTURE(ParseAndLookUp, windows1252, "C:/M\xFCller")
    ->RangeMultiplier(8)
    ->Range(64, 64 << 9)
    ->Complexity(benchmark::oN);

void DeleteAndRewrite(benchmark::State& state)
{
    const int keys = static_cast<int>(state.range(0));
    const std::string text = sectionOfKeys(keys);
    for (auto _ : state) {
        kestrane::IniFile ini = kestrane::IniFile::fromText(text);
        for (int i = 0; i < keys; ++i)
            ini.deleteKey("Settings", "CCode " + std::to_string(i));
        for (int i = 0; i < keys; ++i)
            ini.writeString("Settings", "CCode " + std::to_string(i), "x.c");
        benchmark::DoNotOptimize(ini.toText());
    }
    state.SetComplexityN(keys);
}
BENCHMARK(DeleteAndRewrite)->RangeMultiplier(8)->Range(64, 64 << 9)->Complexity(benchmark::oN);

} // namespace
