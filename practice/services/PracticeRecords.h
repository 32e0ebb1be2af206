// The records the program and the practice hand each other: clients, the
// auto check-out of a preparer, preferences, the firm's preferences, its
// preparers and locations, appointments and a new client record. Every role
// of the practice (see the role headers beside this one) speaks in these.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace Tax {

// A client of the practice as the program's shell sees it.
struct PracticeClient {
    int clientId = 0;
    // The file title of the client's return ("Smith" for ".../Smith.qa6").
    std::string fileTitle;
    // The client's display name followed by "'s Tax Return".
    std::string returnTitle;
    std::string returnPath;
    bool checkedOutToMe = false;
    int checkOutStatus = 0;
};

// The return that opening a client return checked out last, per preparer.
struct AutoCheckout {
    int preparerId = -1;
    std::string clientFileTitle;
};

// Preparer preferences the shell reads.
struct PrepPreferences {
    int showTips = 0;
    // 1 the interview view, any other value the forms explorer.
    int initialReturnView = 2;
    // Interview pages show the QRD offer.
    bool showQRDOffer = true;
    // New client returns get these states attached (two-letter codes one
    // after another) as soon as their modules are installed.
    bool stateAutoAttach = false;
    std::string autoAttachStates;
    // A prior-year import keeps the preparer's client notes.
    bool importClientNotes = true;
    // Cover-sheet options copied into each client return.
    bool printOffsetCoverSheet = false;
    bool centerPrepCoverSheet = false;
};

// The firm-wide preferences a client return receives (flags 0 or 1 unless
// said otherwise).
struct MasterPrefsRec {
    // Protection of the program at start: 0 none, 1 one password, 2 users.
    int securityType = 0;
    int No2210Calc = 0;
    int NoStateCalc = 0;
    int W2AutoCalc = 0;
    int W2AutoCalcBox16 = 0;
    int W2AutoCalcBox18 = 0;
    int NYAutoCalcUseTax = 1;
    int Print1040 = 0;
    int StateLongFormPrint = 0;
    int PrintPrepName = 0;
    int PrintPrepDate = 0;
    int PrintSchB = 0;
    int NoPrintK1P2 = 0;
    int MaskPrintedInfo = 0;
    int Print8949 = 0;
    int AlwaysSchC = 0;
    int CountViewLogs = 0;
};

// One preparer of the practice; -1 ids mean none.
struct PreparerRec {
    int PreparerID = -1;
    std::string FirstName;
    std::string MiddleInitial;
    std::string LastName;
    // The name as signed on returns.
    std::string FullName;
    // The firm location whose address the preparer uses.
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
};

// One office of the firm.
struct FirmLocationRec {
    int LocationID = -1;
    // Self-employment indicator (0 or 1) of the preparers working there.
    int SE = 0;
};

struct Appointment {
    int prepKey = -1;
    std::string startDate;   // "m/d/yyyy"
    std::string startTime;   // "h:mmam" / "h:mmpm"
    std::string subject;
    std::string reminder;    // lead in minutes in its first two characters; "-1" never
    std::string dismissedBy;
};

// A client record as the return document creates it for an online practice:
// filled from the open return, then given its check-out.
struct NewClientRecord {
    // Set by InsertClient: the client number and its return's file name
    // (an online client's "Online Storage - Client ID <n>").
    int clientId = 0;
    std::string fileName;
    int checkOutPreparerId = -1;
    std::string checkOutOwner;
    int checkOutStatus = 0;
    // What the return gave (names, identification numbers), by field.
    std::vector<std::pair<std::string, std::string>> fields;
};

}  // namespace Tax
