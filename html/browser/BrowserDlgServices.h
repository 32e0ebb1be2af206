// What the HTML dialogs ask of the subsystems around them (online addresses,
// help, the interview, the Learn More popup, the edition): one role, with a
// default that does what can be done without those subsystems.
#pragma once

#include <string>
#include <vector>

#include "html/browser/DialogLinks.h"
#include "html/browser/FaqAddress.h"

class QRect;
class QWidget;

namespace Html {

class IBrowserDlgServices {
public:
    virtual ~IBrowserDlgServices() = default;

    // The web address of a page of the maker's site for a service of the
    // address table (1 guides, 2 samples, 4 links opened in the user's browser).
    virtual std::string BuildWebUrl(int service, const std::string& page, bool openInBrowser, bool secure) = 0;
    // Edition codes 7 and 8.
    virtual bool IsRetailEdition() = 0;
    // The Learn More popup: counts the use in the return's interface
    // statistics and shows the topic beside `anchor` (screen coordinates).
    // False when the popup cannot be made.
    virtual bool ShowLearnMore(QWidget& dialog, const QRect& anchor, const std::string& topic) = 0;
    // The answer center's address of a question (empty: its start) with an
    // extra query (the answer search's), on the redirect page of service 1.
    virtual std::string BuildFaqUrl(const std::string& id, const std::string& extraQuery) = 0;
    // What the redirect page is told: the edition, the return type, the
    // server family and the question on screen.
    virtual FaqContext CurrentFaqContext() = 0;
    // A help link of the answer center (guidance, instructions or a topic).
    virtual void OpenHelpLink(const DialogLinks::HelpLink& link) = 0;
    // Where the state interview starts ("IV_CAInterview_Start").
    virtual std::string StateInterviewLocation() = 0;
    // Goes to the interview question (the topics shown, the e-file alert
    // passed), as the answer center's navigation links ask.
    virtual void GotoInterviewQuestion(const std::string& script, const std::string& question) = 0;
    // The extensions of the program's own documents (".pdf", the return
    // files): the only local files a page may have the desktop open.
    virtual std::vector<std::string> DocumentExtensions() = 0;
};

// The default answers: addresses on the maker's site, no Learn More popup,
// help and interview requests logged, the standard edition, no question on
// screen.
class DefaultBrowserDlgServices : public IBrowserDlgServices {
public:
    std::string BuildWebUrl(int service, const std::string& page, bool openInBrowser, bool secure) override;
    bool IsRetailEdition() override;
    bool ShowLearnMore(QWidget& dialog, const QRect& anchor, const std::string& topic) override;
    std::string BuildFaqUrl(const std::string& id, const std::string& extraQuery) override;
    FaqContext CurrentFaqContext() override;
    void OpenHelpLink(const DialogLinks::HelpLink& link) override;
    std::string StateInterviewLocation() override;
    void GotoInterviewQuestion(const std::string& script, const std::string& question) override;
    std::vector<std::string> DocumentExtensions() override;
};

IBrowserDlgServices& BrowserDlgServices();
// Installs the role (not owned; null restores the default); returns the previous one.
IBrowserDlgServices* SetBrowserDlgServices(IBrowserDlgServices* services);

}  // namespace Html
