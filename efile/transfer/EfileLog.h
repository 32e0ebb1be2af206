// The e-file log: one line per step of the road of a submission.
#pragma once

#include <string>

namespace Efile {

// Adds the line to the practice's e-file log as one dated entry naming the
// user (EF.log, or the online practice's log). Never a taxpayer number, an
// account number or a path holding one.
void AddEFLogEntry(const std::string& line);

}  // namespace Efile
