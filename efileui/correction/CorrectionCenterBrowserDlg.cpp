#include "efileui/correction/CorrectionCenterBrowserDlg.h"

#include <QMetaObject>
#include <cstdlib>

#include "efile/correction/CorrectionPages.h"
#include "efileui/correction/CorrectionCenter.h"
#include "foundation/log/ILogger.h"
#include "foundation/strings/StrHelpers.h"
#include "html/browser/BrowserScheme.h"
#include "html/browser/BrowserServices.h"
#include "html/browser/PageEnvironment.h"
#include "html/browser/PageFileText.h"

namespace {

constexpr const char* kFramePageName = "correction-center.htm";

// The value after the first occurrence of `mark`, up to the end.
std::string After(const std::string& address, const std::string& mark)
{
    const std::size_t at = address.find(mark);
    return at == std::string::npos ? std::string() : address.substr(at + mark.size());
}

}  // namespace

// ----- the browser -----

CorrectionCenterBrowser::CorrectionCenterBrowser(CorrectionCenterBrowserDlg& dialog) : dialog_(dialog)
{
    SetPageModel(&dialog.Center().Interview());
    SetPageFileName(kFramePageName);
}

void CorrectionCenterBrowser::OnPostForm(HtmlBrowser::PostedFields fields)
{
    std::string choice;
    bool chosen = false;
    for (const auto& [name, value] : fields) {
        if (name == "cancel") {
            dialog_.Finish({});
            return;
        }
        if (name == "group1") {
            choice = value;
            chosen = true;
        }
    }
    dialog_.Finish(chosen && StrEqualNoCase(choice, "submit") ? "submit" : std::string());
}

void CorrectionCenterBrowser::CTB_OnContinueBtn()
{
    dialog_.Center().Next();
}

void CorrectionCenterBrowser::CTB_OnBackBtn()
{
    dialog_.Center().Back();
}

void CorrectionCenterBrowser::CTB_OnIframeLoaded()
{
    // The frame page copies the data frame itself; nothing of the
    // interview view's page bookkeeping applies.
}

// ----- the dialog -----

CorrectionCenterBrowserDlg::CorrectionCenterBrowserDlg(QWidget* parent, CorrectionCenter& center)
    : CTaxBrowserDlg(parent), center_(center)
{
    setObjectName(QStringLiteral("CorrectionCenterBrowserDlg"));
    m_strTitle = "Quorin 2016";
    m_bPrintButton = false;
    SetMinTrackSize(650, 830);
}

CorrectionCenterBrowserDlg::~CorrectionCenterBrowserDlg()
{
    Efile::SetInCorrection(false);
}

CTaxBrowser* CorrectionCenterBrowserDlg::CreateBrowser()
{
    return new CorrectionCenterBrowser(*this);
}

std::string CorrectionCenterBrowserDlg::BuildFramePage()
{
    center_.Render();
    styles_.Clear();
    styles_.LoadFromResource(kStyleSheet);
    styles_.PrepareTemplate();
    styles_.WriteToTempFile("correction.css");
    Html::HtmlPageFile page;
    page.LoadFromResource(kFramePage);
    // jQuery, the interview pages' field events and controls, then the
    // center's own script.
    for (int script : {1811, 1714, 1742, 1945, kPageScript})
        page.InsertScriptResource(script);
    page.ReplaceNoCase("<%=AppName%>", Html::Environment().moduleName);
    page.PrepareTemplate();
    return page.GetText();
}

bool CorrectionCenterBrowserDlg::OnInitDialog()
{
    Efile::SetInCorrection(true);
    m_strHtml = BuildFramePage();
    return CTaxBrowserDlg::OnInitDialog();
}

void CorrectionCenterBrowserDlg::Finish(const std::string& choice)
{
    resubmit_ = choice == "submit";
    Efile::SetInCorrection(false);
    // Ended after the post's callback has returned.
    QMetaObject::invokeMethod(this, [this] { EndDialog(1); }, Qt::QueuedConnection);
}

void CorrectionCenterBrowserDlg::OnOK()
{
    Efile::SetInCorrection(false);
    CTaxBrowserDlg::OnOK();
}

void CorrectionCenterBrowserDlg::OnCancel()
{
    Efile::SetInCorrection(false);
    CTaxBrowserDlg::OnCancel();
}

void CorrectionCenterBrowserDlg::ShowDescription(const std::string& address)
{
    const std::string number = After(address, "|");
    std::size_t index = 0;
    // A number that is none shows nothing, like one past the pages.
    if (!StrAllDigits(number) || number.empty() || number.size() > 6)
        index = center_.Pages().Count();
    else
        index = static_cast<std::size_t>(std::strtoul(number.c_str(), nullptr, 10));
    if (CTaxBrowser* browser = GetBrowser())
        browser->ExecScript("CorrectionCenter.ShowDescription(" +
                            HtmlBrowser::JsStringLiteral(center_.Pages().DescriptionHtml(index)) + ");");
}

int CorrectionCenterBrowserDlg::OnBeforeNavigate(const std::string& target, int /*frame*/)
{
    std::string address = target;
    StrReplaceAll(address, "%20", " ");
    if (StrContainsNoCase(address, "learn more/") || StrContains(address, "glossary:")) {
        HtmlBrowser::BrowserServices().HandleHelpLink(address);
        return 1;
    }
    if (StrContains(address, "topic:description")) {
        ShowDescription(address);
        return 1;
    }
    if (StrContains(address, "group1")) {
        const std::string choice = After(address, "=");
        if (choice == "submit" || choice == "nosubmit")
            Finish(choice);
        return 1;
    }
    if (StrContains(address, "onCorrectionCenterOverview")) {
        HtmlBrowser::BrowserServices().HandleHelpLink(kOverviewTopic);
        return 1;
    }
    if (address.rfind("http:", 0) == 0 || address.rfind("https:", 0) == 0) {
        HtmlBrowser::BrowserServices().HandleHelpLink(address);
        return 1;
    }
    // The data frame and the frame page itself, from the program's pages.
    const std::string origin = HtmlBrowser::ProgramOrigin() + "/";
    if (address.rfind(origin, 0) == 0) {
        std::string name = address.substr(origin.size());
        name = name.substr(0, name.find_first_of("?#"));
        if (name == CorrectionCenter::kDataFrame || name == kFramePageName)
            return 0;
    }
    if (address == "about:blank")
        return 0;
    Tax::Log(2, ("CorrectionCenterBrowserDlg::OnBeforeNavigate refused " + address).c_str());
    return 1;
}
