// The controls' host while an interview page shows: a date picked in the
// popup calendar goes into the page's focused input; everything else is
// answered by the host that was installed before any page's. Each page
// host installs itself when made and leaves when destroyed; pages may go in
// any order (a new return makes its view before the old one is gone), so a
// host leaving is taken out wherever it stands and the one installed after
// it is always alive.
#pragma once

#include <string>

#include "view/controls/IControlsHost.h"

class QRMLInterviewBrowser;

class PageCalendarHost : public IControlsHost {
public:
    // The browser must outlive the host.
    explicit PageCalendarHost(QRMLInterviewBrowser& browser);
    ~PageCalendarHost() override;
    PageCalendarHost(const PageCalendarHost&) = delete;
    PageCalendarHost& operator=(const PageCalendarHost&) = delete;

    void SetPageDateText(const std::string& text) override;
    bool IsCalendarEnabled() override;
    bool IsMainView(const QWidget* window) override;
    bool IsFormsView(const QWidget* window) override;
    QWidget* MainWindow() override;
    bool IsEdition(int code) override;
    std::string ProductType() override;
    std::string ReturnTypeName(int type) override;
    std::string PreparerEditionName() override;
    std::string WebSiteHost() override;
    void RequestUpdateCheck() override;

private:
    // The page hosts alive, newest last, and the host they stand over.
    class Installed;
    static Installed& Hosts();
    static IControlsHost& Outer();

    QRMLInterviewBrowser& browser_;
};
