#pragma once

#include <string>
#include <vector>

namespace vandor::lmtool {

// The usage lines of the exchange commands.
extern const char *const kExchangeUsage;

// lmtool export --format geojson|csv FILE [--kind landmarks|brigades]: the records of FILE on
// stdout. lmtool import --format geojson|csv IN OUT [--header-from FILE] [--comment TEXT]: IN
// written as the landmark file OUT, atomically. Both return the exit status; a bad argument or
// input throws std::exception with the message for stderr.
int exportCommand(const std::vector<std::string> &args);
int importCommand(const std::vector<std::string> &args);

} // namespace vandor::lmtool
