// The hosted brokerage import page's address: what the program tells the
// page about the open return.
#pragma once

#include <optional>
#include <string>

#include "imports/ofxrecords/ImportSourceFields.h"

namespace Tax {

// The preparer signed in to the online practice (preparer edition).
struct BrokeragePreparer {
    int firmId = 0;
    int preparerId = 0;
};

// base ("https://host[:port]/path" of the page's service) + "?isDesktop=true"
// and the six copy counts, the return type text, "&target=desktop", then for
// a preparer "&firmId=" and "&prepId=".
std::string BrokeragePageAddress(const std::string& base, const Misc::ImportFormCounts& counts,
                                 const std::string& returnType, const std::optional<BrokeragePreparer>& preparer);

}  // namespace Tax
