// The correction center's page model: the rejections of one correction
// error text turned into pages (a page only for a rejection whose question
// loads and whose form copy exists), the current page built as a classic
// page bound to the rejected copy, its step and hidden state in the page.
#pragma once

#include <string>

#include "efile/correction/CorrectionPages.h"
#include "modules/interface/FormRec.h"

class CTaxIVBrowser;
class CTaxModule;
class CTaxModuleManager;
class InterviewManager;
struct stQuestion;

class CorrectionCenter {
public:
    // The federal script of the correction assistant's questions, one for
    // each rejection code, named by the code's letters and digits.
    static constexpr const char* kAssistantScript = "IV_USEFASSIST";
    static std::string AssistantQuestionName(const std::string& code);

    // The questions come from the federal module's scripts through
    // `interview`.
    CorrectionCenter(CTaxModuleManager& host, InterviewManager& interview, const std::string& errorText);
    CorrectionCenter(const CorrectionCenter&) = delete;
    CorrectionCenter& operator=(const CorrectionCenter&) = delete;

    const Efile::CorrectionPages& Pages() const { return pages_; }
    CTaxModuleManager& Host() { return host_; }

    // The current page built by `browser` (its inputs bound to the rejected
    // copy's fields); empty when the federal module or the page's question
    // is gone.
    std::string GetPageHtml(CTaxIVBrowser& browser);
    // The correction assistant's page of the rejection at page `index`:
    // the module's question for its code bound to the rejected copy, shown
    // in a dialog of its own; empty when there is none.
    std::string GetAssistantPageHtml(std::size_t index, CTaxIVBrowser& browser);
    void Next() { pages_.Next(); }
    void Back() { pages_.Back(); }

private:
    void LoadErrors(const std::string& errorText);
    // The copy of the question's form a rejection names; null form id when
    // the form or the copy is missing.
    FormRec FindCopy(CTaxModule& federal, const stQuestion& question, std::uint16_t copyNumber) const;
    // The page's own parts around the body: the step, the description box.
    std::string Framed(const std::string& body) const;
    std::string WithState(std::string html) const;
    // A page about a W-2 shows the rejected one chosen in the return's list of W-2s.
    static void ChooseRejectedCopy(CTaxModule& federal, const std::string& form, std::uint16_t copyNumber);
    bool HasAssistantQuestion(CTaxModule& federal, const std::string& code);
    // The question of `script` in the federal module, its text filtered over
    // the rejected copy, built by `browser`; empty when either is missing.
    // In the center (not `dialogPage`) the body is framed and the page's
    // state added.
    std::string BuildQuestionPage(const std::string& script, const std::string& question, std::uint16_t copyNumber,
                                  bool dialogPage, CTaxIVBrowser& browser);

    CTaxModuleManager& host_;
    InterviewManager& interview_;
    Efile::CorrectionPages pages_;
};
