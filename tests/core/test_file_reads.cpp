// Files larger than a reader should hold: every reader reads a bounded amount, whatever the file's
// size or its header claims, on every system. The files are sparse: they take no room on the disk.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "landmarks/landmark_file.h"
#include "objects/lo_file_list.h"
#include "test_landmark_support.h"

namespace vandor {
namespace {

namespace fs = std::filesystem;
using testing_support::ScratchFolder;

TEST(FileReads, TheListFileIsReadUpToItsSizeLimit)
{
    ScratchFolder work;
    const fs::path list = work / "lofile-list.txt";
    // A regular file up to the limit is read; one byte more is refused without being read (the
    // file is sparse: it takes no room on the disk).
    const auto sizedFile = [&](std::uint64_t size) {
        std::ofstream(list, std::ios::binary | std::ios::trunc) << "lo020101.dat\r\n";
        fs::resize_file(list, size);
    };
    sizedFile(kMaxLoFileListSize);
    const Result<std::vector<std::string>> atLimit = readLoFileList(work.path());
    ASSERT_TRUE(atLimit) << atLimit.error().message();
    ASSERT_EQ(atLimit->size(), 2u);
    EXPECT_EQ((*atLimit)[0], "lo020101.dat");
    sizedFile(kMaxLoFileListSize + 1);
    const Result<std::vector<std::string>> beyond = readLoFileList(work.path());
    ASSERT_FALSE(beyond);
    EXPECT_EQ(beyond.error().message(), pathText(list) + ": the file is longer than 16777216 bytes");
    const LoFileItems mapLoad = mapLoadLoFileItems(work.path(), work / "LMdefault");
    ASSERT_TRUE(mapLoad.listError);
    EXPECT_TRUE(mapLoad.items.empty());
}

TEST(FileReads, ALandmarkFileIsReadUpToTheRecordsItsSizeCounts)
{
    // 65 535 records of 65 535 bytes: a valid file of 4.3 GB, sparse here. Only the header and
    // 65 535 x 63 bytes of records are read.
    ScratchFolder dir;
    const fs::path file = dir / "lndmrks0.mlf";
    Bytes bytes = testing_support::headerBytes(1, 65535);
    testing_support::append(bytes, testing_support::recordBytes(testing_support::activeRecord(1)));
    testing_support::writeBytes(file, bytes);
    fs::resize_file(file, 100 + 65535ull * 65535ull);

    const Result<LoadedLandmarks> loaded = loadLandmarkFile(file);
    ASSERT_TRUE(loaded) << loaded.error().message();
    EXPECT_EQ(loaded->set.count(), 65535);
    EXPECT_EQ(loaded->set.recs[1].id, 1001);
    EXPECT_EQ(loaded->set.recs[65535], lmRec{});
}

} // namespace
} // namespace vandor
