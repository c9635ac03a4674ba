// Loading the largest file the program reads (16 MiB) from disk, in the shapes that cost most per
// byte and in a description's shape. Counters: the memory the loaded document holds, as a multiple
// of the file's size, and the process's peak RSS in MiB. The peak is the process's so far: run one
// case alone (--benchmark_filter=LoadLargeFile/0) to read it for that case.
#include "ini/inifile.h"
#include "ini/wholefile.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <string>
#include <sys/resource.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

enum Shape { ShortKeys, OneKeyRepeated, BlankLines, Sections, OneLongLine, Description, ShapeCount };

const char* const ShapeNames[] = {
    "short keys", "one key repeated", "blank lines", "sections", "one long line", "description"};

std::string textOf(Shape shape)
{
    const std::size_t size = kestrane::MaxReadableFileSize;
    std::string text;
    text.reserve(size);
    const auto fill = [&](auto&& piece) {
        for (int i = 0;; ++i) {
            const std::string next = piece(i);
            if (text.size() + next.size() > size)
                return;
            text += next;
        }
    };
    switch (shape) {
    case ShortKeys:
        text = "[S]\n";
        fill([](int i) { return std::to_string(i) + "=\n"; });
        break;
    case OneKeyRepeated:
        text = "[S]\n";
        fill([](int) { return std::string("k=\n"); });
        break;
    case BlankLines:
        text = "[S]\n" + std::string(size - 4, '\n');
        break;
    case Sections:
        fill([](int i) { return "[" + std::to_string(i) + "]\n"; });
        break;
    case OneLongLine:
        text = "[S]\nk=" + std::string(size - 7, 'x') + "\n";
        break;
    case Description:
        fill([](int i) {
            std::string section = "[Fuse " + std::to_string(i) + "]\nText=Brown-out detection at VCC=2.7 V\n";
            for (const char* key : {"Byte=1", "Mask=0x70", "Pattern=X101XXXX", "Shift=4", "Depends=Fuse 3"})
                section += key + std::string("\n");
            return section;
        });
        break;
    default:
        break;
    }
    return text;
}

std::size_t heapInUse()
{
#ifdef __GLIBC__
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#else
    return 0;
#endif
}

void LoadLargeFile(benchmark::State& state)
{
    const auto shape = static_cast<Shape>(state.range(0));
    QTemporaryDir dir;
    const std::string path = dir.filePath(QStringLiteral("Settings.ini")).toStdString();
    {
        const std::string text = textOf(shape);
        QFile file(QString::fromStdString(path));
        if (!file.open(QIODevice::WriteOnly)
            || file.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size())) {
            state.SkipWithError("cannot write the file");
            return;
        }
    }
    const double fileSize = static_cast<double>(QFile(QString::fromStdString(path)).size());
    const std::size_t before = heapInUse();
    {
        const kestrane::IniFile held(path);
        state.counters["held_per_file_byte"] = static_cast<double>(heapInUse() - before) / fileSize;
    }
    for (auto _ : state) {
        const kestrane::IniFile ini(path);
        benchmark::DoNotOptimize(ini.readString("S", "k", ""));
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fileSize));
    state.SetLabel(ShapeNames[shape]);
}
BENCHMARK(LoadLargeFile)->DenseRange(0, ShapeCount - 1)->Unit(benchmark::kMillisecond);

} // namespace
