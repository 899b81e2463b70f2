// CSV exchange of landmark sets, by RFC 4180: fields separated by commas, records by CR LF, a field
// that holds a comma, a quote or a line break enclosed in quotes with its quotes doubled. The
// quoting is done here by hand: the distribution we build on packages no CSV library, and the
// rules are few. Reading also takes LF line ends and a leading UTF-8 byte order mark (both written
// by spreadsheets), and names the physical line of the file where a refused field starts.

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "editor/exchange_fields.h"
#include "editor/landmark_exchange.h"

namespace vandor {

namespace {

using namespace exchange;

void appendCsvField(std::string &out, const std::string &field)
{
    if (field.find_first_of(",\"\r\n") == std::string::npos) {
        out += field;
        return;
    }
    out += '"';
    for (const char c : field) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

// A record of the file as read: its fields and the physical line each starts on.
struct CsvRecord {
    std::vector<std::string> fields;
    std::vector<std::size_t> lines;
};

class CsvReader {
public:
    CsvReader(std::string_view text, const std::string &fileName) : text_(text), fileName_(fileName)
    {
        if (text_.starts_with("\xEF\xBB\xBF"))
            pos_ = 3;
    }

    // The next record; false at the end of the file. Empty lines are skipped.
    Result<bool> next(CsvRecord &record)
    {
        record.fields.clear();
        record.lines.clear();
        while (pos_ < text_.size() && lineEndAt(pos_)) {
            pos_ += text_[pos_] == '\r' ? 2 : 1;
            ++line_;
        }
        if (pos_ >= text_.size())
            return false;
        while (true) {
            record.lines.push_back(line_);
            std::string &field = record.fields.emplace_back();
            if (std::optional<Error> e = readField(field))
                return *e;
            if (pos_ >= text_.size())
                return true;
            if (text_[pos_] == ',') {
                ++pos_;
                continue;
            }
            pos_ += text_[pos_] == '\r' ? 2 : 1; // a line end (readField stops only there)
            ++line_;
            return true;
        }
    }

private:
    bool lineEndAt(std::size_t at) const
    {
        return text_[at] == '\n' || (text_[at] == '\r' && at + 1 < text_.size() && text_[at + 1] == '\n');
    }

    Error refuse(std::size_t line, const std::string &what) const
    {
        return Error{fileName_, "line " + std::to_string(line) + ": " + what};
    }

    std::optional<Error> readField(std::string &field)
    {
        if (pos_ < text_.size() && text_[pos_] == '"') {
            const std::size_t startLine = line_;
            ++pos_;
            while (true) {
                const std::size_t quote = text_.find('"', pos_);
                if (quote == std::string_view::npos)
                    return refuse(startLine, "a quoted field is not closed");
                const std::string_view part = text_.substr(pos_, quote - pos_);
                line_ += static_cast<std::size_t>(std::count(part.begin(), part.end(), '\n'));
                field.append(part);
                pos_ = quote + 1;
                if (pos_ < text_.size() && text_[pos_] == '"') {
                    field += '"';
                    ++pos_;
                    continue;
                }
                break;
            }
            if (pos_ < text_.size() && text_[pos_] != ',' && !lineEndAt(pos_))
                return refuse(line_, "text after the closing quote of a field");
            return std::nullopt;
        }
        const std::size_t end = std::min(text_.find_first_of(",\r\n\"", pos_), text_.size());
        if (end < text_.size() && text_[end] == '"')
            return refuse(line_, "a quote inside a field that does not start with one");
        if (end < text_.size() && text_[end] == '\r' && !lineEndAt(end))
            return refuse(line_, "a carriage return outside quotes that does not end the line");
        field.assign(text_.substr(pos_, end - pos_));
        pos_ = end;
        return std::nullopt;
    }

    std::string_view text_;
    const std::string &fileName_;
    std::size_t pos_ = 0;
    std::size_t line_ = 1;
};

} // namespace

std::string exportCsv(const ExchangeSet &set, LandmarkKind kind)
{
    std::string out;
    out.reserve(256 + set.records.size() * 160);
    for (std::size_t c = 0; c < kColumnCount; ++c) {
        if (c > 0)
            out += ',';
        out += kExchangeColumns[c];
    }
    out += "\r\n";
    std::array<std::string, kColumnCount> texts;
    for (std::size_t i = 0; i < set.records.size(); ++i) {
        recordTexts(set.records[i], i + 1, kind, texts);
        for (std::size_t c = 0; c < kColumnCount; ++c) {
            if (c > 0)
                out += ',';
            appendCsvField(out, texts[c]);
        }
        out += "\r\n";
    }
    return out;
}

Result<ImportedSet> importCsv(std::string_view text, const std::string &fileName)
{
    CsvReader reader(text, fileName);
    CsvRecord row;
    Result<bool> got = reader.next(row);
    if (!got)
        return got.error();
    if (!*got)
        return Error{fileName, "the file is empty (no header row)"};

    // The columns by name, in any order; columns of other names are left alone.
    std::array<std::size_t, kColumnCount> columnAt{};
    columnAt.fill(row.fields.size());
    for (std::size_t f = 0; f < row.fields.size(); ++f)
        for (std::size_t c = 0; c < kColumnCount; ++c)
            if (row.fields[f] == kExchangeColumns[c]) {
                if (columnAt[c] != row.fields.size())
                    return Error{fileName, "line " + std::to_string(row.lines[f]) + ": the column " +
                                               kExchangeColumns[c] + " appears twice"};
                columnAt[c] = f;
            }
    for (std::size_t c = 0; c < kColumnCount; ++c)
        if (columnAt[c] == row.fields.size())
            return Error{fileName, "line " + std::to_string(row.lines.front()) + ": the column " +
                                       kExchangeColumns[c] + " is missing"};
    const std::size_t width = row.fields.size();

    std::vector<lmRec> records;
    std::vector<std::uint32_t> numbers;
    std::vector<std::string> where;
    std::array<FieldValue, kColumnCount> fields;
    while (true) {
        got = reader.next(row);
        if (!got)
            return got.error();
        if (!*got)
            break;
        std::string place = "line " + std::to_string(row.lines.front());
        if (row.fields.size() != width)
            return Error{fileName, place + ": " + std::to_string(row.fields.size()) +
                                       " fields, the header row has " + std::to_string(width)};
        if (records.size() >= lmT::kMaxCount)
            return tooManyRecords(fileName, place);
        for (std::size_t c = 0; c < kColumnCount; ++c) {
            fields[c].type = FieldValue::Type::Text;
            fields[c].text = row.fields[columnAt[c]];
        }
        CheckedRecord checked;
        if (std::optional<FieldError> e = checkRecord(fields, std::nullopt, checked)) {
            // The line the refused field starts on (a name with a line break moves the rest down).
            const auto named = std::find_if(kExchangeColumns.begin(), kExchangeColumns.end(),
                                            [&](const char *c) { return e->field == c; });
            const std::size_t line =
                named == kExchangeColumns.end()
                    ? row.lines.front()
                    : row.lines[columnAt[static_cast<std::size_t>(named - kExchangeColumns.begin())]];
            return Error{fileName, "line " + std::to_string(line) + ", " + e->field + ": " + e->what};
        }
        records.push_back(checked.rec);
        numbers.push_back(static_cast<std::uint32_t>(checked.number));
        where.push_back(std::move(place));
    }
    Result<std::vector<lmRec>> ordered = orderRecords(
        std::move(records), numbers, [&](std::size_t i) { return where[i]; }, fileName);
    if (!ordered)
        return ordered.error();
    ImportedSet imported;
    imported.records = std::move(ordered).value();
    return imported;
}

} // namespace vandor
