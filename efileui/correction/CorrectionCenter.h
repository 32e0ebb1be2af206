// The correction center's page model: the rejections of one correction
// error text turned into pages (a page only for a rejection whose question
// loads and whose form copy exists), the current page built through the
// interview page model and written, with its hidden state, as the data
// frame "cc_dataframe.htm".
#pragma once

#include <memory>
#include <string>

#include "efile/correction/CorrectionPages.h"
#include "forms/edit/EntryServices.h"
#include "html/browser/HtmlPageFile.h"
#include "interview/pages/qrml/InterviewPageHost.h"
#include "modules/interface/FormRec.h"

class CTaxModule;
class CTaxModuleManager;
class InterviewManager;
class QRMLInterview;
struct stQuestion;

class CTaxBrowser;

// What the center's page asks of its window: entries stored as typed in the
// interview (the return marked changed), scripts run in the dialog's page.
class CorrectionPageHost : public NullInterviewPageHost {
public:
    explicit CorrectionPageHost(CTaxModuleManager& host) : entries_(&host) {}
    void SetBrowser(CTaxBrowser* browser) { browser_ = browser; }
    Forms::IEntryServices& EntryServices() override { return entries_; }
    void ExecScript(const std::string& script) override;

private:
    Forms::ProgramEntryServices entries_;
    CTaxBrowser* browser_ = nullptr;
};

class CorrectionCenter {
public:
    static constexpr const char* kDataFrame = "cc_dataframe.htm";

    // The questions come from the federal module's scripts through
    // `interview`; the page's answers are stored through `pageHost`.
    CorrectionCenter(CTaxModuleManager& host, InterviewManager& interview, IInterviewPageHost& pageHost,
                     const std::string& errorText);
    virtual ~CorrectionCenter();
    CorrectionCenter(const CorrectionCenter&) = delete;
    CorrectionCenter& operator=(const CorrectionCenter&) = delete;

    const Efile::CorrectionPages& Pages() const { return pages_; }
    QRMLInterview& Interview() { return *page_; }

    // The current page's HTML; empty when the federal module or the page's
    // question is gone.
    std::string GetPageHtml();
    // Page HTML and hidden state written as the data frame.
    bool Render();
    void Next();
    void Back();
    // The data frame as last written.
    const std::string& DataFrameText() const { return dataFrame_.GetText(); }

private:
    void LoadErrors(const std::string& errorText);
    // The copy of the question's form a rejection names; null form id when
    // the form or the copy is missing.
    FormRec FindCopy(CTaxModule& federal, const stQuestion& question, std::uint16_t copyNumber) const;

    CTaxModuleManager& host_;
    InterviewManager& interview_;
    std::unique_ptr<QRMLInterview> page_;
    Efile::CorrectionPages pages_;
    Html::HtmlPageFile dataFrame_;
};
