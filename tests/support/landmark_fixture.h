#pragma once

// Landmark files for the tests, written from the records a test states: the header as the game
// writes it (zeros, the record size 63 at 22, the comment from 43) and each record as lmRec
// encodes it. A test that must not trust lmRec's own encoding lays its bytes out by hand instead.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "common/file_io.h"
#include "landmarks/landmark_record.h"

namespace vandor::test_support {

// A landmark as the window tests state it: the fields they vary; id, unk1 and unk2 stay 0.
// The name's bytes are copied as they are, up to 40 (zero bytes inside it included).
struct Landmark {
    float lat, lon;
    std::uint8_t lotype = 7, side = 0, lonum = 0;
    float elev = 0, rota = 0;
    std::string name;
};

lmRec recordOf(const Landmark &landmark);

// The whole file. `storedCount` is the header's count at offset 20, which the readers ignore.
Bytes landmarkFileBytes(const std::vector<lmRec> &records, const std::string &comment = {},
                        std::uint16_t storedCount = 0);

// Writes the file of `landmarks` at `path`, creating its folders.
void writeLandmarkFile(const std::filesystem::path &path, const std::vector<Landmark> &landmarks,
                       const std::string &comment = {}, std::uint16_t storedCount = 0);

// Writes `bytes` at `path`, creating its folders.
void writeFile(const std::filesystem::path &path, const Bytes &bytes);
void writeFile(const std::filesystem::path &path, const std::string &bytes);

// The bytes of a file; empty when it cannot be read.
std::string readFile(const std::filesystem::path &path);

} // namespace vandor::test_support
