#include "editor/landmark_finder.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

#include "editor/landmark_details.h"

namespace vandor {

namespace {

// The folding of every byte, built once: A..Z lowered, and the Windows-1252 letters with a
// diacritic in 8A..9F and C0..FF mapped to their base letter.
constexpr std::array<unsigned char, 256> makeFoldTable()
{
    std::array<unsigned char, 256> t{};
    for (int b = 0; b < 256; ++b)
        t[b] = static_cast<unsigned char>(b);
    for (int b = 'A'; b <= 'Z'; ++b)
        t[b] = static_cast<unsigned char>(b - 'A' + 'a');
    auto map = [&t](unsigned char from, unsigned char to, char base) {
        for (int b = from; b <= to; ++b)
            t[b] = static_cast<unsigned char>(base);
    };
    map(0x8A, 0x8A, 's'); // Š
    map(0x9A, 0x9A, 's'); // š
    map(0x8E, 0x8E, 'z'); // Ž
    map(0x9E, 0x9E, 'z'); // ž
    map(0x9F, 0x9F, 'y'); // Ÿ
    map(0xC0, 0xC5, 'a'); // À..Å
    map(0xC7, 0xC7, 'c'); // Ç
    map(0xC8, 0xCB, 'e'); // È..Ë
    map(0xCC, 0xCF, 'i'); // Ì..Ï
    map(0xD1, 0xD1, 'n'); // Ñ
    map(0xD2, 0xD6, 'o'); // Ò..Ö
    map(0xD8, 0xD8, 'o'); // Ø
    map(0xD9, 0xDC, 'u'); // Ù..Ü
    map(0xDD, 0xDD, 'y'); // Ý
    map(0xE0, 0xE5, 'a');
    map(0xE7, 0xE7, 'c');
    map(0xE8, 0xEB, 'e');
    map(0xEC, 0xEF, 'i');
    map(0xF1, 0xF1, 'n');
    map(0xF2, 0xF6, 'o');
    map(0xF8, 0xF8, 'o');
    map(0xF9, 0xFC, 'u');
    map(0xFD, 0xFD, 'y');
    map(0xFF, 0xFF, 'y');
    // Letters of their own: only the case goes.
    t[0x8C] = 0x9C; // Œ œ
    t[0xC6] = 0xE6; // Æ æ
    t[0xD0] = 0xF0; // Ð ð
    t[0xDE] = 0xFE; // Þ þ
    return t;
}

constexpr std::array<unsigned char, 256> kFold = makeFoldTable();

std::string_view trimBlanks(std::string_view s)
{
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return s;
}

bool allDigits(std::string_view s)
{
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool decimalStartsWith(unsigned value, std::string_view digits)
{
    char text[12];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    const auto length = static_cast<std::size_t>(end - text);
    return length >= digits.size() && std::memcmp(text, digits.data(), digits.size()) == 0;
}

} // namespace

unsigned char foldForSearch(unsigned char byte)
{
    return kFold[byte];
}

std::string foldForSearch(std::string_view bytes)
{
    std::string out(bytes.size(), '\0');
    std::transform(bytes.begin(), bytes.end(), out.begin(),
                   [](char c) { return static_cast<char>(kFold[static_cast<unsigned char>(c)]); });
    return out;
}

void LandmarkFinder::update(const lmT &set)
{
    const std::size_t count = set.recordCount();
    bool same = count == ids_.size();
    for (std::size_t n = 1; same && n <= count; ++n)
        same = set.recs[n].name == names_[n - 1] && set.recs[n].id == ids_[n - 1];
    if (same)
        return;
    names_.resize(count);
    ids_.resize(count);
    starts_.resize(count + 1);
    folded_.resize(count * (lmRec::kNameSize + 1));
    std::size_t end = 0;
    for (std::size_t n = 1; n <= count; ++n) {
        const lmRec &r = set.recs[n];
        names_[n - 1] = r.name;
        ids_[n - 1] = r.id;
        starts_[n - 1] = static_cast<std::uint32_t>(end);
        for (char c : r.name) {
            if (c == '\0')
                break;
            folded_[end++] = static_cast<char>(kFold[static_cast<unsigned char>(c)]);
        }
        folded_[end++] = '\0';
    }
    folded_.resize(end);
    starts_[count] = static_cast<std::uint32_t>(folded_.size());
}

std::vector<int> LandmarkFinder::find(std::string_view query) const
{
    const std::size_t count = ids_.size();
    std::vector<int> found;
    const std::string folded = foldForSearch(trimBlanks(query));
    // A zero byte would match across the end of one name into the next.
    if (folded.find('\0') != std::string::npos)
        return found;
    if (folded.empty()) {
        found.resize(count);
        for (std::size_t n = 0; n < count; ++n)
            found[n] = static_cast<int>(n + 1);
        return found;
    }
    const bool digits = allDigits(folded);
    const std::string_view all(folded_);
    // One search over the whole buffer; a hit's record follows from where it lies, and the search
    // goes on after that record's name, so that each record is found once.
    std::size_t record = 0; // index of the next record not yet decided on
    std::size_t at = 0;
    auto addNumberMatchesBefore = [&](std::size_t end) {
        if (!digits)
            return;
        for (; record < end; ++record)
            if (decimalStartsWith(static_cast<unsigned>(record + 1), folded) ||
                decimalStartsWith(ids_[record], folded))
                found.push_back(static_cast<int>(record + 1));
    };
    while (at < all.size()) {
        const std::size_t hit = all.find(folded, at);
        if (hit == std::string_view::npos)
            break;
        // Hits come in order: the record holding this one lies at or after the last one's.
        std::size_t hitRecord = record;
        while (starts_[hitRecord + 1] <= hit)
            ++hitRecord;
        addNumberMatchesBefore(hitRecord);
        found.push_back(static_cast<int>(hitRecord + 1));
        record = hitRecord + 1;
        at = starts_[hitRecord + 1];
    }
    addNumberMatchesBefore(count);
    if (digits) {
        // The record whose number was typed in full leads.
        unsigned number = 0;
        std::from_chars(folded.data(), folded.data() + folded.size(), number);
        if (folded.size() <= 5 && folded.front() != '0') {
            const auto exact = std::find(found.begin(), found.end(), static_cast<int>(number));
            if (exact != found.end())
                std::rotate(found.begin(), exact, exact + 1);
        }
    }
    return found;
}

int LandmarkFinder::nextStartingWith(std::string_view prefix, int from) const
{
    const std::size_t count = ids_.size();
    const std::string folded = foldForSearch(prefix);
    if (folded.empty() || count == 0)
        return 0;
    const std::size_t first = from >= 1 && static_cast<std::size_t>(from) <= count ? from - 1 : 0;
    for (std::size_t step = 0; step < count; ++step) {
        const std::size_t i = (first + step) % count;
        const std::string_view name(folded_.data() + starts_[i], starts_[i + 1] - starts_[i] - 1);
        if (name.starts_with(folded))
            return static_cast<int>(i + 1);
    }
    return 0;
}

std::string finderTypeText(const lmRec &rec, LandmarkKind kind)
{
    if (kind == LandmarkKind::Landmarks)
        return landmarkTypeText(rec.lotype);
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string text;
    text += rec.lotype < 16 ? ' ' : kHex[rec.lotype >> 4];
    text += kHex[rec.lotype & 15];
    text += "00";
    return text;
}

} // namespace vandor
