#pragma once

#include <vector>

#include "foundation/strings/xstring.h"

class CTaxModuleManager;

namespace ModuleAccess {

// A bulk write over every module loaded in the host: while it lives, values
// committed (through FormLocator, the field setters or a field's own Commit)
// and copies added or deleted are stored without recalculating, and each
// module recalculates once when the outermost scope ends, on any return or
// exception. A calculated field or named value read inside is brought up to
// date first. The federal module ends first, so its states recalculate once
// on the federal figures. A module unloaded inside is skipped at the end.
class BulkWrite {
public:
    explicit BulkWrite(CTaxModuleManager* host);
    ~BulkWrite();
    BulkWrite(const BulkWrite&) = delete;
    BulkWrite& operator=(const BulkWrite&) = delete;

private:
    CTaxModuleManager* moduleHost = nullptr;
    // The modules begun, by name: federal first.
    std::vector<Tax::xstring> begun;
};

}  // namespace ModuleAccess
