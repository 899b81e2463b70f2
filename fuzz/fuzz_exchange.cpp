// The GeoJSON and CSV exchange on any bytes. Read as a landmark file, every readable file must come
// back byte for byte through GeoJSON (header from its vandor member) and through CSV (header and
// trailing bytes from the file). Read as GeoJSON or CSV text, an import either refuses with a
// message or gives records that export and import again to the same records.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "editor/landmark_exchange.h"
#include "fuzz_support.h"

namespace {

using namespace vandor;

Bytes recordBytes(const std::vector<lmRec> &records)
{
    ExchangeSet set;
    set.records = records;
    return landmarkFileBytes(set);
}

void checkStable(const Result<ImportedSet> &imported, bool geoJson)
{
    if (!imported) {
        FUZZ_CHECK(!imported.error().what.empty());
        return;
    }
    ExchangeSet set;
    set.header = imported->header.value_or(freshHeader());
    set.records = imported->records;
    set.trailing = imported->trailing;
    const Result<ImportedSet> again =
        geoJson ? importGeoJson(exportGeoJson(set, LandmarkKind::Landmarks), "again")
                : importCsv(exportCsv(set, LandmarkKind::Brigades), "again");
    FUZZ_CHECK(again.ok());
    FUZZ_CHECK(recordBytes(again->records) == recordBytes(imported->records));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::span<const std::uint8_t> input(data, size);
    const Result<ExchangeSet> file = exchangeSetOfFile(input, "input.mlf");
    if (file) {
        const Bytes original(input.begin(), input.end());
        FUZZ_CHECK(landmarkFileBytes(*file) == original);

        const Result<ImportedSet> json =
            importGeoJson(exportGeoJson(*file, LandmarkKind::Landmarks), "f.geojson");
        FUZZ_CHECK(json.ok() && json->header);
        FUZZ_CHECK(landmarkFileBytes({*json->header, json->records, json->trailing}) == original);

        const Result<ImportedSet> csv = importCsv(exportCsv(*file, LandmarkKind::Brigades), "f.csv");
        FUZZ_CHECK(csv.ok() && !csv->header);
        FUZZ_CHECK(landmarkFileBytes({file->header, csv->records, file->trailing}) == original);
    }

    const std::string_view text(reinterpret_cast<const char *>(data), size);
    checkStable(importGeoJson(text, "input.geojson"), true);
    checkStable(importCsv(text, "input.csv"), false);
    return 0;
}
