// The preparer's reports a help page's "prepfeature:" link runs, by the
// name after the scheme ("report_agi").
#pragma once

#include <string>

namespace HelpLinks {

struct PrepReport {
    int reportId = 0;                // 0: the name runs no report
    const char* feature = nullptr;   // the remote switch the report needs, or null
};

// Names compare without regard to case.
PrepReport PrepFeatureReport(const std::string& name);

}  // namespace HelpLinks
