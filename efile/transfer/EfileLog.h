// The e-file log: one line per step of the road of a submission.
#pragma once

#include <string>

namespace Efile {

// Appends the line to the program's e-file log (EF.log). Never a taxpayer
// number, an account number or a path holding one.
void AddEFLogEntry(const std::string& line);

}  // namespace Efile
