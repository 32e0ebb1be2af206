/*
 * Deletes copies of one form together with the copies linked under them, after asking the user.
 * DeleteFormsWithDependents drives it: it resolves the first record, lets CDeleteDlg look for
 * linked copies, asks through that dialog or a plain message box, then hands the copies to the
 * module and records one refund event. CDeleteDlg works on its own copy of the list. Its shown_
 * flag is gathered while copies are looked at, so HasLinkedCopies has to run before IsShown is
 * asked.
 */
#include "forms/supporting/FormDeletion.h"

#include <algorithm>
#include <functional>

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "forms/supporting/SupportingFormDialogs.h"
#include "forms/supporting/SupportingForms.h"
#include "foundation/constants/CommandIds.h"
#include "foundation/services/AppServices.h"
#include "foundation/strings/xstring.h"
#include "modules/access/ModuleAccess.h"
#include "modules/access/ModuleFieldSetters.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "platform/core/Prompt.h"
#include "store/refund/RefundSnapshot.h"
#include "view/controls/DialogControls.h"

namespace {

using CalcModule::CopyFlag::Required;
using CalcModule::CopyFlag::Shown;
using CalcModule::CopyFlag::Undeletable;
using CalcModule::CopyFlag::Unlisted;

// Item data that holds one of the kImage numbers. TopLevelImages reads the numbers back from here.
constexpr int kImageRole = Qt::UserRole;

using Forms::CopyDescription;
using Forms::FormTitle;
using Forms::ModuleTitle;

// The copy a record names, with its module; null when any part is missing.
ICalcForm* CopyOf(CTaxModuleManager& host, const FormRec& record, CTaxModule** module = nullptr)
{
    CTaxModule* found = host.GetModuleAt(record.moduleIndex);
    IFormManager* manager = found != nullptr ? found->GetFormManager() : nullptr;
    // Written even when the module is not found, so the caller's pointer is set to null rather
    // than left as it was.
    if (module != nullptr)
        *module = found;
    return manager != nullptr ? manager->GetFormCopy(record.formId, record.copyNumber) : nullptr;
}

// Goes by name, since a copy leads to its form manager and the host finds modules by name. A null
// copy gives a null module.
CTaxModule* ModuleOfCopy(CTaxModuleManager& host, ICalcForm* copy)
{
    IFormManager* manager = copy != nullptr ? copy->GetFormManager() : nullptr;
    if (manager == nullptr)
        return nullptr;
    char name[64] = {};
    manager->GetModuleName(name, sizeof name);
    return host.FindModule(name);
}

// The wait cursor while copies go.
class WaitCursor {
public:
    // Qt keeps override cursors on a stack, so each set needs exactly one restore; that is why the
    // class cannot be copied. Without an application object both ends do nothing.
    WaitCursor()
    {
        if (QGuiApplication::instance() != nullptr)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~WaitCursor()
    {
        if (QGuiApplication::instance() != nullptr)
            QGuiApplication::restoreOverrideCursor();
    }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// Replaces only the first %s, and puts the value in literally, so a percent sign inside a form
// title is harmless. A pattern without %s comes back unchanged.
std::string FormatOne(const char* pattern, const std::string& value)
{
    std::string text = pattern;
    const std::size_t at = text.find("%s");
    if (at != std::string::npos)
        text.replace(at, 2, value);
    return text;
}

}  // namespace

namespace Forms {

std::string DeletionCopyTitle(CTaxModuleManager& host, ICalcForm* copy)
{
    CTaxModule* module = ModuleOfCopy(host, copy);
    // Also covers a null copy, for which ModuleOfCopy gives null; the copy is used without a test
    // below.
    if (module == nullptr)
        return {};
    std::string title;
    if (copy->HasFlag(Undeletable) == 0)
        title = ModuleTitle(*module) + " ";
    title += FormTitle(*module, copy->GetFormId());
    const std::string description = CopyDescription(copy);
    if (!description.empty())
        title += " - " + description;
    return title;
}

bool IsShownFormUnderDeleted(CTaxModuleManager& host, const FormRecList& list)
{
    IFormOpener* view = FormOpener();
    FormRec shown;
    if (view == nullptr || !view->ShownFormCopy(shown))
        return false;
    ICalcForm* copy = CopyOf(host, shown);
    if (copy == nullptr)
        return false;
    // Starts at the parent, not the shown copy itself; the shown state of listed copies is picked
    // up by CDeleteDlg instead.
    for (ICalcForm* ancestor = copy->GetParentForm(); ancestor != nullptr; ancestor = ancestor->GetParentForm()) {
        IFormManager* manager = ancestor->GetFormManager();
        char name[64] = {};
        if (manager != nullptr)
            manager->GetModuleName(name, sizeof name);
        // Records name their module by index while an ancestor only gives its name, so the name is
        // turned into an index before comparing. The ancestor may belong to another module than
        // the shown copy, so this is done at each step.
        const int index = host.GetModuleIndex(name);
        for (const FormRec& record : list)
            if (record.moduleIndex == index && record.formId == ancestor->GetFormId() &&
                record.copyNumber == ancestor->GetCopyNumber())
                return true;
    }
    return false;
}

bool DeleteFormsWithDependents(CTaxModuleManager& host, const FormRecList& list, bool confirmed,
                               const std::string& plainQuestion)
{
    if (list.IsEmpty())
        return false;
    CTaxModule* module = nullptr;
    ICalcForm* first = CopyOf(host, list[0], &module);
    IFormManager* manager = module != nullptr ? module->GetFormManager() : nullptr;
    if (first == nullptr || manager == nullptr)
        return false;
    const std::uint16_t formId = list[0].formId;
    // Taken before anything is deleted; compared at the end to see whether the module brought the
    // form back.
    const int before = manager->GetCopyCount(formId);
    // The titles are built now because first must not be used once the copies are deleted, and the
    // later messages still need them.
    const std::string title = DeletionCopyTitle(host, first);
    const std::string moduleTitle = ModuleTitle(*module);
    const std::string formTitle = FormTitle(*module, formId);

    // Only the first listed copy is tested: the list holds copies of one form.
    if (first->HasFlag(Required | Undeletable) != 0) {
        platform::MessageBox(FormatOne("%s is a required form and may not be deleted.", title), "Quorin",
                             platform::MB_OK | platform::MB_ICONEXCLAMATION);
        return false;
    }

    // Built even when it may never be displayed, because it also finds the linked copies and notes
    // whether a copy is shown.
    CDeleteDlg dialog(host, list);
    const bool dependents = dialog.HasLinkedCopies();
    // One copy without dependents gets the plain question; two copies, or one with a dependent,
    // get the list. With confirmed already set neither branch runs.
    if (!confirmed && (list.GetSize() > 1 || dependents)) {
        if (list.GetSize() == 1)
            dialog.m_note = FormatOne("You have elected to delete your %s. \n\n", title) +
                            "By doing so you will also delete all of the forms related to it. Please review the "
                            "forms in the list below before deleting.";
        else if (dependents)
            dialog.m_note = "You have elected to delete the following forms of type " + moduleTitle + " " +
                            formTitle +
                            ". \n\nBy doing so you will also delete all of the forms related to them. Please review "
                            "the forms in the list below before deleting.";
        else
            dialog.m_note = "You have elected to delete the following forms of type " + moduleTitle + " " +
                            formTitle + ".  Please review the forms in the list below before deleting.";
        confirmed = dialog.DoModal() == platform::IDOK;
    } else if (!confirmed) {
        // MB_DEFBUTTON2 makes No the default, so pressing Enter by reflex deletes nothing.
        confirmed = platform::MessageBox(plainQuestion.empty() ? FormatOne("Do you wish to delete %s?", title) : plainQuestion,
                                         "Quorin",
                                         platform::MB_YESNO | platform::MB_ICONQUESTION | platform::MB_DEFBUTTON2) ==
                    platform::IDYES;
    }
    if (!confirmed)
        return false;

    {
        // The enclosing block ends the wait cursor before the recreated-form dialog below, which
        // waits for the user.
        WaitCursor wait;
        // The forms view must not be left showing a copy about to go.
        IFormOpener* view = FormOpener();
        FormRec shown;
        // The record in shown is not used here; the call only tells whether the view shows a copy
        // at all. The view must leave before the loop, while the copies still exist.
        if (view != nullptr && view->ShownFormCopy(shown) &&
            (dialog.IsShown() || IsShownFormUnderDeleted(host, list)))
            view->ShowMainForm();

        RefundSnapshot* snapshot = host.GetRefundSnapshot();
        // General event for a list of several copies. A list of one replaces it in the loop with
        // an event that names the form and copy number.
        RefundChangeEvent event = RefundSnapshot::MakeChange(RefundChangeAddRemoveForm, "Delete Forms");
        for (std::size_t i = 0; i < list.GetSize(); ++i) {
            // Looked up afresh by number for each record, and skipped when it no longer exists,
            // for instance because it went with an earlier copy.
            ICalcForm* copy = manager->GetFormCopy(list[i].formId, list[i].copyNumber);
            if (copy == nullptr)
                continue;
            if (list.GetSize() == 1) {
                // Name and copy number have to be read before DeleteFormCopy, after which the copy
                // pointer is no longer used.
                char name[64] = {};
                manager->GetFormName(name, sizeof name, copy->GetFormId());
                event = RefundSnapshot::MakeFormChange(RefundChangeAddRemoveForm,
                                                       ("Delete Form - " + title).c_str(), name,
                                                       copy->GetCopyNumber());
            }
            // The second argument is 1 while more records follow and 0 for the last one: a list of
            // three passes 1, 1, 0.
            module->DeleteFormCopy(copy, i + 1 < list.GetSize() ? 1 : 0);
        }
        // Recorded once after the loop, so the history gets a single entry however many copies
        // went. Without a snapshot the deletion still goes ahead.
        if (snapshot != nullptr)
            snapshot->RecordChange(event);
        ModuleAccess::SetReturnModified(&host, true);
    }

    // An unchanged count means the module made as many copies as were removed. Deleting one of
    // three normally leaves two; finding three again means the form was recreated.
    if (manager->GetCopyCount(formId) == before) {
        CParentDialog recreated(host);
        // The form, mode and text must be set before DoModal, since the dialog reads them as it
        // opens. It closes by itself when it finds no related forms.
        recreated.m_form = list[0];
        recreated.m_mode = kFormRecreated;
        recreated.m_text = FormatOne("Due to previous entries on forms listed below %s will be automatically recreated.",
                                     moduleTitle + "  " + FormNamedInText(*module, formId));
        recreated.DoModal();
    }
    return true;
}

}  // namespace Forms

// Creates the controls and connections only. The tree stays empty until OnInitDialog, so the
// caller can still set m_note and call HasLinkedCopies beforehand.
CDeleteDlg::CDeleteDlg(CTaxModuleManager& host, const Forms::FormRecList& list, QWidget* parent)
    : platform::ui::Dialog(parent, IDD), host_(host), list_(list)
{
    setObjectName(QStringLiteral("CDeleteDlg"));
    setWindowTitle(QStringLiteral("Deleting Form(s)"));
    auto* layout = new QVBoxLayout(this);
    note_ = new QLabel(QStringLiteral("NOTE: Deleting this form will also delete all of its related forms."), this);
    note_->setWordWrap(true);
    // Plain text keeps the line breaks in m_note and stops a title or description from being read
    // as markup.
    note_->setTextFormat(Qt::PlainText);
    Controls::SetControlId(note_, kNote);
    layout->addWidget(note_);
    auto* group = new QLabel(QStringLiteral("Related Forms"), this);
    layout->addWidget(group);
    tree_ = new QTreeWidget(this);
    tree_->setHeaderHidden(true);
    Controls::SetControlId(tree_, kTree);
    layout->addWidget(tree_, 1);
    auto* buttons = new QHBoxLayout;
    delete_ = new QPushButton(QStringLiteral("&Delete Forms"), this);
    Controls::SetControlId(delete_, kDeleteForms);
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    Controls::SetControlId(cancel, platform::IDCANCEL);
    auto* help = new QPushButton(QStringLiteral("&Help"), this);
    Controls::SetControlId(help, kHelpButton);
    buttons->addStretch(1);
    for (QPushButton* b : {delete_, cancel, help})
        buttons->addWidget(b);
    layout->addLayout(buttons);
    resize(460, 360);
    connect(delete_, &QPushButton::clicked, this, [this] { OnDeleteForms(); });
    connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
    connect(help, &QPushButton::clicked, this, [] { Tax::AppServices().PostCommand(ProgramCommand::ProgramHelp); });
    // Only a top-level entry with children changes its image. A listed copy without linked copies
    // keeps kImageListed, and the linked copies keep kImageLinked.
    const auto topImage = [](QTreeWidgetItem* item, bool expanded) {
        if (item->parent() == nullptr && item->childCount() > 0)
            item->setData(0, kImageRole, expanded ? kImageExpanded : kImageCollapsed);
    };
    connect(tree_, &QTreeWidget::itemExpanded, this, [topImage](QTreeWidgetItem* item) { topImage(item, true); });
    connect(tree_, &QTreeWidget::itemCollapsed, this, [topImage](QTreeWidgetItem* item) { topImage(item, false); });
}

bool CDeleteDlg::HasLinkedCopies()
{
    for (const FormRec& record : list_) {
        ICalcForm* copy = CopyOf(host_, record);
        IFormManager* manager = copy != nullptr ? copy->GetFormManager() : nullptr;
        // A record whose copy cannot be found ends the search with no dependents reported.
        if (manager == nullptr)
            return false;
        if (copy->HasFlag(Shown) != 0)
            shown_ = true;
        bool found = false;
        const int children = manager->GetChildCopyCount(copy);
        // Child positions count from 1, so the last valid index is the count itself.
        for (int j = 1; j <= children; ++j) {
            ICalcForm* child = manager->GetChildCopyAt(copy, j);
            if (child == nullptr)
                continue;
            if (child->HasFlag(Shown) != 0)
                shown_ = true;
            // Direct children are enough here: AddLinkedCopies does not descend below an unlisted
            // child either, so this agrees with what the tree would list.
            if (child->HasFlag(Unlisted) == 0)
                found = true;
        }
        if (found)
            return true;
    }
    return false;
}

// The caller supplies the module title, while the form title comes from the copy's own module.
// When that module is not found, the form title is left out and the rest is still built.
std::string CDeleteDlg::EntryText(ICalcForm* copy, const std::string& moduleTitle, std::uint16_t formId) const
{
    CTaxModule* module = ModuleOfCopy(host_, copy);
    std::string text = moduleTitle + " " + (module != nullptr ? FormTitle(*module, formId) : std::string());
    const std::string description = CopyDescription(copy);
    if (!description.empty())
        text += " - " + description;
    return text;
}

QTreeWidgetItem* CDeleteDlg::AddListedCopy(ICalcForm* copy, std::uint16_t formId)
{
    CTaxModule* module = ModuleOfCopy(host_, copy);
    auto* item = new QTreeWidgetItem(tree_);
    item->setText(0, QString::fromStdString(EntryText(copy, module != nullptr ? ModuleTitle(*module) : "", formId)));
    // Provisional image; whether the entry has children is known only after FillTree, so
    // OnInitDialog sets it again.
    item->setData(0, kImageRole, kImageExpanded);
    if (copy->HasFlag(Shown) != 0)
        shown_ = true;
    return item;
}

// Adds one entry and calls AddLinkedCopies for the copies below it, which calls back here for each
// child. The recursion ends at a copy with no listed children.
void CDeleteDlg::AddLinkedCopy(ICalcForm* copy, QTreeWidgetItem* parent)
{
    IFormManager* manager = copy->GetFormManager();
    char title[128] = {};
    if (manager != nullptr)
        manager->GetModuleTitle(title, sizeof title);
    auto* item = new QTreeWidgetItem(parent);
    item->setText(0, QString::fromStdString(EntryText(copy, title, copy->GetFormId())));
    item->setData(0, kImageRole, kImageLinked);
    // Done after the item is attached, because the expansion handler ignores a top-level entry
    // without children.
    parent->setExpanded(true);
    if (copy->HasFlag(Shown) != 0)
        shown_ = true;
    AddLinkedCopies(copy, item);
}

void CDeleteDlg::AddLinkedCopies(ICalcForm* copy, QTreeWidgetItem* under)
{
    IFormManager* manager = copy->GetFormManager();
    if (manager == nullptr)
        return;
    const int children = manager->GetChildCopyCount(copy);
    for (int j = 1; j <= children; ++j) {
        ICalcForm* child = manager->GetChildCopyAt(copy, j);
        // Skipping an unlisted child also leaves out everything linked below it.
        if (child != nullptr && child->HasFlag(Unlisted) == 0)
            AddLinkedCopy(child, under);
    }
}

// Adds each listed copy before its linked ones, in list order. It stops with false at the first
// record that cannot be resolved, leaving the entries already added.
bool CDeleteDlg::FillTree()
{
    for (const FormRec& record : list_) {
        ICalcForm* copy = CopyOf(host_, record);
        IFormManager* manager = copy != nullptr ? copy->GetFormManager() : nullptr;
        if (manager == nullptr)
            return false;
        AddLinkedCopies(copy, AddListedCopy(copy, record.formId));
    }
    return true;
}

bool CDeleteDlg::OnInitDialog()
{
    // Replaces the text given in the constructor, so m_note has to be set before the dialog opens.
    note_->setText(QString::fromStdString(m_note));
    if (list_.IsEmpty())
        return true;
    tree_->clear();
    if (!FillTree()) {
        EndDialog(platform::IDOK);
        return false;
    }
    // Now that the children are in place, a listed copy gets its final image: expanded with linked
    // copies, plain without.
    for (int i = 0; i < tree_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* top = tree_->topLevelItem(i);
        top->setData(0, kImageRole, top->childCount() > 0 ? kImageExpanded : kImageListed);
    }
    if (tree_->topLevelItemCount() > 0)
        tree_->setCurrentItem(tree_->topLevelItem(0));
    tree_->setFocus();
    delete_->setEnabled(true);
    return true;
}

// A second question after the list, with No as the default. No leaves the dialog open; Yes ends it
// with IDOK, which DeleteFormsWithDependents takes as consent.
void CDeleteDlg::OnDeleteForms()
{
    if (platform::MessageBox("Are you sure you want to delete the forms listed?", "Deleting Form(s)",
                             platform::MB_YESNO | platform::MB_ICONQUESTION | platform::MB_DEFBUTTON2) ==
        platform::IDYES)
        EndDialog(platform::IDOK);
}

std::vector<std::string> CDeleteDlg::TreeLines() const
{
    std::vector<std::string> lines;
    // Held in a std::function so that the lambda can call itself. An entry at depth 2 is indented
    // by four blanks.
    const std::function<void(const QTreeWidgetItem*, int)> walk = [&](const QTreeWidgetItem* item, int depth) {
        lines.push_back(std::string(static_cast<std::size_t>(depth) * 2, ' ') + item->text(0).toStdString());
        for (int i = 0; i < item->childCount(); ++i)
            walk(item->child(i), depth + 1);
    };
    for (int i = 0; i < tree_->topLevelItemCount(); ++i)
        walk(tree_->topLevelItem(i), 0);
    return lines;
}

std::vector<int> CDeleteDlg::TopLevelImages() const
{
    std::vector<int> images;
    for (int i = 0; i < tree_->topLevelItemCount(); ++i)
        images.push_back(tree_->topLevelItem(i)->data(0, kImageRole).toInt());
    return images;
}

std::string CDeleteDlg::NoteText() const { return note_->text().toStdString(); }
