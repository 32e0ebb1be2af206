// Writes a local practice's data from a JSON description through the
// practice's own stores, so a test or a manual run starts from a practice
// as the program would have kept it. Passwords are stored hashed.
//
// {
//   "security": {"type": 1, "programPassword": "..."},
//   "firmOptions": {"Print1040": 1, ...},            members of the firm preferences
//   "preparers": [{"FullName": "...", "current": true, ...}],   members of a preparer
//   "users": [{"username": "...", "password": "...", "admin": true}],
//   "returnStatuses": ["New Return", ...], "payStatuses": ["Not Paid", ...],
//   "masterForms": {"USWPREPMASTERLET": {"Body": "..."}},  1040 master forms, by field
//   "clients": [{"file": "Smith", "LastName": "Smith", "ReturnType": 1, ...}]   the client list:
//              members of a client record; "file" a return path or a title in the client data folder
// }
#pragma once

#include <string>

class CTaxModuleManager;

namespace SeedPractice {

// The longest description read.
constexpr std::size_t kMaxDescriptionBytes = std::size_t{1} << 20;

// Sets the practice up on this computer (SETTINGS PREPINITIALIZED, local
// storage) and writes what the text describes. The master forms are filled
// on `host`, which must have the 1040 federal module loaded; without a host
// a description naming master forms fails. Empty on success, else what went
// wrong; a failure may leave what was written before it.
std::string Seed(const std::string& description, CTaxModuleManager* host);

// The master forms of every return type marked as looked at (their warnings
// off), so Review Master Forms has nothing to show. False when a type's
// flags could not be written.
bool MarkMasterFormsReviewed();

}  // namespace SeedPractice
