#pragma once

// The W-2 download importer the module host carries; the import work fills
// it in. Built and destroyed with the host.
class CW2Importer {
public:
    CW2Importer() = default;
    CW2Importer(const CW2Importer&) = delete;
    CW2Importer& operator=(const CW2Importer&) = delete;
    virtual ~CW2Importer() = default;
};
