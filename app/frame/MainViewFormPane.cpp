/*
 * Manages what shows under the interview page: the form that belongs to a question, or the
 * documents pane, with their buttons and tabs. MakeChildren comes first; ShowQuestion then creates
 * the form window when a question first needs one and reuses it afterwards. A size state from 0 to
 * 2 and two flags for the documents pane hold what is to be shown, and the methods that change
 * them ask the view for a new layout. Values typed in the form reach the page through refreshes
 * when the focus leaves it or moves between its fields.
 */
#include "app/frame/MainViewFormPane.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>

#include "app/frame/CTaxView.h"
#include "attachments/manager/AttachmentHost.h"
#include "attachments/manager/DocumentManager.h"
#include "attachments/review/ImageImport.h"
#include "document/taxdoc/CTaxDoc.h"
#include "document/taxdoc/InterfaceStats.h"
#include "forms/window/CFormWnd.h"
#include "forms/window/FormFieldEntry.h"
#include "foundation/constants/CommandIds.h"
#include "foundation/constants/WindowMessages.h"
#include "foundation/log/ILogger.h"
#include "foundation/services/AppServices.h"
#include "interview/scripts/DesktopInterviewManager.h"
#include "interview/scripts/Question.h"
#include "store/desktopdata/DesktopDataManager.h"
#include "view/controls/CDIBButton.h"

// Keeps just the view. The widgets come with MakeChildren, which must run before any command that
// uses the tabs or the documents pane.
MainViewFormPane::MainViewFormPane(CTaxView& view) : view_(view)
{
}

void MainViewFormPane::MakeChildren()
{
    const auto button = [this](int id, const char* face, unsigned frames, const char* name) {
        auto* made = new CDIBButton(&view_);
        // A face that fails to load is logged and the button is still returned, so the calls on it
        // below have an object to work on.
        if (!made->Create(0, 0, &view_, id, face, frames, 1))
            Tax::Log(2, (std::string("CTaxView: the button ") + face + " did not load").c_str());
        made->setObjectName(name);
        // Clicking the button leaves the keyboard where it was, in the page or in the form.
        made->setFocusPolicy(Qt::NoFocus);
        made->hide();
        return made;
    };
    closeButton_ = button(ProgramCommand::FormPaneClose, "IDB_CLOSE", 3, "formPaneClose");
    closeButton_->setToolTip(QObject::tr("Close the form"));
    upButton_ = button(ProgramCommand::FormPaneUp, "IDB_UPARROW", 3, "formPaneUp");
    upButton_->setToolTip(QObject::tr("Enlarge the form"));
    downButton_ = button(ProgramCommand::FormPaneDown, "IDB_DOWNARROW", 3, "formPaneDown");
    downButton_->setToolTip(QObject::tr("Reduce the form"));

    documentPane_ = new QWidget(&view_);
    documentPane_->setObjectName("documentPane");
    auto* paneLayout = new QVBoxLayout(documentPane_);
    paneLayout->setContentsMargins(0, 0, 0, 0);
    documentPane_->hide();

    const auto titleTab = [this](int id, const char* face, const char* caption, bool groupStart, const char* name) {
        auto* tab = new CDIBButton(&view_);
        if (!tab->CreateTabButton(0, 0, &view_, id, face, 7, caption, groupStart, 1))
            Tax::Log(2, (std::string("CTaxView: the tab ") + face + " did not load").c_str());
        tab->setObjectName(name);
        tab->hide();
        return tab;
    };
    formTitleTab_ = titleTab(ProgramCommand::FormTitleTab, "IDB_TITLE-FORMVIEW", "Form", true, "formTitleTab");
    documentTitleTab_ =
        titleTab(ProgramCommand::DocumentTitleTab, "IDB_TITLE-IMAGEVIEW", "Documents", false, "documentTitleTab");
    formTitleTab_->SetCheck(true);

    // Leaving the form for the page: the page shows what was typed there.
    QObject::connect(qApp, &QApplication::focusChanged, &view_, [this](QWidget* before, QWidget* now) {
        const auto inForm = [this](QWidget* widget) {
            return formWindow_ != nullptr && widget != nullptr && (widget == formWindow_ || formWindow_->isAncestorOf(widget));
        };
        if (inForm(before) && !inForm(now)) view_.PageHost().RefreshValues();
    });
}

// The question must ask for the form window and the view must hold a form record; a form id of 0
// means there is none.
bool MainViewFormPane::QuestionShowsForm() const
{
    DesktopInterviewManager* manager = view_.Manager();
    return manager != nullptr && manager->GetCurrentQuestion() != nullptr && manager->GetWindowStatus("ID_FORMWND") &&
           view_.ViewFormRec().formId != 0;
}

// A requested documents pane keeps the area open even for a question without a form.
bool MainViewFormPane::Shown() const
{
    return QuestionShowsForm() || documentPaneRequested_;
}

bool MainViewFormPane::HasKeyboard() const
{
    const QWidget* focus = QApplication::focusWidget();
    return formWindow_ != nullptr && focus != nullptr &&
           (focus == static_cast<const QWidget*>(formWindow_) || formWindow_->isAncestorOf(focus));
}

// The stored setting wins over the state without changing it: with state 2 and the setting at 1
// the answer is 0, and once the setting is cleared it is 2 again.
int MainViewFormPane::LaidOutState() const
{
    return Tax::AppServices().GetProfileInt("SETTINGS", "MINIMIZEFORMWND", 0) != 0 ? 0 : state_;
}

void MainViewFormPane::SetState(int state)
{
    // Values outside the range are pulled to its ends, -1 to 0 and 3 to 2, so the up and down
    // commands can add or subtract without checking.
    state_ = state < 0 ? 0 : state > 2 ? 2 : state;
    view_.RecalcLayout();
}

CDIBButton* MainViewFormPane::Button(int command) const
{
    switch (command) {
    case ProgramCommand::FormPaneClose: return closeButton_;
    case ProgramCommand::FormPaneUp: return upButton_;
    case ProgramCommand::FormPaneDown: return downButton_;
    case ProgramCommand::FormTitleTab: return formTitleTab_;
    case ProgramCommand::DocumentTitleTab: return documentTitleTab_;
    default: return nullptr;
    }
}

void MainViewFormPane::ShowDocumentPane(const std::string& key)
{
    documentTitleTab_->SetCheck(true);
    // The browser is made on first use and kept for later documents.
    if (documentBrowser_ == nullptr) {
        documentBrowser_ = new CImageImportBottomBrowser();
        documentBrowser_->setObjectName("documentBrowser");
        documentBrowser_->Create(documentPane_, kDocumentBrowserId);
        documentPane_->layout()->addWidget(documentBrowser_);
    }
    // A key without a record shows the overview, and is forgotten.
    documentKey_ = Attachments::OpenReturnManager().FindAttachment(key) != nullptr ? key : std::string();
    documentBrowser_->ShowDocument(documentKey_);
    // The two flags differ: the request keeps the area open and lasts until LeaveQuestion, while
    // the shown flag puts the documents in front and is also cleared by the form tab.
    documentPaneRequested_ = true;
    documentPaneShown_ = true;
    view_.RecalcLayout();
}

void MainViewFormPane::LeaveQuestion()
{
    documentPaneRequested_ = false;
    documentPaneShown_ = false;
    // The null test allows a call before MakeChildren.
    if (formTitleTab_ != nullptr) formTitleTab_->SetCheck(true);
}

void MainViewFormPane::ShowQuestion(const stQuestion& question)
{
    // Each question starts at the middle size, whatever the user chose for the one before; the
    // minimize setting still overrides this in LaidOutState.
    state_ = 1;
    // This reads the manager's current question and the view's form record, not the argument, so
    // both must already stand for this question when the method is called.
    const bool withForm = QuestionShowsForm();
    if (withForm && formWindow_ == nullptr) {
        formWindow_ = new CFormWnd(&view_);
        formWindow_->setObjectName("interviewForm");
        formWindow_->SetModuleHost(view_.Host());
        formWindow_->SetHostWindow(&view_);
        formWindow_->Settings().notifyTitle = false;
        formWindow_->Settings().besideInterview = true;
        // The form under the page takes the keyboard when the user clicks
        // into it; a copy it loads leaves the keyboard where it is (in the
        // page), also as the load reaches its first field afterwards.
        formWindow_->Settings().hostFlags |= kFormLoadLeavesKeyboard;
        formWindow_->SetDlgCtrlID(kFormWindowId);
        // The user types into the form under the page as in the forms view.
        formWindow_->SetEntry(std::make_unique<FormFieldEntry>(*formWindow_));
        // The window starts without any size; placing it is left to the layout.
        formWindow_->setGeometry(0, 0, 0, 0);
    }
    if (withForm) {
        const FormRec& shown = formWindow_->GetFormRec();
        const FormRec& wanted = question.m_formRec;
        // A form already loaded is not loaded again, so moving between questions on the same copy
        // leaves it as it stands. Copy 2 after copy 1 of one form differs in the copy number and
        // loads anew, as does a window that has no copy yet.
        const bool same = formWindow_->GetFormCopy() != nullptr && shown.moduleIndex == wanted.moduleIndex &&
                          shown.formId == wanted.formId && shown.copyNumber == wanted.copyNumber;
        if (!same) {
            formWindow_->SetFormRec(wanted);
            formWindow_->LoadFormLayout();
        }
    }
    view_.RecalcLayout();
}

// The page's load ends the hold on the form's drawing that HoldDrawing began.
void MainViewFormPane::PageLoaded()
{
    ReleaseDrawing();
    if (!QuestionShowsForm()) documentPaneShown_ = false;
    view_.RecalcLayout();
}

void MainViewFormPane::OnUpdate(std::intptr_t hint)
{
    if (formWindow_ == nullptr) return;
    // Hints are compared as whole values, not as bits: 48 would match neither 16 nor 32.
    if (hint == 16) {
        // Master data came into the return: the form shows it too.
        formWindow_->SendMessage(WindowMessage::RefreshValues, 0, 0);
        formWindow_->viewport()->update();
    } else if (hint == 32 && formWindow_->GetFormCopy() != nullptr) {
        // The copy was made again: the window takes it anew.
        formWindow_->SetFormRec(formWindow_->GetFormRec());
        formWindow_->LoadFormLayout();
    }
}

bool MainViewFormPane::OnCommand(int command)
{
    switch (command) {
    case ProgramCommand::FormPaneClose:
        // The setting is written before SetState because that call lays out the view. It outlasts
        // the question, so later forms stay closed until FormPaneUp clears it; closing from 2
        // gives 0, and enlarging then gives 1.
        Tax::AppServices().WriteProfileInt("SETTINGS", "MINIMIZEFORMWND", 1);
        SetState(0);
        return true;
    case ProgramCommand::FormPaneUp:
        Tax::AppServices().WriteProfileInt("SETTINGS", "MINIMIZEFORMWND", 0);
        SetState(state_ + 1);
        return true;
    // Reducing to 0 leaves the setting alone, so the next question shows its form again.
    case ProgramCommand::FormPaneDown: SetState(state_ - 1); return true;
    case ProgramCommand::DocumentTitleTab: ShowDocumentPane(documentKey_); return true;
    case ProgramCommand::FormTitleTab:
        formTitleTab_->SetCheck(true);
        documentPaneShown_ = false;
        view_.RecalcLayout();
        return true;
    default: return false;
    }
}

// True also when there is nothing to store: no window, a hidden one, or one without a copy. False
// means the form did not accept the entry.
bool MainViewFormPane::Commit()
{
    if (formWindow_ == nullptr || !formWindow_->isVisible() || formWindow_->GetFormCopy() == nullptr) return true;
    return formWindow_->SendMessage(WindowMessage::CommitEntry, 0, 0) != 0;
}

// The form window must exist when this is called. It is also the timer's context, so the callback
// is dropped if the window goes first.
void MainViewFormPane::HoldDrawing()
{
    formWindow_->setUpdatesEnabled(false);
    // A page that never reports its load does not freeze the form.
    QTimer::singleShot(kFormDrawingHoldMs, formWindow_, [this] { ReleaseDrawing(); });
}

void MainViewFormPane::ReleaseDrawing()
{
    // Both the page load and the timer end up here; whichever comes second finds drawing enabled
    // and does nothing.
    if (formWindow_ == nullptr || formWindow_->updatesEnabled()) return;
    formWindow_->setUpdatesEnabled(true);
    formWindow_->update();
}

platform::ui::LRESULT MainViewFormPane::Forward(unsigned int message, platform::ui::WPARAM wParam,
                                                platform::ui::LPARAM lParam)
{
    return formWindow_ != nullptr ? formWindow_->SendMessage(message, wParam, lParam) : 0;
}

// True means the key was used up. Enter and Tab return early and so are not counted as typed keys.
bool MainViewFormPane::OnKey(const QKeyEvent& key)
{
    if (!HasKeyboard()) return false;
    // Moving on stores the entry: the page shows the new values too.
    if (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) {
        formWindow_->SendMessage(WindowMessage::GoToItem, 0, 0);
        view_.PageHost().RefreshValues();
        return true;
    }
    if (key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab) {
        // Qt usually reports Shift+Tab as Backtab, but Tab with the Shift modifier is accepted as
        // well.
        const bool back = (key.modifiers() & Qt::ShiftModifier) != 0 || key.key() == Qt::Key_Backtab;
        formWindow_->SendMessage(WindowMessage::GoToItem, back ? 1 : 0, 0);
        view_.PageHost().RefreshValues();
        return true;
    }
    // Keys typed in the form are counted in the return's usage record.
    if (QApplication::focusWidget() != formWindow_)
        if (auto* document = dynamic_cast<CTaxDoc*>(view_.GetDocument()); document != nullptr && document->GetReturnStore())
            InterfaceStats::Increment(document->GetReturnStore(), InterfaceStats::FormKeysPressed);
    // A counted key is not consumed and still goes to the field that has the focus.
    return false;
}
