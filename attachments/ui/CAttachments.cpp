/*
 * Lets the user list, add, view and remove the documents linked to one form copy. OnInitDialog
 * first requires a return with a file of its own, then finds the module and form copy that the
 * other handlers depend on. RefreshList asks the document manager for the linked attachments and
 * rebuilds the list, and it runs again after an add or a removal. Each list item carries its
 * attachment's key, which is how View and Remove get from the selection back to the manager. The
 * free functions at the end open the dialog, show a single attachment and test whether a copy has
 * any.
 */
#include "attachments/ui/CAttachments.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "attachments/manager/AttachmentHost.h"
#include "attachments/manager/DocumentManager.h"
#include "foundation/misc/Misc.h"
#include "html/browser/BrowserServices.h"
#include "html/browser/CTaxBrowserDlg.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "platform/core/Prompt.h"
#include "store/desktopdata/DesktopDataManager.h"

namespace {

constexpr const char* kCaption = "Quorin 2016";
constexpr int kKeyRole = Qt::UserRole;

constexpr const char* kAddHintText =
    "If you want to add a new attachment, click the Add button. If you would like to review a current attachment, "
    "click the View button. If you would like to remove an attachment, click the Remove button.";
constexpr const char* kFormatsText =
    "When scanning and attaching images to the currently-open return, the following file formats are recommended: "
    ".jpg, .gif, and .pdf.";
constexpr const char* kNoCopyText = "Open a form copy in the forms view to attach documents to it.";
constexpr const char* kNoReturnText = "Open or create a return to attach documents to it.";

// A return never saved has no file of its own yet.
bool ReturnIsUntitled(const Attachments::DocumentManager& manager)
{
    // Without a store the answer is false, not true, so having no return at all must be tested
    // separately, as OnInitDialog does first.
    return manager.Store() != nullptr && !manager.HasReturnFile();
}

std::string FormTitleOf(IFormManager& forms, std::uint16_t formId)
{
    // Zeroed so that the title is empty if the form manager writes nothing into the buffer.
    char title[256] = {};
    forms.GetFormTitle(title, sizeof title, formId);
    return title;
}

// The list box sorts by text without regard to case, as a sorted list box
// does; equal texts keep a fixed order by case.
bool ListsBefore(const QString& a, const QString& b)
{
    // "apple" and "Apple" fold to 0, so the plain comparison decides and puts "Apple" first ('A'
    // is 65, 'a' is 97). "Zebra" against "apple" is already settled by the folded result and comes
    // second.
    const int folded = QString::compare(a, b, Qt::CaseInsensitive);
    return folded != 0 ? folded < 0 : a < b;
}

}  // namespace

// Only builds the widgets. module_ and formCopy_ stay null until OnInitDialog looks them up, so
// nothing here may depend on them.
CAttachments::CAttachments(Attachments::DocumentManager& manager, const FormRec& copy, QWidget* parent)
    : Dialog(parent, IDD), manager_(manager), copy_(copy)
{
    setObjectName(QStringLiteral("CAttachments"));
    setWindowTitle(QStringLiteral("Attachments"));
    auto* layout = new QVBoxLayout(this);
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("AttachmentsList"));
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(list_);
    for (const char* text : {kAddHintText, kFormatsText}) {
        auto* label = new QLabel(QString::fromUtf8(text), this);
        label->setWordWrap(true);
        layout->addWidget(label);
    }
    auto* buttons = new QHBoxLayout;
    auto make = [this, buttons](int id, const QString& text) {
        auto* button = new QPushButton(text, this);
        button->setObjectName(QStringLiteral("AttachmentsButton%1").arg(id));
        // Keeps Qt from treating one of these as the button that Enter presses.
        button->setAutoDefault(false);
        buttons->addWidget(button);
        return button;
    };
    add_ = make(kAddButton, tr("&Add"));
    view_ = make(kViewButton, tr("&View"));
    remove_ = make(kRemoveButton, tr("&Remove"));
    QPushButton* close = make(platform::IDCANCEL, tr("&Close"));
    help_ = make(kHelpButton, tr("&Help"));
    layout->addLayout(buttons);
    connect(add_, &QPushButton::clicked, this, &CAttachments::OnAdd);
    connect(view_, &QPushButton::clicked, this, &CAttachments::OnView);
    connect(remove_, &QPushButton::clicked, this, &CAttachments::OnRemove);
    connect(close, &QPushButton::clicked, this, [this] { OnCancel(); });
    // The same topic F1 finds for this dialog.
    connect(help_, &QPushButton::clicked, this,
            [] { HtmlBrowser::BrowserServices().HandleHelpLink("topic:program help/Attachments"); });
    connect(list_, &QListWidget::itemDoubleClicked, this, [this] { OnView(); });
    resize(365, 360);
}

QPushButton* CAttachments::Button(int id) const
{
    // Close is not kept in a member, so its id gives null just as an unknown id does.
    switch (id) {
    case kAddButton: return add_;
    case kViewButton: return view_;
    case kRemoveButton: return remove_;
    case kHelpButton: return help_;
    default: return nullptr;
    }
}

bool CAttachments::OnInitDialog()
{
    if (manager_.Store() == nullptr) {
        platform::MessageBox(kNoReturnText, kCaption, platform::MB_OK | platform::MB_ICONINFORMATION);
        EndDialog(0);
        return false;
    }
    if (ReturnIsUntitled(manager_)) {
        if (platform::MessageBox(kSaveFirstText, kCaption, platform::MB_YESNO | platform::MB_ICONQUESTION) ==
            platform::IDYES)
            Attachments::AttachmentHost().SaveReturn();
        // Tested again instead of trusting the answer: this covers both a No and a save that left
        // the return without a file.
        if (ReturnIsUntitled(manager_)) {
            EndDialog(0);
            return false;
        }
    }
    CTaxModuleManager* modules = manager_.Modules();
    // Module index 0 means no module and skips the lookup. If any step down to the form copy
    // yields null, formCopy_ stays null, the list stays empty and OnAdd refuses with kNoCopyText.
    module_ = modules != nullptr && copy_.moduleIndex != 0 ? modules->GetModuleAt(copy_.moduleIndex) : nullptr;
    if (IFormManager* forms = module_ != nullptr ? module_->GetFormManager() : nullptr) {
        setWindowTitle(QString::fromStdString("Attachments - " + FormTitleOf(*forms, copy_.formId)));
        // Looked up once and used by later handlers, so the form copy must stay alive as long as
        // the dialog is in use.
        formCopy_ = forms->GetFormCopy(copy_.formId, copy_.copyNumber);
    }
    RefreshList();
    return true;
}

void CAttachments::RefreshList()
{
    list_->clear();
    keys_.clear();
    if (formCopy_ != nullptr) {
        // The search is made for field 0 whatever field the dialog was opened with; a local copy
        // leaves copy_ unchanged.
        FormRec copy = copy_;
        copy.fieldId = 0;
        std::vector<Attachments::ImageAttachment> found;
        manager_.FindAttachmentsForForm(copy, found);
        for (const Attachments::ImageAttachment& attachment : found)
            keys_.push_back(attachment.id);
    }
    for (const std::string& key : keys_) {
        const QString text = QString::fromStdString(manager_.GetTitle(key));
        // Finds the first row the new title sorts before. With "Beta" and "Delta" listed,
        // "charlie" passes row 0 and goes in at row 1; an equal title goes after the one already
        // there.
        int row = 0;
        while (row < list_->count() && !ListsBefore(text, list_->item(row)->text()))
            ++row;
        auto* item = new QListWidgetItem(text);
        // Rows are sorted by title while keys_ keeps the manager's order, so a row number is no
        // index into keys_. The item has to carry its own key.
        item->setData(kKeyRole, QString::fromStdString(key));
        list_->insertItem(row, item);
    }
    UpdateButtons();
}

void CAttachments::UpdateButtons()
{
    const bool any = list_->count() > 0;
    // Each refresh selects the first row, so an earlier selection is not kept. An empty list has
    // nothing to select and disables View and Remove.
    if (any)
        list_->setCurrentRow(0);
    view_->setEnabled(any);
    remove_->setEnabled(any);
}

std::string CAttachments::SelectedKey() const
{
    const QList<QListWidgetItem*> selected = list_->selectedItems();
    return selected.isEmpty() ? std::string() : selected.front()->data(kKeyRole).toString().toStdString();
}

void CAttachments::OnAdd()
{
    IFormManager* forms = module_ != nullptr ? module_->GetFormManager() : nullptr;
    if (formCopy_ == nullptr || forms == nullptr) {
        platform::MessageBox(kNoCopyText, kCaption, platform::MB_OK | platform::MB_ICONINFORMATION);
        return;
    }
    std::vector<std::string> added;
    if (!manager_.AddFromDialog(&added))
        return;
    char formName[64] = {};
    forms->GetFormName(formName, sizeof formName, copy_.formId);
    const std::string title = FormTitleOf(*forms, copy_.formId);
    const std::string moduleName = module_->GetName();
    // Every added file is linked to this copy, with the number taken from the live form copy. The
    // empty texts and the final 0 name no script or field, so the link is to the copy as a whole.
    for (const std::string& key : added)
        manager_.AddAssociationAndSave(key, title, moduleName, {}, {}, formName, formCopy_->GetCopyNumber(), 0);
    RefreshList();
}

std::string CAttachments::ChosenKey(const char* noSelectionText) const
{
    // An empty list returns without a message, since asking the user to select something would
    // make no sense.
    if (list_->count() == 0)
        return {};
    const std::string key = SelectedKey();
    if (key.empty())
        platform::MessageBox(noSelectionText, kCaption, platform::MB_OK | platform::MB_ICONEXCLAMATION);
    return key;
}

void CAttachments::OnView()
{
    const std::string key = ChosenKey(kSelectToViewText);
    if (!key.empty())
        Attachments::ViewAttachment(manager_, key, this);
}

void CAttachments::OnRemove()
{
    const std::string key = ChosenKey(kSelectToDeleteText);
    if (key.empty())
        return;
    // MB_DEFBUTTON2 makes No the default answer, so a stray Enter does not delete.
    if (platform::MessageBox(kRemoveQuestionText, kCaption,
                             platform::MB_YESNO | platform::MB_ICONQUESTION | platform::MB_DEFBUTTON2) !=
        platform::IDYES)
        return;
    // The request names the attachment by its key alone, not this form copy, so it is more than
    // dropping one link.
    manager_.DeleteAttachment(key);
    if (formCopy_ != nullptr)
        formCopy_->SetFlags(CalcModule::CopyFlag::Changed, 1);
    RefreshList();
}

namespace Attachments {

void ViewAttachment(DocumentManager& manager, const std::string& key, QWidget* parent)
{
    if (!manager.IsImage(key)) {
        manager.OpenAttachment(key);
        return;
    }
    // The viewer is pointed at the temporary path, so the file must be written there first; if
    // that fails, no viewer opens.
    if (!manager.extractAttachment(key))
        return;
    CTaxBrowserDlg viewer(parent);
    viewer.setObjectName(QStringLiteral("AttachmentViewer"));
    viewer.m_strDocumentPath = manager.GetTempPath(key);
    viewer.m_strTitle = manager.GetTitle(key);
    viewer.DoModal();
}

int RunAttachmentsDialog(const FormRec& copy, QWidget* parent)
{
    // moduleIndex alone decides: a copy with index 0 is replaced by the host's current one even if
    // its other fields are set.
    const FormRec shown = copy.moduleIndex != 0 ? copy : AttachmentHost().CurrentFormRec();
    CAttachments dialog(OpenReturnManager(), shown, parent);
    const int result = dialog.DoModal();
    AttachmentHost().AttachmentsChanged();
    return result;
}

bool CopyHasAttachments(const FormRec& copy)
{
    // Without a module or a copy number there is no copy to search for, so the manager is not
    // asked.
    if (copy.moduleIndex == 0 || copy.copyNumber == 0)
        return false;
    FormRec shown = copy;
    // Field 0, as in RefreshList, so the answer agrees with what the dialog would list.
    shown.fieldId = 0;
    std::vector<ImageAttachment> found;
    OpenReturnManager().FindAttachmentsForForm(shown, found);
    return !found.empty();
}

}  // namespace Attachments
