/*
 * Keeps K-1 imports in one keyed data file, with up to two entries for each import under the same
 * key text: the company name behind one prefix and the field map behind the other. Saves change
 * the open data and set dirty_; the file itself is written by Commit, which the destructor calls
 * when changes are still waiting. Reads need an open file, saves also mode kWrite.
 */
#include "prepdata/k1/K1DataLocal.h"

#include "foundation/log/ILogger.h"
#include "foundation/misc/DesktopFiles.h"
#include "foundation/misc/Misc.h"
#include "foundation/strings/StrHelpers.h"
#include "platform/core/SharedFile.h"
#include "store/desktopdata/BodyLimit.h"
#include "store/desktopdata/OpenFlags.h"

namespace Tax {

namespace {

constexpr const char* kDataPrefix = "DATA_";
constexpr const char* kMapPrefix = "MAP_";

}  // namespace

K1DataLocal::K1DataLocal(int mode, const std::string&) : mode_(mode) { Open(DefaultPath()); }

K1DataLocal::K1DataLocal(const std::string& path, int mode, const std::string&) : mode_(mode) { Open(path); }

// Nobody sees the answer of this last Commit except through the log, so a caller who must know
// that the data reached the disk calls Commit himself. The write has to come before Close, since
// Commit refuses a file that is not open.
K1DataLocal::~K1DataLocal()
{
    if (dirty_) Commit();
    data_.Close(true);
}

std::string K1DataLocal::DefaultPath()
{
    std::string folder;
    Misc::GetClientDataPath(folder);
    MiscDesktop::SetTrailingBackslash(folder, false);
    return folder + kFileName;
}

bool K1DataLocal::IsOpen() const { return data_.IsOpen() != 0; }

void K1DataLocal::Open(const std::string& path)
{
    // Any other mode leaves the file closed, and the IsOpen tests then make each read and save
    // answer false.
    if (mode_ != kRead && mode_ != kWrite) return;
    const unsigned flags = mode_ == kRead ? OpenFlags::ReadDenyWrite : OpenFlags::ReadWriteDenyRead;
    // Must stay in scope for both Open calls below, as the wider limit lasts only as long as this
    // object.
    const WiderBodyLimit wider(kMostFileBytes);
    int opened = data_.Open(path, flags);
    // Only a path that names nothing gets a new file: one that is held,
    // unreadable or damaged keeps its K-1s.
    if (opened == platform::FileError::NotFound) {
        if (data_.Create(path) != 1) {
            Log(2, ("Error in K1DataLocal::Open::cannot create " + path).c_str());
            data_.Close(true);
            return;
        }
        // Closed and opened again so that a new file is held under the same flags as one that was
        // already there.
        data_.Close(true);
        opened = data_.Open(path, flags);
    }
    if (opened != 1) {
        Log(2, ("Error in K1DataLocal::Open::" + path + " refused, " + std::to_string(opened)).c_str());
        data_.Close(true);
    }
}

// A missing key is an ordinary "no" and is not logged. A size outside 1 to kMostBlobBytes is
// logged and refused before GetData is asked for the bytes.
bool K1DataLocal::ReadBlob(const std::string& key, std::vector<unsigned char>& blob)
{
    if (data_.KeyExists(key) == 0) return false;
    const std::int32_t size = data_.GetDataSize(key);
    if (size <= 0 || static_cast<std::size_t>(size) > kMostBlobBytes) {
        Log(2, ("Error in K1DataLocal::ReadBlob::" + key + " has an unreadable size").c_str());
        return false;
    }
    return data_.GetData(key, blob) == 1;
}

// Lists by the field-map entries alone, so an import with only a company name saved does not
// appear. False means either a closed file or no match; out is empty in both cases.
bool K1DataLocal::getK1ImportList(int k1Type, const std::string& ssn, std::vector<K1Key>& out)
{
    out.clear();
    if (!IsOpen()) return false;
    DynamicDataManager::Position position;
    data_.GetStartPosition(position);
    xstring key;
    while (data_.GetNextKey(position, key) != 0 && !key.empty()) {
        // The length test skips keys too short to hold the four-character prefix; the rest of the
        // key, from position 4, is the K1Key text.
        if (key.size() < 4 || !StrEqualNoCase(key.substr(0, 4), kMapPrefix)) continue;
        K1Key found = K1Key::fromString(key.substr(4));
        if (found.Ssn == ssn && K1TypeMatches(k1Type, found.K1Type)) out.push_back(std::move(found));
    }
    return !out.empty();
}

bool K1DataLocal::saveK1Import(const K1Key& key, const std::string& companyName)
{
    if (!IsOpen() || mode_ != kWrite) return false;
    if (data_.SetData(kDataPrefix + key.toString(), K1CompanyName::ToBinary(companyName)) != 1) return false;
    dirty_ = true;
    return true;
}

bool K1DataLocal::getK1Imports(const std::vector<K1Key>& keys, std::vector<std::string>& names)
{
    return IsOpen() && K1DataMan::getK1Imports(keys, names);
}

bool K1DataLocal::getK1Import(const K1Key& key, std::string& companyName)
{
    if (!IsOpen()) return false;
    std::vector<unsigned char> blob;
    if (!ReadBlob(kDataPrefix + key.toString(), blob)) return false;
    // Read into a local so that a damaged name leaves companyName as it was; getK1ImportData, by
    // contrast, empties its output from the start.
    std::string name;
    if (!K1CompanyName::FromBinary(blob.data(), blob.size(), name)) {
        Log(2, ("Error in K1DataLocal::getK1Import::the name of " + key.toString() + " is damaged").c_str());
        return false;
    }
    companyName = std::move(name);
    return true;
}

bool K1DataLocal::saveK1ImportData(const K1Key& key, const K1FieldMap& fields)
{
    if (!IsOpen() || mode_ != kWrite) return false;
    std::vector<unsigned char> blob;
    // Converted before the store is touched, so fields that cannot be stored leave an earlier
    // entry in place.
    if (!K1FieldMapToBlob(fields, blob)) {
        Log(2, ("Error in K1DataLocal::saveK1ImportData::the fields of " + key.toString() + " cannot be stored").c_str());
        return false;
    }
    if (data_.SetData(kMapPrefix + key.toString(), blob) != 1) return false;
    dirty_ = true;
    return true;
}

bool K1DataLocal::getK1ImportData(const K1Key& key, K1FieldMap& fields)
{
    fields.clear();
    if (!IsOpen()) return false;
    std::vector<unsigned char> blob;
    if (!ReadBlob(kMapPrefix + key.toString(), blob)) return false;
    if (!K1FieldMapFromBlob(blob.data(), blob.size(), fields)) {
        Log(2, ("Error in K1DataLocal::getK1ImportData::the fields of " + key.toString() + " are damaged").c_str());
        // Cleared again so that no fields read before the damage was met reach the caller.
        fields.clear();
        return false;
    }
    return true;
}

bool K1DataLocal::Commit()
{
    if (!IsOpen() || mode_ != kWrite) return false;
    dirty_ = false;
    // Checked before writing, because Open works under the same bound and would refuse a larger
    // file. The file on disk stays as it was.
    if (data_.GetMap().GetBufferSize() > kMostFileBytes) {
        Log(2, ("Error in K1DataLocal::Commit::too many K-1s for " + data_.GetPath()).c_str());
        return false;
    }
    // Written under the bound it is opened with, so what is written opens.
    const WiderBodyLimit wider(kMostFileBytes);
    if (data_.Save() == 1) return true;
    Log(2, ("Error in K1DataLocal::Commit::cannot write " + data_.GetPath()).c_str());
    return false;
}

}  // namespace Tax
