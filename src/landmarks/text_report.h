#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "landmarks/landmark_record.h"

namespace vandor {

// The report's small formatting rules. They are this program's own, not printf's: padding is
// always blanks in front for reals, never zeros.

// Decimal with at least `digits` digits, zeros in front (7 with 3 gives "007", 1234 gives "1234").
std::string zeroPaddedDecimal(unsigned long long value, int digits);

// Fixed point with `decimals` decimals and `decimalPoint` as the separator, rounded half away from
// zero, blanks in front up to `width` characters; a minus sign counts in the width.
std::string fixedPoint(long double value, int width, int decimals, std::string_view decimalPoint);

// One line per record 1..n of `set`, in record order, without line ends. With `allData` the long
// line carries the id and the two uninterpreted bytes and prints the longitude with two
// decimals; the short line leaves those out and prints it with three. Every record is listed,
// de-activated ones and zero slots too. The LO file part always reads "Lo02" whatever the kind.
std::vector<std::string> textReport(const lmT &set, bool allData, std::string_view decimalPoint);

// Writes the report lines atomically, each ended by CR LF. A failure leaves a previous file of
// that name untouched and carries the system's text.
Result<void> writeTextReport(const std::filesystem::path &path, const std::vector<std::string> &lines);

} // namespace vandor
