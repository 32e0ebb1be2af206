// What the dispatcher and the help window share: the links that leave help
// (the web, mail, IRS publications, form copies, reports, the update check)
// and the host's answers they need.
#pragma once

#include <string>
#include <vector>

#include "help/center/HelpCenter.h"
#include "help/links/HelpLinks.h"

namespace HelpCenterActions {

// Carries out a decision that leaves help; help actions do nothing here.
void RunOutside(const HelpLinks::LinkDecision& decision);
// The program help is switched off remotely.
bool ProgramHelpSwitchedOff();
// The update offer shown instead of switched-off program help.
void OfferProgramUpdate();
// The host's answers, or those of a program without one.
std::string ModulePrefix();
bool HasGuidance();
bool IsFreeEdition();
std::vector<HelpCenter::IHelpCenterHost::State> States();
std::string SystemInformationPage();
void RefreshHelpContext();

}  // namespace HelpCenterActions
