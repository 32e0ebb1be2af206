#pragma once

#include <string>

// The help the form window asks for (a form's instructions). Until the help
// subsystem installs its own, the default says the topic is not available
// yet and logs the request.
namespace Forms {

class IFormHelp {
public:
    virtual ~IFormHelp() = default;
    // topic: the form's instruction topic (may be empty); title: the form's.
    virtual void ShowFormInstructions(const std::string& topic, const std::string& title) = 0;
};

// The installed help (not owned; null restores the default); answers the
// previous one (null for the default).
IFormHelp* SetFormHelp(IFormHelp* help);
IFormHelp& FormHelp();

}  // namespace Forms
