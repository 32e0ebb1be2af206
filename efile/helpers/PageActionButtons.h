// Which interview pages carry their own action buttons in place of the
// shell's Continue button.
#pragma once

#include <string_view>

namespace Misc {

// True when the page text names at least one action button of the table
// (compared without case; "IDC_DELETE_STATE_" counts with any state code
// after it). A question's "+ID_CONTINUE" or "-ID_CONTINUE" control status
// overrides this answer; that is the page builders' business.
bool HasPageActionButton(std::string_view pageText);

}  // namespace Misc
