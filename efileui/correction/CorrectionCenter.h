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
    void Next() { pages_.Next(); }
    void Back() { pages_.Back(); }

private:
    void LoadErrors(const std::string& errorText);
    // The copy of the question's form a rejection names; null form id when
    // the form or the copy is missing.
    FormRec FindCopy(CTaxModule& federal, const stQuestion& question, std::uint16_t copyNumber) const;
    // The page's own parts around the body: the step, the description box.
    std::string Framed(const std::string& body) const;

    CTaxModuleManager& host_;
    InterviewManager& interview_;
    Efile::CorrectionPages pages_;
};
