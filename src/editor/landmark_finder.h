#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "landmarks/landmark_record.h"

namespace vandor {

// A Windows-1252 byte as the finder compares it: letters in lower case, and the letters with a
// diacritic (é, Ç, ñ, Š, Ÿ ...) as their base letter, so that "sezanne" finds "Sézanne". Letters
// without a base letter of their own (Æ, Œ, Ð, Þ) only lose their case; every other byte stays.
unsigned char foldForSearch(unsigned char byte);
std::string foldForSearch(std::string_view bytes);

// The finder over the names, numbers and ids of a landmark set. The folded names are kept in one
// buffer, each followed by a zero byte, and are folded again only when the set's names change, so
// a query is one pass of plain byte comparisons over that buffer.
class LandmarkFinder {
public:
    // Brings the index up to date with `set`: nothing is folded again while its names and ids are
    // what the last call saw. Cheap enough to run before every query.
    void update(const lmT &set);

    // The records (numbers 1..count, ascending) that match `query` (Windows-1252 bytes, blanks
    // around it ignored): the name contains it, without regard to case and accents; or, for a
    // query of digits, the record's number or its id starts with them. A record whose number is
    // the query comes first. An empty query matches every record.
    std::vector<int> find(std::string_view query) const;

    // The first record from `from` on (wrapping around after the last one) whose name starts with
    // `prefix`, compared as find() compares; 0 when none does or the prefix is empty.
    int nextStartingWith(std::string_view prefix, int from) const;

    std::size_t recordCount() const { return ids_.size(); }

private:
    std::vector<std::array<char, lmRec::kNameSize>> names_; // as last seen, to spot a change
    std::vector<std::uint16_t> ids_;
    std::string folded_;                // every folded name followed by a zero byte
    std::vector<std::uint32_t> starts_; // record n's name begins at starts_[n - 1]; one past the end last
};

// The type column of a record in the finder's list: the details' type text for landmarks
// ("07 town"), the type list's entry for brigades (" 700").
std::string finderTypeText(const lmRec &rec, LandmarkKind kind);

} // namespace vandor
