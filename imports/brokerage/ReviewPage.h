// The review step of the broker download: the sales a sign-on brought shown
// as a form the import page puts in place of its login, and the sales the
// user confirmed (the form posted back) written into the return.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "foundation/strings/xstring.h"

class CTaxModuleManager;
class IFormManager;

namespace Tax {

class Ofx;
struct OfxProceedsDetail;

// A posted form of the import page: input name to value.
using ReviewedFields = std::map<Tax::xstring, Tax::xstring>;
// The posted value of the input; empty when the post lacks it.
const std::string& PostedText(const ReviewedFields& fields, const std::string& name);

// Cents rounded half away from zero to whole dollars (still in cents):
// 1234550 -> 1234600, -50 -> -100, 49 -> 0.
std::int64_t RoundToWholeDollars(std::int64_t cents);

// The review form for the records, their amounts rounded to whole dollars:
// every record in hidden inputs named <input><index>, and a table of
// description, dates, basis and proceeds. Every value the page shows or
// posts is HTML-escaped, the 8949 and sale codes too.
std::string ReviewPageText(const std::vector<OfxProceedsDetail>& records);

// "Error|M|E|N": at most M copies of the capital-gain form, E present, N new.
std::string CopyLimitText(std::int64_t most, std::int64_t existing, std::int64_t added);

// Fills the sign-on's review page from its records. When the capital-gain
// form (of forms, the federal module's; may be null) cannot take them all
// beside its present copies, the sign-on's error becomes CopyLimitText,
// which the import page shows instead of the form.
void BuildReviewPage(Ofx& ofx, IFormManager* forms);

struct ReviewedImportResult {
    int copiesAdded = 0;
    // Sales that found no room: the form went full after the review (the
    // limit is checked again before each copy), or the module lacks it.
    int salesSkipped = 0;
};

// Writes the posted sales ("OFXCount" of them, 0 when it is not a number,
// at most 10,000) onto new marked copies of the capital-gain form, every
// field as a user entry; an input the post lacks reads as empty, a field
// the form lacks is skipped, an amount that does not parse is 0, a date that
// does not is blank. Then records "OFX Stock Import" (kind 10) in the refund history,
// also when nothing was added.
ReviewedImportResult ImportReviewed(const ReviewedFields& fields, CTaxModuleManager* host);

}  // namespace Tax
