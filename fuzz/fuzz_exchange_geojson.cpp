// The GeoJSON import on any text. It either refuses with a message or gives a set that exports
// and imports again to the same header, records and trailing bytes (a collection without the
// vandor member gets the header a first save writes). The export and the second import run only
// for text that was taken.
//
// fuzz/run options: -max_len=2048
// 2 KB hold the collection with its vandor member and three or four whole features (a feature
// with every property is 300 to 450 bytes): every member of the collection, of a feature, of its
// properties and of its geometry, and the order of features, are reached within it. At 4 KB an
// input held twice the features, each parsed twice by the same code as the first ones.

#include <cstdint>
#include <string_view>

#include "exchange/landmark_exchange.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace vandor;
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    const Result<ImportedSet> imported = importGeoJson(text, "input.geojson");
    if (!imported) {
        FUZZ_CHECK(!imported.error().what.empty());
        return 0;
    }
    const ExchangeSet set{imported->header.value_or(freshHeader()), imported->records, imported->trailing};
    const Result<ImportedSet> again =
        importGeoJson(exportGeoJson(set, LandmarkKind::Landmarks), "again.geojson");
    FUZZ_CHECK(again.ok() && again->header == set.header && again->trailing == set.trailing);
    FUZZ_CHECK(landmarkFileBytes({*again->header, again->records, again->trailing}) ==
               landmarkFileBytes(set));
    return 0;
}
