#include "efileui/correction/CorrectionCenter.h"

#include "efile/correction/CorrectionErrors.h"
#include "foundation/log/ILogger.h"
#include "html/browser/CTaxBrowser.h"
#include "foundation/strings/StrHelpers.h"
#include "interview/pages/qrml/QRMLInterview.h"
#include "interview/scripts/InterviewManager.h"
#include "interview/scripts/Question.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"

namespace {

std::string FormNameOf(const stQuestion& question)
{
    std::string name;
    StrGetField(name, question.m_strForm.c_str(), 1, ',');
    return StrTrimmed(name);
}

}  // namespace

void CorrectionPageHost::ExecScript(const std::string& script)
{
    if (browser_ != nullptr)
        browser_->ExecScript(script);
}

CorrectionCenter::CorrectionCenter(CTaxModuleManager& host, InterviewManager& interview,
                                   IInterviewPageHost& pageHost, const std::string& errorText)
    : host_(host), interview_(interview), page_(std::make_unique<QRMLInterview>(host, &interview))
{
    page_->SetHost(&pageHost);
    LoadErrors(errorText);
}

CorrectionCenter::~CorrectionCenter() = default;

FormRec CorrectionCenter::FindCopy(CTaxModule& federal, const stQuestion& question, std::uint16_t copyNumber) const
{
    FormRec record;
    record.moduleIndex = static_cast<std::uint8_t>(host_.GetModuleIndex("FEDERAL"));
    IFormManager* forms = federal.GetFormManager();
    const std::string form = FormNameOf(question);
    const std::uint16_t formId = forms != nullptr && !form.empty() ? forms->GetFormId(form.c_str()) : 0;
    if (formId == 0)
        return record;
    const std::string trigger = form + "_eftrigger";
    const int position = Efile::FindRejectedCopy(
        copyNumber, forms->GetCopyCount(formId),
        [&](int at) { return forms->GetCopyNamedInt(trigger.c_str(), at); },
        [&](int at) { return forms->GetFormCopyAt(formId, at) != nullptr; });
    if (position == 0)
        return record;
    record.formId = formId;
    record.copyNumber = forms->GetFormCopyAt(formId, position)->GetCopyNumber();
    return record;
}

void CorrectionCenter::LoadErrors(const std::string& errorText)
{
    CTaxModule* federal = host_.FindModule("FEDERAL");
    for (const Quorin::EFModuleError& error : Efile::ReadCorrectionErrors(errorText)) {
        std::string script, question;
        Efile::SplitErrorQuestion(error.question, script, question);
        std::unique_ptr<stQuestion> loaded =
            federal != nullptr && !question.empty() ? interview_.LoadQuestionFromRes(script, question, federal)
                                                    : nullptr;
        if (!loaded) {
            Tax::Log(2, ("CorrectionCenter::LoadErrors no question " + error.question).c_str());
            continue;
        }
        if (FindCopy(*federal, *loaded, Efile::ErrorCopyNumber(error.formCopy)).formId == 0) {
            Tax::Log(2, ("CorrectionCenter::LoadErrors no form copy for " + error.question).c_str());
            continue;
        }
        pages_.AddError(error, script, question);
    }
}

std::string CorrectionCenter::GetPageHtml()
{
    CTaxModule* federal = host_.FindModule("FEDERAL");
    if (federal == nullptr)
        return {};
    FormRec record;
    record.moduleIndex = static_cast<std::uint8_t>(host_.GetModuleIndex("FEDERAL"));
    if (pages_.OnWelcome() || pages_.OnComplete()) {
        stQuestion question;
        question.m_strScript = Efile::CorrectionPages::kScript;
        question.m_strName = pages_.OnWelcome() ? "Welcome" : "Complete";
        question.m_strControls = "ID_CONTINUE";
        question.m_strWindows = "ID_HTMLWND,ID_FORMWND,ID_HELPWND,ID_HISTORYWND,ID_FEDHELPWND";
        question.m_strText = pages_.OnWelcome() ? pages_.WelcomeMarkup() : Efile::CorrectionPages::CompleteMarkup();
        return page_->ShowQuestion(question.m_strText.c_str(), &record, &question);
    }
    const Efile::CorrectionPage& page = pages_.CurrentPage();
    std::unique_ptr<stQuestion> question = interview_.LoadQuestionFromRes(page.script, page.question, federal);
    if (!question)
        return {};
    record = FindCopy(*federal, *question, page.copyNumber);
    if (record.formId == 0)
        return {};
    return page_->ShowQuestion(question->m_strText.c_str(), &record, question.get());
}

bool CorrectionCenter::Render()
{
    dataFrame_.Clear();
    dataFrame_.Append(GetPageHtml() + pages_.PageState());
    dataFrame_.PrepareTemplate();
    return dataFrame_.WriteToTempFile(kDataFrame);
}

void CorrectionCenter::Next()
{
    pages_.Next();
    Render();
}

void CorrectionCenter::Back()
{
    pages_.Back();
    Render();
}
