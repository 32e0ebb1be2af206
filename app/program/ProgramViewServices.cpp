/*
 * Connects the interview view to the program parts that do the work, so the view need not know
 * them. Buttons, navigation, links and commands go to the page requests, most of them with the
 * application added, and the other calls go to the help pane, the partner consent and the form
 * details. Results are passed back unchanged, except that OpenDetails works out its own.
 */
#include "app/program/ProgramViewServices.h"

#include "app/program/ProgramHelpPane.h"
#include "app/program/ProgramPageRequests.h"
#include "app/core/StartupObjects.h"
#include "forms/details/CDetailsDlg.h"
#include "forms/details/FieldDetails.h"
#include "interview/scripts/Question.h"
#include "modules/host/CTaxModuleManager.h"
#include "partners/PartnerConsent.h"

void ProgramViewServices::OnPageButton(CTaxView& view, const std::string& name, const std::string& script)
{
    ProgramPageRequests::OnPageButton(pageButtons_, view, name, script);
}

int ProgramViewServices::OnPageNavigation(CTaxView& view, const std::string& url, bool inFrame)
{
    return ProgramPageRequests::OnNavigation(app_, view, url, inFrame);
}

int ProgramViewServices::OnPageLink(CTaxView& view, const std::string& link)
{
    return ProgramPageRequests::OnLink(app_, view, link);
}

bool ProgramViewServices::OnViewCommand(CTaxView& view, int command)
{
    return ProgramPageRequests::OnViewCommand(app_, view, command);
}

QWidget* ProgramViewServices::MakeHelpPane(QWidget* parent)
{
    return ProgramHelpPane::MakePane(parent);
}

void ProgramViewServices::RebuildHelpPane(QWidget& pane, const stQuestion&)
{
    // The question is not used; the rebuild is given the pane alone.
    ProgramHelpPane::Rebuild(pane);
}

std::string ProgramViewServices::CheckPartnerConsent(const stQuestion& question, CTaxModuleManager& host)
{
    return Quorin::PartnerConsent::OnLeaveQuestion(host, question.m_strScript, question.m_strName,
                                                   question.m_formRec.moduleIndex);
}

bool ProgramViewServices::OpenDetails(QWidget* owner, const FormRec& field, bool /*amount*/)
{
    Forms::OpenLineItemDetails(theModuleManager, field, owner);
    // Asked after the details call has returned, so the answer describes the field as it stands
    // then, not as it was before.
    return Forms::FieldDetails(theModuleManager, field).HasDetails();
}
