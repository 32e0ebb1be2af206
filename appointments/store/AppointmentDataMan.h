// The practice's appointment list in the master file, under "APPOINTMENTS".
// Always local. Each user makes a short-lived store for one operation or one
// read-modify-write; nothing is kept between operations.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "appointments/store/AppointmentRec.h"
#include "prepdata/base/DataMaster.h"

namespace Tax {

class AppointmentDataMan {
public:
    // accessMode 1 read only, 2 read and write; callerName goes to the
    // master data log; doNotWait makes a single attempt at a locked file.
    AppointmentDataMan(int accessMode, const std::string& callerName, bool doNotWait);
    virtual ~AppointmentDataMan();
    AppointmentDataMan(const AppointmentDataMan&) = delete;
    AppointmentDataMan& operator=(const AppointmentDataMan&) = delete;

    bool isOpen();

    // Removes the first record equal in all five texts (case-sensitive);
    // false when none matched, the list cannot be read or the write failed.
    virtual bool deleteAppointment(const std::string& startDate, const std::string& startTime,
                                   const std::string& notes, const std::string& type, const std::string& fileName);
    // False, with the list untouched, when the store is not open, the key is
    // absent or the stored list cannot be read whole.
    virtual bool getAppointments(std::vector<AppointmentRec>& list);
    // Replaces the stored list; the write's result.
    virtual bool saveAppointments(const std::vector<AppointmentRec>& list);
    // Gives `rec` the next id of the master file and appends it; the write's
    // result. Refused when the stored list cannot be read.
    virtual bool addAppointment(AppointmentRec& rec);
    // Replaces the record `oldRec` was (by id when it has one, else the
    // first with its client, subject, date, time and type) or appends
    // `newRec` when none is found; the write's result. Refused when the
    // stored list cannot be read.
    virtual bool updateAppointment(const AppointmentRec& newRec, const AppointmentRec& oldRec);

private:
    enum class Stored { Absent, Empty, Readable, Damaged };
    Stored Load(std::vector<AppointmentRec>& list);
    // Gives records without an id (stored before ids existed) new ones from
    // the master counter, then writes the whole list.
    bool Store(std::vector<AppointmentRec>& list);

    DataMaster data_;
};

std::unique_ptr<AppointmentDataMan> CreateAppointmentDataMan(int accessMode, const std::string& callerName,
                                                             bool doNotWait);

}  // namespace Tax
