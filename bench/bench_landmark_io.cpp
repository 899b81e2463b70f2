// Reading and writing a landmark file of 65 535 records (4 128 805 bytes) with the editor's own
// reader and writer, against a plain read and a plain write + fsync of the same bytes in the same
// run. Prints "read ratio X" and "write ratio Y" (ours / plain) at the end. The write's goal is 3;
// the read has no goal of its own, since its floor, a plain read of 4 MB from the page cache,
// takes a fraction of a millisecond.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "landmarks/landmark_file.h"
#include "ratio_report.h"
#include "sample_set.h"

namespace {

namespace fs = std::filesystem;
using vandor::Bytes;

constexpr std::size_t kRecords = 65535;
constexpr std::size_t kFileSize = 100 + 63 * kRecords;
static_assert(kFileSize == 4128805);

// One scratch folder for the whole run, with the sample file the read benchmarks use.
struct Workspace {
    fs::path dir;
    fs::path sample;
    vandor::lmT set;
    Bytes bytes;

    Workspace()
    {
        std::string pattern = (fs::temp_directory_path() / "vandor-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp failed");
        dir = pattern;
        sample = dir / "lndmrks0.mlf";

        set = vandor::bench::sampleLandmarkSet(kRecords);
        bytes = vandor::encodeLandmarkFile(set, "benchmark sample");
        if (bytes.size() != kFileSize || !vandor::writeFileAtomically(sample, bytes))
            throw std::runtime_error("cannot write the sample file");
    }
    ~Workspace()
    {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

Workspace &workspace()
{
    static Workspace w;
    return w;
}

void BM_ReadOurs(benchmark::State &state)
{
    Workspace &w = workspace();
    for (auto _ : state) {
        vandor::Result<vandor::LoadedLandmarks> loaded = vandor::loadLandmarkFile(w.sample);
        if (!loaded)
            state.SkipWithError(loaded.error().message().c_str());
        benchmark::DoNotOptimize(loaded);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileSize));
}

// The floor: open, one read of the whole file into a buffer, close.
void BM_ReadPlain(benchmark::State &state)
{
    Workspace &w = workspace();
    Bytes buffer(kFileSize);
    for (auto _ : state) {
        const int fd = ::open(w.sample.c_str(), O_RDONLY);
        std::size_t got = 0;
        while (fd >= 0 && got < kFileSize) {
            const ssize_t n = ::read(fd, buffer.data() + got, kFileSize - got);
            if (n <= 0)
                break;
            got += static_cast<std::size_t>(n);
        }
        if (fd >= 0)
            ::close(fd);
        if (got != kFileSize)
            state.SkipWithError("plain read failed");
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileSize));
}

void BM_WriteOurs(benchmark::State &state)
{
    Workspace &w = workspace();
    const fs::path target = w.dir / "ours.dat";
    for (auto _ : state) {
        const vandor::Result<void> saved = vandor::saveLandmarkFile(target, w.set, "benchmark sample");
        if (!saved)
            state.SkipWithError(saved.error().message().c_str());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileSize));
}

// The floor: create or truncate, one write of the encoded bytes, fsync, close.
void BM_WritePlain(benchmark::State &state)
{
    Workspace &w = workspace();
    const fs::path target = w.dir / "plain.dat";
    for (auto _ : state) {
        const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        std::size_t put = 0;
        while (fd >= 0 && put < kFileSize) {
            const ssize_t n = ::write(fd, w.bytes.data() + put, kFileSize - put);
            if (n <= 0)
                break;
            put += static_cast<std::size_t>(n);
        }
        const bool synced = fd >= 0 && ::fsync(fd) == 0;
        if (fd >= 0)
            ::close(fd);
        if (put != kFileSize || !synced)
            state.SkipWithError("plain write failed");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileSize));
}

BENCHMARK(BM_ReadPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WritePlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteOurs)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    vandor::bench::TimeCollector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();

    const auto ratio = [&](const char *ours, const char *plain) -> double {
        const auto o = collector.times.find(ours);
        const auto p = collector.times.find(plain);
        return o == collector.times.end() || p == collector.times.end() || p->second <= 0
                   ? -1
                   : o->second / p->second;
    };
    const double read = ratio("BM_ReadOurs", "BM_ReadPlain");
    const double write = ratio("BM_WriteOurs", "BM_WritePlain");
    // Also as "GOAL name ratio goal" for bench/run's table.
    if (read >= 0)
        std::printf("read ratio %.2f\n", read);
    if (write >= 0)
        std::printf("write ratio %.2f\nGOAL landmark-write/plain-write+fsync %.2f 3\n", write, write);
    else
        std::printf("GOAL landmark-write/plain-write+fsync - 3\n");
    return 0;
}
