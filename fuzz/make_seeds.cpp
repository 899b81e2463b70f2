// Writes the seed corpora of the fuzz targets: small valid files of each kind, built with the
// core's own encoders, into OUTDIR/<target>/. Usage: fuzz_make_seeds OUTDIR

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "landmarks/landmark_file.h"
#include "objects/lo_file.h"

namespace {

namespace fs = std::filesystem;
using vandor::Bytes;

void writeFile(const fs::path &path, const Bytes &bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

void writeText(const fs::path &path, const std::string &text)
{
    writeFile(path, Bytes(text.begin(), text.end()));
}

vandor::lmRec landmark(int n)
{
    vandor::lmRec r;
    r.id = static_cast<std::uint16_t>(100 + n);
    r.unk1 = static_cast<std::uint8_t>(n);
    r.lotype = static_cast<std::uint8_t>(n % 9);
    r.lonum = static_cast<std::uint8_t>(n);
    r.side = static_cast<std::uint8_t>(n % 2);
    r.ncord = 48.0f + 0.1f * static_cast<float>(n);
    r.ecord = 3.0f + 0.2f * static_cast<float>(n);
    r.elev = 150.0f * static_cast<float>(n);
    r.rota = 45.0f * static_cast<float>(n % 8);
    const std::string name = "Landmark " + std::to_string(n);
    std::copy(name.begin(), name.end(), r.name.begin());
    return r;
}

vandor::lmT landmarkSet(int count, std::uint16_t recsize = 63)
{
    vandor::lmT set;
    for (int i = 0; i < 20; ++i)
        set.header[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    set.setCount(static_cast<std::uint16_t>(count));
    set.setRecsize(recsize);
    set.recs.resize(static_cast<std::size_t>(count) + 1);
    for (int n = 1; n <= count; ++n)
        set.recs[static_cast<std::size_t>(n)] = landmark(n);
    return set;
}

void landmarkSeeds(const fs::path &dir)
{
    vandor::lmT empty = landmarkSet(0);
    writeFile(dir / "empty.mlf", vandor::encodeLandmarkFile(empty, "no landmarks"));

    vandor::lmT five = landmarkSet(5);
    writeFile(dir / "five.mlf", vandor::encodeLandmarkFile(five, "five landmarks"));

    vandor::lmT deactivated = landmarkSet(4);
    deactivated.recs[2].ncord = -deactivated.recs[2].ncord;
    deactivated.recs[2].ecord = -deactivated.recs[2].ecord;
    deactivated.recs[3].ecord = 0;
    Bytes bytes = vandor::encodeLandmarkFile(deactivated, "");
    // Keep the de-activated record's data in its slot, as the game's own files may.
    deactivated.recs[2].encode(bytes.data() + 100 + 63);
    writeFile(dir / "deactivated.dat", bytes);

    vandor::lmT longComment = landmarkSet(2);
    writeFile(dir / "long_comment.mlf", vandor::encodeLandmarkFile(longComment, std::string(60, 'c')));

    vandor::lmT trailing = landmarkSet(3);
    bytes = vandor::encodeLandmarkFile(trailing, "trailing bytes");
    bytes.insert(bytes.end(), 10, 0x55);
    writeFile(dir / "trailing.mbf", bytes);

    vandor::lmT odd = landmarkSet(5);
    bytes = vandor::encodeLandmarkFile(odd, "record size 62");
    bytes[22] = 62;
    writeFile(dir / "recsize62.mlf", bytes);
}

Bytes loFile(int count, int stored, std::size_t cut = 0)
{
    Bytes bytes(100 + 20 * static_cast<std::size_t>(stored), 0);
    bytes[20] = static_cast<std::uint8_t>(count & 0xFF);
    bytes[21] = static_cast<std::uint8_t>(count >> 8);
    for (int i = 0; i < stored; ++i) {
        vandor::loObj obj;
        obj.category = static_cast<std::uint8_t>(i % 21);
        obj.subtype = static_cast<std::uint8_t>(i % 43);
        obj.unk = 1;
        obj.x = 120.0f * static_cast<float>(i) - 500.0f;
        obj.y = -340.0f + 33.5f * static_cast<float>(i);
        obj.encode(bytes.data() + 100 + 20 * static_cast<std::size_t>(i));
    }
    bytes.resize(bytes.size() - cut);
    return bytes;
}

void loSeeds(const fs::path &dir)
{
    writeFile(dir / "lo020000.dat", loFile(0, 0));
    writeFile(dir / "lo020101.dat", loFile(3, 3));
    writeFile(dir / "lo020102.dat", loFile(3, 3, 15)); // ends inside the third object
    writeFile(dir / "lo020103.dat", loFile(2, 4));     // more bytes than objects
    writeFile(dir / "lo020104.dat", loFile(120, 120)); // numbers past two digits
    writeFile(dir / "lo020105.dat", Bytes(21, 7));     // shorter than the count
}

void listSeeds(const fs::path &dir)
{
    writeText(dir / "crlf.txt", "lo020101.dat\r\nlo020A1F.dat\r\nlo010203.dat\r\n");
    writeText(dir / "lf.txt", "lo020101.dat\nLO020101.DAT\nlo02ffff.dat");
    writeText(dir / "mixed.txt", "lo020a01.dat\r\rlo020B02.dat\n\nlo01abcd.dat\r");
    writeText(dir / "empty.txt", "");
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_make_seeds OUTDIR\n");
        return 2;
    }
    try {
        const fs::path out = argv[1];
        for (const char *target : {"fuzz_landmark_file", "fuzz_lo_file", "fuzz_lo_file_list", "fuzz_exchange"})
            fs::create_directories(out / target);
        landmarkSeeds(out / "fuzz_landmark_file");
        landmarkSeeds(out / "fuzz_exchange"); // the exchange starts from the same files
        loSeeds(out / "fuzz_lo_file");
        listSeeds(out / "fuzz_lo_file_list");
    } catch (const std::exception &e) {
        std::fprintf(stderr, "fuzz_make_seeds: %s\n", e.what());
        return 1;
    }
    return 0;
}
