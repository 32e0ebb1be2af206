/*
 * Lets the user pick the browser that opens links and keeps the choice in the program's settings.
 * The constructor builds the controls, OnInitDialog fills them from LoadBrowserSettings, and OnOK
 * writes their state back. The command line and its Browse button are usable while Other is
 * chosen; EnableCommand sets this on loading and again on each click of a radio button. OnBrowse
 * changes the text of the command line and leaves the settings alone.
 */
#include "app/dialogs/CBrowserDlg.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "foundation/constants/CommandIds.h"
#include "foundation/services/AppServices.h"
#include "online/http/BrowserLauncher.h"
#include "platform/core/Prompt.h"

CBrowserDlg::CBrowserDlg(QWidget* parent) : platform::ui::Dialog(parent, kTemplateId)
{
    setObjectName("CBrowserDlg");
    setWindowTitle("Specify Browser");
    default_ = new QRadioButton("System &Default", this);
    chromium_ = new QRadioButton("&Chromium", this);
    firefox_ = new QRadioButton("&Mozilla Firefox", this);
    other_ = new QRadioButton("O&ther", this);
    command_ = new QLineEdit(this);
    browse_ = new QPushButton("&Browse...", this);
    auto* group = new QButtonGroup(this);
    // The dialog's control ids double as the group's button ids, so idClicked delivers a value
    // that can be compared with kOtherId. The object names follow from them too: kDefaultId gives
    // "browser1124".
    const std::pair<QRadioButton*, int> radios[] = {
        {default_, kDefaultId}, {chromium_, kChromiumId}, {firefox_, kFirefoxId}, {other_, kOtherId}};
    for (const auto& [radio, id] : radios) {
        group->addButton(radio, id);
        radio->setObjectName(QString("browser%1").arg(id));
    }
    command_->setObjectName(QString("browser%1").arg(kCommandId));
    browse_->setObjectName(QString("browser%1").arg(kBrowseId));
    command_->setMinimumWidth(320);

    auto* ok = new QPushButton("OK", this);
    auto* cancel = new QPushButton("Cancel", this);
    auto* help = new QPushButton("&Help", this);
    ok->setDefault(true);
    auto* layout = new QVBoxLayout(this);
    for (QRadioButton* radio : {default_, chromium_, firefox_, other_}) layout->addWidget(radio);
    auto* commandRow = new QHBoxLayout;
    commandRow->addWidget(command_, 1);
    commandRow->addWidget(browse_);
    layout->addLayout(commandRow);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addWidget(help);
    layout->addLayout(buttons);

    connect(group, &QButtonGroup::idClicked, this, [this](int id) { EnableCommand(id == kOtherId); });
    connect(browse_, &QPushButton::clicked, this, [this] { OnBrowse(); });
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
    connect(help, &QPushButton::clicked, this,
            [this] { SendMessage(platform::ui::WM_COMMAND, ProgramCommand::ProgramHelp, 0); });
}

CBrowserDlg::~CBrowserDlg() = default;

// Null for an id that belongs to none of the four radio buttons.
QRadioButton* CBrowserDlg::Radio(int id) const
{
    switch (id) {
    case kDefaultId: return default_;
    case kChromiumId: return chromium_;
    case kFirefoxId: return firefox_;
    case kOtherId: return other_;
    default: return nullptr;
    }
}

// Qt sends idClicked for the user's clicks but not for setChecked, so OnInitDialog has to call
// this itself after checking the stored choice.
void CBrowserDlg::EnableCommand(bool on)
{
    command_->setEnabled(on);
    browse_->setEnabled(on);
}

bool CBrowserDlg::OnInitDialog()
{
    const BrowserSettings settings = LoadBrowserSettings();
    chromium_->setEnabled(!settings.chromiumProgram.empty());
    firefox_->setEnabled(!settings.firefoxProgram.empty());
    switch (settings.choice) {
    case BrowserSettings::kChromium: chromium_->setChecked(true); break;
    case BrowserSettings::kFirefox: firefox_->setChecked(true); break;
    case BrowserSettings::kOther: other_->setChecked(true); break;
    default: default_->setChecked(true); break;
    }
    command_->setText(QString::fromStdString(settings.otherCommand));
    EnableCommand(settings.choice == BrowserSettings::kOther);
    return true;
}

void CBrowserDlg::OnBrowse()
{
    platform::FileDialogRequest request;
    request.open = true;
    request.title = "Browse";
    request.filter = "All Files (*)|*||";
    // The folder of the program named so far.
    std::string program = command_->text().toStdString();
    // A quoted command ends at its closing quote, an unquoted one at the first blank. "/opt/my
    // app/run" %URL in quotes gives /opt/my app/run and so the folder /opt/my app; /usr/bin/web
    // %URL gives /usr/bin. Without a closing quote or a blank the rest of the text is taken.
    if (!program.empty() && program.front() == '"') program = program.substr(1, program.find('"', 1) - 1);
    else program = program.substr(0, program.find(' '));
    const std::size_t slash = program.rfind('/');
    if (slash != std::string::npos) request.initialFolder = program.substr(0, slash);
    const std::vector<std::string> chosen = platform::ChooseFiles(request);
    // A cancelled file dialog leaves the command as it was.
    if (chosen.empty() || chosen.front().empty()) return;
    const std::string& path = chosen.front();
    // The quotes keep a path with blanks in one piece, and the parsing above relies on them at the
    // next Browse.
    const std::string quoted = path.find(' ') != std::string::npos ? "\"" + path + "\"" : path;
    command_->setText(QString::fromStdString(quoted + " %URL"));
}

void CBrowserDlg::OnOK()
{
    int choice = BrowserSettings::kSystemDefault;
    if (chromium_->isChecked()) choice = BrowserSettings::kChromium;
    if (firefox_->isChecked()) choice = BrowserSettings::kFirefox;
    if (other_->isChecked()) choice = BrowserSettings::kOther;
    Tax::IAppServices& app = Tax::AppServices();
    app.WriteProfileInt("Settings", "Browser", choice);
    // The command is stored whichever button is checked, so it is there again when the user comes
    // back to Other.
    app.WriteProfileString("Settings", "BrowserOther", command_->text().toStdString());
    platform::ui::Dialog::OnOK();
}
