// The rejection errors of one correction error text ("ErrorCount=n&
// ErrorCode=…|&ErrorFormCopy=…|&ErrorTitle=…|&ErrorDesc=…|&ErrorQuestion=…|"),
// as the status reply writes it or a page posts it form-encoded, and the
// form copy a rejection names.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "efile/status/EFileStatusRequest.h"

namespace Efile {

// The text is cut at "&", "=" and "|" first and each piece decoded after
// ('+' a blank, "%XY" a byte), so a decoded "|" or "&" stays inside its
// title or description and cannot add an error. One error per counted
// position; lists shorter than the count give empty elements, and the count
// is held to the longest list. No "ErrorCount", or 0, gives none.
std::vector<Quorin::EFModuleError> ReadCorrectionErrors(std::string_view text);

// A rejection's question element: the script is the text before its second
// "_", the question the rest ("IV_USEF_W2_Wages" is IV_USEF and W2_Wages);
// with one "_" the first piece is the script, with none the script is empty.
void SplitErrorQuestion(std::string_view element, std::string& script, std::string& question);

// The form-copy element as a copy number; 0 when it is no number or does
// not fit 16 bits.
std::uint16_t ErrorCopyNumber(std::string_view element);

// The position (from 1) of the copy a rejection names among copyCount
// copies of its form: the copyNumber-th copy whose e-file trigger is above
// 0, or, when no copy has one set, the copy at copyNumber. 0 when that copy
// does not exist or fewer copies have a trigger than the number.
int FindRejectedCopy(std::uint16_t copyNumber, int copyCount, const std::function<int(int)>& trigger,
                     const std::function<bool(int)>& exists);

}  // namespace Efile
