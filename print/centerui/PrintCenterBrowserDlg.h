// The print center dialog: the print center page (our own resource, its
// sheets and script inside it) carrying its data of settings and lists;
// the posted answer becomes the print settings the job runs with, or a home
// selection.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "html/browser/CTaxBrowser.h"
#include "html/browser/CTaxBrowserDlg.h"
#include "print/center/PrintCenterPages.h"

class CTaxModuleManager;
class QWidget;

namespace PrintCenter {

// The label font the user picks: face, size in points, bold and italic.
struct LabelFont {
    std::string face;
    int pointSize = 10;
    bool bold = false;
    bool italic = false;
};
// Shows the system's font chooser with `font` preselected; false on Cancel.
using FontChooser = std::function<bool(LabelFont& font, QWidget* parent)>;
// Installs the chooser (empty: Qt's font dialog); returns the previous one.
FontChooser SetFontChooser(FontChooser chooser);

// The labels page's "Set Font...": the stored label settings' font offered,
// the choice stored at once; the font description, empty on Cancel.
std::string ChooseLabelFont(CTaxModuleManager* host, QWidget* parent);

}  // namespace PrintCenter

class PrintCenterBrowser : public CTaxBrowser {
    Q_OBJECT

public:
    void OnPostForm(HtmlBrowser::PostedFields fields) override;
    std::string CTB_ShowFontDlg() override;
};

class PrintCenterBrowserDlg : public CTaxBrowserDlg {
    Q_OBJECT

public:
    static constexpr int kPage = 1626;
    static constexpr int kScript = 1627;
    static constexpr int kStyleSheet = 1628;
    // The base look the page uses (printcenter-base.css), in place of the
    // framework's whole sheet, most of it unused, read at every opening.
    static constexpr int kBaseStyleSheet = 1629;

    PrintCenterBrowserDlg(QWidget* parent, CTaxModuleManager* host);

    // The page data the page carries, set before the dialog runs.
    void SetPageData(PrintCenter::PageMap values);
    const PrintCenter::PageMap& PageData() const { return pageData_; }

    // One posted answer: its home selection and the settings it asks for;
    // the dialog then ends.
    void TakeAnswer(PrintCenter::PageMap posted);
    const std::string& HomeSelection() const { return homeSelection_; }
    std::shared_ptr<PrintCenter::PrintSettingsObject> Result() const { return result_; }
    // The fields of the answer as posted.
    const PrintCenter::PageMap& Answer() const { return answer_; }
    CTaxModuleManager* Host() const { return host_; }

    // The page text the dialog loads, carrying `values`.
    static std::string BuildPage(const PrintCenter::PageMap& values);

    // Enter never closes the print center.
    void OnOK() override {}
    void OnCancel() override { CloseDialog(); }
    virtual void CloseDialog() { EndDialog(0); }
    // The page's posts go nowhere after the program read them.
    int OnBeforeNavigate(const std::string& address, int frame) override;

protected:
    CTaxBrowser* CreateBrowser() override;
    bool OnInitDialog() override;

private:
    CTaxModuleManager* host_;
    std::string homeSelection_;
    std::shared_ptr<PrintCenter::PrintSettingsObject> result_;
    PrintCenter::PageMap answer_;
    bool answered_ = false;
    PrintCenter::PageMap pageData_;
};
