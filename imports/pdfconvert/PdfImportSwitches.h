// The two services that say whether the prior-year PDF import is offered.
#pragma once

#include <string>

namespace ImportModel {

// What the user is told when the online API has withdrawn the import.
inline constexpr const char* kPdfImportWithdrawnText = "This feature is no longer available.";

// Service 27: whether conversion is offered now. True when it answers
// "Online"; false with its answer in message (for the caller to show) when
// it answers anything else. True with an empty message when it cannot be
// reached or refuses: the upload then goes ahead.
bool IsPDFImportOnline(std::string& message);

// Service 45 (".../Quorin/IsPDFImportEnabled", body "=2016"): false only when
// it answers 403; an unreachable service leaves the import on.
bool IsPdfImportEnabled();

}  // namespace ImportModel
