/*
 * Turns a correction error text into a list of pages and builds the HTML of one page at a time.
 * The constructor fills pages_ through LoadErrors, and the later calls take the position and the
 * rejection's details from it. GetPageHtml and GetAssistantPageHtml both lead to
 * BuildQuestionPage, which loads the question and finds the form copy again, so a copy removed
 * since loading gives an empty string. Pages of the center also pass through Framed and WithState;
 * assistant pages skip both.
 */
#include "efileui/correction/CorrectionCenter.h"

#include <memory>

#include "efile/correction/CorrectionErrors.h"
#include "foundation/log/ILogger.h"
#include "foundation/strings/StrHelpers.h"
#include "interview/pages/classic/CTaxIVBrowser.h"
#include "interview/scripts/InterviewManager.h"
#include "interview/scripts/Question.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"

namespace {

// The form entry of a question is a comma-separated list; its field 1, trimmed, serves as the
// form's name for the id lookup, the trigger value and the W-2 check.
std::string FormNameOf(const stQuestion& question)
{
    std::string name;
    StrGetField(name, question.m_strForm.c_str(), 1, ',');
    return StrTrimmed(name);
}

}  // namespace

CorrectionCenter::CorrectionCenter(CTaxModuleManager& host, InterviewManager& interview, const std::string& errorText)
    : host_(host), interview_(interview)
{
    LoadErrors(errorText);
}

// Finds the form's id first, then the position of the rejected copy, then that copy's own number.
// The module index is filled in even when nothing is found, so callers have to test formId, where
// 0 means no copy.
FormRec CorrectionCenter::FindCopy(CTaxModule& federal, const stQuestion& question, std::uint16_t copyNumber) const
{
    FormRec record;
    record.moduleIndex = static_cast<std::uint8_t>(host_.GetModuleIndex("FEDERAL"));
    IFormManager* forms = federal.GetFormManager();
    const std::string form = FormNameOf(question);
    const std::uint16_t formId = forms != nullptr && !form.empty() ? forms->GetFormId(form.c_str()) : 0;
    if (formId == 0)
        return record;
    // Each form has its own trigger value, read per copy: for USDW2 the name is "USDW2_eftrigger".
    const std::string trigger = form + "_eftrigger";
    const int position = Efile::FindRejectedCopy(
        copyNumber, forms->GetCopyCount(formId),
        [&](int at) { return forms->GetCopyNamedInt(trigger.c_str(), at); },
        [&](int at) { return forms->GetFormCopyAt(formId, at) != nullptr; });
    if (position == 0)
        return record;
    record.formId = formId;
    // A position in the list and a copy's number can differ: if position 2 holds the copy numbered
    // 3, the record has to carry 3.
    record.copyNumber = forms->GetFormCopyAt(formId, position)->GetCopyNumber();
    return record;
}

void CorrectionCenter::LoadErrors(const std::string& errorText)
{
    CTaxModule* federal = host_.FindModule("FEDERAL");
    for (const Quorin::EFModuleError& error : Efile::ReadCorrectionErrors(errorText)) {
        std::string script, question;
        Efile::SplitErrorQuestion(error.question, script, question);
        // Loaded here only to prove that the question exists. The page keeps the script and
        // question names, and BuildQuestionPage loads it anew. Without a federal module nothing
        // loads, so each rejection is logged and skipped.
        std::unique_ptr<stQuestion> loaded =
            federal != nullptr && !question.empty() ? interview_.LoadQuestionFromRes(script, question, federal)
                                                    : nullptr;
        if (!loaded) {
            Tax::Log(2, ("CorrectionCenter::LoadErrors no question " + error.question).c_str());
            continue;
        }
        // A loaded question implies a federal module, which is why the pointer can be dereferenced
        // here without another test.
        if (FindCopy(*federal, *loaded, Efile::ErrorCopyNumber(error.formCopy)).formId == 0) {
            Tax::Log(2, ("CorrectionCenter::LoadErrors no form copy for " + error.question).c_str());
            continue;
        }
        pages_.AddError(error, script, question, HasAssistantQuestion(*federal, error.code));
    }
}

std::string CorrectionCenter::AssistantQuestionName(const std::string& code)
{
    std::string name;
    // Punctuation and spaces are dropped, so "ab-12.c" gives "AB12C", and codes that differ only
    // in punctuation share one question. A code without ASCII letters or digits gives an empty
    // name, which HasAssistantQuestion turns down.
    for (char c : code)
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
            name += c;
    return AsciiUpper(name);
}

bool CorrectionCenter::HasAssistantQuestion(CTaxModule& federal, const std::string& code)
{
    const std::string name = AssistantQuestionName(code);
    // Only the existence of the question counts; the loaded object is released at once.
    return !name.empty() && interview_.LoadQuestionFromRes(kAssistantScript, name, &federal) != nullptr;
}

std::string CorrectionCenter::Framed(const std::string& body) const
{
    // Current counts from 0 and the reader from 1: position 0 with a count of 5 reads "Step 1 of
    // 5".
    return "<p id=\"currentStep\"><b>Step " + std::to_string(pages_.Current() + 1) + " of " +
           std::to_string(pages_.Count()) + "</b></p>\r\n" + body + "<p>" +
           pages_.AssistantLinkMarkup(pages_.Current()) + " <BM>Bookmarks</BM>" +
           "</p>\r\n<div id=\"cc-description\"><p id=\"cc-description-text\"></p></div>\r\n";
}

std::string CorrectionCenter::BuildQuestionPage(const std::string& script, const std::string& name,
                                                std::uint16_t copyNumber, bool dialogPage, CTaxIVBrowser& browser)
{
    CTaxModule* federal = host_.FindModule("FEDERAL");
    if (federal == nullptr)
        return {};
    std::unique_ptr<stQuestion> question = interview_.LoadQuestionFromRes(script, name, federal);
    if (!question)
        return {};
    const FormRec record = FindCopy(*federal, *question, copyNumber);
    if (record.formId == 0)
        return {};
    // Building a page about a W-2 therefore also changes the return. The choice is committed
    // before the browser builds the page, so that the page is built with the rejected W-2 chosen.
    // It takes the number of the copy found, not the number named by the rejection.
    ChooseRejectedCopy(*federal, FormNameOf(*question), record.copyNumber);
    if (dialogPage)
        return browser.BuildQuestionPage(*federal, *question, record, true);
    // The frame goes in as a callback because it wraps the body while the browser assembles the
    // page; the state is inserted into the finished HTML afterwards.
    return WithState(browser.BuildQuestionPage(*federal, *question, record, false,
                                               [this](std::string body) { return Framed(body); }));
}

void CorrectionCenter::ChooseRejectedCopy(CTaxModule& federal, const std::string& form, std::uint16_t copyNumber)
{
    // The named value that says which W-2 a question is about: the one rejected.
    if (!StrEqualNoCase(form, "USDW2"))
        return;
    IFormManager* forms = federal.GetFormManager();
    ICalcField* choice = forms != nullptr ? forms->GetNameValuePair("W2Choice") : nullptr;
    if (choice == nullptr)
        return;
    // The number is written as text, copy 2 as "2", and has to be set before Commit so that the
    // commit takes the new value.
    choice->SetText(std::to_string(copyNumber).c_str());
    choice->Commit();
}

std::string CorrectionCenter::WithState(std::string html) const
{
    // The page's step and question for whoever reads the page.
    const std::size_t end = html.rfind("</form>");
    // The search runs from the end, so the state lands just inside the last form of the page. A
    // page without a closing form tag is returned unchanged, with no state in it.
    if (end != std::string::npos)
        html.insert(end, pages_.PageState());
    return html;
}

std::string CorrectionCenter::GetAssistantPageHtml(std::size_t index, CTaxIVBrowser& browser)
{
    // The bounds test has to come first, since Page is then called with the index. The assistant
    // mark was set in LoadErrors, when the question for the code was looked up.
    if (index >= pages_.Count() || !pages_.Page(index).assistant)
        return {};
    const Efile::CorrectionPage& page = pages_.Page(index);
    return BuildQuestionPage(kAssistantScript, AssistantQuestionName(page.code), page.copyNumber, true, browser);
}

std::string CorrectionCenter::GetPageHtml(CTaxIVBrowser& browser)
{
    CTaxModule* federal = host_.FindModule("FEDERAL");
    if (federal == nullptr || pages_.Count() == 0)
        return {};
    // Between the welcome and completion pages, each step is a rejection with its own question and
    // form copy.
    if (!pages_.OnWelcome() && !pages_.OnComplete()) {
        const Efile::CorrectionPage& page = pages_.CurrentPage();
        return BuildQuestionPage(page.script, page.question, page.copyNumber, false, browser);
    }
    // The welcome and completion pages belong to no form, so the record names only the federal
    // module and leaves the form and copy at their defaults.
    FormRec record;
    record.moduleIndex = static_cast<std::uint8_t>(host_.GetModuleIndex("FEDERAL"));
    Classic::PageQuestion asked{Efile::CorrectionPages::kScript, {}, {}, {}};
    std::string body;
    if (pages_.OnWelcome()) {
        asked.name = "FirstQuestion";
        // The first page has nothing to go back to, so Back is marked with a minus; the last page
        // reverses the two signs.
        asked.controls = "+ID_CONTINUE -ID_BACK";
        body = pages_.WelcomeMarkup();
    } else {
        // The choice is the page's own two buttons; Continue has nothing to do.
        asked.name = "LastQuestion";
        asked.controls = "-ID_CONTINUE +ID_BACK";
        body = Efile::CorrectionPages::CompleteMarkup();
    }
    return WithState(browser.BuildPageHtml(Framed(body), record, &asked, Classic::PageSettings{}));
}
