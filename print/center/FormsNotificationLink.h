// The forms-availability notice: which forms of the return cannot be printed
// yet and the address of the web page where the user asks to be told when
// they can. The print warning and the interview's notice link both use it.
#pragma once

#include <string>

class CTaxModule;
class CTaxModuleManager;

namespace PrintCenter {

// The unavailable forms of one module as list text ("module - form" items
// separated by ",} "): for the federal module the forms the disabled-feature
// set keeps from printing, for a state module its "NoFormText" while its
// "StopPrint" is set. Empty for an inactive module or when nothing is held back.
std::string ModuleUnavailableForms(CTaxModuleManager& host, CTaxModule& module);
// The forms a module holds back while its "StopPrint" is set; empty otherwise.
std::string StoppedModuleForms(CTaxModule& module);

// The notice page's path and query on the web site for such a list text: the
// modules and forms joined by "|", the client's e-mail address and the
// product's form type; empty when the list names no module.
std::string FormsNotificationQuery(const std::string& list, const std::string& email,
                                   const std::string& productType);

}  // namespace PrintCenter
