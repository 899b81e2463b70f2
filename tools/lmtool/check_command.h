#pragma once

#include <string>
#include <vector>

namespace vandor {

// `lmtool check FILE [--map N] [--template-folder DIR] [--json]`: the findings of the checks over
// a landmark file, one line each or a JSON array. `args` are the arguments after "check". Returns
// the exit status: 0 without errors, 1 with at least one error, 2 on bad input (the message went
// to stderr).
int checkCommand(const std::vector<std::string> &args);

} // namespace vandor
