// The appointment list of the master file ("APPOINTMENTS"). Reading never
// reads past the bytes nor makes more records than they can hold, and a list
// read whole is written and read back unchanged.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "appointments/store/AppointmentBlob.h"

namespace {

bool Same(const Tax::AppointmentRec& a, const Tax::AppointmentRec& b)
{
    return a.prepKey == b.prepKey && a.id == b.id && a.fileName == b.fileName && a.startDate == b.startDate &&
           a.startTime == b.startTime && a.duration == b.duration && a.notes == b.notes && a.subject == b.subject &&
           a.type == b.type && a.returnType == b.returnType && a.reminder == b.reminder &&
           a.dismissedBy == b.dismissedBy && a.phoneNum == b.phoneNum && a.phoneNum2 == b.phoneNum2 &&
           a.email == b.email && a.preparerName == b.preparerName;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    namespace Blob = Tax::AppointmentBlob;
    const Blob::ReadResult read = Blob::Read(data, size);
    // Four bytes of count, at least 21 per record.
    if (!read.records.empty() && 4 + read.records.size() * 21 > size) __builtin_trap();
    if (!read.complete && read.problem.empty()) __builtin_trap();
    if (!read.complete) return 0;
    const Blob::ReadResult again = Blob::Read(Blob::Write(read.records));
    if (!again.complete || again.records.size() != read.records.size()) __builtin_trap();
    for (std::size_t i = 0; i < read.records.size(); ++i)
        if (!Same(read.records[i], again.records[i])) __builtin_trap();
    return 0;
}
