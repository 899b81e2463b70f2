/*
 * Formats each record of a set as one text line, in a long or a short form, and writes such lines
 * to a file. textReport walks the records from 1, past the spare element, and reportLine assembles
 * each line from the padding helpers. The decimal separator comes from the caller, and nothing is
 * kept between calls.
 */
#include "landmarks/text_report.h"

#include "common/file_io.h"
#include "common/text.h"

namespace vandor {

std::string zeroPaddedDecimal(unsigned long long value, int digits)
{
    std::string text = std::to_string(value);
    // The sign test comes first: a negative count cast to size_t would be huge and ask for an
    // enormous insertion.
    if (digits > 0 && text.size() < static_cast<std::size_t>(digits))
        text.insert(0, static_cast<std::size_t>(digits) - text.size(), '0');
    return text;
}

std::string fixedPoint(long double value, int width, int decimals, std::string_view decimalPoint)
{
    return realToText(value, width, decimals, decimalPoint);
}

namespace {

std::string reportLine(std::size_t n, const lmRec &r, bool allData, std::string_view point)
{
    // Singles are widened exactly; rounding happens only at the digits shown.
    const auto wide = [](float f) { return static_cast<long double>(f); };
    std::string line = "#: " + zeroPaddedDecimal(n, 3);
    if (allData)
        line += " LM id: " + zeroPaddedDecimal(r.id, 5) + " Unk1 " + zeroPaddedDecimal(r.unk1, 3) + " Unk2 " +
                zeroPaddedDecimal(r.unk2, 3);
    line += " File: Lo02" + hexByte(r.lotype) + hexByte(r.lonum) + ".dat";
    // Side 0 reads "Ger"; any other value reads "All".
    line += " Side " + padLeft(r.side == 0 ? "Ger" : "All", 3);
    line += "  N/S " + fixedPoint(wide(r.ncord), 5, 3, point);
    // The width stays 5 in both forms: 5.25 prints as " 5.25" with two decimals and as "5.250"
    // with three.
    line += " W/E " + fixedPoint(wide(r.ecord), 5, allData ? 2 : 3, point);
    line += " Elev " + fixedPoint(wide(r.elev), 5, 0, point);
    line += " Rota: " + fixedPoint(wide(r.rota), 5, 0, point);
    line += " Name: " + r.nameText();
    return line;
}

} // namespace

std::vector<std::string> textReport(const lmT &set, bool allData, std::string_view decimalPoint)
{
    std::vector<std::string> lines;
    const std::size_t records = set.recordCount();
    lines.reserve(records);
    for (std::size_t n = 1; n <= records; ++n)
        lines.push_back(reportLine(n, set.recs[n], allData, decimalPoint));
    return lines;
}

Result<void> writeTextReport(const std::filesystem::path &path, const std::vector<std::string> &lines)
{
    return writeLinesAtomically(path, lines);
}

} // namespace vandor
