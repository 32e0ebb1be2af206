// The stock assistant's dialog and its browser: the main page with its
// hidden frame, every post of the page turned into one request of
// Tax::StockAssistant whose answer becomes the frame page again, and the
// close question that keeps a half-typed row from being lost unnoticed.
#pragma once

#include <string>

#include "assistants/stock/StockAssistant.h"
#include "html/browser/CTaxIVBrowserDlg.h"
#include "html/browser/HtmlPageFile.h"
#include "interview/pages/classic/CTaxIVBrowser.h"

class CTaxModuleManager;
class StockBrowserDlg;

// What the dialog asks of the program: reviews move the interview, the
// return is marked modified, help topics open.
class IStockAssistantHost : public Tax::IStockReview {
public:
    virtual void SetModified() = 0;
    virtual void ShowHelp(const std::string& topic) = 0;
};

class StockBrowser : public CTaxIVBrowser {
    Q_OBJECT

public:
    StockBrowser(CTaxModuleManager& host, IStockAssistantHost& program);

    // Each post is one request; its answer is the new frame page.
    void OnPostForm(HtmlBrowser::PostedFields fields) override;
    bool CTB_IsStockAssistant() override { return true; }

    // Writes the frame page of an assistant's text (with "</form>").
    bool WriteFramePage(const std::string& text);
    const std::string& FramePageText() const { return frame_.GetText(); }

private:
    CTaxModuleManager& host_;
    IStockAssistantHost& program_;
    Html::HtmlPageFile frame_;
};

class StockBrowserDlg : public CTaxIVBrowserDlg {
    Q_OBJECT

public:
    static constexpr const char* kTitle = "Stock Assistant";
    static constexpr const char* kHelpTopic = "Program Help/stockassistant.htm";
    // The result of a dialog the page closed (Continue, a review).
    static constexpr int kClosedByPage = 1149;
    static constexpr const char* kCloseQuestion =
        "Are you sure you want to close this window? \r\nIn order to ensure your Stock Assistant Data is saved "
        "properly, please use the \"OK\" button on the Stock Assistant.\r\n Press OK to continue, or Cancel to stay "
        "on the current page.";
    // The page resources: main page, page script, print style sheet.
    static constexpr int kMainPage = 1701;
    static constexpr int kPageScript = 1706;
    static constexpr int kPrintStyles = 1980;

    StockBrowserDlg(CTaxModuleManager& host, IStockAssistantHost& program, QWidget* parent = nullptr);

    StockBrowser* Browser() { return static_cast<StockBrowser*>(GetBrowser()); }
    IStockAssistantHost& Program() { return program_; }
    CTaxModuleManager& Host() { return host_; }

    // The page's script, print style sheet and main page for the open
    // return (its type, the program's file name); before DoModal.
    void PreparePage(const std::string& programName);
    const std::string& MainPageText() const { return m_strHtml; }

    // Ends the dialog once the post that asked for it has returned.
    void EndFromPage();

    void OnOK() override;
    void OnCancel() override;
    void OnClose() override;
    void OnHelp() override;
    int OnBeforeNavigate(const std::string& address, int frame) override;

protected:
    CTaxBrowser* CreateBrowser() override;
    bool OnInitDialog() override;

private:
    CTaxModuleManager& host_;
    IStockAssistantHost& program_;
    Html::HtmlPageFile script_;
    Html::HtmlPageFile printStyles_;
};
