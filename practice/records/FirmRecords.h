// The firm and its offices.
#pragma once

#include <cstdint>
#include <string>

namespace Tax {

// The practice as a whole.
struct FirmRec {
    static constexpr unsigned int kClassVersion = 2;

    bool IsOnline = false;
    std::string PracticeID;
    bool CanMigrate = false;

    bool operator==(const FirmRec&) const = default;
};

// One office of the firm.
struct FirmLocationRec {
    static constexpr unsigned int kClassVersion = 4;

    int LocationID = -1;
    bool IsDefault = true;
    std::string FirmName;
    std::string EIN;
    // Self-employment indicator (0 or 1); a return whose preparer works here
    // receives it as PrepSE.
    std::uint8_t SE = 0;
    std::string Addr1;
    std::string Addr2;
    std::string City;
    std::string State;
    std::string Zip;
    std::string ForeignCountry;
    std::string ForeignProvince;
    std::string ForeignPostalCode;
    std::string Phone1;
    std::string Phone2;
    std::string ForeignPhone;
    std::string Fax;

    bool operator==(const FirmLocationRec&) const = default;
};

}  // namespace Tax
