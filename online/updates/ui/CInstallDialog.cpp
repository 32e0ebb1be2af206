/*
 * Finds a state installer on disk, by searching folders or through a file picker, and installs it.
 * The search runs on the dialog's own thread: OnEasyFind walks the roots, SearchFolder descends
 * and lists the matches, and CheckForStop processes window events between steps. Stopping works
 * through one shared flag, which the buttons clear and the search loops test on their way out.
 * Install, double-click, Browse and Cancel therefore call StopSearch first. A chosen file ends in
 * InstallFile, and the dialog closes with IDOK only when that succeeds or when a double-click
 * finds no current row.
 */
#include "online/updates/ui/CInstallDialog.h"

#include <QCoreApplication>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <dirent.h>
#include <sys/stat.h>

#include "foundation/constants/CommandIds.h"
#include "foundation/log/ILogger.h"
#include "foundation/strings/StrHelpers.h"
#include "online/updates/StateInstall.h"
#include "online/updates/ui/CPathWnd.h"
#include "platform/core/Prompt.h"
#include "platform/ui/StandardIds.h"
#include "view/controls/DialogControls.h"

namespace {

// One value for every instance: how Stop and Cancel end a search.
bool searchRunning = false;

// Shared by all instances and empty until SetSearchRoots fills it; OnEasyFind then falls back to
// the home folder.
std::vector<std::string>& SearchRoots()
{
    static std::vector<std::string> roots;
    return roots;
}

// 8 is the length of "ta16" plus ".exe", the shortest name that fits, so "TA16.EXE" matches. This
// is only a cheap first filter; IsStateInstallerName decides.
bool MatchesPattern(const std::string& name)
{
    // "ta16*.exe", case ignored.
    return name.size() >= 8 && StrStartsWithNoCase(name, "ta16") && StrEndsWithNoCase(name, ".exe");
}

QPushButton* NewButton(QWidget* parent, const char* text, int id)
{
    auto* button = new QPushButton(QString::fromUtf8(text), parent);
    Controls::SetControlId(button, id);
    button->setAutoDefault(false);
    return button;
}

}  // namespace

// Clears the shared flag, since it may still hold a value from another instance. The widgets
// belong to their Qt parents, and the members only point to them.
CInstallDialog::CInstallDialog(QWidget* parent, std::string typeName, std::string programDirectory)
    : platform::ui::Dialog(parent, IDD), typeName_(std::move(typeName)), programDirectory_(std::move(programDirectory))
{
    searchRunning = false;
    setWindowTitle(QStringLiteral("Install"));
    auto* layout = new QVBoxLayout(this);

    auto* easy = new QGroupBox(QStringLiteral(" Method 1 - Easy Find "), this);
    auto* easyLayout = new QVBoxLayout(easy);
    auto* intro = new QLabel(QStringLiteral("Quorin offers two ways to find your installation file(s): Easy Find and "
                                            "Browse. The preferred method for finding install files is to use the "
                                            "Easy Find Method."),
                             easy);
    intro->setWordWrap(true);
    easyLayout->addWidget(intro);
    auto* easyText = new QLabel(QStringLiteral("This process will search for existing Quorin install files. To use "
                                               "this method, click the Easy Find button. Once Quorin install files "
                                               "have been found, click the Install button."),
                                easy);
    easyText->setWordWrap(true);
    easyLayout->addWidget(easyText);
    findButton_ = NewButton(easy, "&Easy Find", kFindButton);
    connect(findButton_, &QPushButton::clicked, this, [this] { OnEasyFind(); });
    easyLayout->addWidget(findButton_);
    list_ = new QListWidget(easy);
    Controls::SetControlId(list_, kFoundList);
    connect(list_, &QListWidget::itemDoubleClicked, this, [this] { OnListDoubleClick(); });
    easyLayout->addWidget(list_);
    folderWindow_ = new CPathWnd(easy);
    Controls::SetControlId(folderWindow_, kFolderWindow);
    folderWindow_->setFrameShape(QFrame::StyledPanel);
    easyLayout->addWidget(folderWindow_);
    layout->addWidget(easy);

    auto* browse = new QGroupBox(QStringLiteral(" Method 2 - &Browse"), this);
    auto* browseLayout = new QVBoxLayout(browse);
    auto* browseText = new QLabel(QStringLiteral("This process will allow you to specify a Quorin install file. To use "
                                                 "this method, click the Browse button. Once the Quorin install file "
                                                 "has been specified, click the Install button."),
                                  browse);
    browseText->setWordWrap(true);
    browseLayout->addWidget(browseText);
    auto* browseRow = new QHBoxLayout;
    browseEdit_ = new QLineEdit(browse);
    Controls::SetControlId(browseEdit_, kBrowseEdit);
    browseRow->addWidget(browseEdit_);
    auto* browseButton = NewButton(browse, "B&rowse...", kBrowseButton);
    connect(browseButton, &QPushButton::clicked, this, [this] { OnBrowse(); });
    browseRow->addWidget(browseButton);
    browseLayout->addLayout(browseRow);
    layout->addWidget(browse);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* install = NewButton(this, "&Install", platform::IDOK);
    // NewButton turns auto-default off for all buttons, so Install is named here as the one that
    // Enter presses.
    install->setDefault(true);
    connect(install, &QPushButton::clicked, this, [this] { OnOK(); });
    buttons->addWidget(install);
    auto* cancel = NewButton(this, "&Cancel", platform::IDCANCEL);
    connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
    buttons->addWidget(cancel);
    auto* help = NewButton(this, "&Help", kHelpButton);
    // Help is sent to the dialog as a command message, the way a menu command would arrive,
    // instead of being handled here.
    connect(help, &QPushButton::clicked, this,
            [this] { SendMessage(platform::ui::WM_COMMAND, ProgramCommand::ProgramHelp, 0); });
    buttons->addWidget(help);
    layout->addLayout(buttons);
}

// The flag outlives the dialog, so it is cleared here; otherwise IsSearchRunning could go on
// reporting a search.
CInstallDialog::~CInstallDialog()
{
    searchRunning = false;
}

// Replaces the roots for every later search of any instance. An empty list brings back the home
// folder.
void CInstallDialog::SetSearchRoots(std::vector<std::string> roots)
{
    SearchRoots() = std::move(roots);
}

bool CInstallDialog::IsSearchRunning()
{
    return searchRunning;
}

// A name counts when a state can be read from it for this dialog's return type, so an installer
// for a different type need not be listed.
bool CInstallDialog::IsStateInstallerName(const std::string& fileName) const
{
    return !Updates::StateOfInstallerName(fileName, typeName_).empty();
}

bool CInstallDialog::OnInitDialog()
{
    platform::ui::Dialog::OnInitDialog();
    searchRunning = false;
    return true;
}

// Only clears the flag and resets the controls; a search in progress ends later, when its loops
// test the flag. Calling it with no search running does no more than reset the button and the
// folder display.
void CInstallDialog::StopSearch()
{
    searchRunning = false;
    findButton_->setText(QStringLiteral("&Find"));
    // The search keeps the thread busy, so a change is painted at once instead of waiting for the
    // event loop.
    findButton_->repaint();
    folderWindow_->clear();
    folderWindow_->repaint();
}

// Processing events can run OnEasyFind, OnOK or OnCancel nested inside the search. Each of them
// clears the flag, so the flag is read only after the events are done.
bool CInstallDialog::CheckForStop()
{
    // Keeps Stop, Cancel and the window answering during the search.
    QCoreApplication::processEvents();
    return !searchRunning;
}

void CInstallDialog::OnEasyFind()
{
    // The same button starts and stops. A click during a search comes in through CheckForStop,
    // clears the flag here and returns to the running search, which then unwinds.
    if (searchRunning) {
        StopSearch();
        return;
    }
    searchRunning = true;
    findButton_->setText(QStringLiteral("&Stop"));
    findButton_->repaint();
    list_->clear();
    list_->repaint();
    // Works on a copy, so adding the home folder leaves the shared list empty, and a change of the
    // roots during event processing cannot disturb the loop.
    std::vector<std::string> roots = SearchRoots();
    if (roots.empty()) roots.push_back(QDir::homePath().toStdString());
    for (const std::string& root : roots) {
        SearchFolder(root);
        if (!searchRunning) break;
    }
    // From here on Install takes the selected row of the list and not an earlier Browse choice.
    browseChosen_ = false;
    if (list_->count() == 0) {
        folderWindow_->clear();
        platform::MessageBox(kNothingFound, "", platform::MB_OK);
    }
    // Needed after a full search as well as a stopped one: it clears the flag and takes the button
    // off "Stop".
    StopSearch();
}

// Goes depth first, the files of a folder before its subfolders. The folder is read completely and
// closed before anything is descended into, so only one directory handle is open at a time,
// however deep the tree.
void CInstallDialog::SearchFolder(const std::string& folder)
{
    folderWindow_->setText(QString::fromStdString(folder));
    folderWindow_->repaint();
    DIR* dir = ::opendir(folder.c_str());
    // A folder that cannot be opened, for instance for lack of rights, is passed over and the
    // search goes on.
    if (dir == nullptr) return;
    std::vector<std::string> files;
    std::vector<std::string> folders;
    while (dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        // The separator is added only when missing: "/" and "home" give "/home", while "/home" and
        // "a" give "/home/a".
        const std::string path = folder + (folder.empty() || folder.back() != '/' ? "/" : "") + name;
        struct stat info {};
        // Links are not followed: a link to a parent folder would never end.
        if (::lstat(path.c_str(), &info) != 0) continue;
        // lstat describes the link itself, so a link is neither a folder nor a regular file here:
        // linked installers are not listed either.
        if (S_ISDIR(info.st_mode))
            folders.push_back(path);
        else if (S_ISREG(info.st_mode) && MatchesPattern(name))
            files.push_back(path);
    }
    ::closedir(dir);
    for (const std::string& path : files) {
        // The part after the last slash is the bare file name; the list keeps the full path,
        // because that text is later passed to InstallFile.
        if (IsStateInstallerName(path.substr(path.find_last_of('/') + 1))) {
            list_->addItem(QString::fromStdString(path));
            list_->repaint();
        }
        if (CheckForStop()) return;
    }
    for (const std::string& path : folders) {
        SearchFolder(path);
        // Once the flag is cleared, each level finds it cleared after its child returns, so the
        // whole recursion unwinds without visiting further folders.
        if (CheckForStop()) return;
    }
}

void CInstallDialog::OnBrowse()
{
    StopSearch();
    platform::FileDialogRequest request;
    request.open = true;
    // A description and its pattern, separated by "|" and closed by "||", as in MFC file dialogs.
    request.filter = "Quorin Install Files (*.exe)|*.exe||";
    const std::vector<std::string> chosen = platform::ChooseFiles(request);
    // Leaving the picker without a file keeps the earlier path and the earlier choice of method.
    if (chosen.empty()) return;
    browseEdit_->setText(QString::fromStdString(chosen.front()));
    browseChosen_ = true;
}

void CInstallDialog::OnListDoubleClick()
{
    StopSearch();
    if (QListWidgetItem* item = list_->currentItem())
        if (!InstallFile(item->text().toStdString())) return;
    EndDialog(platform::IDOK);
}

void CInstallDialog::OnOK()
{
    StopSearch();
    std::string file;
    // browseChosen_ tells which method counts: OnBrowse sets it and OnEasyFind clears it after
    // searching. The field is read now, so an edit made after browsing is used.
    if (browseChosen_)
        file = browseEdit_->text().toStdString();
    else if (QListWidgetItem* item = list_->currentItem())
        file = item->text().toStdString();
    if (file.empty()) {
        platform::MessageBox(kNoFileChosen, "", platform::MB_OK | platform::MB_ICONINFORMATION);
        return;
    }
    if (InstallFile(file)) EndDialog(platform::IDOK);
}

void CInstallDialog::OnCancel()
{
    // The flag is cleared before the dialog closes, so a search that is still running below this
    // call ends at its next check.
    StopSearch();
    platform::ui::Dialog::OnCancel();
}

// Reports both outcomes to the user itself, so callers only decide whether to close. `installed_`
// changes only on success; a failure keeps the earlier code and gives its reason in the log and in
// the message.
bool CInstallDialog::InstallFile(const std::string& path)
{
    std::string code;
    std::string reason;
    if (!Updates::InstallLocalStatePackage(path, typeName_, programDirectory_, code, reason)) {
        Tax::Log(2, ("CInstallDialog::InstallFile " + path + " was not installed: " + reason).c_str());
        platform::MessageBox("The state module could not be installed from " + path + ": " + reason + ".", "",
                             platform::MB_OK | platform::MB_ICONWARNING);
        return false;
    }
    installed_ = code;
    platform::MessageBox("The " + code + " state module was installed. It is loaded with the next return.", "",
                         platform::MB_OK | platform::MB_ICONINFORMATION);
    return true;
}
