/*
 * Shows the listed clients on an HTML page inside a dialog and passes the posted form to the
 * release callback. OnInitDialog assembles the page from resources, embeds the data as a script
 * call and writes the result to a temporary file, whose path must be in m_strUrl before the base
 * class initialises.
 */
#include "clientmgr/commands/PrepCheckoutManagerBrowserDlg.h"


#include "clientmgr/commands/PageResourceIds.h"
#include "html/browser/PageFileText.h"
#include "html/browser/SharedPageIds.h"

namespace ClientMgr {

namespace {

constexpr int kPageResource = PageIds::kCheckoutPage;
constexpr int kScriptResource = PageIds::kCheckoutScript;
constexpr int kPageDataScriptResource = Html::SharedPageIds::kPageDataScript;

}  // namespace

PrepCheckoutManagerBrowserDlg::PrepCheckoutManagerBrowserDlg(PrepCheckoutManager listed, Release release,
                                                             QWidget* parent)
    : CTaxBrowserDlg(parent), data_(std::move(listed)), release_(std::move(release))
{
    m_strTitle = "Checkout Manager";
    m_bMargins = false;
    SetMinTrackSize(495, 500);
}

PrepCheckoutManagerBrowserDlg::~PrepCheckoutManagerBrowserDlg() = default;

CTaxBrowser* PrepCheckoutManagerBrowserDlg::CreateBrowser()
{
    return PostingBrowser::ToDialog(*this);
}

bool PrepCheckoutManagerBrowserDlg::OnInitDialog()
{
    mainPage_.LoadFromResource(kPageResource);
    mainPage_.InsertScriptResource(kPageDataScriptResource);
    mainPage_.InsertScriptResource(kScriptResource);
    // The list travels inside the page: the names are escaped by the data
    // frame and the frame is a script string.
    mainPage_.ReplaceNoCase("<!--DATAFRAME-->", "<script>PrepCheckoutManager.receive(" +
                                                    HtmlBrowser::JsStringLiteral(data_.writeDataFrame()) +
                                                    ");</script>");
    mainPage_.PrepareTemplate();
    // When the file cannot be written, m_strUrl keeps its earlier value and the base
    // initialisation still runs.
    if (mainPage_.WriteToTempFile("prep_checkoutmanager.htm")) m_strUrl = mainPage_.GetFilePath();
    return CTaxBrowserDlg::OnInitDialog();
}

void PrepCheckoutManagerBrowserDlg::OnPost(const HtmlBrowser::PostedFields& fields)
{
    std::map<std::string, std::string> posted;
    // emplace keeps the first value when a field name is posted twice.
    for (const auto& [name, value] : fields) posted.emplace(name.c_str(), value.c_str());
    // The presence of the field decides, whatever its value.
    if (posted.count("cancel") != 0) {
        EndDialog(0);
        return;
    }
    // The callback is called before the dialog ends; with an empty callback the dialog still ends
    // with 1.
    if (release_) release_(posted);
    EndDialog(1);
}

int PrepCheckoutManagerBrowserDlg::OnBeforeNavigate(const std::string& address, int frame)
{
    // The data already sits in the page, so a request for the frame's address is answered here and
    // does not reach the base class.
    if (address.find(PrepCheckoutManager::kDataFrameName) != std::string::npos) return 1;
    return CTaxBrowserDlg::OnBeforeNavigate(address, frame);
}

}  // namespace ClientMgr
