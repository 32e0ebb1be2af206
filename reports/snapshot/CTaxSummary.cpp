/*
 * Runs a modal dialog around one embedded browser that shows a module's summary page. OnInitDialog
 * fills the drop-down, creates the browser and makes the first OnSelectReturn call; later calls
 * come from the drop-down's signal. OnSelectReturn turns the selected entry into a module, loads
 * its summary question, builds the HTML and keeps it in page_, which OnPrint checks before
 * printing. Buttons inside the page arrive as window messages at WindowProc and go on to
 * OnPageButton. SetState and SetSelectFirst have to come before OnInitDialog, which reads their
 * values once.
 */
#include "reports/snapshot/CTaxSummary.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <algorithm>

#include "foundation/constants/ReturnTypeTexts.h"
#include "foundation/constants/WindowMessages.h"
#include "foundation/misc/MiscTextStates.h"
#include "foundation/services/AppServices.h"
#include "foundation/strings/StrHelpers.h"
#include "interview/pages/classic/CTaxIVBrowser.h"
#include "interview/qrml/HTMLTextFilter.h"
#include "interview/scripts/DesktopInterviewManager.h"
#include "interview/scripts/Question.h"
#include "modules/access/FormLocator.h"
#include "modules/access/ModuleFieldSetters.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/IFormManager.h"
#include "platform/core/Prompt.h"
#include "reports/core/ReportDispatch.h"
#include "reports/snapshot/SummaryQuestion.h"
#include "reports/ui/ReportHost.h"

namespace Reports {

CTaxSummary::CTaxSummary(IReportHost& host, Review review, QWidget* parent)
    : Dialog(parent, kTemplateId), host_(host), review_(std::move(review))
{
    setObjectName(QStringLiteral("CTaxSummary"));
    setWindowTitle(QStringLiteral("Tax Summary"));
    label_ = new QLabel(QStringLiteral("Select Return"), this);
    returns_ = new QComboBox(this);
    returns_->setObjectName(QStringLiteral("Returns"));
    print_ = new QPushButton(QStringLiteral("Print"), this);
    print_->setObjectName(QStringLiteral("Print"));
    connect(print_, &QPushButton::clicked, this, [this] { OnPrint(); });
    connect(returns_, &QComboBox::currentIndexChanged, this, [this] { OnSelectReturn(); });
    // Every way of closing ends the flag, a scripted end too.
    connect(this, &QDialog::finished, this, [this] { open_.reset(); });
}

CTaxSummary::~CTaxSummary()
{
    // The browser exists only after OnInitDialog reached its creation; before that the pointer is
    // null and the delete does nothing.
    delete browser_;
}

std::pair<int, int> CTaxSummary::SizeAt(int scalePercent)
{
    if (scalePercent == 100) return {775, 660};
    // Integer arithmetic drops fractions and each side is capped by itself, so the proportions can
    // change: 125 percent gives 968 by 825, which becomes 968 by 768.
    return {std::min(scalePercent * 775 / 100, 1024), std::min(scalePercent * 660 / 100, 768)};
}

bool CTaxSummary::OnInitDialog()
{
    open_.emplace();
    // 96 dots per inch count as 100 percent, so 120 dots give 125.
    const auto [width, height] = SizeAt(logicalDpiX() * 100 / 96);
    resize(width, height);

    CTaxModuleManager& modules = host_.Modules();
    const std::vector<std::string> entries = TaxSummaryEntries(SummaryModules(modules), ReturnKindOf(modules));
    {
        // Clearing and filling the box changes its current index, which would run OnSelectReturn
        // before the browser exists. The signals stay blocked for this block, and the explicit
        // call at the end of the method loads the first page instead.
        const QSignalBlocker quiet(returns_);
        returns_->clear();
        for (const std::string& entry : entries) returns_->addItem(QString::fromStdString(entry));
        if (!entries.empty()) returns_->setCurrentIndex(TaxSummarySelection(entries, selectFirst_, state_));
    }

    browser_ = new CTaxIVBrowser(modules);
    browser_->setObjectName(QStringLiteral("Tax Summary"));
    // When creation fails the dialog ends with 0 and no page is loaded; the browser object stays
    // in browser_ for the destructor to delete.
    if (!browser_->Create(this, kBrowserId)) {
        EndDialog(0);
        return false;
    }
    Layout();
    OnSelectReturn();
    return false;
}

void CTaxSummary::OnSelectReturn()
{
    // The index is -1 when the box is empty or nothing is selected. This and the other early
    // returns below leave both page_ and the browser as they were.
    if (returns_->currentIndex() < 0) return;
    CTaxModuleManager& modules = host_.Modules();
    const std::string name = TaxSummaryModuleName(returns_->currentText().toStdString());
    CTaxModule* module = name.empty() ? nullptr : modules.FindModule(name.c_str());
    if (module == nullptr) return;
    DesktopInterviewManager loader(&modules);
    const std::unique_ptr<stQuestion> question = LoadSummaryQuestion(loader, *module, SummaryScriptFor(name), true);
    // A module without its summary leaves the page shown before.
    if (!question) return;
    IFormManager* forms = module->GetFormManager();
    if (forms == nullptr || browser_ == nullptr) return;
    // The page's inputs name their forms; the question's form, when it
    // gives one, is the page's own, on its first copy.
    FormRec page{};
    page.moduleIndex = static_cast<std::uint8_t>(modules.GetModuleIndex(module->GetName().c_str()));
    // Takes the part before the comma, so "USWSUMMARY,1" gives "USWSUMMARY". Without a comma find
    // returns npos and substr keeps the whole text. An empty name leaves formId at 0.
    const std::string formName = StrTrimmed(question->m_strForm.substr(0, question->m_strForm.find(',')));
    if (!formName.empty()) page.formId = static_cast<std::uint16_t>(forms->GetFormId(formName.c_str()));
    HTMLTextFilter filter;
    filter.m_pModuleManager = &modules;
    filter.m_pFormManager = forms;
    std::string body;
    // The question's text is filtered against this module's forms first; BuildPageHtml then gets
    // the filtered body, not the raw text.
    filter.Filter(body, question->m_strText);
    const Classic::PageQuestion asked{question->m_strScript, question->m_strName, question->m_strControls, {}};
    Classic::PageSettings settings;
    settings.dialogPage = true;
    std::string text = browser_->BuildPageHtml(body, page, &asked, settings);
    if (text.empty()) return;
    HideFirstBookmark(text);
    // The text is stored only once it is complete, so page_ matches what the browser is given
    // next. The move leaves text unusable, which is why the load reads page_.
    page_ = std::move(text);
    browser_->LoadHTML(page_);
    update();
}

// Handles a button of the page by its name, compared without regard to case. For a review the
// callback runs first and the dialog ends afterwards with IDOK, even when no callback was given.
// With nothing selected a message is shown and the dialog stays open.
void CTaxSummary::OnPageButton(const std::string& name)
{
    if (StrEqualNoCase(name, "IDC_CLOSE")) {
        EndDialog(platform::IDOK);
        return;
    }
    if (!StrEqualNoCase(name, "IDC_QNAREVIEW")) return;
    if (returns_->currentIndex() < 0) {
        platform::MessageBox("Please select an item from the dropdown list.", "Tax Summary", platform::MB_OK);
        return;
    }
    const std::string entry = returns_->currentText().toStdString();
    const std::string module = TaxSummaryModuleName(entry);
    if (module == "FEDERAL") {
        // The federal review opens on the topic list.
        ModuleAccess::SetFieldValue(host_.Modules().GetFederalModule(), "ShowTopics", 1, 1);
        // Calling an empty std::function throws, so review_ is tested before each use.
        if (review_) review_("IV_USINTERVIEW", "STEP3");
    } else if (review_) {
        std::string state;
        Misc::StateAbbreviationToName(state, module.c_str());
        // The script name joins the prefix, the module name and the state's name, then loses its
        // blanks: if "NY" is turned into "New York", the result is "IV_NYNewYork".
        std::string script = "IV_" + module + state;
        script.erase(std::remove(script.begin(), script.end(), ' '), script.end());
        review_(script, "Topics");
    }
    EndDialog(platform::IDOK);
}

void CTaxSummary::OnPrint()
{
    // Printing needs a created browser, a loaded page and the host's permission; if one is
    // missing, the click has no effect.
    if (browser_ == nullptr || page_.empty() || !host_.MayPrint()) return;
    // The client and the return on each printed page, the PDF named after them.
    const std::string client = FormLocator(&host_.Modules(), "USWBASICINFO", 1, false).GetText("EntityName", 0).c_str();
    const char* type = Tax::ReturnTypeName(Tax::AppServices().GetReturnType());
    // ReturnTypeName may give null, and building a std::string from null is undefined, so an empty
    // text stands in for it.
    const SummaryPrint print = TaxSummaryPrint(client, type != nullptr ? type : "", returns_->currentText().toStdString());
    browser_->PrintWithHeaderFooter(print.header, host_.TodayText(), print.name);
}

platform::ui::LRESULT CTaxSummary::WindowProc(unsigned int message, platform::ui::WPARAM wParam,
                                              platform::ui::LPARAM lParam)
{
    // wParam carries a pointer to the button's name. The message counts as handled, with result 1,
    // even when that pointer is null.
    if (message == WindowMessage::PageButton) {
        // The browser keeps the name until its next button.
        if (const auto* name = reinterpret_cast<const std::string*>(wParam)) OnPageButton(*name);
        return 1;
    }
    return Dialog::WindowProc(message, wParam, lParam);
}

void CTaxSummary::Layout()
{
    label_->setGeometry(15, 12, 80, 20);
    returns_->setGeometry(95, 8, 180, 24);
    const QSize printSize = print_->sizeHint();
    // Print sits at x 600 unless the dialog is too narrow, then 10 pixels from the right edge: a
    // button 75 wide in a dialog 680 wide starts at 595.
    print_->setGeometry(std::min(600, width() - printSize.width() - 10), 5, printSize.width(), printSize.height());
    // A resize can arrive before OnInitDialog has created the browser, hence the test. At 775 by
    // 660 the browser gets 765 by 618.
    if (browser_ != nullptr) browser_->setGeometry(5, 37, width() - 10, height() - 37 - 5);
}

void CTaxSummary::resizeEvent(QResizeEvent* event)
{
    Dialog::resizeEvent(event);
    Layout();
}

}  // namespace Reports
