#include "app/frame/CFormsView.h"

#include <QLabel>
#include <QMenu>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <memory>

#include "app/frame/FormsViewServices.h"
#include "forms/edit/CMaskedEdit.h"
#include "forms/quickentry/CQuickEntry.h"
#include "forms/supporting/SupportingForms.h"
#include "forms/toolbar/CFormBar.h"
#include "forms/toolbar/CopyNavigation.h"
#include "forms/toolbar/FormBarCommands.h"
#include "forms/toolbar/FormZoom.h"
#include "forms/window/CFormWnd.h"
#include "forms/window/FormFieldEntry.h"
#include "foundation/constants/CommandIds.h"
#include "foundation/constants/WindowMessages.h"
#include "foundation/services/AppServices.h"
#include "modules/access/ModuleFieldSetters.h"
#include "modules/copypolicy/FormCopyPolicy.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "platform/core/Prompt.h"
#include "platform/ui/CmdUI.h"

CFormsView::CFormsView(QWidget* parent)
    : View(parent), formBar_(new CFormBar(this)), label_(new QLabel(this)), formWindow_(new CFormWnd(this))
{
    setObjectName(QStringLiteral("FormsViewPane"));
    setMinimumWidth(kMinimumWidth);
    label_->setObjectName(QStringLiteral("FormsViewLabel"));
    label_->setAlignment(Qt::AlignCenter);
    label_->setWordWrap(true);
    formWindow_->setObjectName(QStringLiteral("FormWindow"));
    formWindow_->Settings().zoom = true;
    formWindow_->SetHostWindow(this);
    formWindow_->SetEntry(std::make_unique<FormFieldEntry>(*formWindow_));
    formWindow_->hide();
    Tax::IAppServices& settings = Tax::AppServices();
    CFormWnd::SetApplicationZoomLevel(settings.GetProfileInt("FORMSTREE", "FORMZOOMLEVEL", 1));
    CFormWnd::SetApplicationBackground(
        static_cast<std::uint32_t>(settings.GetProfileInt("FORMSTREE", "FORMBGCOLOR", 0x2FFFFFF)));
    connect(formBar_, &CFormBar::command, this, &CFormsView::OnFormCommand);
    auto* pane = new QVBoxLayout(this);
    pane->setContentsMargins(0, 0, 0, 0);
    pane->setSpacing(0);
    pane->addWidget(formBar_);
    pane->addWidget(label_);
    pane->addWidget(formWindow_, 1);
    Refresh();
}

CFormsView::~CFormsView() = default;

void CFormsView::SetModuleHost(CTaxModuleManager* host)
{
    host_ = host;
    formWindow_->SetModuleHost(host);
}

void CFormsView::OnInitialUpdate()
{
    // The forms view's own initial update has already brought the pane up to
    // date (OnUpdate); only a pane that still shows nothing takes the main form.
    if (request_.formName.empty())
        ShowMainForm();
}

namespace {
// The document's update hints the form pane answers.
constexpr std::intptr_t kHintFieldChanged = 2;
constexpr std::intptr_t kHintValuesChanged = 16;
}  // namespace

void CFormsView::OnUpdate(platform::ui::View* sender, std::intptr_t hint)
{
    View::OnUpdate(sender, hint);
    // The window keeps the copy of the same number in the new return, if any.
    if (request_.formName.empty() || !formWindow_->CheckCopy()) {
        request_ = FormRequest{};
        ShowMainForm();
    }
    // Values changed outside the form (a preparer's data transferred): they
    // are figured, the entry box shows its stored value unless the user is
    // typing in it, and with 16 the form's values are painted again.
    if (hint == kHintFieldChanged || hint == kHintValuesChanged) {
        if (ICalcField* field = formWindow_->GetCurrentField()) field->Commit();
        if (auto* entry = dynamic_cast<FormFieldEntry*>(formWindow_->GetEntry())) entry->ShowStoredValue();
        if (hint == kHintValuesChanged) formWindow_->PostMessage(WindowMessage::RefreshValues);
    }
}

void CFormsView::ShowMainForm()
{
    if (!host_ || host_->GetModuleCount() == 0)
        return;
    // The return's main form: the federal module's first required form.
    CTaxModule* federal = host_->GetModuleAt(1);
    IFormManager* forms = federal ? federal->GetFormManager() : nullptr;
    const int count = forms ? forms->GetFormCount() : 0;
    for (int id = 1; id <= count; ++id) {
        if (!forms->HasFormProperty(static_cast<std::uint16_t>(id), CalcModule::FormProperty::Required))
            continue;
        char name[256] = {};
        forms->GetFormName(name, sizeof name, static_cast<std::uint16_t>(id));
        ShowForm({federal->GetName(), name, 1, false});
        return;
    }
}

bool CFormsView::ShowForm(const FormRequest& request)
{
    // A refused entry keeps the user in the field with its message.
    if (!CloseShownCopy())
        return false;
    request_ = request;
    LoadRequested();
    Refresh();
    ShowCopyInTree();
    UpdateFormBar();
    return true;
}

bool CFormsView::LoadRequested()
{
    if (!host_)
        return false;
    const int index = host_->GetModuleIndex(request_.moduleName.c_str());
    CTaxModule* module = host_->GetModuleAt(index);
    IFormManager* forms = module ? module->GetFormManager() : nullptr;
    const std::uint16_t formId = forms ? forms->GetFormId(request_.formName.c_str()) : 0;
    if (formId == 0)
        return false;
    ICalcForm* copy = request_.copy > 0 ? forms->GetFormCopy(formId, static_cast<std::uint16_t>(request_.copy)) : nullptr;
    if (!copy && request_.copy <= 0)
        copy = AddNewFormCopy(host_, forms, formId);
    if (!copy)
        return false;
    FormRec rec;
    rec.moduleIndex = static_cast<std::uint8_t>(index);
    rec.formId = formId;
    rec.copyNumber = copy->GetCopyNumber();
    formWindow_->SetFormRec(rec);
    const bool loaded = formWindow_->LoadFormLayout();
    // A state's form seen marks the state as begun, as its interview does.
    if (module->IsStateModule() != 0 && forms->GetNamedInt("STATEQNAY") != 1)
        ModuleAccess::SetFieldValue(module, "STATEQNAY", 1, 0);
    return loaded;
}

bool CFormsView::CloseShownCopy(bool force)
{
    if (formWindow_->GetFormCopy()) {
        if (formWindow_->SendMessage(WindowMessage::CommitEntry, 1, 1) == 0 && !force)
            return false;
        formWindow_->SendMessage(WindowMessage::CloseCopy, 0, 0);
    }
    return true;
}

platform::ui::Window* CFormsView::FormsSplitter() const
{
    for (QWidget* widget = parentWidget(); widget != nullptr; widget = widget->parentWidget())
        if (platform::ui::Window* window = Window::FromWidget(widget))
            return window;
    return nullptr;
}

void CFormsView::ShowCopyInTree()
{
    platform::ui::Window* splitter = FormsSplitter();
    if (splitter == nullptr)
        return;
    // A copy closed on the way (an empty one is deleted) leaves the tree too.
    splitter->SendMessage(WindowMessage::DropVanishedCopies);
    if (ICalcForm* copy = formWindow_->GetFormCopy())
        splitter->SendMessage(WindowMessage::ShowFormInTree, reinterpret_cast<platform::ui::WPARAM>(copy), 0);
}

void CFormsView::resizeEvent(QResizeEvent* event)
{
    platform::ui::View::resizeEvent(event);
    // The open calendar stays under its date's edit when the view is laid out anew.
    if (auto* entry = dynamic_cast<FormFieldEntry*>(formWindow_ != nullptr ? formWindow_->GetEntry() : nullptr))
        entry->CalendarFollowsEdit();
}

void CFormsView::OnDestroy()
{
    CloseShownCopy(true);
    Tax::AppServices().WriteProfileString("SETTINGS", "LAST VIEW OPENED", "Formview");
    View::OnDestroy();
}

std::string CFormsView::GetText() const
{
    return label_->text().toStdString();
}

void CFormsView::QuickEntry(const FormRec& copy)
{
    if (host_ == nullptr)
        return;
    Forms::RunQuickEntry(*host_, copy, window());
    // Quick entry stored values and may have made or closed copies.
    if (formWindow_->GetFormCopy() == nullptr || !formWindow_->CheckCopy()) {
        request_ = FormRequest{};
        ShowMainForm();
    }
    formWindow_->SendMessage(WindowMessage::RefreshValues, 0, 0);
    UpdateFormBar();
}

// --- the form toolbar and the forms view's commands ---

void CFormsView::UpdateFormBar()
{
    IFormManager* forms = formWindow_->GetFormManager();
    ICalcForm* copy = formWindow_->GetFormCopy();
    formBar_->SetCopyCommands(forms != nullptr && copy != nullptr ? FormBarLogic::ComputeCopyCommands(host_, *forms, copy)
                                                                  : FormBarLogic::CopyCommands{});
    formBar_->SetZoomLevel(CFormWnd::GetApplicationZoomLevel());
    formBar_->UpdateAttachPicture(ShownForm());
    std::string title = formWindow_->GetTitle();
    if (title.empty() && copy != nullptr && host_ != nullptr)
        title = Forms::GetFormCopyTitle(*host_, copy);
    formBar_->SetTitle(copy != nullptr ? title : std::string());
}

// The Edit menu's commands for the field being edited act as the same items
// of its own menu do; Undo as the edit's.
bool CFormsView::OnFieldEditCommand(platform::ui::CommandId id, platform::ui::CmdCode code, platform::ui::CmdUI* ui)
{
    auto* entry = dynamic_cast<FormFieldEntry*>(formWindow_->GetEntry());
    if (entry == nullptr || !entry->Edit().isVisible()) return false;
    CMaskedEdit& edit = entry->Edit();
    if (id == platform::ui::ID_EDIT_UNDO) {
        if (code == platform::ui::CmdCode::UpdateUI && ui != nullptr) ui->Enable(edit.isUndoAvailable());
        if (code == platform::ui::CmdCode::Command) edit.undo();
        return true;
    }
    const std::unique_ptr<QMenu> menu(edit.BuildContextMenu());
    for (QAction* action : menu->actions()) {
        if (action->data().toInt() != static_cast<int>(id) || action->isSeparator()) continue;
        if (code == platform::ui::CmdCode::UpdateUI && ui != nullptr) {
            ui->Enable(action->isEnabled());
            if (action->isCheckable()) ui->SetCheck(action->isChecked() ? 1 : 0);
            // Show Calendar reads Hide Calendar while the calendar is open.
            if (id == CMaskedEdit::kShowCalendar) ui->SetText(action->text().toStdString());
        }
        if (code == platform::ui::CmdCode::Command && action->isEnabled()) action->trigger();
        return true;
    }
    return false;
}

bool CFormsView::OnCmdMsg(platform::ui::CommandId id, platform::ui::CmdCode code, platform::ui::CmdUI* ui)
{
    // Clear All Estimates is about every form, not the field: offered
    // whatever item is current (a check box shows no edit).
    if (id == ProgramCommand::ClearAllEstimates) {
        if (code == platform::ui::CmdCode::UpdateUI && ui != nullptr) ui->Enable(true);
        if (code == platform::ui::CmdCode::Command)
            if (auto* entry = dynamic_cast<FormFieldEntry*>(formWindow_->GetEntry())) {
                entry->Edit().OnClearAllEstimates();
                formWindow_->viewport()->update();
            }
        return true;
    }
    if (id == ProgramCommand::Calculator && code == platform::ui::CmdCode::Command) {
        OnFormCommand(CFormBar::kCalculator);
        return true;
    }
    if (id == ProgramCommand::Calculator) {
        if (ui != nullptr) ui->Enable(true);
        return true;
    }
    if (id != platform::ui::ID_FILE_PRINT && id != platform::ui::ID_FILE_PRINT_PREVIEW)
        return OnFieldEditCommand(id, code, ui) || View::OnCmdMsg(id, code, ui);
    // Print and Print Preview are of the form shown.
    switch (code) {
    case platform::ui::CmdCode::UpdateUI:
        if (ui != nullptr) ui->Enable(true);
        return true;
    case platform::ui::CmdCode::FindHandler: return true;
    case platform::ui::CmdCode::Command:
        if (id == platform::ui::ID_FILE_PRINT)
            OnFormCommand(CFormBar::kPrintCopy);
        else
            Forms::PreviewFormCopy(*formWindow_);
        return true;
    }
    return false;
}

bool CFormsView::OnCommand(platform::ui::WPARAM wParam, platform::ui::LPARAM lParam)
{
    // The forms view asks this pane first, then its own document.
    if (platform::ui::Window* splitter = FormsSplitter())
        return splitter->OnCommand(wParam, lParam);
    return View::OnCommand(wParam, lParam);
}

void CFormsView::OnFormCommand(int id)
{
    IFormManager* forms = formWindow_->GetFormManager();
    ICalcForm* copy = formWindow_->GetFormCopy();
    switch (id) {
    case CFormBar::kNewCopy:
    case CFormBar::kNextCopy:
    case CFormBar::kPreviousCopy: {
        if (!CommitPendingEntry() || forms == nullptr || copy == nullptr)
            return;
        // The commit may have recalculated the copy away.
        if (!formWindow_->CheckCopy())
            return;
        copy = formWindow_->GetFormCopy();
        ICalcForm* target = id == CFormBar::kNewCopy ? FormBarLogic::AddCopyLike(host_, *forms, copy)
                                                     : FormBarLogic::NeighbourCopy(*forms, copy, id == CFormBar::kNextCopy);
        if (target == nullptr) {
            if (id == CFormBar::kNewCopy)
                platform::MessageBox(CopyNotMadeMessage(*forms, copy->GetFormId()), "Quorin 2016",
                                     platform::MB_OK | platform::MB_ICONWARNING);
            return;
        }
        FormRec rec = formWindow_->GetFormRec();
        rec.copyNumber = target->GetCopyNumber();
        rec.fieldId = 0;
        OpenForm(rec);
        return;
    }
    case CFormBar::kZoomIn: Zoom(1); return;
    case CFormBar::kZoomOut: Zoom(-1); return;
    case CFormBar::kClose:
        if (!CommitPendingEntry())
            return;
        if (services_ != nullptr)
            services_->LeaveForms();
        return;
    default:
        if (!Forms::RunSharedFormCommand(id, *formWindow_, false))
            platform::MessageBox(kNotAvailableText, "Quorin 2016", platform::MB_OK);
        return;
    }
}

void CFormsView::Zoom(int step)
{
    if (!StepFormZoom(*formWindow_, step))
        return;
    formWindow_->setFocus();
    UpdateFormBar();
}

// --- what the explorer asks ---

FormRec CFormsView::ShownForm()
{
    return formWindow_->GetFormCopy() != nullptr ? formWindow_->GetFormRec() : FormRec{};
}

bool CFormsView::CommitPendingEntry()
{
    if (formWindow_->GetFormCopy() == nullptr)
        return true;
    if (formWindow_->SendMessage(WindowMessage::CommitEntry, 0, 1) != 0)
        return true;
    // Refused: the user stays in the field with its message.
    formWindow_->SendMessage(WindowMessage::GoToItem, 2, 0);
    return false;
}

void CFormsView::OpenForm(const FormRec& form)
{
    if (services_ != nullptr) {
        services_->OpenForm(form);
        return;
    }
    CTaxModule* module = host_ != nullptr ? host_->GetModuleAt(form.moduleIndex) : nullptr;
    IFormManager* forms = module != nullptr ? module->GetFormManager() : nullptr;
    if (forms == nullptr)
        return;
    char name[64] = {};
    forms->GetFormName(name, sizeof name, form.formId);
    ShowForm({module->GetName().c_str(), name, form.copyNumber, false});
}

void CFormsView::StartQna(const FormRec& form, const std::string& script, const std::string& question, bool w2c)
{
    if (services_ == nullptr || !services_->StartQna(form, script, question, w2c))
        platform::MessageBox(kNotAvailableText, "Quorin 2016", platform::MB_OK);
}

bool CFormsView::DeleteCopies(const std::vector<FormRec>& copies)
{
    return services_ != nullptr && services_->DeleteForms(copies);
}

void CFormsView::CopiesDeleted()
{
    // The shown copy may be among those deleted: the main form takes its place.
    if (formWindow_->GetFormCopy() == nullptr || !formWindow_->CheckCopy()) {
        request_ = FormRequest{};
        ShowMainForm();
    }
    formWindow_->SendMessage(WindowMessage::RefreshValues, 0, 0);
    UpdateFormBar();
}

platform::ui::LRESULT CFormsView::WindowProc(unsigned int message, platform::ui::WPARAM wParam,
                                             platform::ui::LPARAM lParam)
{
    switch (message) {
    case WindowMessage::ValuesChanged:
        // A stored value may have made or removed copies (supporting forms,
        // the module's own copies): the explorer and the copy commands follow.
        if (platform::ui::Window* splitter = FormsSplitter())
            splitter->SendMessage(WindowMessage::DropVanishedCopies);
        UpdateFormBar();
        return 0;
    // The frame's commit before a save, a close or another return: the field
    // being typed is stored (nonzero), or refused with its message (0).
    case WindowMessage::CommitEntry:
        return formWindow_->GetFormCopy() ? formWindow_->SendMessage(WindowMessage::CommitEntry, wParam, 1) : 1;
    case WindowMessage::CurrentFormRec: return formWindow_->SendMessage(WindowMessage::CurrentFormRec, wParam, lParam);
    case WindowMessage::GoToField: return formWindow_->SendMessage(message, wParam, lParam);
    case WindowMessage::CurrentModule: return reinterpret_cast<platform::ui::LRESULT>(formWindow_->GetModule());
    case WindowMessage::RebuildFormsTree:
        if (platform::ui::Window* splitter = FormsSplitter()) return splitter->SendMessage(message, wParam, lParam);
        return 0;
    // The copy's title changed: the explorer's entry follows.
    case WindowMessage::CopyTitleChanged:
        if (platform::ui::Window* splitter = FormsSplitter())
            return splitter->SendMessage(message, wParam, lParam);
        return 1;
    case WindowMessage::RefreshAttachments: UpdateFormBar(); return 1;
    default: return View::WindowProc(message, wParam, lParam);
    }
}

void CFormsView::Refresh()
{
    std::string text = "Forms";
    if (!request_.formName.empty())
        text += "\nModule: " + request_.moduleName + "\nForm: " + request_.formName +
                "\nCopy: " + std::to_string(request_.copy);
    const bool shown = formWindow_->GetFormCopy() != nullptr;
    if (!shown)
        text += "\n\nNo form copy is shown.";
    label_->setText(QString::fromStdString(text));
    label_->setVisible(!shown);
    formWindow_->setVisible(shown);
}
