#include "app/frame/CFormsSplitterView.h"

#include <QLabel>
#include <QVBoxLayout>

#include "forms/window/CFormWnd.h"
#include "forms/window/FormFieldEntry.h"
#include "foundation/services/AppServices.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"

namespace {

// Form windows ask the host to refresh what depends on values.
constexpr unsigned int kValuesChanged = CFormWnd::kValuesChangedMessage;

}  // namespace

CFormsSplitterView::CFormsSplitterView(QWidget* parent)
    : View(parent), label_(new QLabel(this)), formWindow_(new CFormWnd(this))
{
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
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label_);
    layout->addWidget(formWindow_, 1);
    Refresh();
}

CFormsSplitterView::~CFormsSplitterView() = default;

void CFormsSplitterView::SetModuleHost(CTaxModuleManager* host)
{
    host_ = host;
    formWindow_->SetModuleHost(host);
}

void CFormsSplitterView::OnInitialUpdate()
{
    View::OnInitialUpdate();
    if (request_.formName.empty())
        ShowMainForm();
}

void CFormsSplitterView::OnUpdate(platform::ui::View* sender, std::intptr_t hint)
{
    View::OnUpdate(sender, hint);
    // The window keeps the copy of the same number in the new return, if any.
    if (request_.formName.empty() || !formWindow_->CheckCopy()) {
        request_ = FormRequest{};
        ShowMainForm();
    }
}

void CFormsSplitterView::ShowMainForm()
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

bool CFormsSplitterView::ShowForm(const FormRequest& request)
{
    // A refused entry keeps the user in the field with its message.
    if (!CloseShownCopy())
        return false;
    request_ = request;
    LoadRequested();
    Refresh();
    return true;
}

bool CFormsSplitterView::LoadRequested()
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
        copy = forms->AddFormCopy(formId, CalcModule::AddCopyMode::New, nullptr);
    if (!copy)
        return false;
    FormRec rec;
    rec.moduleIndex = static_cast<std::uint8_t>(index);
    rec.formId = formId;
    rec.copyNumber = copy->GetCopyNumber();
    formWindow_->SetFormRec(rec);
    return formWindow_->LoadFormLayout();
}

bool CFormsSplitterView::CloseShownCopy(bool force)
{
    if (formWindow_->GetFormCopy()) {
        if (formWindow_->SendMessage(CFormWnd::kCommitEntry, 1, 1) == 0 && !force)
            return false;
        formWindow_->SendMessage(CFormWnd::kCloseCopy, 0, 0);
    }
    return true;
}

void CFormsSplitterView::OnDestroy()
{
    CloseShownCopy(true);
    View::OnDestroy();
}

void CFormsSplitterView::RefreshTree()
{
    ++treeRefreshes_;
}

std::string CFormsSplitterView::GetText() const
{
    return label_->text().toStdString();
}

platform::ui::LRESULT CFormsSplitterView::WindowProc(unsigned int message, platform::ui::WPARAM wParam,
                                                     platform::ui::LPARAM lParam)
{
    // Nothing beside the form shows values yet.
    if (message == kValuesChanged)
        return 0;
    // The frame's commit before a save, a close or another return: the field
    // being typed is stored (nonzero), or refused with its message (0).
    if (message == CFormWnd::kCommitEntry)
        return formWindow_->GetFormCopy() ? formWindow_->SendMessage(CFormWnd::kCommitEntry, wParam, 1) : 1;
    return View::WindowProc(message, wParam, lParam);
}

void CFormsSplitterView::Refresh()
{
    std::string text = "Forms";
    if (!request_.formName.empty())
        text += "\nModule: " + request_.moduleName + "\nForm: " + request_.formName +
                "\nCopy: " + std::to_string(request_.copy);
    const bool shown = formWindow_->GetFormCopy() != nullptr;
    if (!shown)
        text += "\n\nThe forms explorer is not built yet.";
    label_->setText(QString::fromStdString(text));
    label_->setVisible(!shown);
    formWindow_->setVisible(shown);
}
