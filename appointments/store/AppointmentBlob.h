// The stored form of the appointment list (the value of "APPOINTMENTS"):
// a little-endian unsigned record count, then per record a version, the
// preparer key, from version 4 the id, and zero-terminated texts. Versions
// 0 to 5 are read (0 counts as 5); version 5 is always written.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "appointments/store/AppointmentRec.h"

namespace Tax::AppointmentBlob {

inline constexpr std::uint32_t kWrittenVersion = 5;

struct ReadResult {
    std::vector<AppointmentRec> records;
    // False when a field ran past the end or the count promised more
    // records than the bytes could hold; `records` then holds what was read.
    bool complete = true;
    std::string problem;  // why it stopped, for the log
};

ReadResult Read(const unsigned char* bytes, std::size_t size);
ReadResult Read(const std::vector<unsigned char>& bytes);
std::vector<unsigned char> Write(const std::vector<AppointmentRec>& records);

}  // namespace Tax::AppointmentBlob
