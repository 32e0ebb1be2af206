/*
 * Asks the user before a calculated value is overridden and carries out the answer. AskOverride is
 * the way in: it picks the short interview warning or COverrideDlg, runs it, and turns the
 * dialog's code into an override, an opened supporting form or a cancellation. COverrideDlg gets
 * its field between construction and DoModal, and its OnInitDialog may end the dialog before any
 * choice is made. CMiniOverrideDlg stands apart from that path and only shows its message with an
 * optional extra text.
 */
#include "forms/overrides/COverrideDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "forms/overrides/CInterviewOverrideDlg.h"
#include "forms/overrides/OverrideRules.h"
#include "forms/supporting/SupportingFormDialogs.h"
#include "foundation/constants/CommandIds.h"
#include "foundation/services/AppServices.h"
#include "modules/access/ModuleFieldLinks.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/ModuleConstants.h"
#include "modules/product/ProductInfo.h"
#include "platform/core/Prompt.h"
#include "view/controls/DialogControls.h"

namespace {

namespace FieldFlag = CalcModule::FieldFlag;

QLabel* Text(QWidget* parent, const char* text)
{
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    return label;
}

}  // namespace

// Only lays out the controls: the field is not known yet, so whether a supporting form can be
// offered is settled in OnInitDialog. The two choice buttons carry as control ids the same numbers
// they pass to EndDialog.
COverrideDlg::COverrideDlg(CTaxModuleManager* host, QWidget* parent)
    : platform::ui::Dialog(parent, IDD), host_(host)
{
    setObjectName(QStringLiteral("COverrideDlg"));
    setWindowTitle(QStringLiteral("Warning"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Text(this, "WARNING: You are attempting to alter a calculated value! Directly altering a "
                                 "calculated value is NOT recommended. The preferred method for altering a "
                                 "calculated value is to open the supporting form(s) and modify the appropriate "
                                 "values."));
    openSupporting_ = new QPushButton(QStringLiteral("&Open Supporting Form"), this);
    Controls::SetControlId(openSupporting_, kOpenSupportingForm);
    auto* first = new QHBoxLayout;
    first->addWidget(openSupporting_);
    // The stretch factor of 1 gives the spare width of the row to the explanation instead of the
    // button; the second row does the same.
    first->addWidget(Text(this, "You may alter a calculated value by opening the supporting form(s) and editing the "
                                "appropriate values. This is the preferred method."),
                     1);
    layout->addLayout(first);
    overrideValue_ = new QPushButton(QStringLiteral("Override &Value"), this);
    Controls::SetControlId(overrideValue_, kOverrideValue);
    auto* second = new QHBoxLayout;
    second->addWidget(overrideValue_);
    second->addWidget(Text(this, "You may directly alter a calculated value by clicking the Override Value button, "
                                 "however, we STRONGLY recommend that you open its supporting form(s) and edit the "
                                 "appropriate values. Directly altering a calculated field may cause "
                                 "unintentional and unforeseen consequences to your return."),
                      1);
    layout->addLayout(second);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    Controls::SetControlId(cancel, platform::IDCANCEL);
    auto* help = new QPushButton(QStringLiteral("&Help"), this);
    Controls::SetControlId(help, kHelpButton);
    buttons->addWidget(cancel);
    buttons->addWidget(help);
    layout->addLayout(buttons);
    setMinimumWidth(480);

    connect(openSupporting_, &QPushButton::clicked, this, [this] { EndDialog(kOpenSupportingForm); });
    connect(overrideValue_, &QPushButton::clicked, this, [this] { EndDialog(kOverrideValue); });
    connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
    // Help posts a program command and does not call EndDialog, so the question stays open.
    connect(help, &QPushButton::clicked, this, [] { Tax::AppServices().PostCommand(ProgramCommand::ProgramHelp); });
}

// Meaningful only once OnInitDialog has run, since a new button starts out enabled.
bool COverrideDlg::IsOpenSupportingFormEnabled() const { return openSupporting_->isEnabled(); }

// The order of the checks matters. The null test comes first because the later ones dereference
// the field, and the hint comes before the PreparerOnly test, so a field matching both is
// explained before the dialog closes. Each early exit ends with IDCANCEL, which AskOverride
// reports as Cancelled without setting an override.
bool COverrideDlg::OnInitDialog()
{
    if (m_pField == nullptr) {
        EndDialog(platform::IDCANCEL);
        return false;
    }
    if (const std::string hint =
            Forms::PreparerFieldHint(*m_pField, Tax::ReturnTypeName(Tax::AppServices().GetReturnType()));
        !hint.empty()) {
        platform::MessageBox(hint, "Quorin", platform::MB_OK | platform::MB_ICONINFORMATION);
        EndDialog(platform::IDCANCEL);
        return false;
    }
    if (m_pField->HasFlag(FieldFlag::PreparerOnly) != 0) {
        EndDialog(platform::IDCANCEL);
        return false;
    }
    // The button is enabled only if the field has the flag, its form copy leads to a module in the
    // host, and that module counts at least one link. A flagged field with 0 links leaves it
    // disabled; 1 link enables it.
    bool supporting = false;
    if (m_pField->HasFlag(FieldFlag::HasSupportingForms) != 0 && host_ != nullptr) {
        ICalcForm* copy = m_pField->GetForm();
        const CTaxModule* module = copy != nullptr ? host_->FindModuleByFormManager(copy->GetFormManager()) : nullptr;
        supporting = module != nullptr && ModuleAccess::CountFieldLinks(*module, copy, m_pField) > 0;
    }
    openSupporting_->setEnabled(supporting);
    overrideValue_->setDefault(true);
    return true;
}

CMiniOverrideDlg::CMiniOverrideDlg(QWidget* parent) : platform::ui::Dialog(parent, IDD)
{
    setObjectName(QStringLiteral("CMiniOverrideDlg"));
    setWindowTitle(QStringLiteral("Override Warning"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Text(this, "Warning: By entering numbers into the line item details dialog on a calculated or "
                                 "transferred field, you will be overriding this field. Overriding a calculated or "
                                 "transferred field is NOT recommended. If you do NOT want to override this field "
                                 "click the OK button to return to the Line Item Details dialog, then click the "
                                 "cancel button."));
    // Created empty because m_extraText can only be set after construction; the control id lets
    // OnInitDialog find the label again.
    QLabel* extra = Text(this, "");
    Controls::SetControlId(extra, kExtraText);
    layout->addWidget(extra);
    auto* ok = new QPushButton(QStringLiteral("&OK"), this);
    Controls::SetControlId(ok, platform::IDOK);
    ok->setDefault(true);
    layout->addWidget(ok, 0, Qt::AlignRight);
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    setMinimumWidth(420);
}

bool CMiniOverrideDlg::OnInitDialog()
{
    if (auto* extra = Controls::FindControlAs<QLabel>(this, kExtraText))
        extra->setText(QString::fromStdString(m_extraText));
    return true;
}

namespace Forms {

// The address is taken by value, so filling in its field id below leaves the caller's record
// unchanged. An override is set only on an explicit Yes or Override Value; every other path leaves
// the field's override state alone.
OverrideAnswer AskOverride(ICalcField& field, FormRec address, CTaxModuleManager* host,
                           IFieldStateServices& services, const OverrideQuestion& question)
{
    // This branch uses neither host nor address, so no supporting form is offered here.
    if (question.besideInterview) {
        CInterviewOverrideDlg warning;
        if (warning.DoModal() != platform::IDYES) return OverrideAnswer::Cancelled;
        // The override is set before the report, so whoever handles FieldStateChanged finds the
        // new state.
        SetFieldOverride(&field, true, services);
        if (question.reportState) services.FieldStateChanged(field);
        return OverrideAnswer::Overridden;
    }
    COverrideDlg dialog(host);
    // Must precede DoModal: with a null field OnInitDialog would cancel at once.
    dialog.m_pField = &field;
    dialog.m_formId = address.formId;
    const int answer = dialog.DoModal();
    if (answer == COverrideDlg::kOverrideValue) {
        SetFieldOverride(&field, true, services);
        if (question.reportState)
            services.FieldStateChanged(field);
        return OverrideAnswer::Overridden;
    }
    if (answer == COverrideDlg::kOpenSupportingForm && host != nullptr) {
        // The caller's address names the form copy; the field id completes it for the lookup. The
        // result only tells whether a form was opened, and the value is not overridden in either
        // case.
        address.fieldId = field.GetFieldId();
        return OpenSupportingFormCopy(*host, address) ? OverrideAnswer::SupportingFormOpened
                                                      : OverrideAnswer::NoSupportingForm;
    }
    return OverrideAnswer::Cancelled;
}

}  // namespace Forms
