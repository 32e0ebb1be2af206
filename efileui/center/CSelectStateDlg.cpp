/*
 * Fills a combo box with submission items of the record and stores the one chosen in chosen_, in
 * the profile setting and in the federal module. OnInitDialog filters the items and may settle the
 * choice itself, in which case it calls OnOK directly. The mode is read while the list is filled,
 * so SetStateMode has to be called before the dialog starts.
 */
#include "efileui/center/CSelectStateDlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstdint>
#include <string>

#include "efile/record/TransactionManager.h"
#include "efile/record/TransactionModule.h"
#include "foundation/services/AppServices.h"
#include "modules/access/ModuleFieldSetters.h"
#include "view/controls/DialogControls.h"

namespace EfileCenter {

namespace {

constexpr std::int32_t kFederalKind = 1;
constexpr std::int32_t kStateKind = 2;

}  // namespace

CSelectStateDlg::CSelectStateDlg(const Quorin::TransactionManager& record, CTaxModule* federal, QWidget* parent)
    : Dialog(parent, kTemplateId), record_(record), federal_(federal)
{
    setObjectName(QStringLiteral("CSelectStateDlg"));
    setWindowTitle(QStringLiteral("EFile - Select State"));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Select state:"), this));
    items_ = new QComboBox(this);
    Controls::SetControlId(items_, kItems);
    row->addWidget(items_, 1);
    layout->addLayout(row);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    Controls::SetControlId(buttons->button(QDialogButtonBox::Ok), platform::IDOK);
    Controls::SetControlId(buttons->button(QDialogButtonBox::Cancel), platform::IDCANCEL);
    connect(buttons, &QDialogButtonBox::accepted, this, &CSelectStateDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CSelectStateDlg::reject);
    layout->addWidget(buttons);
}

bool CSelectStateDlg::OnInitDialog()
{
    // Keeps entries from doubling if the start-up runs more than once.
    items_->clear();
    for (int i = 0; i < record_.GetModuleCount(); ++i) {
        const Quorin::TransactionModule* item = record_.GetModuleAt(i);
        if (item == nullptr)
            continue;
        // State mode needs both the state kind and the selected mark; federal mode takes federal
        // items whether selected or not.
        const bool listed = stateMode_ ? item->GetKind() == kStateKind && item->IsSelected()
                                       : item->GetKind() == kFederalKind;
        // The entry's text is also the stored value: name "ABC" with return type 3 becomes
        // "ABC;3". A change of this format changes the setting and the field too.
        if (listed)
            items_->addItem(QString::fromStdString(item->GetName() + ";" + std::to_string(item->GetReturnType())));
    }
    const std::string last = Tax::AppServices().GetProfileString(kSettingSection, kSettingKey);
    // findText gives -1 when the remembered entry is not in this list, for example after a change
    // of mode; the first entry is preselected then.
    const int found = items_->findText(QString::fromStdString(last));
    items_->setCurrentIndex(found >= 0 ? found : 0);
    // OnOK reads the current text, so this shortcut has to follow the preselection above.
    if (items_->count() == 1) {
        OnOK();
        return false;
    }
    if (items_->count() == 0) {
        EndDialog(platform::IDCANCEL);
        return false;
    }
    return Dialog::OnInitDialog();
}

void CSelectStateDlg::OnOK()
{
    chosen_ = items_->currentText().toStdString();
    Tax::AppServices().WriteProfileString(kSettingSection, kSettingKey, chosen_);
    // The closing bar goes to the field only: "ABC;3" is kept in the setting and in chosen_, while
    // the field receives "ABC;3|".
    if (federal_ != nullptr)
        ModuleAccess::SetFieldText(federal_, "EFProcessing", (chosen_ + "|").c_str(), 0);
    EndDialog(platform::IDOK);
}

}  // namespace EfileCenter
