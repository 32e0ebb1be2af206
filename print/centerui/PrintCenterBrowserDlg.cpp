/*
 * Shows the print center page in a browser dialog and turns what it posts into print settings or a
 * home selection. The page data is set first; the dialog's start builds one HTML text from it,
 * with sheets, data and script inside. A post goes from the browser to the dialog that owns it,
 * which parses the first answer, keeps the outcome for its caller and queues its own closing.
 * Choosing a label font is a side road: it reads and writes the stored label settings directly and
 * leaves the dialog open.
 */
#include "print/centerui/PrintCenterBrowserDlg.h"

#include <QFontDialog>
#include <QMetaObject>
#include <utility>

#include "html/browser/HtmlPageFile.h"
#include "html/browser/PageResources.h"
#include "html/browser/SharedPageIds.h"
#include "print/center/PrintSettings.h"
#include "print/center/PrintSettingsSerializer.h"

namespace PrintCenter {

namespace {

// The one chooser shared by SetFontChooser and ChooseLabelFont. Being local to the function, it is
// built at first use, whatever the start-up order of other globals; it is empty until one is
// installed.
FontChooser& InstalledChooser()
{
    static FontChooser chooser;
    return chooser;
}

bool QtFontChooser(LabelFont& font, QWidget* parent)
{
    QFont initial(QString::fromStdString(font.face), font.pointSize);
    initial.setBold(font.bold);
    initial.setItalic(font.italic);
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, initial, parent);
    if (!ok)
        return false;
    font.face = chosen.family().toStdString();
    // Qt reports -1 points for a font sized in pixels. The earlier size then stays: with 10 before
    // and -1 chosen, it remains 10.
    font.pointSize = chosen.pointSize() > 0 ? chosen.pointSize() : font.pointSize;
    // Heavier weights such as Black count as bold too; DemiBold lies below the limit and does not.
    font.bold = chosen.weight() >= QFont::Bold;
    font.italic = chosen.italic();
    return true;
}

}  // namespace

FontChooser SetFontChooser(FontChooser chooser)
{
    // Moving out leaves the shared chooser in an unspecified state, so the next line must assign
    // it at once. A caller can hand the returned one back later to restore it.
    FontChooser previous = std::move(InstalledChooser());
    InstalledChooser() = std::move(chooser);
    return previous;
}

std::string ChooseLabelFont(CTaxModuleManager* host, QWidget* parent)
{
    PrintPrepLabelsSettings labels(host);
    RegistryPrintSettingsSerializer stored(host, false);
    // All label settings are loaded, not just the font, so that the save below writes the other
    // choices back as they were.
    labels.load(stored);
    LabelFont font{labels.face, labels.pointSize, labels.bold, labels.italic};
    const FontChooser& chooser = InstalledChooser();
    if (!(chooser ? chooser(font, parent) : QtFontChooser(font, parent)))
        return {};
    labels.face = font.face;
    labels.pointSize = font.pointSize;
    labels.bold = font.bold;
    labels.italic = font.italic;
    labels.save(stored);
    return labels.fontDescription();
}

}  // namespace PrintCenter

// ----- the browser -----

void PrintCenterBrowser::OnPostForm(HtmlBrowser::PostedFields fields)
{
    auto* dialog = dynamic_cast<PrintCenterBrowserDlg*>(ParentWindow());
    if (dialog == nullptr)
        return;
    PrintCenter::PageMap posted;
    // Should a name come twice, its last value stays.
    for (const auto& [name, value] : fields)
        posted[name.c_str()] = value.c_str();
    dialog->TakeAnswer(std::move(posted));
}

std::string PrintCenterBrowser::CTB_ShowFontDlg()
{
    auto* dialog = dynamic_cast<PrintCenterBrowserDlg*>(ParentWindow());
    return dialog != nullptr ? PrintCenter::ChooseLabelFont(dialog->Host(), dialog) : std::string();
}

// ----- the dialog -----

PrintCenterBrowserDlg::PrintCenterBrowserDlg(QWidget* parent, CTaxModuleManager* host)
    : CTaxBrowserDlg(parent), host_(host)
{
    setObjectName(QStringLiteral("PrintCenterBrowserDlg"));
    m_strTitle = "Print Center";
    m_bPrintButton = false;
    m_bCloseButton = false;
    SetMinTrackSize(790, 720);
}

CTaxBrowser* PrintCenterBrowserDlg::CreateBrowser()
{
    return new PrintCenterBrowser();
}

void PrintCenterBrowserDlg::SetPageData(PrintCenter::PageMap values)
{
    pageData_ = std::move(values);
}

std::string PrintCenterBrowserDlg::BuildPage(const PrintCenter::PageMap& values)
{
    Html::HtmlPageFile page;
    page.LoadFromResource(kPage);
    page.ReplaceNoCase("var isDesktop = false;", "var isDesktop = true;");
    page.ReplaceNoCase("<%=cNextTaxYear%>", "2017");
    // These two replacements work as a pair. The opening marker loses its "-->" and the closing
    // one its "<!--", so everything between them becomes a single HTML comment and the page does
    // not show it. Another comment inside that stretch would end it early at its own "-->".
    page.ReplaceNoCase("<!--dont include in desktop-->", "<!--dont include in desktop");
    page.ReplaceNoCase("<!--/dont include in desktop-->", "/dont include in desktop-->");
    page.PrepareTemplate();
    // The sheets, the data and the script are put into the page itself: each
    // file the page fetched through the program held its start back, longer
    // than the page's own work. The script, at the end of the body after the
    // data, runs once the page is parsed and fills it at once.
    std::string text = page.GetText();
    using Html::SharedPageIds::kNoResponsivenessStyles;
    using Html::SharedPageIds::kQuorinStyles;
    using Html::SharedPageIds::SharedFileName;
    const struct {
        int resource;
        std::string_view name;
    } sheets[] = {{kBaseStyleSheet, "printcenter-base.css"},
                  {kQuorinStyles, SharedFileName(kQuorinStyles)},
                  {kNoResponsivenessStyles, SharedFileName(kNoResponsivenessStyles)},
                  {kStyleSheet, "PrintCenter.css"}};
    for (const auto& sheet : sheets) {
        // The tag must match the page's text character for character. A sheet whose link is not
        // found is skipped and the page stays as it is at that point.
        const std::string link =
            "<link rel=\"stylesheet\" type=\"text/css\" href=\"" + std::string(sheet.name) + "\" />";
        const std::size_t at = text.find(link);
        if (at == std::string::npos)
            continue;
        Html::HtmlPageFile style;
        style.LoadFromResource(sheet.resource);
        style.PrepareTemplate();
        // Each sheet goes exactly where its link stood, which keeps the cascade: later sheets
        // still override earlier ones.
        text.replace(at, link.size(), "<style type=\"text/css\">\n" + style.GetText() + "\n</style>");
    }
    Html::HtmlPageFile script;
    script.LoadFromResource(kScript);
    const std::string element = PrintCenter::FormatPageData(values) + "<script type=\"text/javascript\">\n" +
                                script.GetText() + "\n</script>\r\n";
    // The last closing tag is taken, and without one the element goes at the very end of the text.
    const std::size_t end = text.rfind("</body>");
    text.insert(end == std::string::npos ? text.size() : end, element);
    return text;
}

bool PrintCenterBrowserDlg::OnInitDialog()
{
    m_strHtml = BuildPage(pageData_);
    return CTaxBrowserDlg::OnInitDialog();
}

void PrintCenterBrowserDlg::TakeAnswer(PrintCenter::PageMap posted)
{
    // Only the first post counts: the page shows its loading page after it.
    if (answered_)
        return;
    answered_ = true;
    if (const auto found = posted.find("homeSelection"); found != posted.end())
        homeSelection_ = found->second;
    answer_ = posted;
    // Parsed while the dialog is still up, from the map that answer_ has already copied. The
    // caller reads Result once DoModal has returned.
    result_ = PrintCenter::ParseAnswer(posted, host_);
    // Ended after the post's callback has returned.
    QMetaObject::invokeMethod(this, [this] { CloseDialog(); }, Qt::QueuedConnection);
}

int PrintCenterBrowserDlg::OnBeforeNavigate(const std::string& address, int frame)
{
    if (address.find("formvale.dll/PrintCenter") != std::string::npos)
        return 1;
    return CTaxBrowserDlg::OnBeforeNavigate(address, frame);
}
