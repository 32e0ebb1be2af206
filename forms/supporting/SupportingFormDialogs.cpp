/*
 * Lets the user pick a supporting form copy for a field, and shows which forms are related to a
 * given one. OpenSupportingFormCopy runs COrigFormDlg, checks the choice against the disabled
 * features, then returns it to the caller or passes it to the registered form opener. COrigFormDlg
 * keeps the rows in contents_ and stores each row's index in its tree item, so tree and contents_
 * must be refilled together. CParentDialog is a read-only list whose form, mode and text are set
 * before it opens.
 */
#include "forms/supporting/SupportingFormDialogs.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "forms/supporting/FormDeletion.h"
#include "foundation/constants/CommandIds.h"
#include "foundation/services/AppServices.h"
#include "foundation/strings/xstring.h"
#include "modules/access/ModuleAccess.h"
#include "modules/features/DisabledFeatures.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "platform/core/Prompt.h"
#include "view/controls/DialogControls.h"

namespace Forms {

namespace {

// Null until SetFormOpener is called, so users have to test it. The object is not owned here and
// must stay alive while it is registered.
IFormOpener* theOpener = nullptr;

}  // namespace

// Hands back the previous opener so that a caller can put it back later; null unregisters.
IFormOpener* SetFormOpener(IFormOpener* opener)
{
    IFormOpener* previous = theOpener;
    theOpener = opener;
    return previous;
}

IFormOpener* FormOpener() { return theOpener; }

}  // namespace Forms

namespace {

// Kept apart from Qt::UserRole, which holds the image number in both dialogs.
constexpr int kItemIndexRole = Qt::UserRole + 1;

// Reads two levels only, which is enough because both dialogs place entries either at the top or
// directly under a heading.
std::vector<std::string> Lines(const QTreeWidget& tree)
{
    std::vector<std::string> lines;
    for (int i = 0; i < tree.topLevelItemCount(); ++i) {
        const QTreeWidgetItem* top = tree.topLevelItem(i);
        lines.push_back(top->text(0).toStdString());
        for (int j = 0; j < top->childCount(); ++j)
            lines.push_back("  " + top->child(j)->text(0).toStdString());
    }
    return lines;
}

}  // namespace

// Creates the controls and connections; the rows come in OnInitDialog, after the caller has set
// m_start.
COrigFormDlg::COrigFormDlg(CTaxModuleManager& host, QWidget* parent) : platform::ui::Dialog(parent, IDD), host_(host)
{
    setObjectName(QStringLiteral("COrigFormDlg"));
    setWindowTitle(QStringLiteral("Open a Supporting Form"));
    auto* layout = new QVBoxLayout(this);
    tree_ = new QTreeWidget(this);
    tree_->setHeaderHidden(true);
    Controls::SetControlId(tree_, kTree);
    layout->addWidget(tree_);
    auto* buttons = new QHBoxLayout;
    open_ = new QPushButton(QStringLiteral("&Open Form"), this);
    Controls::SetControlId(open_, platform::IDOK);
    delete_ = new QPushButton(QStringLiteral("&Delete Form"), this);
    Controls::SetControlId(delete_, kDeleteForm);
    auto* close = new QPushButton(QStringLiteral("&Close"), this);
    Controls::SetControlId(close, platform::IDCANCEL);
    auto* help = new QPushButton(QStringLiteral("&Help"), this);
    Controls::SetControlId(help, kHelpButton);
    for (QPushButton* b : {open_, delete_, close, help})
        buttons->addWidget(b);
    layout->addLayout(buttons);
    resize(420, 320);

    connect(open_, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(delete_, &QPushButton::clicked, this, [this] { OnDeleteForm(); });
    connect(close, &QPushButton::clicked, this, [this] { OnCancel(); });
    connect(help, &QPushButton::clicked, this, [] { Tax::AppServices().PostCommand(ProgramCommand::ProgramHelp); });
    connect(tree_, &QTreeWidget::currentItemChanged, this, [this] { OnSelectionChanged(); });
    // A double click does not pass through the Open button, so OnOK checks for itself that the row
    // may be opened.
    connect(tree_, &QTreeWidget::itemDoubleClicked, this, [this] { OnOK(); });
    // A heading's image says whether its form has copies; asked again each time.
    const auto headingImage = [this](QTreeWidgetItem* item, bool expanded) {
        const unsigned index = item->data(0, kItemIndexRole).toUInt();
        // The stored index may not fit the current contents_, so it is checked before use.
        if (index >= contents_.items.size())
            return;
        const Forms::SupportingEntry& entry = contents_.items[index].entry;
        CTaxModule* module = host_.GetModuleAt(entry.moduleIndex);
        IFormManager* manager = module != nullptr ? module->GetFormManager() : nullptr;
        const bool copies = manager != nullptr && manager->GetCopyCount(entry.formId) > 0;
        // Four images come from two facts: an expanded heading whose form has two copies gets
        // ExpandedWithCopies, and the same heading collapsed gets CollapsedWithCopies.
        const int image = expanded ? (copies ? Forms::TreeImage::ExpandedWithCopies : Forms::TreeImage::ExpandedEmpty)
                                   : (copies ? Forms::TreeImage::CollapsedWithCopies : Forms::TreeImage::CollapsedEmpty);
        item->setData(0, Qt::UserRole, image);
    };
    connect(tree_, &QTreeWidget::itemExpanded, this, [headingImage](QTreeWidgetItem* item) { headingImage(item, true); });
    connect(tree_, &QTreeWidget::itemCollapsed, this,
            [headingImage](QTreeWidgetItem* item) { headingImage(item, false); });
}

bool COrigFormDlg::OnInitDialog()
{
    Fill(true);
    // The filling may already have settled the choice. The dialog then ends with IDOK before the
    // user has to pick, and the caller sees the same outcome as after Open.
    if (contents_.chosenAtOnce) {
        chosenEntry_ = contents_.chosen;
        chosen_ = true;
        EndDialog(platform::IDOK);
        return false;
    }
    return true;
}

// Used both at opening and after a deletion; initial is true only for the first. It replaces
// contents_, so pointers from SelectedItem do not survive this call.
void COrigFormDlg::Fill(bool initial)
{
    tree_->clear();
    contents_ = Forms::FillSupportingFormChooser(host_, m_start, initial);
    QTreeWidgetItem* heading = nullptr;
    for (std::size_t i = 0; i < contents_.items.size(); ++i) {
        const Forms::TreeItem& item = contents_.items[i];
        QTreeWidgetItem* node = nullptr;
        // A heading starts a new top-level node and the rows after it go beneath. Heading, A, B,
        // heading, C gives two nodes with two and one children. A first row that is no heading
        // becomes a top-level node itself.
        if (item.heading || heading == nullptr) {
            node = new QTreeWidgetItem(tree_);
            heading = node;
        } else {
            node = new QTreeWidgetItem(heading);
        }
        node->setText(0, QString::fromStdString(item.text));
        node->setData(0, Qt::UserRole, item.image);
        // Must be set before the heading is expanded, because the expansion handler reads the
        // index to find the entry.
        node->setData(0, kItemIndexRole, static_cast<unsigned>(i));
        if (!item.heading)
            heading->setExpanded(true);
    }
    if (tree_->topLevelItemCount() > 0)
        tree_->setCurrentItem(tree_->topLevelItem(0));
    open_->setEnabled(false);
    delete_->setEnabled(false);
    // Called directly too, so the buttons are settled even when the tree is empty and no selection
    // change comes.
    OnSelectionChanged();
    tree_->setFocus();
}

const Forms::TreeItem* COrigFormDlg::SelectedItem() const
{
    const QTreeWidgetItem* current = tree_->currentItem();
    if (current == nullptr)
        return nullptr;
    const unsigned index = current->data(0, kItemIndexRole).toUInt();
    return index < contents_.items.size() ? &contents_.items[index] : nullptr;
}

void COrigFormDlg::OnSelectionChanged()
{
    // Both buttons start disabled, so each early return below leaves them that way.
    open_->setEnabled(false);
    delete_->setEnabled(false);
    const Forms::TreeItem* item = SelectedItem();
    if (item == nullptr || item->heading)
        return;
    // This row stands for a copy that does not exist yet, so it can be opened but there is nothing
    // to delete.
    if (item->image == Forms::TreeImage::AddCopy) {
        open_->setEnabled(true);
        open_->setDefault(true);
        return;
    }
    CTaxModule* module = host_.GetModuleAt(item->entry.moduleIndex);
    IFormManager* manager = module != nullptr ? module->GetFormManager() : nullptr;
    ICalcForm* copy = manager != nullptr ? manager->GetFormCopy(item->entry.formId, item->entry.copyNumber) : nullptr;
    // A copy shown in a form window right now is neither opened nor deleted here.
    if (copy == nullptr || copy->HasFlag(CalcModule::CopyFlag::Shown) != 0)
        return;
    open_->setEnabled(true);
    open_->setDefault(true);
    // The copy the field's own copy hangs under is not deleted from here.
    CTaxModule* startModule = host_.GetModuleAt(m_start.moduleIndex);
    IFormManager* startManager = startModule != nullptr ? startModule->GetFormManager() : nullptr;
    ICalcForm* start = startManager != nullptr ? startManager->GetFormCopy(m_start.formId, m_start.copyNumber) : nullptr;
    ICalcForm* parent = start != nullptr ? start->GetParentForm() : nullptr;
    // Only the form id is compared, not the copy number, so Delete stays off for each copy of the
    // parent's form. Without a start copy or a parent it is allowed.
    delete_->setEnabled(parent == nullptr || parent->GetFormId() != item->entry.formId);
}

void COrigFormDlg::OnOK()
{
    const Forms::TreeItem* item = SelectedItem();
    // The state of the Open button carries the result of OnSelectionChanged, so a copy shown in a
    // form window is refused here as well.
    if (item == nullptr || item->heading || !open_->isEnabled())
        return;
    chosenEntry_ = item->entry;
    chosen_ = true;
    EndDialog(platform::IDOK);
}

void COrigFormDlg::OnDeleteForm()
{
    const Forms::TreeItem* item = SelectedItem();
    // Headings and add-copy rows need no test of their own, since OnSelectionChanged leaves Delete
    // disabled for them.
    if (item == nullptr || !delete_->isEnabled())
        return;
    // The one deletion: required copies, linked copies, the refund history
    // and the return's modified mark.
    Forms::FormRecList list;
    FormRec copy;
    copy.moduleIndex = item->entry.moduleIndex;
    copy.category = item->entry.folderKind;
    copy.formId = item->entry.formId;
    copy.copyNumber = item->entry.copyNumber;
    list.Add(copy);
    // False covers both a refusal and a user who said no; the tree is then still right and keeps
    // its selection.
    if (!Forms::DeleteFormsWithDependents(host_, list))
        return;
    // The rows are rebuilt because linked copies may have gone too, or the form may have been
    // recreated. From here item no longer points to a valid row.
    Fill(false);
}

std::vector<std::string> COrigFormDlg::TreeLines() const { return Lines(*tree_); }

// Takes the first row at any level whose text matches exactly. Changing the current row runs
// OnSelectionChanged, so the buttons follow; without a match the selection stays.
bool COrigFormDlg::SelectItem(const std::string& text)
{
    const QList<QTreeWidgetItem*> found =
        tree_->findItems(QString::fromStdString(text), Qt::MatchExactly | Qt::MatchRecursive);
    if (found.isEmpty())
        return false;
    tree_->setCurrentItem(found.front());
    return true;
}

bool COrigFormDlg::IsOpenEnabled() const { return open_->isEnabled(); }
bool COrigFormDlg::IsDeleteEnabled() const { return delete_->isEnabled(); }

CParentDialog::CParentDialog(CTaxModuleManager& host, QWidget* parent) : platform::ui::Dialog(parent, IDD), host_(host)
{
    setObjectName(QStringLiteral("CParentDialog"));
    // Title for the ordinary use; OnInitDialog changes it, and the group's caption, when the mode
    // is kFormRecreated.
    setWindowTitle(QStringLiteral("Unable to open form directly"));
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(this);
    text->setWordWrap(true);
    // Keeps form titles within the message from being read as markup.
    text->setTextFormat(Qt::PlainText);
    Controls::SetControlId(text, kText);
    layout->addWidget(text);
    auto* group = new QGroupBox(QStringLiteral("Related Forms"), this);
    Controls::SetControlId(group, kGroupBox);
    auto* groupLayout = new QVBoxLayout(group);
    tree_ = new QTreeWidget(group);
    tree_->setHeaderHidden(true);
    Controls::SetControlId(tree_, kTree);
    groupLayout->addWidget(tree_);
    layout->addWidget(group);
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("&OK"), this);
    Controls::SetControlId(ok, kOkButton);
    auto* help = new QPushButton(QStringLiteral("&Help"), this);
    Controls::SetControlId(help, kHelpButton);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    Controls::SetControlId(cancel, platform::IDCANCEL);
    buttons->addStretch(1);
    for (QPushButton* b : {ok, help, cancel})
        buttons->addWidget(b);
    layout->addLayout(buttons);
    resize(420, 340);
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
    connect(help, &QPushButton::clicked, this, [] { Tax::AppServices().PostCommand(ProgramCommand::ProgramHelp); });
}

bool CParentDialog::OnInitDialog()
{
    if (m_mode == Forms::kFormRecreated) {
        setWindowTitle(QStringLiteral("Form Recreated"));
        if (auto* group = Controls::FindControlAs<QGroupBox>(this, kGroupBox))
            group->setTitle(QStringLiteral("Forms Transferring Information"));
    }
    // The label is found by its control id because no member is kept for it.
    if (auto* text = Controls::FindControlAs<QLabel>(this, kText))
        text->setText(QString::fromStdString(m_text));
    tree_->clear();
    QTreeWidgetItem* heading = nullptr;
    for (const Forms::TreeItem& item : Forms::FillRelatedForms(host_, m_form, m_mode)) {
        // Rows are grouped as in COrigFormDlg::Fill: a heading, or a first row without one,
        // becomes a top-level node and later rows go under it.
        QTreeWidgetItem* node = item.heading || heading == nullptr ? new QTreeWidgetItem(tree_)
                                                                   : new QTreeWidgetItem(heading);
        if (item.heading || heading == nullptr)
            heading = node;
        node->setText(0, QString::fromStdString(item.text));
        node->setData(0, Qt::UserRole, item.image);
        if (!item.heading)
            heading->setExpanded(true);
    }
    // With nothing to list the dialog ends itself with IDOK, so its message is not put to the user
    // either.
    if (tree_->topLevelItemCount() == 0) {
        EndDialog(platform::IDOK);
        return false;
    }
    tree_->setCurrentItem(tree_->topLevelItem(0));
    return true;
}

std::vector<std::string> CParentDialog::TreeLines() const { return Lines(*tree_); }

namespace Forms {

// True means that the user made a choice, not that a form was opened. False means the dialog was
// left without one.
bool OpenSupportingFormCopy(CTaxModuleManager& host, const FormRec& field, SupportingEntry* out)
{
    COrigFormDlg dialog(host);
    dialog.m_start = field;
    if (dialog.DoModal() != platform::IDOK || dialog.GetChosen() == nullptr)
        return false;
    // Copied out of the dialog so that the steps below do not depend on its contents.
    const SupportingEntry entry = *dialog.GetChosen();
    if (CTaxModule* module = host.GetModuleAt(entry.moduleIndex)) {
        Tax::xstring formName;
        ModuleAccess::GetFormName(*module, formName, entry.formId);
        DisabledFeatures* features = host.GetDisabledFeatures();
        if (features != nullptr && features->isFormDisabled(formName)) {
            platform::MessageBox(std::string(features->GetFormMessage()), "Quorin",
                                 platform::MB_OK | platform::MB_ICONINFORMATION);
            // A disabled form still counts as handled: the user has seen the message, out is left
            // untouched and nothing is opened.
            return true;
        }
    }
    // A caller that passes out gets the entry and does the opening itself; the opener is not
    // called.
    if (out != nullptr) {
        *out = entry;
        return true;
    }
    // Without a registered opener nothing opens, yet the result is still true.
    if (IFormOpener* opener = FormOpener()) {
        FormRec copy;
        copy.moduleIndex = entry.moduleIndex;
        copy.category = entry.folderKind;
        copy.formId = entry.formId;
        copy.copyNumber = entry.copyNumber;
        // Any nonzero create is passed on as 1. The field goes along so that the opener knows
        // where the request came from.
        opener->OpenFormCopy(copy, entry.create != 0 ? 1 : 0, field);
    }
    return true;
}

}  // namespace Forms
