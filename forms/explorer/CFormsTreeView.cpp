/*
 * Shows the open return's forms, copies and attachments as a tree below the command bar and runs
 * commands on the entry at the caret. Explorer::BuildTree delivers a flat list; each entry becomes
 * an item that refers to its record by index into model_.records, so items and model_ have to
 * change together. Bar clicks, keys and the context menu lead to the same On... methods, which
 * check the caret and hand the work to explorerHost_. Messages in WindowProc refresh parts of the
 * tree. After the caret or the entries change, UpdateCommandState brings state_ and the bar's
 * buttons up to date.
 */
#include "forms/explorer/CFormsTreeView.h"

#include <QApplication>
#include <QMenu>
#include <QSplitter>
#include <QStyle>
#include <algorithm>
#include <set>

#include "attachments/manager/AttachmentHost.h"
#include "attachments/manager/DocumentManager.h"
#include "attachments/ui/CAttachments.h"
#include "forms/explorer/CExpBar.h"
#include "forms/explorer/CFormsTreeCtrl.h"
#include "forms/explorer/ExplorerHost.h"
#include "forms/supporting/SupportingFormDialogs.h"
#include "forms/supporting/SupportingForms.h"
#include "foundation/constants/CommandIds.h"
#include "foundation/constants/WindowMessages.h"
#include "foundation/services/AppServices.h"
#include "modules/features/DisabledFeatures.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "platform/core/Prompt.h"
#include "platform/ui/MenuResources.h"

namespace {

using Explorer::EntryKind;
namespace Image = Explorer::Image;
namespace CopyFlag = CalcModule::CopyFlag;

// The tree pane is never narrower than this while shown.
constexpr int kMinimumTreeWidth = 135;

// Image numbers without a case of their own get the closed folder.
QIcon IconOf(int image)
{
    QStyle* style = QApplication::style();
    switch (image) {
    case Image::AddCopy: return style->standardIcon(QStyle::SP_FileDialogNewFolder);
    case Image::OpenFolder: return style->standardIcon(QStyle::SP_DirOpenIcon);
    case Image::Copy: return style->standardIcon(QStyle::SP_FileIcon);
    case Image::OpenFormWithCopies:
    case Image::FormWithCopies: return style->standardIcon(QStyle::SP_FileDialogDetailedView);
    default: return style->standardIcon(QStyle::SP_DirClosedIcon);
    }
}

// Gives null for a missing host, module or manager alike, so callers need only one test.
IFormManager* ManagerOf(CTaxModuleManager* host, int index)
{
    CTaxModule* module = host != nullptr ? host->GetModuleAt(index) : nullptr;
    return module != nullptr ? module->GetFormManager() : nullptr;
}

// OnOpenCopy and OnOpenQnA call this before their last checks, so the place is stored even if the
// form is then not opened.
void WriteExplorerPlace(const FormRec& r)
{
    Tax::IAppServices& settings = Tax::AppServices();
    settings.WriteProfileInt("FORMSTREE", "ExpMod", r.moduleIndex);
    settings.WriteProfileInt("FORMSTREE", "ExpCat", r.category);
    settings.WriteProfileInt("FORMSTREE", "ExpForm", r.formId);
    settings.WriteProfileInt("FORMSTREE", "ExpCopy", r.copyNumber);
    settings.WriteProfileInt("FORMSTREE", "ExpField", r.fieldId);
}

// The open return's attachments in the manager's order, each with the first
// form copy it is still linked to.
std::vector<Explorer::AttachmentItem> OpenReturnAttachments()
{
    const Attachments::DocumentManager& manager = Attachments::OpenReturnManager();
    std::vector<Explorer::AttachmentItem> items;
    for (const Attachments::ImageAttachment& attachment : manager.List()) {
        std::vector<FormRec> copies;
        manager.CollectAssociatedForms(attachment.id, copies);
        // An attachment with no linked copy still gets its entry, with a default record.
        items.push_back({attachment.id, attachment.title, copies.empty() ? FormRec{} : copies.front()});
    }
    return items;
}

// Only informs: both callers go on opening the form after the message. Forms that are not disabled
// pass without one.
void ShowDisabledFormMessage(CTaxModuleManager& host, IFormManager& forms, std::uint16_t formId)
{
    char name[101] = {};
    forms.GetFormName(name, sizeof name, formId);
    DisabledFeatures* features = host.GetDisabledFeatures();
    if (features != nullptr && features->isFormDisabled(name))
        platform::MessageBox(features->GetFormMessage().c_str(), "Quorin 2016", platform::MB_OK);
}

}  // namespace

CFormsTreeView::CFormsTreeView(QWidget* parent)
    : QWidget(parent), Window(this), bar_(new CExpBar(true, this)), tree_(new CFormsTreeCtrl(this))
{
    setObjectName(QStringLiteral("FormsExplorer"));
    tree_->setObjectName(QStringLiteral("FormsTree"));
    setMinimumWidth(kMinimumTreeWidth);
    bar_->OnViewCommand("EXPLORER_VIEW");
    connect(bar_, &CExpBar::command, this, &CFormsTreeView::OnBarCommand);
    connect(bar_, &CExpBar::filtersChanged, this, [this] { BuildTree(true); });
    connect(tree_, &CFormsTreeCtrl::caretChanged, this, [this](QTreeWidgetItem*) { UpdateCommandState(); });
    connect(tree_, &CFormsTreeCtrl::focusGained, this, &CFormsTreeView::UpdateCommandState);
    // The request is posted to this window instead of being carried out inside the tree's key or
    // mouse handler, and comes back through WindowProc to OnOpenCopy. Opening can fold entries or
    // rebuild the tree, which is better done after that handler has returned.
    connect(tree_, &CFormsTreeCtrl::openRequested, this, [this] { PostMessage(WindowMessage::OpenTreeCopy); });
    connect(tree_, &CFormsTreeCtrl::deleteRequested, this, &CFormsTreeView::OnDeleteCopy);
    connect(tree_, &CFormsTreeCtrl::contextMenuAt, this, &CFormsTreeView::ShowContextMenu);
}

CFormsTreeView::~CFormsTreeView() = default;

// Only stores the pointer; the tree shows its old entries until Reload or another rebuild.
void CFormsTreeView::SetModuleHost(CTaxModuleManager* host)
{
    host_ = host;
}

// The order matters: the combos are filled first, ApplyFilter then reads them into the filters,
// and BuildTree takes the filters from the bar. ApplyFilter is told not to signal, since
// filtersChanged would start a second build.
void CFormsTreeView::Reload(bool sameReturn)
{
    if (host_ == nullptr)
        return;
    bar_->FillFilters(*host_);
    bar_->ApplyFilter(false);
    BuildTree(true, sameReturn);
}

void CFormsTreeView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int barHeight = bar_->height();
    bar_->setGeometry(0, 0, width(), barHeight);
    tree_->setGeometry(0, barHeight, width(), std::max(0, height() - barHeight));
    // A pane folded away by its splitter keeps its minimum width out of
    // sight: only a width the user sees is remembered.
    const auto* splitter = qobject_cast<const QSplitter*>(parentWidget());
    // Without a splitter as parent the pane never counts as folded.
    const bool folded = splitter && splitter->sizes().value(splitter->indexOf(this)) == 0;
    if (width() > 0 && isVisible() && !folded)
        Tax::AppServices().WriteProfileInt("FORMSTREE", "FORMSSPLITTERWIDTH", width());
}

// The data is set before the item joins the tree, so the tree sends no change signals for it. A
// negative index, or one past the last child, appends: with three children, index 1 inserts before
// the second and index 3 adds at the end. Without a parent the index is ignored. The tree owns the
// item from then on.
QTreeWidgetItem* CFormsTreeView::MakeItem(const Explorer::Entry& entry, QTreeWidgetItem* parent, int index)
{
    auto* item = new QTreeWidgetItem();
    item->setText(0, QString::fromStdString(entry.text));
    item->setData(0, kRecordRole, entry.record);
    item->setData(0, kKindRole, static_cast<int>(entry.kind));
    if (!entry.attachmentKey.empty())
        item->setData(0, kAttachmentKeyRole, QString::fromStdString(entry.attachmentKey));
    if (entry.bold) {
        QFont font = item->font(0);
        font.setBold(true);
        item->setFont(0, font);
    }
    SetImage(item, entry.image, entry.selectedImage);
    if (parent == nullptr)
        tree_->addTopLevelItem(item);
    else if (index < 0 || index >= parent->childCount())
        parent->addChild(item);
    else
        parent->insertChild(index, item);
    return item;
}

void CFormsTreeView::SetImage(QTreeWidgetItem* item, int image, int selectedImage)
{
    item->setData(0, kImageRole, image);
    // The pairs are few; made once, they are shared by every entry.
    const int key = image * 16 + selectedImage;
    auto found = icons_.find(key);
    if (found == icons_.end()) {
        QIcon icon = IconOf(image);
        // The pixmap for the selected mode appears on marked entries, because the tree's delegate
        // draws those as selected.
        icon.addPixmap(IconOf(selectedImage).pixmap(16, 15), QIcon::Selected);
        found = icons_.emplace(key, icon).first;
    }
    item->setIcon(0, found->second);
}

// Builds a path with one line per ancestor, so the same form under two folders gets two
// identities. Copy 2 of form 40 in module 1 ends in "1/40/2" after its kind number. Numbers are
// used there instead of the title, so a renamed copy is still recognised; modules and folders are
// known by their text. The result depends on model_ through RecordOf and has to be taken while
// item and model_ still match.
std::string CFormsTreeView::IdentityOf(const QTreeWidgetItem* item) const
{
    std::string identity = item->parent() != nullptr ? IdentityOf(item->parent()) + "\n" : std::string();
    const EntryKind kind = KindOf(item);
    identity += std::to_string(static_cast<int>(kind)) + ":";
    if (const FormRec* record = RecordOf(item); record != nullptr && kind != EntryKind::Module &&
                                                kind != EntryKind::Folder)
        return identity + std::to_string(record->moduleIndex) + "/" + std::to_string(record->formId) + "/" +
               std::to_string(record->copyNumber);
    if (kind == EntryKind::Attachment)
        return identity + AttachmentKeyOf(item);
    return identity + item->text(0).toStdString();
}

// Replaces all items and the model. With sameReturn the open branches, the marks and the caret are
// carried over by identity; otherwise, or when the old caret has no counterpart, expand leads to
// the form now shown.
void CFormsTreeView::BuildTree(bool expand, bool sameReturn)
{
    // What the user made of the tree, by names that outlive its items.
    std::set<std::string> opened;
    std::set<std::string> marked;
    std::string caret;
    // This has to happen before model_ is replaced below, since the identities of the old items
    // are read from the old records.
    if (sameReturn) {
        for (QTreeWidgetItem* item = tree_->topLevelItem(0); item != nullptr; item = tree_->GetNextInOrder(item)) {
            if (item->isExpanded())
                opened.insert(IdentityOf(item));
            if (CFormsTreeCtrl::IsMarked(item))
                marked.insert(IdentityOf(item));
        }
        if (tree_->GetCaret() != nullptr)
            caret = IdentityOf(tree_->GetCaret());
    }
    // The anchor points to an item that clear() deletes.
    tree_->ForgetAnchor();
    tree_->setUpdatesEnabled(false);
    {
        // Clearing moves the current item, and the handlers of that signal would read entries that
        // are being deleted.
        const QSignalBlocker quiet(tree_);
        tree_->clear();
    }
    model_ = host_ != nullptr ? Explorer::BuildTree(*host_, bar_->GetFilters(), OpenReturnAttachments())
                              : Explorer::Tree{};
    std::vector<QTreeWidgetItem*> items(model_.entries.size(), nullptr);
    for (std::size_t i = 0; i < model_.entries.size(); ++i) {
        const Explorer::Entry& entry = model_.entries[i];
        // A parent has to come before its children in the list: its item is looked up here by
        // index, and one not yet made would be null and turn the child into a top-level entry.
        QTreeWidgetItem* parent = entry.parent >= 0 ? items[static_cast<std::size_t>(entry.parent)] : nullptr;
        items[i] = MakeItem(entry, parent);
    }
    QTreeWidgetItem* keptCaret = nullptr;
    if (sameReturn) {
        for (QTreeWidgetItem* item : items) {
            const std::string identity = IdentityOf(item);
            if (opened.count(identity) != 0)
                item->setExpanded(true);
            if (marked.count(identity) != 0)
                tree_->SetItemMark(item, true);
            // An identity holds at least the kind and a colon, so the empty string of a tree
            // without a caret matches nothing.
            if (identity == caret)
                keptCaret = item;
        }
    }
    tree_->setUpdatesEnabled(true);
    if (keptCaret != nullptr) {
        // SetCaret rather than a plain setCurrentItem, so the marks restored above stay.
        tree_->SetCaret(keptCaret);
        tree_->scrollToItem(keptCaret);
    } else if (expand) {
        ExpandToCurrentForm();
    }
    UpdateCommandState();
}

// The pointer leads into the vector model_.records and becomes invalid when that grows or is
// replaced. Callers that may trigger either should copy the record first, as OnOpenCopy does. Null
// means that the entry has no record, which is how attachment entries are told from forms.
const FormRec* CFormsTreeView::RecordOf(const QTreeWidgetItem* item) const
{
    if (item == nullptr)
        return nullptr;
    const int record = item->data(0, kRecordRole).toInt();
    if (record < 0 || static_cast<std::size_t>(record) >= model_.records.size())
        return nullptr;
    return &model_.records[static_cast<std::size_t>(record)];
}

Explorer::EntryKind CFormsTreeView::KindOf(const QTreeWidgetItem* item)
{
    return item != nullptr ? static_cast<EntryKind>(item->data(0, kKindRole).toInt()) : EntryKind::Module;
}

// An empty string stands for "not an attachment", so callers can skip other entries by testing the
// key.
std::string CFormsTreeView::AttachmentKeyOf(const QTreeWidgetItem* item)
{
    return item != nullptr && KindOf(item) == EntryKind::Attachment
               ? item->data(0, kAttachmentKeyRole).toString().toStdString()
               : std::string();
}

// Returns null when the current tree has no such entry; RefreshAttachments then has nothing to do.
QTreeWidgetItem* CFormsTreeView::AttachmentsRoot() const
{
    for (int i = tree_->topLevelItemCount() - 1; i >= 0; --i)
        if (KindOf(tree_->topLevelItem(i)) == EntryKind::AttachmentsRoot)
            return tree_->topLevelItem(i);
    return nullptr;
}

// Replaces only the entries below the attachments root, so the forms above keep their folding and
// model_ stays as it is.
void CFormsTreeView::RefreshAttachments()
{
    QTreeWidgetItem* root = AttachmentsRoot();
    if (root == nullptr || host_ == nullptr)
        return;
    tree_->setUpdatesEnabled(false);
    {
        const QSignalBlocker quiet(tree_);
        // The caret and the anchor may be among the entries about to go.
        if (tree_->GetAnchor() != nullptr && tree_->GetAnchor()->parent() == root)
            tree_->ForgetAnchor();
        if (tree_->GetCaret() != nullptr && tree_->GetCaret()->parent() == root) {
            tree_->setCurrentItem(root);
            tree_->ClearMarksExcept(root);
        }
        // takeChildren detaches the entries before they are deleted, so the root holds no pointers
        // to them.
        qDeleteAll(root->takeChildren());
        const std::vector<Explorer::Entry> entries = Explorer::AttachmentEntries(*host_, OpenReturnAttachments());
        for (const Explorer::Entry& entry : entries)
            MakeItem(entry, root);
        // A single entry leaves the root with the plain folder image; from two on it looks like a
        // form with copies.
        const bool any = entries.size() > 1;
        SetImage(root, any ? Image::FormWithCopies : Image::Folder, any ? Image::OpenFormWithCopies : Image::OpenFolder);
    }
    tree_->setUpdatesEnabled(true);
    UpdateCommandState();
}

// For changes made in this view: the tree is refreshed first, then the attachment host is told. A
// refresh requested by message calls RefreshAttachments directly and so announces nothing.
void CFormsTreeView::AttachmentsChangedHere()
{
    RefreshAttachments();
    Attachments::AttachmentHost().AttachmentsChanged();
}

// The entry for a new attachment opens the dialog, and the tree is refreshed only if that reports
// success. Other entries are viewed by key; one without a key is ignored.
void CFormsTreeView::OpenAttachmentEntry(QTreeWidgetItem* entry)
{
    Attachments::DocumentManager& manager = Attachments::OpenReturnManager();
    if (KindOf(entry) == EntryKind::NewAttachment) {
        std::vector<std::string> added;
        if (manager.AddFromDialog(&added))
            AttachmentsChangedHere();
        return;
    }
    const std::string key = AttachmentKeyOf(entry);
    if (!key.empty())
        Attachments::ViewAttachment(manager, key, window());
}

// Works on the marked group, not just on the caret. If the entry for a new attachment is among the
// marks, the whole request ends with a message and nothing is deleted.
void CFormsTreeView::DeleteAttachmentEntries(QTreeWidgetItem* caret)
{
    std::vector<std::string> keys;
    for (QTreeWidgetItem* m = tree_->GetFirstMarked(); m != nullptr; m = tree_->GetNextMarked(m)) {
        if (KindOf(m) == EntryKind::NewAttachment) {
            platform::MessageBox(kNewAttachmentDeleteText, "Quorin 2016", platform::MB_OK);
            return;
        }
        if (const std::string key = AttachmentKeyOf(m); !key.empty())
            keys.push_back(key);
    }
    if (keys.empty())
        return;
    const std::string question =
        keys.size() == 1 ? "Do you wish to delete " + caret->text(0).toStdString() + "?" : kDeleteAttachmentsText;
    // No is the default button, so pressing Enter by habit deletes nothing.
    if (platform::MessageBox(question, "Quorin 2016",
                             platform::MB_YESNO | platform::MB_ICONQUESTION | platform::MB_DEFBUTTON2) !=
        platform::IDYES)
        return;
    // Keys were collected rather than items, because the refresh that follows replaces the items.
    for (const std::string& key : keys)
        Attachments::OpenReturnManager().DeleteAttachment(key);
    AttachmentsChangedHere();
}

// Compares module, form and copy number; category and field play no part. A copy number of 0 finds
// the form's own entry, since the walk meets a form before its children.
QTreeWidgetItem* CFormsTreeView::FindItem(const FormRec& record) const
{
    for (QTreeWidgetItem* item = tree_->topLevelItem(0); item != nullptr; item = tree_->GetNextInOrder(item)) {
        const FormRec* r = RecordOf(item);
        if (r == nullptr || r->moduleIndex != record.moduleIndex || r->formId != record.formId ||
            r->copyNumber != record.copyNumber)
            continue;
        int depth = 0;
        for (QTreeWidgetItem* p = item->parent(); p != nullptr; p = p->parent())
            ++depth;
        // Counting a module as 0, its folder is 1, a form 2 and a copy 3. A match deeper than that
        // is passed over and the search goes on.
        if (depth < 4)
            return item;
    }
    return nullptr;
}

// Rebuilds the children of one form entry. With no host the form is left without children. Callers
// follow up with UpdateFormImage, as the number of copies may have crossed zero.
void CFormsTreeView::FillCopies(QTreeWidgetItem* formItem)
{
    const QSignalBlocker quiet(tree_);
    // The caret and the anchor may be among the entries about to go.
    const bool caretHere = tree_->GetCaret() != nullptr && tree_->GetCaret()->parent() == formItem;
    if (tree_->GetAnchor() != nullptr && tree_->GetAnchor()->parent() == formItem)
        tree_->ForgetAnchor();
    if (caretHere) {
        // Signals are blocked, so nothing moves the mark along with the caret; it is set on the
        // form by hand before the copies are deleted.
        tree_->setCurrentItem(formItem);
        tree_->SetItemMark(formItem, true);
    }
    qDeleteAll(formItem->takeChildren());
    if (host_ == nullptr)
        return;
    for (const Explorer::Entry& entry :
         Explorer::CopyEntries(*host_, model_, formItem->data(0, kRecordRole).toInt()))
        MakeItem(entry, formItem);
}

// A form whose manager cannot be found is drawn as one without copies.
void CFormsTreeView::UpdateFormImage(QTreeWidgetItem* formItem)
{
    const FormRec* r = RecordOf(formItem);
    IFormManager* forms = r != nullptr ? ManagerOf(host_, r->moduleIndex) : nullptr;
    const bool copies = forms != nullptr && forms->GetCopyCount(r->formId) > 0;
    SetImage(formItem, copies ? Image::FormWithCopies : Image::Folder,
             copies ? Image::OpenFormWithCopies : Image::OpenFolder);
}

// Makes sure that the form has an entry, adding one if needed, and refills its copies; showing it
// at the caret is left to the caller. The record passed in must not lie in model_.records: it is
// read again after the push_back below, which may move that vector.
void CFormsTreeView::SelectForm(const FormRec& record)
{
    if (host_ == nullptr)
        return;
    FormRec form = record;
    form.copyNumber = 0;
    form.fieldId = 0;
    QTreeWidgetItem* a = FindItem(form);
    CTaxModule* module = host_->GetModuleAt(record.moduleIndex);
    IFormManager* forms = module != nullptr ? module->GetFormManager() : nullptr;
    if (a == nullptr && record.category != 0 && forms != nullptr) {
        // The form gets its entry at its place in print order.
        char title[256] = {};
        forms->GetModuleTitle(title, sizeof title);
        const bool individual = Explorer::IsIndividualReturn(*host_);
        const QString folderTitle = QString::fromStdString(Explorer::FolderTitle(record.category, individual));
        QTreeWidgetItem* folder = nullptr;
        for (int i = 0; i < tree_->topLevelItemCount() && folder == nullptr; ++i) {
            QTreeWidgetItem* top = tree_->topLevelItem(i);
            // The module's entry is found by its title and the folder by its text, so both have to
            // read the same as when the tree was built. If the current filter shows no such
            // folder, nothing is added.
            if (top->text(0) != QString::fromUtf8(title))
                continue;
            for (int j = 0; j < top->childCount(); ++j)
                if (top->child(j)->text(0) == folderTitle)
                    folder = top->child(j);
        }
        if (folder != nullptr) {
            // Moves behind each form of the folder that comes earlier in print order. With the
            // order 10, 20, 30, 40 and a folder showing 10 and 30, form 20 goes to index 1 and
            // form 40 to index 2. A form missing from the print set gets no entry.
            int after = 0;
            for (std::uint16_t id :
                 Explorer::FormsInPrintOrder(*forms, Explorer::FolderPrintSet(record.category, individual))) {
                if (id == record.formId) {
                    FormRec r = form;
                    model_.records.push_back(r);
                    // The entry refers to the record just appended by its index. Its parent field
                    // stays -1 because the folder is handed to MakeItem directly.
                    Explorer::Entry entry{EntryKind::Form, Explorer::FormEntryText(*host_, record.moduleIndex, id),
                                          Image::Folder, Image::OpenFolder, false,
                                          static_cast<int>(model_.records.size()) - 1, -1, {}};
                    a = MakeItem(entry, folder, after);
                    break;
                }
                FormRec other = form;
                other.formId = id;
                if (QTreeWidgetItem* existing = FindItem(other); existing != nullptr && existing->parent() == folder)
                    after = folder->indexOfChild(existing) + 1;
            }
        }
    }
    if (a != nullptr && KindOf(a) != EntryKind::AttachmentsRoot) {
        FillCopies(a);
        UpdateFormImage(a);
    }
}

// Tells whether the listed copies still match the manager's, position by position from 1. If 1, 2
// and 3 are listed and copy 2 is gone, position 2 now gives copy 3 and the answer is true. The
// entry for adding a copy is left out of the count.
bool CFormsTreeView::CopiesChanged(QTreeWidgetItem* formItem) const
{
    const FormRec* r = RecordOf(formItem);
    IFormManager* forms = r != nullptr ? ManagerOf(host_, r->moduleIndex) : nullptr;
    if (forms == nullptr)
        return false;
    const int count = forms->GetCopyCount(r->formId);
    int listed = 0;
    bool addCopy = false;
    for (int i = 0; i < formItem->childCount(); ++i) {
        QTreeWidgetItem* child = formItem->child(i);
        if (KindOf(child) == EntryKind::AddCopy) {
            addCopy = true;
            continue;
        }
        const FormRec* c = RecordOf(child);
        ++listed;
        ICalcForm* copy = forms->GetFormCopyAt(r->formId, listed);
        if (c == nullptr || copy == nullptr || copy->GetCopyNumber() != c->copyNumber)
            return true;
    }
    // Catches copies added at the end, and an entry for adding that is missing though there is
    // room or present though the maximum is reached.
    return listed != count || addCopy != (count < forms->GetMaxCopies(r->formId));
}

// Brings the copies of every listed form in line with its manager, gained ones as well as lost
// ones. Only forms that differ are refilled, so the other entries keep their items.
void CFormsTreeView::DropVanishedCopies()
{
    if (host_ == nullptr)
        return;
    // "My Forms" lists only forms with copies: a form that gained its first
    // copy has no entry to refill.
    if (bar_->GetFilters().folder == Explorer::Filter::MyForms) {
        BuildTree(true);
        return;
    }
    tree_->setUpdatesEnabled(false);
    // The changed forms are collected first, because FillCopies deletes children that the walk
    // would otherwise step onto.
    std::vector<QTreeWidgetItem*> changed;
    for (QTreeWidgetItem* item = tree_->topLevelItem(0); item != nullptr; item = tree_->GetNextInOrder(item))
        if (KindOf(item) == EntryKind::Form && CopiesChanged(item))
            changed.push_back(item);
    for (QTreeWidgetItem* item : changed) {
        FillCopies(item);
        UpdateFormImage(item);
    }
    tree_->setUpdatesEnabled(true);
    if (!changed.empty())
        UpdateCommandState();
}

// Goes through all copies in the tree, folded ones included. An empty title keeps the old text, so
// a copy that cannot be found or named does not turn blank.
void CFormsTreeView::RefreshCopyTitles()
{
    if (host_ == nullptr)
        return;
    for (QTreeWidgetItem* item = tree_->topLevelItem(0); item != nullptr; item = tree_->GetNextInOrder(item)) {
        if (KindOf(item) != EntryKind::Copy)
            continue;
        const FormRec* r = RecordOf(item);
        IFormManager* forms = ManagerOf(host_, r->moduleIndex);
        ICalcForm* copy = forms != nullptr ? forms->GetFormCopy(r->formId, r->copyNumber) : nullptr;
        const std::string title = copy != nullptr ? Forms::GetFormCopyTitle(*host_, copy) : std::string();
        if (!title.empty() && QString::fromStdString(title) != item->text(0))
            item->setText(0, QString::fromStdString(title));
    }
}

// Puts the caret on the form that the host reports as shown. A module index of 0 means that none
// is shown, and this case as well as a form absent from the tree falls back to the first entry.
void CFormsTreeView::ExpandToCurrentForm()
{
    const FormRec shown = explorerHost_ != nullptr ? explorerHost_->ShownForm() : FormRec{};
    QTreeWidgetItem* item = shown.moduleIndex != 0 ? FindItem(shown) : nullptr;
    if (item != nullptr) {
        for (QTreeWidgetItem* p = item->parent(); p != nullptr; p = p->parent())
            p->setExpanded(true);
        // SetCaret leaves other marks alone, so they have to be cleared separately for a single
        // mark to remain.
        tree_->ClearMarksExcept(item);
        tree_->SetCaret(item);
        tree_->scrollToItem(item);
        return;
    }
    for (int i = 0; i < tree_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* top = tree_->topLevelItem(i);
        // The attachments stay folded, unless their root is the first entry.
        if (i == 0 || KindOf(top) != EntryKind::AttachmentsRoot)
            top->setExpanded(true);
    }
    if (QTreeWidgetItem* first = tree_->topLevelItem(0)) {
        tree_->ClearMarksExcept(first);
        tree_->SetCaret(first);
    }
    if (tree_->isVisible())
        tree_->setFocus();
}

// Old entries are brought up to date first, and only if the copy is still missing is its form
// added. The caret moves only for a copy flagged as shown. The answer can be false, for instance
// when the filter leaves out the form's folder.
bool CFormsTreeView::OnShowFormInTree(ICalcForm* copy)
{
    if (host_ == nullptr || copy == nullptr)
        return false;
    const FormRec r = Explorer::MakeTreeRecord(*host_, copy);
    DropVanishedCopies();
    if (FindItem(r) == nullptr)
        SelectForm(r);
    if (copy->HasFlag(CopyFlag::Shown) != 0) {
        // Looked up anew, because the calls above may have replaced the items.
        if (QTreeWidgetItem* item = FindItem(r)) {
            for (QTreeWidgetItem* p = item->parent(); p != nullptr; p = p->parent())
                p->setExpanded(true);
            tree_->ClearMarksExcept(item);
            tree_->SetCaret(item);
            tree_->scrollToItem(item);
        }
        UpdateCommandState();
    }
    return FindItem(r) != nullptr;
}

// Compares the one title first and goes through the whole tree only if it differs from the text
// shown.
void CFormsTreeView::OnCopyTitleChanged(ICalcForm* copy)
{
    if (host_ == nullptr || copy == nullptr)
        return;
    const std::string title = Forms::GetFormCopyTitle(*host_, copy);
    QTreeWidgetItem* item = FindItem(Explorer::MakeTreeRecord(*host_, copy));
    if (item != nullptr && !title.empty() && QString::fromStdString(title) != item->text(0))
        RefreshCopyTitles();
}

// Works out from the caret what may be deleted or asked through Q&A. The result disables or
// enables the bar's buttons and is kept in state_ for the context menu. The Open button is not
// touched.
void CFormsTreeView::UpdateCommandState()
{
    QTreeWidgetItem* caret = tree_->GetCaret();
    state_ = caret != nullptr && host_ != nullptr
                 ? Explorer::ComputeCommandState(*host_, KindOf(caret), RecordOf(caret), caret->childCount() > 0)
                 : Explorer::CommandState{};
    bar_->OnViewCommand(state_.del ? "ENABLE_DELETE" : "DISABLE_DELETE");
    bar_->OnViewCommand(state_.qna ? "ENABLE_OPENQNA" : "DISABLE_OPENQNA");
}

// Callers have to make sure that the module and its form manager exist. The dialog gets the record
// and a text naming the module and the form.
bool CFormsTreeView::OpenRelatedFormsInstead(const FormRec& record)
{
    CTaxModule* module = host_->GetModuleAt(record.moduleIndex);
    IFormManager* forms = module->GetFormManager();
    char title[256] = {};
    forms->GetModuleTitle(title, sizeof title);
    std::string text = kCannotOpenDirectlyText;
    // The text must contain "%s": if find came up empty, replace would throw for a position past
    // the end.
    text.replace(text.find("%s"), 2, std::string(title) + " " + Forms::FormNamedInText(*module, record.formId));
    CParentDialog dialog(*host_, this);
    dialog.m_form = record;
    dialog.m_mode = Forms::kCannotOpenDirectly;
    dialog.m_text = text;
    dialog.DoModal();
    return true;
}

// Folds or unfolds folders and forms with a choice of copies, and opens the rest. An entry without
// a record belongs to the attachments. The copy number in r is settled step by step before the
// checks that can still stop the opening.
void CFormsTreeView::OnOpenCopy()
{
    QTreeWidgetItem* caret = tree_->GetCaret();
    if (caret == nullptr || host_ == nullptr)
        return;
    const FormRec* record = RecordOf(caret);
    if (record == nullptr) {
        if (KindOf(caret) == EntryKind::AttachmentsRoot)
            caret->setExpanded(!caret->isExpanded());
        else
            OpenAttachmentEntry(caret);
        return;
    }
    // A copy of the record, since committing the pending entry below may lead to changes in
    // model_.
    FormRec r = *record;
    if (r.formId == 0) {
        caret->setExpanded(!caret->isExpanded());
        return;
    }
    IFormManager* forms = ManagerOf(host_, r.moduleIndex);
    if (forms == nullptr || explorerHost_ == nullptr)
        return;
    // Counted before the commit, because storing the pending entry can change how many copies the
    // form has.
    const int before = forms->GetCopyCount(r.formId);
    if (!explorerHost_->CommitPendingEntry())
        return;
    const int copies = forms->GetCopyCount(r.formId);
    const bool parentBound = forms->IsChildForm(r.formId) != 0 || forms->IsModuleCopiedForm(r.formId) != 0;
    if (r.copyNumber != 0 || copies == before) {
        if (caret->childCount() > 0) {
            const int most = forms->GetMaxCopies(r.formId);
            // A single copy opens at once if the form can have no more: one copy out of at most 1
            // opens, while one out of at most 5 unfolds the list. Forms bound to a parent always
            // unfold.
            if (copies > 1 || (copies == 1 && most > 1) || parentBound) {
                caret->setExpanded(!caret->isExpanded());
                return;
            }
            if (copies == 1) {
                ICalcForm* only = forms->GetFormCopyAt(r.formId, 1);
                if (only == nullptr)
                    return;
                // The number is asked of the copy itself; a position of 1 does not mean copy
                // number 1.
                r.copyNumber = only->GetCopyNumber();
            }
        }
    } else {
        // The commit changed the number of copies of this form: the last one.
        ICalcForm* last = forms->GetFormCopyAt(r.formId, copies);
        r.copyNumber = last != nullptr ? last->GetCopyNumber() : 0;
    }
    ICalcForm* target = r.copyNumber != 0 ? forms->GetFormCopy(r.formId, r.copyNumber) : nullptr;
    // Such a form cannot be started on its own, so without an existing copy the dialog of related
    // forms is offered instead.
    if (target == nullptr && parentBound) {
        OpenRelatedFormsInstead(r);
        return;
    }
    ShowDisabledFormMessage(*host_, *forms, r.formId);
    WriteExplorerPlace(r);
    if (r.copyNumber != 0) {
        // A copy under the shown copy waits until the shown one holds entries.
        const FormRec shown = explorerHost_->ShownForm();
        IFormManager* shownForms = ManagerOf(host_, shown.moduleIndex);
        ICalcForm* current =
            shownForms != nullptr && shown.formId != 0 && shown.copyNumber != 0
                ? shownForms->GetFormCopy(shown.formId, shown.copyNumber)
                : nullptr;
        if (current != nullptr && current->HasFlag(CopyFlag::HoldsEntries | CopyFlag::Required) == 0 &&
            target != nullptr) {
            if (target == current)
                return;
            // Looks for the shown copy among the target's parents at any distance. If the shown
            // copy is still without entries and the target hangs below it, directly or through
            // another copy, the user is told to enter data first; a target elsewhere opens.
            for (ICalcForm* p = target->GetParentForm(); p != nullptr; p = p->GetParentForm()) {
                if (p == current) {
                    platform::MessageBox(kEnterDataFirstText, "Quorin 2016", platform::MB_OK);
                    return;
                }
            }
        }
    }
    explorerHost_->OpenForm(r);
}

// Applies to childless entries that stand for a form or copy. The form asked about may differ from
// the one at the caret, since r is redirected for the short forms.
void CFormsTreeView::OnOpenQnA()
{
    QTreeWidgetItem* caret = tree_->GetCaret();
    if (caret == nullptr || caret->childCount() > 0 || host_ == nullptr || explorerHost_ == nullptr)
        return;
    const FormRec* record = RecordOf(caret);
    if (record == nullptr)
        return;
    FormRec r = *record;
    IFormManager* forms = ManagerOf(host_, r.moduleIndex);
    if (forms == nullptr || r.formId == 0)
        return;
    const bool w2c = r.formId == forms->GetFormId("USDW2C");
    if (!w2c && (r.formId == forms->GetFormId("USF1040A") || r.formId == forms->GetFormId("USF1040EZ"))) {
        // The short forms are asked through Form 1040's questions.
        r.formId = forms->GetFormId("USF1040");
        r.copyNumber = 1;
    }
    ICalcForm* copy = r.copyNumber != 0 ? forms->GetFormCopy(r.formId, r.copyNumber) : nullptr;
    // The form looked up as USDW2C is exempt from the rule for forms bound to a parent.
    if (copy == nullptr && !w2c &&
        (forms->IsChildForm(r.formId) != 0 || forms->IsModuleCopiedForm(r.formId) != 0)) {
        OpenRelatedFormsInstead(r);
        return;
    }
    ShowDisabledFormMessage(*host_, *forms, r.formId);
    const bool holdsEntries = copy != nullptr && copy->HasFlag(CopyFlag::HoldsEntries | CopyFlag::Required) != 0;
    const Explorer::QnaEntry entry = Explorer::FormQnaEntry(*host_, r, holdsEntries);
    // FormQnaEntry has seen the field by now. It is cleared so that neither the stored place nor
    // the start of the Q&A carries it.
    r.fieldId = 0;
    WriteExplorerPlace(r);
    // Without a usable entry nothing starts, although the place has been stored.
    if (entry.Usable())
        explorerHost_->StartQna(r, entry, w2c);
}

// Deletes the marked copies of the caret's form, or attachments when the caret has no record. The
// records are copied out first, because refreshing the tree replaces the entries they came from.
void CFormsTreeView::OnDeleteCopy()
{
    QTreeWidgetItem* caret = tree_->GetCaret();
    if (caret == nullptr || caret->childCount() > 0 || host_ == nullptr)
        return;
    const FormRec* record = RecordOf(caret);
    if (record == nullptr) {
        DeleteAttachmentEntries(caret);
        return;
    }
    const FormRec q = *record;
    if (q.formId == 0 || ManagerOf(host_, q.moduleIndex) == nullptr || explorerHost_ == nullptr)
        return;
    std::vector<FormRec> copies;
    for (QTreeWidgetItem* m = tree_->GetFirstMarked(); m != nullptr; m = tree_->GetNextMarked(m)) {
        const FormRec* r = RecordOf(m);
        if (r == nullptr)
            continue;
        // Copies of two forms are never deleted together.
        if (r->formId != q.formId || r->moduleIndex != q.moduleIndex)
            return;
        // Copy number 0 belongs to an entry that is no copy, so there is nothing to delete for it.
        if (r->copyNumber != 0)
            copies.push_back(*r);
    }
    if (copies.empty() || !explorerHost_->DeleteCopies(copies))
        return;
    // The tree loses the entries first, so it no longer lists the deleted copies when the host is
    // told. Titles come last, as those of the remaining copies may have changed.
    DropVanishedCopies();
    explorerHost_->CopiesDeleted();
    UpdateCommandState();
    tree_->setFocus();
    RefreshCopyTitles();
}

// The common entry point for bar clicks and context menu actions, so both follow the same checks.
// Unknown ids are ignored.
void CFormsTreeView::OnBarCommand(int id)
{
    switch (id) {
    case ProgramCommand::OpenCopy: OnOpenCopy(); break;
    case ProgramCommand::OpenCopyQna: OnOpenQnA(); break;
    case ProgramCommand::DeleteCopy: OnDeleteCopy(); break;
    case ProgramCommand::QuickEntry: OnQuickEntry(); break;
    case CExpBar::kCloseCommand:
        if (explorerHost_ != nullptr)
            explorerHost_->HideTree();
        break;
    case ProgramCommand::ExpandFolder:
        if (QTreeWidgetItem* caret = tree_->GetCaret())
            caret->setExpanded(true);
        break;
    case ProgramCommand::CollapseFolder:
        if (QTreeWidgetItem* caret = tree_->GetCaret())
            caret->setExpanded(false);
        break;
    default: break;
    }
}

// Only an existing copy can be filled this way, and only after the pending entry has been
// committed; if that fails, nothing happens.
void CFormsTreeView::OnQuickEntry()
{
    QTreeWidgetItem* caret = tree_->GetCaret();
    const FormRec* record = caret != nullptr && KindOf(caret) == EntryKind::Copy ? RecordOf(caret) : nullptr;
    if (record == nullptr || explorerHost_ == nullptr || !explorerHost_->CommitPendingEntry())
        return;
    explorerHost_->QuickEntry(*record);
}

// Returns null for an entry that offers no commands, such as an attachments root without children.
// The menu reads state_, so UpdateCommandState has to run first, as ShowContextMenu does.
QMenu* CFormsTreeView::MakeContextMenu(QTreeWidgetItem* item)
{
    if (item == nullptr)
        return nullptr;
    auto* menu = new QMenu(this);
    // Each item's own letter, for the keyboard.
    auto add = [this, menu](const QString& text, int id, bool enabled) {
        QAction* action = menu->addAction(QString::fromStdString(
            platform::ui::MenuResources::WithFreeMnemonic(*menu, text.toStdString())));
        action->setData(id);
        action->setEnabled(enabled);
        connect(action, &QAction::triggered, this, [this, id] { OnBarCommand(id); });
    };
    if (item->childCount() > 0) {
        add(tr("Expand Folder"), ProgramCommand::ExpandFolder, true);
        add(tr("Collapse Folder"), ProgramCommand::CollapseFolder, true);
        return menu;
    }
    const EntryKind kind = KindOf(item);
    if (RecordOf(item) != nullptr) {
        add(tr("Open Copy"), ProgramCommand::OpenCopy, true);
        add(tr("Delete Copy"), ProgramCommand::DeleteCopy, state_.del);
        add(tr("Open Q&&A"), ProgramCommand::OpenCopyQna, state_.qna);
        if (kind == EntryKind::Copy)
            add(tr("Quick Entry"), ProgramCommand::QuickEntry, true);
        return menu;
    }
    if (kind == EntryKind::NewAttachment || kind == EntryKind::Attachment) {
        const bool attachment = kind == EntryKind::Attachment;
        // Attachments share the command ids of copies; OnOpenCopy and OnDeleteCopy tell them apart
        // by the missing record.
        add(attachment ? tr("Open Attachment") : tr("Add Attachment"), ProgramCommand::OpenCopy, true);
        add(tr("Delete Attachment"), ProgramCommand::DeleteCopy, attachment);
        add(tr("Open Q&&A"), ProgramCommand::OpenCopyQna, false);
        return menu;
    }
    delete menu;
    return nullptr;
}

void CFormsTreeView::ShowContextMenu(QTreeWidgetItem* item, const QPoint& globalPos)
{
    UpdateCommandState();
    if (QMenu* menu = MakeContextMenu(item)) {
        // Not modal: the chosen command runs from the menu's own action.
        connect(menu, &QMenu::aboutToHide, menu, &QObject::deleteLater);
        menu->popup(globalPos);
    }
}

// For two of the messages wParam carries a pointer to a copy; their handlers accept null. The
// request to open comes from this view's own post in the constructor.
platform::ui::LRESULT CFormsTreeView::WindowProc(unsigned int message, platform::ui::WPARAM wParam,
                                                 platform::ui::LPARAM lParam)
{
    switch (message) {
    // Nonzero when the copy stands in the tree (a module's question).
    case WindowMessage::ShowFormInTree: return OnShowFormInTree(reinterpret_cast<ICalcForm*>(wParam)) ? 1 : 0;
    case WindowMessage::DropVanishedCopies: DropVanishedCopies(); return 1;
    case WindowMessage::CopyTitleChanged: OnCopyTitleChanged(reinterpret_cast<ICalcForm*>(wParam)); return 1;
    case WindowMessage::RefreshAttachments: RefreshAttachments(); return 1;
    case WindowMessage::OpenTreeCopy: OnOpenCopy(); return 0;
    default: return Window::WindowProc(message, wParam, lParam);
    }
}
