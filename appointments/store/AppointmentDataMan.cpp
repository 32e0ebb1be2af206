/*
 * Keeps the appointment list as one value in the master file, so a change rewrites the whole list:
 * Load decodes it, the method edits the vector in memory, and Store encodes and writes it back.
 * saveAppointments skips the Load and replaces what is there. What Load reports decides whether a
 * change may go on: a damaged list stops add, update and delete, while an absent or empty one lets
 * add and update start a new list. Ids come from the nextApptID counter in the global preferences,
 * reached through a separate MasterDataLocal.
 */
#include "appointments/store/AppointmentDataMan.h"

#include "appointments/store/AppointmentBlob.h"
#include "foundation/log/ILogger.h"
#include "foundation/strings/StrHelpers.h"
#include "practice/records/PreferenceRecords.h"
#include "prepdata/master/MasterDataLocal.h"

namespace Tax {

namespace {

constexpr const char* kAppointments = "APPOINTMENTS";

// File names must match exactly, the other four texts without regard to case. Records equal in all
// five cannot be told apart, so updateAppointment takes the first.
bool SameAppointmentWithoutId(const AppointmentRec& a, const AppointmentRec& b)
{
    return a.fileName == b.fileName && StrEqualNoCase(a.subject, b.subject) &&
           StrEqualNoCase(a.startDate, b.startDate) && StrEqualNoCase(a.startTime, b.startTime) &&
           StrEqualNoCase(a.type, b.type);
}

}  // namespace

AppointmentDataMan::AppointmentDataMan(int accessMode, const std::string& callerName, bool doNotWait)
{
    data_.OpenFor(callerName, DataLogChannel::MasterData, MasterDataLocal::GetMasterDataFilePath(), accessMode,
                  PrepFileSlot::Master, doNotWait);
}

AppointmentDataMan::~AppointmentDataMan() = default;

bool AppointmentDataMan::isOpen()
{
    return data_.isOpen();
}

AppointmentDataMan::Stored AppointmentDataMan::Load(std::vector<AppointmentRec>& list)
{
    if (!data_.dataExists(kAppointments)) return Stored::Absent;
    if (data_.GetDataSize(kAppointments) == 0) return Stored::Empty;
    std::vector<unsigned char> bytes;
    if (!data_.getData(kAppointments, bytes)) return Stored::Damaged;
    AppointmentBlob::ReadResult read = AppointmentBlob::Read(bytes);
    // Records decoded before the stop are dropped, because storing a partial list would erase the
    // rest.
    if (!read.complete) {
        Log(2, ("AppointmentDataMan the appointment list cannot be read: " + read.problem).c_str());
        return Stored::Damaged;
    }
    list = std::move(read.records);
    return Stored::Readable;
}

bool AppointmentDataMan::Store(std::vector<AppointmentRec>& list)
{
    bool needIds = false;
    for (const AppointmentRec& record : list) needIds = needIds || record.id <= 0;
    // The counter is saved before the list, so a failed list write skips numbers instead of giving
    // them out twice. With nextApptID at 41, two records without an id get 41 and 42, and 43 is
    // saved.
    if (needIds) {
        MasterDataLocal master(2, "AppointmentDataMan::Store", false);
        GlobalPrefsRec counters;
        if (!master.IsOpen() || !master.GetGlobalPrefs(counters)) return false;
        for (AppointmentRec& record : list)
            if (record.id <= 0) record.id = counters.nextApptID++;
        if (!master.SaveGlobalPrefs(counters)) return false;
    }
    return data_.setData(kAppointments, AppointmentBlob::Write(list));
}

bool AppointmentDataMan::getAppointments(std::vector<AppointmentRec>& list)
{
    if (!data_.isOpen()) return false;
    std::vector<AppointmentRec> read;
    const Stored stored = Load(read);
    // An empty value counts as success with no records, unlike a missing key.
    if (stored == Stored::Absent || stored == Stored::Damaged) return false;
    list = std::move(read);
    return true;
}

bool AppointmentDataMan::saveAppointments(const std::vector<AppointmentRec>& list)
{
    if (!data_.isOpen()) return false;
    // Store may fill in ids and the caller's list is const, so the caller does not see the new
    // ids.
    std::vector<AppointmentRec> copy = list;
    return Store(copy);
}

bool AppointmentDataMan::deleteAppointment(const std::string& startDate, const std::string& startTime,
                                           const std::string& notes, const std::string& type,
                                           const std::string& fileName)
{
    if (!data_.isOpen()) return false;
    std::vector<AppointmentRec> list;
    if (Load(list) != Stored::Readable) return false;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->startDate == startDate && it->startTime == startTime && it->notes == notes && it->type == type &&
            it->fileName == fileName) {
            list.erase(it);
            // The loop must end here, since erase has invalidated the iterator.
            return Store(list);
        }
    }
    return false;
}

bool AppointmentDataMan::addAppointment(AppointmentRec& rec)
{
    if (!data_.isOpen()) return false;
    std::vector<AppointmentRec> list;
    if (Load(list) == Stored::Damaged) return false;
    {
        MasterDataLocal master(2, "AppointmentDataMan::addAppointment", false);
        GlobalPrefsRec counters;
        if (!master.IsOpen() || !master.GetGlobalPrefs(counters)) return false;
        // An id set by the caller is replaced, and rec keeps the new one even if the list write
        // then fails.
        rec.id = counters.nextApptID++;
        if (!master.SaveGlobalPrefs(counters)) return false;
    }
    list.push_back(rec);
    return Store(list);
}

bool AppointmentDataMan::updateAppointment(const AppointmentRec& newRec, const AppointmentRec& oldRec)
{
    if (!data_.isOpen()) return false;
    std::vector<AppointmentRec> list;
    if (Load(list) == Stored::Damaged) return false;
    AppointmentRec replacement = newRec;
    for (AppointmentRec& record : list) {
        // With an id, the old record is looked up by id alone. Without one, only stored records
        // that also lack an id are compared by text.
        const bool match = oldRec.id > 0 ? record.id == oldRec.id
                                         : record.id <= 0 && SameAppointmentWithoutId(record, oldRec);
        if (!match) continue;
        // A stored id wins over the one in newRec; if the result still has none, Store numbers it.
        if (record.id > 0) replacement.id = record.id;
        record = replacement;
        return Store(list);
    }
    list.push_back(replacement);
    return Store(list);
}

std::unique_ptr<AppointmentDataMan> CreateAppointmentDataMan(int accessMode, const std::string& callerName,
                                                             bool doNotWait)
{
    return std::make_unique<AppointmentDataMan>(accessMode, callerName, doNotWait);
}

}  // namespace Tax
