#pragma once

// Process-wide constants. Each is read by name only; values are fixed for the
// whole run. Texts that the framework kept as its own string type are plain
// std::string here.

#include <array>
#include <set>
#include <string>

#include "foundation/constants/AppointmentTypeColour.h"
#include "foundation/constants/ClientManagerColumn.h"
#include "foundation/constants/LabelStock.h"
#include "foundation/strings/xstring.h"

namespace Tax {

// Shared through this header: one copy per program, same value everywhere.
inline const xstring EndOfLine = "\r\n";

// Steps of an element path into an OFX 1099 reply; the importer builds
// OfxTransactionsPath[j] + Ofx1099BPath[k] + OfxProceedsDetailPath[l] + "/NAME"
// with 1-based decimal indexes.
inline const xstring OfxTransactionsPath = "/TAX1099MSGSRSV1/TAX1099TRNRS";
inline const xstring Ofx1099BPath = "/TAX1099RS/TAX1099B_V100";
inline const xstring OfxProceedsDetailPath = "/EXTDBINFO_V100/PROCDET_V100";

// Stands for the user's documents folder in stored paths.
extern const std::string MyDocumentsPlaceholder;  // "%MY DOCUMENTS%"
extern const std::string MyDocumentsWord;         // "MY DOCUMENTS"

// Keys of the named logs.
extern const std::string ClientDataLoggerKey;
extern const std::string LocalDataLoggerKey;
extern const std::string MasterDataLoggerKey;
extern const std::string ActivityLoggerKey;
extern const std::string EFLoggerKey;

// Return-data key of the bank-product application record.
extern const xstring RepBankAppKey;

// EFINs refused in the preparer information; see IsRejectedEfin.
extern const std::set<std::string> RejectedEfins;

// Columns the client manager offers, in order; the first eighteen are shown
// by default.
extern const std::array<ClientManagerColumn, 31> DefaultClientManagerColumns;

// Texts of the two values (0, 1) of the right that limits which clients a
// preparer sees.
extern const std::array<xstring, 2> ViewClientsChoices;

// Name part of the path of a client kept in online storage:
// client data folder + prefix + id + "." + extension.
extern const std::string OnlineClientFilePrefix;  // note the trailing blank

// Key prefixes of the local K-1 exchange store.
extern const std::string K1DataKeyPrefix;
extern const std::string K1MapKeyPrefix;

// Address-label formats; the print code refers to a stock by its position.
extern const std::array<LabelStock, 5> LabelStocks;

// Separator after table tags of report pages, and the report view's caption.
extern const std::string ReportTableSeparator;
extern const std::string ReportViewCaption;

// Entries of the appointment colour picker, in the order it lists them.
extern const std::array<AppointmentTypeColour, 3> AppointmentTypeColours;

// Noncash-donation worksheet form read by the donation assistant.
extern const std::string NoncashWorksheetFormName;

// JSON member names of a donee's name and address; each followed by "FldId"
// names the matching form field id.
extern const std::array<std::string, 6> AddressFieldNames;

}  // namespace Tax
