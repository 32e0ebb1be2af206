/*
 * Turns a comma-separated list of module codes into rows with check boxes, and turns the checked
 * rows back into the same kind of list. The caller sets the list, versions and modes before the
 * dialog is initialised, because the rows are built once at that point. Accepting reads the codes
 * back from the visible row text, so the wording made when filling the list and the parsing on
 * acceptance must change together. The start-up setting takes a separate path: a click stores it
 * at once, whichever button later closes the dialog.
 */
#include "online/updates/ui/CSelectUpdates.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "foundation/misc/MiscTextStates.h"
#include "foundation/services/AppServices.h"
#include "modules/moduleinfo/CIniModuleInfo.h"
#include "online/http/BrowserLauncher.h"
#include "online/updates/UpdateCodes.h"
#include "platform/core/Prompt.h"
#include "view/controls/CLinkListCtrl.h"
#include "view/controls/DialogControls.h"

namespace {

constexpr int kNameColumn = 0;
constexpr int kInstalledColumn = 1;
constexpr int kLatestColumn = 2;

}  // namespace

CSelectUpdates::CSelectUpdates(QWidget* parent) : platform::ui::Dialog(parent, IDD)
{
    setWindowTitle(QStringLiteral("Quorin Update(s)"));
    auto* layout = new QVBoxLayout(this);
    text_ = new QLabel(QStringLiteral("The updates below are available. Please select the updates to download and "
                                      "install, then click the Install Now button."),
                       this);
    text_->setWordWrap(true);
    layout->addWidget(text_);

    list_ = new CLinkListCtrl(this);
    // The release notes open in the user's chosen browser.
    list_->SetLinkOpener([](const std::string& address) { OpenInExternalBrowser(address); });
    Controls::SetControlId(list_, kList);
    list_->setRootIsDecorated(false);
    list_->setAllColumnsShowFocus(true);
    list_->setMinimumWidth(520);
    layout->addWidget(list_);

    checkBox_ = new QCheckBox(QStringLiteral("&If already connected to the internet, automatically check for "
                                             "updates on program startup."),
                              this);
    Controls::SetControlId(checkBox_, kStartupCheck);
    // The clicked signal comes from a user's click and not from setChecked, so the setChecked
    // calls in this class neither re-enter the handler nor write the setting.
    connect(checkBox_, &QCheckBox::clicked, this, [this] { OnStartupCheckClicked(); });
    layout->addWidget(checkBox_);

    auto* row = new QHBoxLayout;
    row->addStretch();
    auto* install = new QPushButton(QStringLiteral("Install &Now"), this);
    Controls::SetControlId(install, platform::IDOK);
    install->setDefault(true);
    connect(install, &QPushButton::clicked, this, [this] { OnOK(); });
    row->addWidget(install);
    auto* later = new QPushButton(QStringLiteral("Install &Later"), this);
    Controls::SetControlId(later, platform::IDCANCEL);
    // Keeps this button from taking over the default role of Install Now when it gets the focus.
    later->setAutoDefault(false);
    connect(later, &QPushButton::clicked, this, [this] { OnCancel(); });
    row->addWidget(later);
    layout->addLayout(row);
}

CSelectUpdates::~CSelectUpdates() = default;

bool CSelectUpdates::OnInitDialog()
{
    platform::ui::Dialog::OnInitDialog();
    setWindowTitle(QStringLiteral("Select Updates"));
    text_->setText(QStringLiteral("The updates below are available. Please select the updates to download and "
                                  "install, then click the Install Now button."));
    // A state installation has nothing to choose: every state counts.
    if (stateInstall_) {
        // Calls the base class directly: this class's own OnOK would find no checked row, show its
        // prompt and leave the dialog open. The selection is therefore not filled in this mode.
        platform::ui::Dialog::OnOK();
        return true;
    }

    startupCheck_ = 0;
    // The last argument is the value used when the setting has not been stored, so the box starts
    // out checked.
    startupCheck_ = Tax::AppServices().GetProfileInt("SETTINGS", "CHECKFORUPDATES", 1);
    checkBox_->setChecked(startupCheck_ != 0);
    checkBox_->setVisible(!manualCheck_);

    list_->setColumnCount(3);
    list_->setHeaderLabels({QStringLiteral("Update:"), QStringLiteral("Your Version:"), QStringLiteral("Update Version:")});
    list_->header()->resizeSection(kNameColumn, 270);
    list_->header()->resizeSection(kInstalledColumn, 119);
    list_->header()->resizeSection(kLatestColumn, 119);
    list_->headerItem()->setTextAlignment(kInstalledColumn, Qt::AlignCenter);
    list_->headerItem()->setTextAlignment(kLatestColumn, Qt::AlignCenter);
    list_->clear();
    // Links are registered by row number, so those of an earlier filling would otherwise attach to
    // the new rows.
    list_->RemoveAllLinks();

    std::string rest = updateList_;
    std::string item;
    // Counts items and so serves both as the position in the versions list and as the row number
    // for the link; it must advance once per item.
    std::size_t index = 0;
    while (Updates::TakeItem(rest, item)) {
        // Splits at the first blank: "CA 1040" gives module "CA" and type "1040". An item without
        // a blank is all module, with an empty type.
        const auto blank = item.find(' ');
        const std::string module = item.substr(0, blank);
        const std::string type = blank == std::string::npos ? std::string() : item.substr(blank + 1);
        const std::string installed = ModuleInfo::GetModuleVersion(module, type);
        std::string name;
        if (module == "Fed")
            name = "Federal";
        else
            Misc::StateAbbreviationToName(name, module.c_str());
        // A versions list shorter than the update list leaves the remaining cells blank instead of
        // reading past its end.
        const std::string version = index < versions_.size() ? versions_[index] : std::string();

        auto* row = new QTreeWidgetItem(list_);
        row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
        // Qt draws a check box only once a check state has been set, so this is needed even for
        // the unchecked start.
        row->setCheckState(kNameColumn, Qt::Unchecked);
        row->setText(kNameColumn, QString::fromStdString(name + " " + type + " Update"));
        row->setText(kInstalledColumn, QString::fromStdString(installed));
        row->setTextAlignment(kInstalledColumn, Qt::AlignCenter);
        row->setTextAlignment(kLatestColumn, Qt::AlignCenter);
        if (module == "Fed" && !releaseNotes_.empty()) {
            row->setText(kLatestColumn, QString::fromStdString(version + " Release Notes"));
            // The cell is a link that opens the release notes.
            list_->AddLink(static_cast<int>(index), kLatestColumn, releaseNotes_, "Release Notes");
        } else {
            row->setText(kLatestColumn, QString::fromStdString(version));
        }
        ++index;
    }
    return true;
}

void CSelectUpdates::SetRowChecked(int row, bool checked)
{
    // A row number outside the list yields a null item and is ignored.
    if (QTreeWidgetItem* item = list_->topLevelItem(row))
        item->setCheckState(kNameColumn, checked ? Qt::Checked : Qt::Unchecked);
}

void CSelectUpdates::OnStartupCheckClicked()
{
    // The stored number is toggled and then pushed to the box, so the number decides and the two
    // cannot drift apart.
    startupCheck_ = startupCheck_ != 0 ? 0 : 1;
    checkBox_->setChecked(startupCheck_ != 0);
    Tax::AppServices().WriteProfileInt("SETTINGS", "CHECKFORUPDATES", startupCheck_);
}

void CSelectUpdates::OnOK()
{
    // OnOK can run again after the prompt below, so each attempt starts from an empty selection.
    selection_.clear();
    for (int i = 0; i < list_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = list_->topLevelItem(i);
        if (row->checkState(kNameColumn) != Qt::Checked)
            continue;
        std::string text = row->text(kNameColumn).toStdString();
        // Undoes the row wording: "California 1040 Update" loses the 7 characters of " Update" and
        // becomes "California 1040", which ends up as "CA 1040,".
        if (const auto at = text.find(" Update"); at != std::string::npos)
            text.erase(at, 7);
        std::string item;
        if (text.find("Federal") == std::string::npos) {
            // The last blank is the separator here, because state names can contain blanks: "New
            // York 1040" must split into "New York" and "1040".
            const auto blank = text.rfind(' ');
            std::string code;
            Misc::StateNameToAbbreviation(code, text.substr(0, blank).c_str());
            item = code + " " + (blank == std::string::npos ? std::string() : text.substr(blank + 1));
        } else {
            item = text.replace(text.find("Federal"), 7, "Fed");
        }
        selection_ += item + ",";
    }
    if (selection_.empty()) {
        platform::MessageBox(kNothingChosen, "", platform::MB_OK);
        // Returning without the base call keeps the dialog open for another choice.
        return;
    }
    platform::ui::Dialog::OnOK();
}
