// The reader of recovery copies on any bytes: it refuses with a message or gives a copy whose set
// a save can write, and which, kept again, reads back to the same set, comment and origin.

#include <cstdint>
#include <span>

#include "exchange/recovery_copy.h"
#include "fuzz_support.h"

namespace {

using namespace vandor;

Bytes heldRecords(const lmT &set)
{
    Bytes all(set.recs.size() * lmRec::kSize);
    for (std::size_t n = 0; n < set.recs.size(); ++n)
        set.recs[n].encode(all.data() + n * lmRec::kSize);
    return all;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const Result<RecoveryCopy> copy = decodeRecoveryCopy(std::span(data, size), "input.lmrecovery");
    if (!copy) {
        FUZZ_CHECK(!copy.error().what.empty());
        return 0;
    }
    const Result<RecoveryCopy> again =
        decodeRecoveryCopy(encodeRecoveryCopy(copy->origin, copy->set, copy->comment), "again");
    FUZZ_CHECK(again.ok());
    FUZZ_CHECK(again->origin == copy->origin);
    FUZZ_CHECK(again->comment == copy->comment);
    FUZZ_CHECK(heldRecords(again->set) == heldRecords(copy->set));
    return 0;
}
