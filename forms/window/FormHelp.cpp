/*
 * Keeps one pointer to the installed form help and falls back to a built-in object with a message
 * box while it is null. FormHelp reads the pointer at each call, so a reference taken before
 * SetFormHelp still names the earlier object.
 */
#include "forms/window/FormHelp.h"

#include "foundation/log/ILogger.h"
#include "platform/core/Prompt.h"

namespace Forms {

namespace {

class NotYetHelp : public IFormHelp {
public:
    void ShowFormInstructions(const std::string& topic, const std::string& title) override
    {
        Tax::Log(2, ("Forms::ShowFormInstructions no help for \"" + topic + "\" yet").c_str());
        platform::MessageBox("The instructions for " + (title.empty() ? std::string("this form") : title) +
                                 " are not available yet.",
                             "Quorin", platform::MB_OK | platform::MB_ICONINFORMATION);
    }
};

NotYetHelp defaultHelp;
IFormHelp* installed = nullptr;

}  // namespace

IFormHelp* SetFormHelp(IFormHelp* help)
{
    IFormHelp* previous = installed;
    installed = help;
    return previous;
}

IFormHelp& FormHelp() { return installed != nullptr ? *installed : defaultHelp; }

}  // namespace Forms
