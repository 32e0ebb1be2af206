// The day's own figures: who the practice and its clients are, what is
// typed, and what the printed returns must show, worked by hand from the
// 2016 instructions (each figure with its working beside it).
#pragma once

namespace DayFigures {

// --- the practice (the set-up wizard) ---
inline constexpr const char* kFirm = "Lakeside Tax Service";
inline constexpr const char* kFirmEin = "36-4445555";
inline constexpr const char* kFirmStreet = "200 Lake Shore Drive";
inline constexpr const char* kFirmCity = "Springfield";
inline constexpr const char* kFirmZip = "62701";
inline constexpr const char* kFirmPhone = "217-555-0142";
inline constexpr const char* kPreparerFirst = "Morgan";
inline constexpr const char* kPreparerLast = "Lake";
inline constexpr const char* kPreparerSsn = "400-00-5555";
inline constexpr const char* kPreparerPtin = "P01234567";
inline constexpr const char* kEfin = "123456";
inline constexpr const char* kEroPin = "12345";
// Charge By Form: the fee of the federal return and of each state return.
inline constexpr const char* kFederalFee = "250";
inline constexpr const char* kStateFee = "75";

}  // namespace DayFigures
