// CSV exchange of landmark sets, by RFC 4180: fields separated by commas, records by CR LF, a field
// that holds a comma, a quote or a line break enclosed in quotes with its quotes doubled. The
// quoting is done here by hand: the distribution we build on packages no CSV library, and the
// rules are few. Reading also takes LF line ends and a leading UTF-8 byte order mark (both written
// by spreadsheets), and names the physical line of the file where a refused field starts.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/exchange_fields.h"
#include "exchange/landmark_exchange.h"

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

// The first byte at or after `at` that ends or quotes a field (comma, quote, CR or LF), or the size
// of the text when there is none.
std::size_t fieldStop(std::string_view text, std::size_t at)
{
    while (at < text.size()) {
        const char c = text[at];
        if (c == ',' || c == '"' || c == '\r' || c == '\n')
            return at;
        ++at;
    }
    return text.size();
}

// A record of the file as read: its fields and the physical line each starts on. A field is a view
// into the text, or for a quoted field with doubled quotes a view into `unquoted`; the vectors and
// the buffer keep their room from row to row.
struct CsvRecord {
    std::vector<std::string_view> fields;
    std::vector<std::size_t> lines;
    std::string unquoted;
    // The fields whose text is in `unquoted`: field index, offset and size. Their views are set
    // once the row is read, when the buffer no longer moves.
    struct Unquoted {
        std::size_t field;
        std::size_t offset;
        std::size_t size;
    };
    std::vector<Unquoted> pending;
};

class CsvReader {
public:
    CsvReader(std::string_view text, const std::string &fileName)
        : text_(text), fileName_(fileName)
    {
        if (text_.starts_with("\xEF\xBB\xBF"))
            pos_ = 3;
    }

    // The bytes not read yet.
    std::size_t remaining() const { return text_.size() - pos_; }

    // The next record; false at the end of the file. Empty lines are skipped.
    Result<bool> next(CsvRecord &record)
    {
        record.fields.clear();
        record.lines.clear();
        record.unquoted.clear();
        record.pending.clear();
        while (pos_ < text_.size() && lineEndAt(pos_)) {
            pos_ += text_[pos_] == '\r' ? 2 : 1;
            ++line_;
        }
        if (pos_ >= text_.size())
            return false;
        while (true) {
            record.lines.push_back(line_);
            const bool quoted = pos_ < text_.size() && text_[pos_] == '"';
            std::size_t end = 0;
            if (quoted) {
                if (std::optional<Error> e = readQuotedField(record))
                    return *e;
                end = pos_;
            } else {
                end = fieldStop(text_, pos_);
                record.fields.push_back(text_.substr(pos_, end - pos_));
            }
            if (end >= text_.size()) {
                pos_ = end;
                break;
            }
            if (text_[end] == ',') {
                pos_ = end + 1;
                continue;
            }
            if (lineEndAt(end)) {
                pos_ = end + (text_[end] == '\r' ? 2 : 1);
                ++line_;
                break;
            }
            if (quoted)
                return refuse(line_, "text after the closing quote of a field");
            if (text_[end] == '"')
                return refuse(line_, "a quote inside a field that does not start with one");
            return refuse(line_, "a carriage return outside quotes that does not end the line");
        }
        for (const CsvRecord::Unquoted &u : record.pending)
            record.fields[u.field] = std::string_view(record.unquoted).substr(u.offset, u.size);
        return true;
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

    // The closing quote of a quoted field whose text starts at `from`, counting the line breaks
    // before it; the size of the text when the field is not closed.
    std::size_t closingQuote(std::size_t from)
    {
        while (true) {
            const std::size_t at = fieldStop(text_, from);
            if (at >= text_.size() || text_[at] == '"')
                return at;
            if (text_[at] == '\n')
                ++line_;
            from = at + 1;
        }
    }

    // A field in quotes, from its opening quote to just after its closing one.
    std::optional<Error> readQuotedField(CsvRecord &record)
    {
        const std::size_t startLine = line_;
        const std::size_t start = pos_ + 1;
        std::size_t quote = closingQuote(start);
        if (quote >= text_.size())
            return refuse(startLine, "a quoted field is not closed");
        if (quote + 1 < text_.size() && text_[quote + 1] == '"') {
            // Doubled quotes: the field's text is the parts between them, each with one quote.
            const std::size_t offset = record.unquoted.size();
            std::size_t part = start;
            while (quote + 1 < text_.size() && text_[quote + 1] == '"') {
                record.unquoted.append(text_.substr(part, quote + 1 - part));
                part = quote + 2;
                quote = closingQuote(part);
                if (quote >= text_.size())
                    return refuse(startLine, "a quoted field is not closed");
            }
            record.unquoted.append(text_.substr(part, quote - part));
            record.pending.push_back({record.fields.size(), offset, record.unquoted.size() - offset});
            record.fields.emplace_back();
        } else {
            record.fields.push_back(text_.substr(start, quote - start));
        }
        pos_ = quote + 1;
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
    std::vector<std::size_t> rowLines; // the line each record's row starts on, for refusals
    // A row holds at least a comma between each two fields and a line end: room for that many
    // rows (at most a set's worth) spares the copies of growing the vectors.
    const std::size_t mostRows = std::min<std::size_t>(reader.remaining() / width + 1, lmT::kMaxCount);
    records.reserve(mostRows);
    numbers.reserve(mostRows);
    rowLines.reserve(mostRows);
    std::array<FieldValue, kColumnCount> fields;
    for (FieldValue &f : fields)
        f.type = FieldValue::Type::Text;
    while (true) {
        got = reader.next(row);
        if (!got)
            return got.error();
        if (!*got)
            break;
        if (row.fields.size() != width)
            return Error{fileName, "line " + std::to_string(row.lines.front()) + ": " +
                                       std::to_string(row.fields.size()) + " fields, the header row has " +
                                       std::to_string(width)};
        if (records.size() >= lmT::kMaxCount)
            return tooManyRecords(fileName, "line " + std::to_string(row.lines.front()));
        for (std::size_t c = 0; c < kColumnCount; ++c)
            fields[c].text = row.fields[columnAt[c]];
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
        rowLines.push_back(row.lines.front());
    }
    Result<std::vector<lmRec>> ordered = orderRecords(
        std::move(records), numbers, [&](std::size_t i) { return "line " + std::to_string(rowLines[i]); },
        fileName);
    if (!ordered)
        return ordered.error();
    ImportedSet imported;
    imported.records = std::move(ordered).value();
    return imported;
}

} // namespace vandor
