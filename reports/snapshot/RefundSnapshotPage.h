#pragma once

#include <map>
#include <string>
#include <string_view>

#include "foundation/strings/xstring.h"

class CTaxModuleManager;

namespace Reports {

// The answers of the refund snapshot page's data frame: hidden inputs the
// page's own script reads (it inserts every value as text). Pure: it reads
// the modules and the refund history and writes text, nothing else.
class RefundSnapshotPage {
public:
    using Posted = std::map<Tax::xstring, Tax::xstring>;

    explicit RefundSnapshotPage(CTaxModuleManager& host) : host_(host) {}

    // <input type="hidden" id=name name=name value=escaped value />; line
    // breaks in the value stay breaks ("&#10;").
    static std::string HiddenInput(std::string_view name, std::string_view value);
    // The data frame file around an answer ("<div>Empty</div>" for none).
    static std::string DataFrameFile(const std::string& answer);

    // Runs the posted "action": "initDataFrame", "loadModule" or
    // "loadIllustrated". False for a missing or unknown action or when the
    // action found nothing to write.
    bool Dispatch(const Posted& posted, std::string& out) const;
    // Every active module with its refund, then the listed history (kinds 0
    // and 9 left out), numbered without gaps.
    void WriteDataFrame(std::string& out) const;
    // The nine figures of the posted module (FEDERAL when none is posted);
    // false, nothing written, for a module not loaded.
    bool WriteIllustrated(const Posted& posted, std::string& out) const;
    // The posted module's (FEDERAL when none is posted) summary question from
    // its data file, as an interview page over the copy its form names; false,
    // nothing written, for a module not loaded or without the question.
    bool WriteModuleSummary(const Posted& posted, std::string& out) const;

private:
    CTaxModuleManager& host_;
};

}  // namespace Reports
