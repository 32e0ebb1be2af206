#include "foundation/misc/ProductContact.h"

#include "foundation/services/AppServices.h"

namespace Misc {

std::string GetDefaultSourceCode()
{
    switch (Tax::AppServices().GetReturnType()) {
    case Tax::ReturnType::Form1120S: return "1608334360034";
    case Tax::ReturnType::Form1120: return "1608334360033";
    case Tax::ReturnType::Form1065: return "1608334360032";
    case Tax::ReturnType::Form1041: return "1608334360031";
    case Tax::ReturnType::Form990: return "1608334360036";
    default: return "1608334360030";
    }
}

std::string AppendSourceCode(const std::string& link)
{
    return link + "&sc=" + GetDefaultSourceCode();
}

std::string GetSupportPhone()
{
    return "(800) 555-0141";
}

}  // namespace Misc
