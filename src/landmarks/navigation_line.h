#pragma once

#include <string>

#include "landmarks/landmark_record.h"

namespace vandor {

// Line n of the navigation list: n in decimal, a blank, the record's name ("3 Reims").
std::string navigationLine(int n, const lmRec &rec);
// The same line appended to `to`, without a string of its own (messages that start with it).
void appendNavigationLine(std::string &to, int n, const lmRec &rec);

} // namespace vandor
