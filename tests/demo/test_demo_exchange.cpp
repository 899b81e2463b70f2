// Every landmark and brigade template of the demo workspace goes out as GeoJSON and CSV and comes
// back byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "common/file_io.h"
#include "demo/workspace.h"
#include "exchange/landmark_exchange.h"

namespace {

namespace fs = std::filesystem;
using namespace vandor;

TEST(DemoExchange, EveryTemplateComesBackByteForByte)
{
    const fs::path dir = fs::temp_directory_path() / ("lmdemo-exchange-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const auto generated = demo::generateWorkspace(dir);
    ASSERT_TRUE(generated) << generated.error().message();

    std::size_t files = 0, records = 0;
    for (const fs::directory_entry &e : fs::recursive_directory_iterator(dir)) {
        const std::string ext = e.path().extension().string();
        if (ext != ".mlf" && ext != ".mbf")
            continue;
        SCOPED_TRACE(e.path().string());
        const Result<Bytes> file = readWholeFile(e.path());
        ASSERT_TRUE(file);
        const Result<ExchangeSet> set = exchangeSetOfFile(*file, e.path().string());
        ASSERT_TRUE(set) << set.error().message();
        const LandmarkKind kind = kindOfFileName(e.path());

        const Result<ImportedSet> fromJson = importGeoJson(exportGeoJson(*set, kind), "demo.geojson");
        ASSERT_TRUE(fromJson) << fromJson.error().message();
        ASSERT_TRUE(fromJson->header);
        EXPECT_EQ(landmarkFileBytes({*fromJson->header, fromJson->records, fromJson->trailing}), *file);

        const Result<ImportedSet> fromCsv = importCsv(exportCsv(*set, kind), "demo.csv");
        ASSERT_TRUE(fromCsv) << fromCsv.error().message();
        EXPECT_EQ(landmarkFileBytes({set->header, fromCsv->records, set->trailing}), *file);
        ++files;
        records += set->records.size();
    }
    // Five maps of landmarks and of brigades, the spring 1918 landmarks of Flanders and the edited
    // copy of the Marne landmarks.
    EXPECT_EQ(files, 12u);
    EXPECT_GT(records, 100u);
    fs::remove_all(dir);
}

} // namespace
