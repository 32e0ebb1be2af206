// The report view of the main window: one report page at full size under its
// caption, rebuilt from the return on every showing, re-sorted by its column
// links; every other link goes to the program, and no script link runs.
#pragma once

#include <string>

#include "platform/ui/View.h"

class CTaxBrowser;
class QLabel;
class QPushButton;

namespace Reports {

class IReportHost;

class CReportView : public platform::ui::View {
    Q_OBJECT

public:
    static constexpr int kBrowserId = 33214;

    explicit CReportView(IReportHost& host, QWidget* parent = nullptr);
    ~CReportView() override;

    // Builds and shows the page of the report (frame, body, sort key 2).
    void ShowReport(int reportId);
    int ReportId() const { return reportId_; }
    // The page last loaded, as loaded.
    const std::string& PageText() const { return page_; }
    std::string Caption() const;
    CTaxBrowser* Browser() const { return browser_; }

    // A link the page asked to follow.
    void OnReportLink(const std::string& address);
    // Prints the page under the catalogue's print name.
    void OnPrintReport();

    bool OnCmdMsg(platform::ui::CommandId id, platform::ui::CmdCode code, platform::ui::CmdUI* ui) override;

protected:
    platform::ui::LRESULT WindowProc(unsigned int message, platform::ui::WPARAM wParam,
                                     platform::ui::LPARAM lParam) override;

private:
    void Load(const std::string& page);

    IReportHost& host_;
    int reportId_ = 0;
    std::string page_;
    std::string lastLink_;
    CTaxBrowser* browser_ = nullptr;
    QLabel* caption_ = nullptr;
    QPushButton* print_ = nullptr;
    QPushButton* back_ = nullptr;
};

}  // namespace Reports
