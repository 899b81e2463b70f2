// The CSV import on any text. It either refuses with a message naming the line, or gives records
// that export and import again to the same records (CSV carries no header bytes). The export and
// the second import run only for text that was taken, so a refused input costs one read.
//
// fuzz/run options: -max_len=1024
// 1 KB hold the header row and ten records of about 80 bytes: quoted fields with commas, quotes
// and line breaks, every column's refusals and the line a refusal names are reached within a
// few rows. At 4 KB an input held four times the rows, each read twice by the same code as the
// first ones.

#include <cstdint>
#include <string_view>

#include "exchange/landmark_exchange.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace vandor;
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    const Result<ImportedSet> imported = importCsv(text, "input.csv");
    if (!imported) {
        FUZZ_CHECK(!imported.error().what.empty());
        return 0;
    }
    FUZZ_CHECK(!imported->header);
    const ExchangeSet set{freshHeader(), imported->records, {}};
    const Result<ImportedSet> again = importCsv(exportCsv(set, LandmarkKind::Brigades), "again.csv");
    FUZZ_CHECK(again.ok() && !again->header);
    FUZZ_CHECK(landmarkFileBytes({set.header, again->records, {}}) == landmarkFileBytes(set));
    return 0;
}
