#pragma once

// What the window benchmarks share: a work folder, the 4000 x 3000 Marne picture, landmark sets
// spread over it and written as a template, and the main function (an offscreen QApplication, the
// time collector, the ratios printed at the end).

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "ratio_report.h"

#include "landmarks/landmark_record.h"

namespace vandor::bench {

inline constexpr int kMapWidth = 4000;
inline constexpr int kMapHeight = 3000;

// A map bitmap of w x h with a pattern in every pixel, for the benchmarks of the view's paint.
inline QImage patternBitmap(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < w; ++x)
            line[x] = qRgb((x * 7) & 255, (y * 5) & 255, (x + y) & 255);
    }
    return img;
}

// A temporary folder for the whole run.
inline std::filesystem::path workFolder()
{
    static QTemporaryDir dir;
    return std::filesystem::path(dir.path().toStdString());
}

// A 4000 x 3000 picture of the kind the game ships: 24-bit BMP, written once per run.
inline std::filesystem::path mapFile()
{
    static const std::filesystem::path file = [] {
        QImage img(kMapWidth, kMapHeight, QImage::Format_RGB32);
        for (int y = 0; y < kMapHeight; ++y) {
            auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
            for (int x = 0; x < kMapWidth; ++x)
                line[x] = qRgb((x * 3 + y) & 0xFF, (y * 5) & 0xFF, (x ^ y) & 0xFF);
        }
        const std::filesystem::path path = workFolder() / "Marne.bmp";
        img.save(QString::fromStdString(path.string()), "BMP");
        return path;
    }();
    return file;
}

// Landmarks spread over Marne, a few de-activated, every type and side.
inline lmT landmarkSet(int count)
{
    std::mt19937 random(12345);
    std::uniform_real_distribution<float> lat(48.45f, 49.85f), lon(1.80f, 4.70f);
    lmT set;
    set.recs.resize(static_cast<std::size_t>(count) + 1);
    for (int i = 1; i <= count; ++i) {
        lmRec &r = set.recs[static_cast<std::size_t>(i)];
        r.ncord = lat(random);
        r.ecord = lon(random);
        r.lotype = static_cast<std::uint8_t>(i % 9);
        r.side = static_cast<std::uint8_t>(i % 2);
        if (i % 50 == 0) {
            r.ncord = -r.ncord;
            r.ecord = -r.ecord;
        }
    }
    set.setCount(static_cast<std::uint16_t>(count));
    set.setRecsize(63);
    return set;
}

// Writes `set` as the first map's template of the default folder (LMdefault/lndmrks0.mlf).
inline void writeTemplate(const std::filesystem::path &folder, const lmT &set)
{
    std::filesystem::create_directories(folder / "LMdefault");
    std::vector<std::uint8_t> bytes(set.header.begin(), set.header.end());
    for (std::size_t i = 1; i < set.recs.size(); ++i) {
        std::uint8_t rec[lmRec::kSize];
        set.recs[i].encode(rec);
        bytes.insert(bytes.end(), rec, rec + lmRec::kSize);
    }
    std::ofstream(folder / "LMdefault" / "lndmrks0.mlf", std::ios::binary)
        .write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The main function of a window benchmark: runs the benchmarks under an offscreen QApplication and
// hands the collected times to `report`, which prints the ratios. The window benchmarks compute
// and never wait for the disk (the files they read are in the page cache), so their times are
// the processor times of the measuring thread (see TimeCollector).
template <typename Report> int runWindowBenchmarks(int argc, char **argv, Report report)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    TimeCollector collector(true);
    benchmark::RunSpecifiedBenchmarks(&collector);
    std::printf("\nratios\n");
    report(collector.times);
    benchmark::Shutdown();
    return 0;
}

} // namespace vandor::bench
