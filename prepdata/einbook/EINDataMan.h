#pragma once

#include <string>
#include <vector>

#include "prepdata/einbook/EinInfo.h"

// The practice's EIN book, kept locally (pr16db.dat) or online as a whole.
// A store is made per use by CreateEINDataMan and dropped right after; every
// operation reports failure by false and shows nothing.
class EINDataMan {
public:
    virtual ~EINDataMan() = default;

    // Every entry; out is replaced only on success (an empty book is one).
    virtual bool GetEinInfoList(std::vector<EinInfo>& out) = 0;
    // The entry of one EIN; true when found, out untouched otherwise.
    virtual bool GetEinInfo(const std::string& ein, EinInfo& out) = 0;
    // Stores the entry under its Ein, replacing an earlier one. A writable
    // store answers whether the entry reached its keeping (the disk, the
    // service).
    virtual bool SaveEinInfo(const EinInfo& entry) = 0;
};
