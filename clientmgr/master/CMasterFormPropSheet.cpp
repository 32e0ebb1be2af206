/*
 * Runs the tabbed sheet that edits a return type's master forms. The constructor claims the master
 * information and builds the tabs, but a form is loaded only when its tab is first shown. Leaving
 * a tab, changing the charge by form's type and pressing OK each commit the pending entry first,
 * and a refusal keeps the user where they are. Storing happens when a form window closes, governed
 * by its masterFormSave setting, and Finish closes the windows before it gives the claim back.
 */
#include "clientmgr/master/CMasterFormPropSheet.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>

#include "forms/window/CFormWnd.h"
#include "forms/window/FormFieldEntry.h"
#include "foundation/constants/WindowMessages.h"
#include "modules/copypolicy/FormCopyPolicy.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "modules/product/ProductInfo.h"
#include "prepdata/helpers/PreparerHelpers.h"
#include "prepdata/masterforms/MasterFormsFactory.h"
#include "prepdata/masterforms/MasterFormsFlags.h"

namespace MasterPrefs {

namespace {

// Both the first entry of the type list and the key that ChargeByFormOf compares with; cbfType_
// starts with the same text.
constexpr const char* kFederal = "Federal";
constexpr const char* kChargeByForm = "USWPREPMASTERCBF";

std::string ChargeByFormOf(const std::string& type)
{
    // "Federal" gives USWPREPMASTERCBF, while a state such as "NY" gives USZNYMASTERCBF.
    return type == kFederal ? std::string(kChargeByForm) : "USZ" + type + "MASTERCBF";
}

}  // namespace

std::vector<MasterFormPageInfo> MasterFormPagesOf(int returnType)
{
    std::vector<MasterFormPageInfo> pages = {
        {"Charge By Form", kChargeByForm, 0},
        {"Billing Invoice", "USWPREPMASTERINV", 1},
        {"Instruction Letter", "USWPREPMASTERLET", 2},
    };
    // At most one of these three applies. They share one form and one warning number and differ
    // only in the caption.
    if (returnType == 4) pages.push_back({"Partner Letter", "USWPREPMASTERK1LET", 3});
    if (returnType == 2) pages.push_back({"Shareholder Letter", "USWPREPMASTERK1LET", 3});
    if (returnType == 5) pages.push_back({"Beneficiary Letter", "USWPREPMASTERK1LET", 3});
    return pages;
}

// Kept on the heap, so a pointer to a page stays valid while the vector of pages grows. The window
// is null once Finish has run, and initialised says that the tab was shown, not that a form was
// loaded.
struct CMasterFormPropSheet::Page {
    MasterFormPageInfo info;
    QWidget* widget = nullptr;
    CFormWnd* window = nullptr;
    FormRec rec;
    bool initialised = false;
};

CMasterFormPropSheet::CMasterFormPropSheet(CTaxModuleManager& host, IMasterFormSheetHost& sheetHost, int returnType,
                                           QWidget* parent)
    : Dialog(parent), host_(host), sheetHost_(sheetHost)
{
    setObjectName(QStringLiteral("CMasterFormPropSheet"));
    setWindowTitle(QStringLiteral("Preparer Master Information"));
    const Tax::QuorinProductInfo* product = host_.GetProductInfo();
    const int current = product != nullptr ? product->getReturnType() : 0;
    returnType_ = current;
    claimed_ = PrepHelpers::checkOutMasterInfo();
    // From here on, each early return leaves the sheet without pages, which OnInitDialog takes as
    // the sign to end at once. Once the claim is held, Finish still checks it in.
    if (!claimed_) return;
    if (returnType != 0 && returnType != current) {
        if (!sheetHost_.SwitchReturnType(returnType)) return;
        returnType_ = returnType;
    }
    // Fetched after the switch of return type, because that loads the modules of the new type.
    CTaxModule* federal = host_.GetFederalModule();
    IFormManager* forms = federal != nullptr ? federal->GetFormManager() : nullptr;
    if (forms == nullptr) return;

    auto* layout = new QVBoxLayout(this);
    tabs_ = new QTabWidget(this);
    layout->addWidget(tabs_, 1);
    for (const MasterFormPageInfo& info : MasterFormPagesOf(returnType_)) {
        auto page = std::make_unique<Page>();
        page->info = info;
        // A type whose module lacks the form shows the tab without it.
        const std::uint16_t formId = forms->GetFormId(info.form);
        page->rec.moduleIndex = 1;
        page->rec.formId = formId;
        page->rec.copyNumber = 1;
        page->widget = new QWidget(tabs_);
        auto* pageLayout = new QVBoxLayout(page->widget);
        // Warning 0 marks the charge by form, the one tab that gets a type list.
        if (info.warning == 0) {
            auto* row = new QHBoxLayout;
            row->addWidget(new QLabel(QStringLiteral("Select Type:"), page->widget));
            types_ = new QComboBox(page->widget);
            types_->addItem(QString::fromLatin1(kFederal));
            std::vector<std::string> states;
            if (product != nullptr)
                for (const auto& code : Tax::StateCodesOf(returnType_)) states.emplace_back(code);
            std::sort(states.begin(), states.end());
            for (const std::string& state : states) types_->addItem(QString::fromStdString(state));
            row->addWidget(types_);
            row->addStretch(1);
            pageLayout->addLayout(row);
            // Connected after the list is filled, so adding the entries does not trigger it.
            // Changes are ignored until the first tab has been shown.
            connect(types_, &QComboBox::currentTextChanged, this, [this](const QString& text) {
                if (pages_.empty() || !pages_[0]->initialised || SelectChargeByFormType(text.toStdString())) return;
                // Refused: the list shows the type still on the form.
                const QSignalBlocker quiet(types_);
                types_->setCurrentText(QString::fromStdString(cbfType_));
            });
        }
        page->window = new CFormWnd(page->widget);
        page->window->setObjectName(QString::fromLatin1(info.form));
        page->window->SetModuleHost(&host_);
        page->window->SetHostWindow(this);
        page->window->Settings().hostFlags = 9;
        page->window->Settings().notifyTitle = false;
        page->window->Settings().masterForms = true;
        page->window->Settings().masterFormSave = true;
        page->window->SetEntry(std::make_unique<FormFieldEntry>(*page->window));
        pageLayout->addWidget(page->window, 1);
        auto* print = new QPushButton(QStringLiteral("&Print"), page->widget);
        auto* printRow = new QHBoxLayout;
        printRow->addStretch(1);
        printRow->addWidget(print);
        pageLayout->addLayout(printRow);
        Page* raw = page.get();
        // The record is read at the click, so after a change of type the button prints the
        // schedule now on the form.
        connect(print, &QPushButton::clicked, this, [this, raw] { sheetHost_.PrintForm(raw->rec); });
        tabs_->addTab(page->widget, QString::fromLatin1(info.caption));
        pages_.push_back(std::move(page));
    }
    // Connected only now because adding the first tab makes it current and emits this signal,
    // which would load its form before the sheet is shown.
    connect(tabs_, &QTabWidget::currentChanged, this, &CMasterFormPropSheet::OnTabChanged);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CMasterFormPropSheet::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CMasterFormPropSheet::reject);
    layout->addWidget(buttons);
    resize(900, 640);
}

CMasterFormPropSheet::~CMasterFormPropSheet()
{
    // Covers a sheet that was never run; after DoModal this call does nothing. It has to happen
    // here, while the pages and child widgets still exist.
    Finish();
}

std::string CMasterFormPropSheet::PageCaption(int page) const
{
    return page >= 0 && page < PageCount() ? pages_[static_cast<std::size_t>(page)]->info.caption : "";
}

CFormWnd* CMasterFormPropSheet::FormWindow(int page) const
{
    if (page < 0 || page >= PageCount() || !pages_[static_cast<std::size_t>(page)]->initialised) return nullptr;
    return pages_[static_cast<std::size_t>(page)]->window;
}

int CMasterFormPropSheet::ActivePage() const
{
    return tabs_ != nullptr ? tabs_->currentIndex() : -1;
}

bool CMasterFormPropSheet::SetActivePage(int page)
{
    if (page < 0 || page >= PageCount()) return false;
    // Before the sheet runs, the page is only remembered; OnInitDialog opens it.
    if (!IsRunningModal()) {
        firstPage_ = page;
        return true;
    }
    tabs_->setCurrentIndex(page);
    // OnTabChanged has already run inside setCurrentIndex and may have put the old tab back, so
    // comparing the index reveals a refusal.
    return tabs_->currentIndex() == page;
}

bool CMasterFormPropSheet::OnInitDialog()
{
    if (pages_.empty()) {
        EndDialog(platform::IDCANCEL);
        return false;
    }
    {
        // The signal is held back and OnTabChanged called directly, so the first tab is
        // initialised exactly once, even when it is already current and no signal would come.
        const QSignalBlocker quiet(tabs_);
        tabs_->setCurrentIndex(firstPage_);
    }
    OnTabChanged(firstPage_);
    // The keys reach the sheet before the widget that has the focus.
    qApp->installEventFilter(this);
    return true;
}

bool CMasterFormPropSheet::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || shownTab_ < 0 || shownTab_ >= PageCount())
        return Dialog::eventFilter(watched, event);
    CFormWnd* window = pages_[static_cast<std::size_t>(shownTab_)]->window;
    auto* widget = qobject_cast<QWidget*>(watched);
    // The filter sees the key events of the whole application, so keys for widgets outside the
    // shown form window go on untouched.
    if (window == nullptr || widget == nullptr || (widget != window && !window->isAncestorOf(widget)))
        return Dialog::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool shift = (key->modifiers() & Qt::ShiftModifier) != 0;
    // 0 moves to the next field and 1 to the previous. Shift+Tab normally arrives as Key_Backtab,
    // which therefore always goes back.
    int how = -1;
    switch (key->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Return:
    case Qt::Key_Enter: how = shift ? 1 : 0; break;
    case Qt::Key_Backtab:
    case Qt::Key_Up: how = 1; break;
    case Qt::Key_Down: how = 0; break;
    default: return Dialog::eventFilter(watched, event);
    }
    window->SendMessage(WindowMessage::GoToItem, static_cast<platform::ui::WPARAM>(how), 0);
    // Reporting the key as handled keeps Enter from pressing a dialog button and Tab from moving
    // the focus out of the form.
    return true;
}

void CMasterFormPropSheet::OnTabChanged(int index)
{
    if (index < 0 || index >= PageCount()) return;
    // Leaving a tab commits its entry; a refused entry keeps the tab.
    if (shownTab_ >= 0 && shownTab_ != index && !Commit(*pages_[static_cast<std::size_t>(shownTab_)])) {
        const QSignalBlocker quiet(tabs_);
        tabs_->setCurrentIndex(shownTab_);
        return;
    }
    // Set only after the old tab's commit succeeded, since the refusal branch needs the old index
    // to go back to.
    shownTab_ = index;
    Page& page = *pages_[static_cast<std::size_t>(index)];
    if (!page.initialised) InitPage(page);
}

void CMasterFormPropSheet::InitPage(Page& page)
{
    // Set before any work, so a tab whose form cannot be loaded is not tried again at each visit.
    page.initialised = true;
    {
        // Opening a tab marks the type's master forms reviewed; after an
        // import it also clears the tab's own warning. Failures are not the
        // user's concern: the tab opens all the same.
        const auto store = Tax::CreateMasterFormsMan(2, "CMasterFormPropSheet::InitPage", false);
        Tax::MasterFormsFlags flags;
        // Flags that cannot be read are replaced by defaults, so a partly filled record is never
        // saved back.
        if (!store->GetMasterFormsFlags(returnType_, flags)) flags = Tax::MasterFormsFlags{};
        flags.ReviewMasterForms = true;
        if (flags.ImportMasterForms) {
            switch (page.info.warning) {
            case 0: flags.MasterChargeByFormWarning = false; break;
            case 1: flags.MasterBillingInvoiceWarning = false; break;
            case 2: flags.MasterInstructionLetterWarning = false; break;
            default: flags.MasterScheduleK1LetterWarning = false; break;
            }
        }
        store->SaveMasterFormsFlags(returnType_, flags);
    }
    if (page.rec.formId == 0) return;
    // Copy 1 is made when the tab is first shown, so a tab never opened
    // leaves nothing in the return.
    CTaxModule* federal = host_.GetFederalModule();
    IFormManager* forms = federal != nullptr ? federal->GetFormManager() : nullptr;
    if (forms == nullptr) return;
    if (forms->GetFormCopy(page.rec.formId, 1) == nullptr) AddNewFormCopy(&host_, forms, page.rec.formId);
    page.window->SetFormRec(page.rec);
    page.window->LoadFormLayout();
}

bool CMasterFormPropSheet::Commit(Page& page)
{
    // A tab without a loaded form copy has nothing to refuse and counts as committed; otherwise a
    // zero reply from the window means that the entry was refused.
    if (!page.initialised || page.window == nullptr || page.window->GetFormCopy() == nullptr) return true;
    return page.window->SendMessage(WindowMessage::CommitEntry, 0, 0) != 0;
}

bool CMasterFormPropSheet::SelectChargeByFormType(const std::string& type)
{
    // Switches in a fixed order: commit the entry, close the old schedule, make copy 1 of the new
    // one if needed, then load it. cbfType_ changes last, so after a refusal it still names the
    // type on the form, which the list's handler relies on.
    if (pages_.empty() || pages_[0]->info.warning != 0 || type.empty()) return false;
    Page& page = *pages_[0];
    CFormWnd* window = page.window;
    CTaxModule* federal = host_.GetFederalModule();
    IFormManager* forms = federal != nullptr ? federal->GetFormManager() : nullptr;
    const std::uint16_t formId = forms != nullptr ? forms->GetFormId(ChargeByFormOf(type).c_str()) : 0;
    if (!Commit(page)) return false;
    // A state without its own charge by form keeps the one shown.
    if (formId == 0) return false;
    if (formId == page.rec.formId) return true;
    // The schedule left is stored at once when it was edited.
    if (ICalcForm* shown = window->GetFormCopy()) {
        const bool edited = shown->HasFlag(CalcModule::CopyFlag::HoldsEntries | CalcModule::CopyFlag::UserModified) != 0;
        const bool save = window->Settings().masterFormSave;
        // Saving is narrowed for this one close: an unedited schedule is not stored, and a setting
        // already off stays off. The old value is put back afterwards because the same window goes
        // on to show the next schedule.
        window->Settings().masterFormSave = save && edited;
        window->CloseCopy(false);
        window->Settings().masterFormSave = save;
    }
    if (forms->GetFormCopy(formId, 1) == nullptr) AddNewFormCopy(&host_, forms, formId);
    page.rec.formId = formId;
    window->SetFormRec(page.rec);
    window->LoadFormLayout();
    window->update();
    // Needed when the call comes from code rather than from the list. Signals are blocked so that
    // the list's handler does not start a second switch.
    if (types_->currentText().toStdString() != type && types_->findText(QString::fromStdString(type)) >= 0) {
        const QSignalBlocker quiet(types_);
        types_->setCurrentText(QString::fromStdString(type));
    }
    cbfType_ = type;
    return true;
}

void CMasterFormPropSheet::OnOK()
{
    // A refused entry keeps the sheet open. The storing itself follows in Finish, when the windows
    // are deleted.
    if (shownTab_ >= 0 && !Commit(*pages_[static_cast<std::size_t>(shownTab_)])) return;
    EndDialog(platform::IDOK);
}

void CMasterFormPropSheet::OnCancel()
{
    // Nothing typed since the last store is written back.
    for (const auto& page : pages_)
        if (page->window != nullptr) page->window->Settings().masterFormSave = false;
    sheetHost_.ClearModified();
    EndDialog(platform::IDCANCEL);
}

void CMasterFormPropSheet::closeEvent(QCloseEvent* event)
{
    // The event is ignored so that Qt does not close the sheet itself; OnOK decides, and a refused
    // entry leaves it open.
    event->ignore();
    OnOK();
}

int CMasterFormPropSheet::DoModal()
{
    const int result = Dialog::DoModal();
    // Done here and not left to the destructor, so the forms are stored and the claim is released
    // by the time the caller gets the result.
    Finish();
    return result;
}

void CMasterFormPropSheet::Finish()
{
    // Reached from both DoModal and the destructor; the flag makes the second call harmless, so
    // the claim is checked in and the activity logged once at most.
    if (finished_) return;
    finished_ = true;
    qApp->removeEventFilter(this);
    // The windows go first: each stores its master form (unless cancelled)
    // and puts the return's own copy back.
    for (const auto& page : pages_) {
        delete page->window;
        // Cleared because the pages outlive their windows, and FormWindow and Commit may still be
        // asked about them.
        page->window = nullptr;
    }
    if (!claimed_) return;
    PrepHelpers::checkInMasterInfo();
    claimed_ = false;
    // Comes after the windows have closed, so that a modified flag set while they put the return's
    // copies back is cleared too.
    sheetHost_.ClearModified();
    sheetHost_.LogActivity("Reviewed/Updated master information.");
}

}  // namespace MasterPrefs
