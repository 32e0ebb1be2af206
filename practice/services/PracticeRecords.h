// The records the program and the practice hand each other: clients, the
// auto check-out of a preparer, preferences, appointments and a new client
// record; the firm's preferences, its preparers and locations are the
// practice's own records (practice/records). Every role of the practice
// (see the role headers beside this one) speaks in these.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "practice/records/FirmRecords.h"
#include "practice/records/PreferenceRecords.h"
#include "practice/records/PreparerRecords.h"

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

// A client of the practice as the preparer's batch of e-files matches it:
// the display name, the taxpayer identification number as typed (dashes
// allowed) and the return type (1 1040, 2 1120S, 3 1120, 4 1065, 5 1041,
// 6 990).
struct ClientIdentity {
    std::string displayName;
    std::string taxpayerId;
    int returnType = 0;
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
