// The donation assistant's dialog and its browser: the page set with its
// hidden data frame, every post of the page read into a fresh donations
// model and stored, the import link that ends the dialog for the import.
#pragma once

#include <string>

#include "assistants/donation/DonationPages.h"
#include "html/browser/CTaxBrowser.h"
#include "html/browser/CTaxBrowserDlg.h"
#include "html/browser/HtmlPageFile.h"

class CTaxModuleManager;

// What the dialog asks of the program.
class IDonationAssistantHost {
public:
    virtual ~IDonationAssistantHost() = default;
    // After every post the page made.
    virtual void SetModified() = 0;
};

class DonationBrowser : public CTaxBrowser {
    Q_OBJECT

public:
    DonationBrowser(CTaxModuleManager& host, IDonationAssistantHost& program);

    // Each post is read into its own model and stored; a post without its
    // event count stores nothing, and a refused store is said and leaves the
    // return as it was. Store and close ends the dialog.
    void OnPostForm(HtmlBrowser::PostedFields fields) override;

    // Posts stored, for the program's tests.
    int StoredPosts() const { return stored_; }

private:
    CTaxModuleManager& host_;
    IDonationAssistantHost& program_;
    int stored_ = 0;
};

class DonationBrowserDlg : public CTaxBrowserDlg {
    Q_OBJECT

public:
    static constexpr const char* kTitle = "Dudivozi Rodizozid";
    // The result when the page asked for the donation import.
    static constexpr int kImportRequested = 479;
    // The result of Save And Close.
    static constexpr int kSavedAndClosed = 1;
    static constexpr const char* kImportLink = "javascript:launchImport();";
    // The page set: index page, style sheet, the step pages and the scripts
    // of our own (key filter, catalogue, assistant logic).
    static constexpr int kIndexPage = 1385;
    static constexpr int kScreenStyles = 1409;
    static constexpr int kStep1 = 1392;
    static constexpr int kStep1ItemsAdded = 1393;
    static constexpr int kStep1Cash = 59211;
    static constexpr int kStep2 = 1394;
    static constexpr int kStep2ItemsAdded = 1395;
    static constexpr int kStep3 = 1396;
    static constexpr int kStep4 = 1397;
    static constexpr int kStep4Custom = 1398;
    static constexpr int kStep5 = 1399;
    static constexpr int kKeyFilterScript = 1400;
    // Written by the build from the catalogue's table.
    static constexpr int kCatalogueScript = 1389;
    static constexpr int kAssistantScript = 1386;

    DonationBrowserDlg(CTaxModuleManager& host, IDonationAssistantHost& program, QWidget* parent = nullptr);

    DonationBrowser* Browser() { return static_cast<DonationBrowser*>(GetBrowser()); }

    // Writes the style sheet and the data frame of the return's donations
    // and assembles the index page; before DoModal. False, with the reason
    // said, when the return's donations cannot be read.
    bool PreparePage();
    const std::string& MainPageText() const { return m_strHtml; }
    const std::string& DataFrameText() const { return frame_.GetText(); }

    // Ends the dialog once the post that asked for it has returned.
    void EndFromPage(int result);

    void OnOK() override;
    int OnBeforeNavigate(const std::string& address, int frame) override;

protected:
    CTaxBrowser* CreateBrowser() override;
    bool OnInitDialog() override;

private:
    CTaxModuleManager& host_;
    IDonationAssistantHost& program_;
    Html::HtmlPageFile styles_;
    Html::HtmlPageFile frame_;
};
