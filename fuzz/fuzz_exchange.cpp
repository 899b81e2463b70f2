// The landmark file through the GeoJSON and CSV exchange: every readable file must come back byte
// for byte through GeoJSON (header and trailing bytes from its vandor member) or through CSV
// (header and trailing bytes from the file). The importers on text of their own are fuzzed by
// fuzz_exchange_geojson and fuzz_exchange_csv; here an input that reads as a landmark file pays for
// one export and one import, and one that does not costs only the reader. The first header byte,
// which nothing reads, picks the format (odd: GeoJSON, even: CSV), so each input always takes the
// same one and the fuzzer reaches both by flipping a bit.
//
// fuzz/run options: -max_len=256
// 256 bytes hold the header, two records of 63 bytes and up to 30 trailing bytes. The exchange
// writes and reads each record on its own, so its fields, name bytes and reals that are not
// numbers reach every branch of the columns in one record, and the second one the separator and
// order between them; the header's record size and the file's end still make counts, cut records
// and trailing bytes. At libFuzzer's 4 KB an input held up to sixty records, each exported and
// imported through the same code as the first two.

#include <cstdint>
#include <span>

#include "exchange/landmark_exchange.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace vandor;
    const std::span<const std::uint8_t> input(data, size);
    const Result<ExchangeSet> file = exchangeSetOfFile(input, "input.mlf");
    if (!file)
        return 0;
    const Bytes original(input.begin(), input.end());
    FUZZ_CHECK(landmarkFileBytes(*file) == original);

    if (file->header[0] % 2 == 1) {
        const Result<ImportedSet> json =
            importGeoJson(exportGeoJson(*file, LandmarkKind::Landmarks), "f.geojson");
        FUZZ_CHECK(json.ok() && json->header);
        FUZZ_CHECK(landmarkFileBytes({*json->header, json->records, json->trailing}) == original);
    } else {
        const Result<ImportedSet> csv = importCsv(exportCsv(*file, LandmarkKind::Brigades), "f.csv");
        FUZZ_CHECK(csv.ok() && !csv->header);
        FUZZ_CHECK(landmarkFileBytes({file->header, csv->records, file->trailing}) == original);
    }
    return 0;
}
