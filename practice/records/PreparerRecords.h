// The preparers of the practice and which preparer a login works as.
#pragma once

#include <string>

namespace Tax {

// One preparer of the practice; -1 ids mean none.
struct PreparerRec {
    static constexpr unsigned int kClassVersion = 12;

    int PreparerID = -1;
    std::string FirstName;
    std::string MiddleInitial;
    std::string LastName;
    // The name as signed on returns.
    std::string FullName;
    // The firm location whose firm name, EIN and address the preparer uses;
    // -1 when the preparer has an address of his own.
    int LocationID = -1;
    std::string FirmName;
    std::string EIN;
    std::string Addr1;
    std::string Addr2;
    std::string City;
    // A state code; "Fo" stands for a foreign address.
    std::string State;
    std::string Zip;
    std::string ForeignCountry;
    std::string ForeignProvince;
    std::string ForeignPostalCode;
    std::string Phone1;
    std::string Phone2;
    std::string ForeignPhone;
    std::string Fax;
    std::string Email;
    // Plain in memory and in the binary form, enciphered in the JSON form.
    std::string SSN;
    std::string Efin;
    std::string StateID;
    std::string NYExclusion;
    std::string PTIN;
    std::string DesigneePin;
    // Set: the IRS may discuss the return with the preparer.
    int IRSDiscuss = 0;
    std::string CAFNum;
    std::string PinOption;
    // Digits; the return receives it as a number.
    std::string PractitionerPIN;
    std::string BankProduct;
    std::string RBIN;
    bool Reviewed = false;
    // The preparer has an online account.
    bool HasWaypostID = false;
    bool LoginEmailSent = false;

    bool operator==(const PreparerRec&) const = default;
};

// The preparer a login works as by default.
struct PrepUserRec {
    static constexpr unsigned int kClassVersion = 1;

    std::string userLoginID;
    int defaultPrepKey = -1;

    bool operator==(const PrepUserRec&) const = default;
};

}  // namespace Tax
