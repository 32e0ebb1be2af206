// Reading the firm-wide preferences before a tab stores them: the store
// writes the whole record back, so a record that could not be read must not
// be replaced by defaults.
#pragma once

namespace Tax {
class MasterDataMan;
struct MasterPrefsRec;
}  // namespace Tax

namespace MasterPrefs {

// True when `prefs` holds what is stored, or, for an open local file that
// holds no preferences yet (a new practice), the defaults. False when the
// store is closed or an online read failed: the caller then stores nothing.
bool ReadFirmPrefsForUpdate(Tax::MasterDataMan& store, bool online, Tax::MasterPrefsRec& prefs);

}  // namespace MasterPrefs
