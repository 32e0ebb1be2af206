/*
 * Answers the interview's page buttons for three partner services: it runs the matching online
 * client against the global module manager, then moves the view on with Continue. Install chains
 * this in front of the handler already set, so a button that OnPageButton turns down still reaches
 * the earlier one.
 */
#include "app/core/ProgramPartners.h"

#include <cstdlib>

#include "app/core/StartupObjects.h"
#include "app/frame/CTaxView.h"
#include "modules/host/CTaxModuleManager.h"
#include "online/partners/AcaPremiumLookup.h"
#include "online/partners/DebitCardClient.h"
#include "online/partners/VpsClient.h"
#include "view/controls/WaitCursor.h"

namespace ProgramPartners {

bool OnPageButton(CTaxView& view, const std::string& button, const std::string& script)
{
    if (button == "IDC_VPSPAYMENT") {
        {
            // The inner block ends the wait cursor's life before Continue moves the interview on.
            Controls::WaitCursor wait;
            Quorin::VpsClient(&theModuleManager).Submit();
        }
        view.Continue();
        return true;
    }
    if (button == "IDC_ACAPRICING") {
        {
            Controls::WaitCursor wait;
            // The statement being interviewed: its copy number travels with
            // the button; the first statement otherwise.
            const int copy = std::atoi(script.c_str());
            // atoi gives 0 for text that is no number, so "3" selects copy 3 while "0" or "x"
            // falls back to copy 1.
            Quorin::StoreMarketplacePremiums(&theModuleManager, copy > 0 ? copy : 1);
        }
        view.Continue();
        return true;
    }
    using Step = bool (Quorin::DebitCardClient::*)();
    Step step = nullptr;
    if (button == "IDC_DEBITCARDSEARCH")
        step = &Quorin::DebitCardClient::Search;
    else if (button == "IDC_DEBITCARDNEW")
        step = &Quorin::DebitCardClient::Apply;
    else if (button == "IDC_DEBITCARDCHALLENGE")
        step = &Quorin::DebitCardClient::AnswerKba;
    if (step == nullptr)
        return false;
    {
        Controls::WaitCursor wait;
        // The outcome is in the card fields; the interview's next page reads them.
        Quorin::DebitCardClient client(&theModuleManager);
        (client.*step)();
    }
    view.Continue();
    return true;
}

void Install()
{
    // Setting an empty handler first hands back the current one, which the lambda then keeps by
    // value. An empty predecessor is skipped, not called.
    CTaxView::PageButtonHandler before = CTaxView::SetPageButtonHandler({});
    CTaxView::SetPageButtonHandler(
        [before](CTaxView& view, const std::string& button, const std::string& script) {
            if (!OnPageButton(view, button, script) && before)
                before(view, button, script);
        });
}

}  // namespace ProgramPartners
