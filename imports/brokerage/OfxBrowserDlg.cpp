/*
 * Hosts the import page and answers what it posts. The dialog makes the browser, has it trust the
 * page's origin and only then navigates; from there the page drives the work. A login post fetches
 * the sales and hands their review form back through a script call, and the post of that form
 * writes them into the return and ends the dialog.
 */
#include "imports/brokerage/OfxBrowserDlg.h"

#include <QUrl>

#include "foundation/log/ILogger.h"
#include "foundation/strings/JsString.h"
#include "imports/brokerage/ReviewPage.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "platform/core/Prompt.h"
#include "platform/ui/Dialog.h"
#include "view/controls/WaitCursor.h"

namespace {

IFormManager* FederalForms(CTaxModuleManager& host)
{
    CTaxModule* federal = host.GetFederalModule();
    return federal != nullptr ? federal->GetFormManager() : nullptr;
}

}  // namespace

OfxBrowser::OfxBrowser(CTaxModuleManager& host, const Tax::OfxLimits& limits) : host_(host), limits_(limits) {}

void OfxBrowser::OnPostForm(HtmlBrowser::PostedFields fields)
{
    const std::string& action = Tax::PostedText(fields, "action");
    if (action == "Login") {
        Login(fields);
    } else if (action == "submitOFX") {
        Tax::ImportReviewed(fields, &host_);
        // The sales are already written when the dialog ends; a parent that is not a Dialog is
        // left as it is.
        if (auto* dialog = dynamic_cast<platform::ui::Dialog*>(ParentWindow())) dialog->EndDialog(platform::IDOK);
    }
}

void OfxBrowser::Login(const HtmlBrowser::PostedFields& fields)
{
    std::string result;
    Tax::BrokerLogin login = Tax::MakeBrokerAdapter(Tax::PostedText(fields, "brokerage"));
    // Without an adapter the result stays empty, yet LoadStep2 is still called below, so the page
    // gets its answer.
    if (login.adapter) {
        // The sign-on blocks until the broker answers or its time-outs end.
        const Controls::WaitCursor waiting;
        login.adapter->SetLimits(limits_);
        IFormManager* forms = FederalForms(host_);
        login.adapter->RequestTax1099(Tax::PostedText(fields, login.userIdField), Tax::PostedText(fields, login.passwordField),
                                      Tax::PostedText(fields, "owner"), forms);
        // The form is built only after a sign-on without error. The result is read last because
        // BuildReviewPage may itself set the copy-limit error.
        if (!login.adapter->HasError()) Tax::BuildReviewPage(*login.adapter, forms);
        result = login.adapter->GetResultText();
    }
    // A broker's texts (its MESSAGE, the sales) become a script string, never script.
    ExecScript("LoadStep2(" + Tax::JsStringLiteral(result) + ");");
}

OfxBrowserDlg::OfxBrowserDlg(CTaxModuleManager& host, std::string address, const Tax::OfxLimits& limits,
                             QWidget* parent)
    : CTaxBrowserDlg(parent), host_(host), address_(std::move(address)), limits_(limits)
{
    m_bPrintButton = false;
    m_bCloseButton = false;
    SetMinTrackSize(850, 850);
}

CTaxBrowser* OfxBrowserDlg::CreateBrowser()
{
    return new OfxBrowser(host_, limits_);
}

bool OfxBrowserDlg::OnInitDialog()
{
    CTaxBrowserDlg::OnInitDialog();
    const QUrl page(QString::fromStdString(address_), QUrl::StrictMode);
    // The address is opened only once its origin is accepted; otherwise it is just logged. port(0)
    // yields 0 when the address names no port.
    if (GetBrowser()->TrustOrigin(page.scheme().toStdString(), page.host().toStdString(), page.port(0)))
        GetBrowser()->Navigate(address_);
    else
        Tax::Log(2, ("OfxBrowserDlg::OnInitDialog: the import page's address is not https: " + address_).c_str());
    return false;
}

int OfxBrowserDlg::OnBeforeNavigate(const std::string& address, int frame)
{
    return CTaxBrowserDlg::OnBeforeNavigate(address, frame);
}
