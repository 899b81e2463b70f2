/*
 * Builds landmark files in memory and puts them on disk for the tests. A stated landmark becomes
 * an lmRec, the records are encoded one after another behind a 100-byte header, and the bytes are
 * written in binary mode, so they arrive unchanged. The stored count is taken as given and not
 * derived from the records.
 */
#include "support/landmark_fixture.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace vandor::test_support {

namespace fs = std::filesystem;

lmRec recordOf(const Landmark &landmark)
{
    lmRec rec;
    rec.ncord = landmark.lat;
    rec.ecord = landmark.lon;
    rec.elev = landmark.elev;
    rec.rota = landmark.rota;
    rec.lotype = landmark.lotype;
    rec.lonum = landmark.lonum;
    rec.side = landmark.side;
    // A longer name is cut at kNameSize; a shorter one leaves the rest of rec.name as lmRec set
    // it.
    std::copy_n(landmark.name.begin(), std::min(landmark.name.size(), lmRec::kNameSize), rec.name.begin());
    return rec;
}

Bytes landmarkFileBytes(const std::vector<lmRec> &records, const std::string &comment,
                        std::uint16_t storedCount)
{
    Bytes bytes(100, 0);
    // Low byte first: 258 is stored as 2 at offset 20 and 1 at offset 21.
    bytes[20] = static_cast<std::uint8_t>(storedCount & 0xFF);
    bytes[21] = static_cast<std::uint8_t>(storedCount >> 8);
    bytes[22] = lmRec::kSize;
    // At most 57 bytes fit between offset 43 and the first record at 100.
    std::copy_n(comment.begin(), std::min<std::size_t>(comment.size(), 100 - 43), bytes.begin() + 43);
    for (const lmRec &rec : records) {
        std::uint8_t out[lmRec::kSize];
        rec.encode(out);
        bytes.insert(bytes.end(), out, out + lmRec::kSize);
    }
    return bytes;
}

void writeLandmarkFile(const fs::path &path, const std::vector<Landmark> &landmarks,
                       const std::string &comment, std::uint16_t storedCount)
{
    std::vector<lmRec> records;
    for (const Landmark &landmark : landmarks)
        records.push_back(recordOf(landmark));
    writeFile(path, landmarkFileBytes(records, comment, storedCount));
}

void writeFile(const fs::path &path, const Bytes &bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void writeFile(const fs::path &path, const std::string &bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string readFile(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace vandor::test_support
