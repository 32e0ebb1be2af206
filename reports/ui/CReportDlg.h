// The report dialog: one report or instruction page with Print and Close,
// opened modally by the Reports menu, the interview's page buttons, help
// links and the calculators. Its pages may run their own script links; a
// form link closes it so the form is seen in the main window.
#pragma once

#include <QSize>
#include <functional>
#include <string>

#include "modules/interface/FormRec.h"
#include "platform/ui/Dialog.h"

class CTaxBrowser;
class QPushButton;

namespace Reports {

class IReportHost;

class CReportDlg : public platform::ui::Dialog {
    Q_OBJECT

public:
    static constexpr int kTemplateId = 595;
    static constexpr int kBrowserId = 33214;

    CReportDlg(IReportHost& host, QWidget* parent = nullptr);
    ~CReportDlg() override;

    void SetReportId(int reportId) { reportId_ = reportId; }
    int ReportId() const { return reportId_; }
    // The module of the filing instructions (30, 31) and the form the page
    // stands for; the browser's field reference.
    void SetFormRec(const FormRec& form) { form_ = form; }
    // The page shown unchanged: the client custom report (32), a
    // calculator's schedule (23, 24) under its own caption.
    void SetPageText(std::string page, std::string caption = {})
    {
        pageText_ = std::move(page);
        caption_ = std::move(caption);
    }

    // A page written again for each "sortrefundchanged:N" link, with column
    // N (1 at the start): the client update summary (34).
    void SetSortedPage(std::function<std::string(int column)> page, std::string caption)
    {
        sortedPage_ = std::move(page);
        caption_ = std::move(caption);
    }

    // The dialog's size over a main window: 0.8 of its width wide, 0.8 of
    // that high but no more than 0.9 of the window's height.
    static QSize SizeFor(QSize mainWindow);

    bool OnInitDialog() override;
    // Print: the dialog stays open.
    void OnOK() override;
    void OnReportLink(const std::string& address);

    const std::string& PageText() const { return page_; }
    CTaxBrowser* Browser() const { return browser_; }

protected:
    platform::ui::LRESULT WindowProc(unsigned int message, platform::ui::WPARAM wParam,
                                     platform::ui::LPARAM lParam) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Load(const std::string& page);
    // Print and Close centred under the page, the browser above them.
    void Layout();

    IReportHost& host_;
    int reportId_ = 0;
    FormRec form_{};
    std::string pageText_;
    std::string caption_;
    std::function<std::string(int)> sortedPage_;
    std::string page_;
    CTaxBrowser* browser_ = nullptr;
    QPushButton* print_ = nullptr;
    QPushButton* close_ = nullptr;
};

}  // namespace Reports
