/*
 * Builds and runs a dialog that installs state modules in one of two ways. The automatic way reads
 * the credentials and the checked rows, turns the state names into codes, has
 * Updates::AutoInstallStates install them and passes the installed codes to the host's update
 * step. The manual way opens the download page and later runs CInstallDialog on a file the user
 * already has. Whatever the dialog needs from the program, such as names, return type, folder and
 * download service, is asked of the host at the moment of use. The list is filled in OnInitDialog,
 * so it has no rows before the dialog is initialized.
 */
#include "online/updates/ui/CDownloadState.h"

#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "foundation/misc/MiscTextStates.h"
#include "online/updates/ui/CInstallDialog.h"
#include "platform/core/Prompt.h"
#include "view/controls/DialogControls.h"

namespace {

QLabel* NewText(QWidget* parent, const char* text)
{
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setWordWrap(true);
    return label;
}

// The control id lets other code find the button by number. With auto-default off, Qt does not
// make a button the target of the Enter key just because it has the focus.
QPushButton* NewButton(QWidget* parent, const char* text, int id)
{
    auto* button = new QPushButton(QString::fromUtf8(text), parent);
    Controls::SetControlId(button, id);
    button->setAutoDefault(false);
    return button;
}

QFrame* NewLine(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

}  // namespace

// The host is kept by reference and must outlive the dialog. The widgets belong to their Qt
// parents, so the member pointers are only for access and are not deleted here; they are set for
// the controls that later handlers read or change.
CDownloadState::CDownloadState(QWidget* parent, IStateInstallHost& host)
    : platform::ui::Dialog(parent, IDD), host_(host)
{
    setWindowTitle(QStringLiteral("Install State Module"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(NewText(this, "Before completing a state return, you must download and install the state module. "
                                    "To install your state module, you can use either the Auto Install Method "
                                    "(recommended) or the Manual Install Method. "));
    layout->addWidget(NewText(this, "With the Auto Install Method, you must provide your Quorin Username and Password, "
                                    "and also specify the state you wish to install. With the Manual Install Method, "
                                    "you must first download the state module, then locate the downloaded module in "
                                    "order to run the install. "));
    layout->addWidget(NewLine(this));

    auto* autoBox = new QGroupBox(QStringLiteral("Auto Install Method"), this);
    auto* autoLayout = new QHBoxLayout(autoBox);
    auto* form = new QFormLayout;
    user_ = new QLineEdit(autoBox);
    Controls::SetControlId(user_, kUserEdit);
    user_->setMaxLength(kMaxCredential);
    form->addRow(QStringLiteral("Quorin Username:"), user_);
    password_ = new QLineEdit(autoBox);
    Controls::SetControlId(password_, kPasswordEdit);
    password_->setMaxLength(kMaxCredential);
    password_->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("Password:"), password_);
    auto* left = new QVBoxLayout;
    left->addLayout(form);
    left->addWidget(NewText(autoBox, "Click this button to download and install your state module(s). Be sure that "
                                     "you've entered your Quorin Username, Password, and the state(s) you wish to "
                                     "install."));
    auto* autoButton = NewButton(autoBox, "Auto Install", kAutoInstall);
    // `this` is also the context object of the connection, so Qt drops the connection when the
    // dialog is destroyed and the captured pointer is not used afterwards.
    connect(autoButton, &QPushButton::clicked, this, [this] { OnAutoInstall(); });
    left->addWidget(autoButton);
    autoLayout->addLayout(left);
    auto* right = new QVBoxLayout;
    list_ = new QListWidget(autoBox);
    Controls::SetControlId(list_, kStateList);
    list_->setMinimumWidth(145);
    right->addWidget(list_);
    auto* selectRow = new QHBoxLayout;
    auto* selectAll = NewButton(autoBox, "Select All", kSelectAll);
    connect(selectAll, &QPushButton::clicked, this, [this] { OnSelectAll(); });
    selectRow->addWidget(selectAll);
    auto* clearAll = NewButton(autoBox, "Clear All", kClearAll);
    connect(clearAll, &QPushButton::clicked, this, [this] { OnClearAll(); });
    selectRow->addWidget(clearAll);
    right->addLayout(selectRow);
    autoLayout->addLayout(right);
    layout->addWidget(autoBox);
    layout->addWidget(NewLine(this));

    auto* manualBox = new QGroupBox(QStringLiteral("Manual Install Method"), this);
    auto* manualLayout = new QVBoxLayout(manualBox);
    manualLayout->addWidget(NewText(manualBox, "Click the Download button to go to the state module's download page. "
                                               "Note the folder in which the downloaded file is saved."));
    auto* download = NewButton(manualBox, "Download", kDownload);
    connect(download, &QPushButton::clicked, this, [this] { OnDownload(); });
    manualLayout->addWidget(download);
    manualLayout->addWidget(NewText(manualBox, "Click this button if you have downloaded, but not yet installed, the "
                                               "state module. The dialog that appears will help you find and run the "
                                               "newly downloaded state module."));
    manualButton_ = NewButton(manualBox, "Manual Install", kManualInstall);
    connect(manualButton_, &QPushButton::clicked, this, [this] { OnManualInstall(); });
    manualLayout->addWidget(manualButton_);
    layout->addWidget(manualBox);

    auto* closeRow = new QHBoxLayout;
    closeRow->addStretch();
    auto* close = NewButton(this, "Close", platform::IDCANCEL);
    connect(close, &QPushButton::clicked, this, [this] { OnCancel(); });
    closeRow->addWidget(close);
    closeRow->addStretch();
    layout->addLayout(closeRow);
}

CDownloadState::~CDownloadState() = default;

bool CDownloadState::OnInitDialog()
{
    platform::ui::Dialog::OnInitDialog();
    std::vector<std::string> names = host_.StateNames();
    std::sort(names.begin(), names.end());
    // Emptied first, so that a second initialization does not list the states twice.
    list_->clear();
    // Each name becomes the new first row: the list shows them descending.
    for (const std::string& name : names) {
        auto* item = new QListWidgetItem(QString::fromStdString(name));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // Qt draws a check box only for an item that has a check state, so it is set even though
        // the row starts unchecked; the flag above lets the user change it.
        item->setCheckState(Qt::Unchecked);
        list_->insertItem(0, item);
    }
    user_->setFocus();
    // False follows the MFC convention for a handler that has set the focus itself, here to the
    // user name.
    return false;
}

void CDownloadState::SetAllChecked(bool checked)
{
    for (int i = 0; i < list_->count(); ++i) list_->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

// Matches the whole shown name, case included. An unknown name changes nothing, and a name listed
// twice is changed in both rows.
void CDownloadState::SetStateChecked(const std::string& name, bool checked)
{
    for (int i = 0; i < list_->count(); ++i)
        if (list_->item(i)->text().toStdString() == name)
            list_->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

// Each check returns with the dialog still open, so the user can correct the input and try again.
// A successful run does not close the dialog either.
void CDownloadState::OnAutoInstall()
{
    const std::string user = user_->text().toStdString();
    const std::string password = password_->text().toStdString();
    // Called before the input is checked, so the host is told even when the run ends at one of the
    // warnings below.
    host_.SetManualUpdateCheck();
    if (user.empty() || password.empty()) {
        platform::MessageBox(kNoCredentials, "", platform::MB_OK | platform::MB_ICONWARNING);
        return;
    }
    std::vector<std::string> codes;
    for (int i = 0; i < list_->count(); ++i) {
        if (list_->item(i)->checkState() != Qt::Checked) continue;
        std::string code;
        Misc::StateNameToAbbreviation(code, list_->item(i)->text().toStdString().c_str());
        // A name with no abbreviation is skipped. If that leaves no code at all, the user gets the
        // same message as with nothing checked.
        if (!code.empty()) codes.push_back(code);
    }
    if (codes.empty()) {
        platform::MessageBox(kNoState, "", platform::MB_OK | platform::MB_ICONWARNING);
        return;
    }
    bool failed = false;
    const std::string type = host_.ReturnTypeText();
    // Replaces the result of the previous run. A run that ended at a warning above does not get
    // here and leaves the earlier result in place.
    installed_ = Updates::AutoInstallStates(codes, user, password, type, host_.ProgramDirectory(),
                                            host_.DownloadService(), failed);
    // The update step runs only when something was installed and no failure was reported. After a
    // partial failure `installed_` still names the states that were installed.
    if (!installed_.empty() && !failed) {
        std::string list;
        // Every code is followed by a comma, the last one too: CA and NY give "CA,NY,". TakeItem
        // reads lists of this comma-terminated form.
        for (const std::string& code : installed_) list += code + ",";
        host_.SelectAndLaunchUpdates(type, list);
    }
}

// Installs nothing itself: the user fetches the file outside the program and then goes on with
// OnManualInstall.
void CDownloadState::OnDownload()
{
    host_.DownloadService().OpenDownloadLoginPage();
    manualButton_->setEnabled(true);
}

void CDownloadState::OnManualInstall()
{
    // With the feature off, the program-update offer takes the place of the install, and this
    // dialog stays open whatever the user answers.
    if (!host_.IsAddStateEnabled()) {
        host_.OfferProgramUpdate();
        return;
    }
    // A local object with this dialog as its parent: it is destroyed before the parent, so Qt does
    // not delete it a second time.
    CInstallDialog install(this, host_.ReturnTypeText(), host_.ProgramDirectory());
    // Ending with kManualInstall (1039) lets the caller tell a manual install from a plain close.
    // If the inner dialog is cancelled, this one stays open.
    if (install.DoModal() == platform::IDOK) EndDialog(kManualInstall);
}
