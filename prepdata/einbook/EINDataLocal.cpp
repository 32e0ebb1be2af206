/*
 * Keeps the EIN book in a keyed local data file, one binary record per EIN. The constructor opens
 * the file in the given mode, and the methods first test that this worked, so a failed open shows
 * up as false answers rather than an error. Lookups decode a record found by its key; a save in
 * read-write mode is put on disk at once, which lets the destructor merely close.
 */
#include "prepdata/einbook/EINDataLocal.h"

#include "foundation/log/ILogger.h"
#include "foundation/misc/DesktopFiles.h"
#include "foundation/misc/Misc.h"
#include "foundation/strings/StrHelpers.h"
#include "platform/core/SharedFile.h"
#include "store/desktopdata/OpenFlags.h"

namespace {

constexpr const char* kKeyPrefix = "PREPEIN";
constexpr const char* kFileName = "pr16db.dat";

// A reader shuts out writers and a writer shuts out readers, so a store should be held no longer
// than needed.
unsigned FlagsOf(int mode)
{
    return mode == EINDataLocal::kReadOnly ? Tax::OpenFlags::ReadDenyWrite : Tax::OpenFlags::ReadWriteDenyRead;
}

}  // namespace

// The current year's book is created when missing; the constructor taking a path leaves a missing
// file missing.
EINDataLocal::EINDataLocal(int mode, const std::string&) : mode_(mode) { Open(GetCurrentYearPath(), true); }

EINDataLocal::EINDataLocal(const std::string& path, int mode, const std::string&) : mode_(mode)
{
    Open(path, false);
}

EINDataLocal::~EINDataLocal()
{
    // Mode 2 wrote each save as it came: nothing is left to write here.
    data_.Close(true);
}

std::string EINDataLocal::GetCurrentYearPath()
{
    std::string folder;
    Misc::GetClientDataPath(folder);
    MiscDesktop::SetTrailingBackslash(folder, false);
    return folder + kFileName;
}

// The key for 12-3456789 is "PREPEIN_12-3456789". The EIN goes in as given, so the same digits
// without the hyphen make a different key.
std::string EINDataLocal::MakeKey(const std::string& ein) { return std::string(kKeyPrefix) + "_" + ein; }

bool EINDataLocal::IsOpen() const { return data_.IsOpen() != 0; }

void EINDataLocal::Open(const std::string& path, bool createWhenMissing)
{
    // Any other mode leaves the store closed.
    if (mode_ != kReadOnly && mode_ != kReadWrite)
        return;
    int opened = data_.Open(path, FlagsOf(mode_));
    // Only a path that names nothing gets a new book: a file that is held,
    // unreadable or damaged keeps its payers.
    if (opened == platform::FileError::NotFound && createWhenMissing) {
        if (data_.Create(path) != 1) {
            Tax::Log(2, ("EINDataLocal::Open cannot create " + path).c_str());
            data_.Close(true);
            return;
        }
        // The new file is closed and opened again so that it is held with the flags of the
        // requested mode, exactly like a book that already existed.
        data_.Close(true);
        opened = data_.Open(path, FlagsOf(mode_));
    }
    if (opened != 1) {
        // A missing file and one held by another program are ordinary outcomes and stay out of the
        // log; other refusals are recorded with their code.
        if (opened != platform::FileError::NotFound && opened != platform::FileError::SharingViolation)
            Tax::Log(2, ("EINDataLocal::Open " + path + " refused, " + std::to_string(opened)).c_str());
        data_.Close(true);
    }
}

bool EINDataLocal::GetEinInfoList(std::vector<EinInfo>& out)
{
    if (!IsOpen())
        return false;
    // Built aside and swapped in at the end, so out keeps its contents when the store is closed
    // and loses its old entries otherwise.
    std::vector<EinInfo> list;
    list.reserve(static_cast<std::size_t>(data_.GetCount()));
    Tax::DynamicDataManager::Position position;
    data_.GetStartPosition(position);
    Tax::xstring key;
    std::string field;
    std::vector<unsigned char> value;
    while (data_.GetNextKey(position, key) != 0 && !key.empty()) {
        // Records under other prefixes are passed over, and one that cannot be read or decoded is
        // left out without failing the whole list.
        StrGetField(field, key.c_str(), 1, '_');
        if (!StrEqualNoCase(field, kKeyPrefix))
            continue;
        if (data_.GetData(key, value) != 1)
            continue;
        EinInfo entry;
        if (EinInfoForm::FromBinary(value.data(), value.size(), entry))
            list.push_back(std::move(entry));
    }
    out.swap(list);
    return true;
}

bool EINDataLocal::GetEinInfo(const std::string& ein, EinInfo& out)
{
    if (!IsOpen())
        return false;
    std::vector<unsigned char> value;
    if (data_.GetData(MakeKey(ein), value) != 1)
        return false;
    return EinInfoForm::FromBinary(value.data(), value.size(), out);
}

bool EINDataLocal::SaveEinInfo(const EinInfo& entry)
{
    if (!IsOpen())
        return false;
    // Stores the entry whole, both address kinds included. A caller that has only one kind must
    // merge it with the stored entry first, as SavePrepEINInfo does.
    if (data_.SetData(MakeKey(entry.Ein), EinInfoForm::ToBinary(entry)) != 1)
        return false;
    if (mode_ != kReadWrite)
        return true;
    if (data_.Save() == 1)
        return true;
    Tax::Log(2, ("EINDataLocal::SaveEinInfo cannot write " + data_.GetPath()).c_str());
    return false;
}
