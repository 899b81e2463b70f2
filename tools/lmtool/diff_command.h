#pragma once

#include <string>
#include <vector>

namespace vandor {

// `lmtool diff A B [--by record|id] [--json]`: the differences of landmark file B against A, one
// line each ("record kind field old new") or a JSON array. Either file may be "-" for standard
// input. `args` are the arguments after "diff". Returns the exit status as diff and cmp do: 0 when
// the files are equal, 1 when they differ, 2 on bad input (the message went to stderr).
int diffCommand(const std::vector<std::string> &args);

} // namespace vandor
