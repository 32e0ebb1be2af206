// The practice's preferences: the id counters of the local master file, the
// firm-wide preferences, each preparer's own, the client manager's with its
// columns, and the appointment manager's.
#pragma once

#include <string>
#include <vector>

#include "foundation/constants/ClientManagerColumn.h"

namespace Tax {

// The next id each kind of local record gets.
struct GlobalPrefsRec {
    static constexpr unsigned int kClassVersion = 4;

    int nextPrepKey = 1;
    int nextApptID = 1;
    int nextReturnStatusID = 1;
    int nextPayStatusID = 1;
    int nextFirmLocationID = 1;

    bool operator==(const GlobalPrefsRec&) const = default;
};

// The firm-wide preferences; most are copied into every return prepared
// (flags 0 or 1 unless said otherwise).
struct MasterPrefsRec {
    static constexpr unsigned int kClassVersion = 6;

    // Protection of the program at start: 0 none, 1 one program password,
    // 2 user names with passwords and rights.
    int securityType = 0;
    // As kept by the security page (a password hash, never sent online).
    std::string programPassword;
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
    int ShowRefundChanged = 1;
    int AssignInvoiceNumber = 1;
    int Print8949 = 0;
    int NextInvoice = 1000;
    int InvoiceIncBy = 1;
    // Who holds the master information open.
    std::string OpenedBy;
    bool PriorYearImported = false;
    int AlwaysSchC = 0;
    int CountViewLogs = 0;

    bool operator==(const MasterPrefsRec&) const = default;
};

// One preparer's own preferences.
struct PrepPrefsRec {
    static constexpr unsigned int kClassVersion = 2;

    // 1 the interview view, any other value the forms view.
    int InitialReturnView = 2;
    int RefundOweIndicator = 1;
    int ShowQRDOffer = 1;
    int ShowIAOffer = 1;
    int ShowTips = 1;
    int PrintOffsetCoverSheet = 0;
    int CenterPrepCoverSheet = 1;
    int ImportClientNotes = 0;
    int StateAutoAttach = 0;
    // Two-letter codes of the states attached automatically.
    std::vector<std::string> AutoAttachStates;

    bool operator==(const PrepPrefsRec&) const = default;
};

// One column of the client list.
struct ClientMgrColumnRec {
    static constexpr unsigned int kClassVersion = 2;

    // Position, counted from 1.
    int ColumnOrder = 0;
    // A name of the column table.
    std::string Name;
    int Width = 0;

    bool operator==(const ClientMgrColumnRec&) const = default;
};

// An entry of the client manager's column table.
using ClientMgrColumnDef = ClientManagerColumn;

// The column table as the current storage offers it: the whole table online;
// locally the e-file status column (entry 27) is an unnamed hidden entry.
std::vector<ClientMgrColumnDef> GetClientMgrColumnTable();

struct ClientMgrPrefsRec {
    static constexpr unsigned int kClassVersion = 6;
    // The column pairs of the form before version 2, one per table entry.
    static constexpr int kOldColumnPairs = 31;

    // Starts with the columns shown by default.
    ClientMgrPrefsRec();

    // Appends the table's columns shown by default, numbered on from the
    // columns already in the list.
    void SetDefaultColumns();

    int SortColumn = 0;
    int SortAscending = 1;
    int ClientMgrPreview = 1;
    int ClientMgrMaskSSN = 1;
    int ClientMgrFirstNameFirst = 1;
    int ClientMgrAutoRefresh = 1;
    std::vector<std::string> ExportColumns;
    int AddColumnHeaders = 0;
    // "All Return Types": no return-type filter.
    std::string SelectedType = "All Return Types";
    // -1: no preparer filter.
    int NonEFSelectedPreparerID = -1;
    std::string SelectedEfin;
    std::vector<ClientMgrColumnRec> PrepPrefsClientMgrColumns;

    bool operator==(const ClientMgrPrefsRec&) const = default;
};

struct ApptMgrPrefsRec {
    static constexpr unsigned int kClassVersion = 2;

    std::string apptColor = "PaleGreen";
    std::string birthdayColor = "Orange";
    std::string genEventColor = "LightBlue";
    std::string startTime = "8:00am";
    std::string endTime = "5:00pm";
    bool showReminders = true;

    bool operator==(const ApptMgrPrefsRec&) const = default;
};

}  // namespace Tax
