/*
 * Lists the prepared e-files of the send folder with tick boxes and hands the ticked ones to
 * SubmitLines or DeleteLines. LoadEFileList fills the list widget and lines_ in the same order, so
 * row n of one is entry n of the other, and Ticked relies on that match. Ticks lead to
 * RefreshButtons, which works out the buttons' state again from the list. After a submission or
 * deletion the folder is read again instead of single rows being removed. RunUploadDialog stands
 * apart and runs one upload with the settings it is given.
 */
#include "efileui/batch/CSendEFilesDlg.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/constants/CommandIds.h"
#include "foundation/misc/DesktopFiles.h"
#include "foundation/services/AppServices.h"
#include "online/updates/ui/CHTTPTransferDlg.h"
#include "platform/core/Prompt.h"
#include "practice/services/ClientList.h"
#include "view/controls/DialogControls.h"

namespace EfileBatch {

namespace {

// The caption without its ampersands doubles as the object name: "S&elect All" becomes "Select
// All". Changing a caption therefore changes the object name too.
QPushButton* MakeButton(QWidget* parent, const char* text, int id)
{
    auto* button = new QPushButton(QString::fromUtf8(text), parent);
    Controls::SetControlId(button, id);
    button->setObjectName(QString::fromUtf8(text).remove(QLatin1Char('&')));
    return button;
}

QLabel* MakeText(QWidget* parent, const char* text, int id)
{
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setWordWrap(true);
    Controls::SetControlId(label, id);
    return label;
}

}  // namespace

// The road is kept as a reference, so it must outlive the dialog. The list stays empty until
// OnInitDialog fills it.
CSendEFilesDlg::CSendEFilesDlg(std::string folder, IBatchRoad& road, QWidget* parent)
    : Dialog(parent, kTemplateId), folder_(std::move(folder)), road_(road)
{
    setObjectName(QStringLiteral("CSendEFilesDlg"));
    setWindowTitle(QStringLiteral("Submit E-Files"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(MakeText(this,
                               "To submit e-files, place a checkmark next to the e-files that you'd like to submit, "
                               "then click the Submit button.",
                               1030));
    layout->addWidget(MakeText(this,
                               "To delete previously-prepared e-files, place a checkmark next to the e-files that "
                               "you'd like to delete, then click the Delete button.",
                               1031));
    layout->addWidget(MakeText(this,
                               "NOTE: Deleting an e-file does not affect the client's actual return file. The "
                               "return file itself will remain intact.",
                               1032));
    auto* group = new QGroupBox(QStringLiteral("E-Files Pending Transmission"), this);
    auto* groupLayout = new QHBoxLayout(group);
    list_ = new QListWidget(group);
    Controls::SetControlId(list_, kList);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    groupLayout->addWidget(list_, 1);
    auto* side = new QVBoxLayout;
    selectAll_ = MakeButton(group, "S&elect All", kSelectAll);
    clearAll_ = MakeButton(group, "C&lear All", kClearAll);
    submit_ = MakeButton(group, "&Submit", kSubmit);
    delete_ = MakeButton(group, "&Delete", kDelete);
    for (QPushButton* button : {selectAll_, clearAll_, submit_, delete_})
        side->addWidget(button);
    side->addStretch();
    groupLayout->addLayout(side);
    layout->addWidget(group, 1);
    auto* row = new QHBoxLayout;
    row->addStretch();
    QPushButton* close = MakeButton(this, "&Close", kClose);
    QPushButton* help = MakeButton(this, "&Help", kHelp);
    row->addWidget(close);
    row->addWidget(help);
    layout->addLayout(row);
    resize(560, 420);

    connect(selectAll_, &QPushButton::clicked, this, [this] { OnSelectAll(); });
    connect(clearAll_, &QPushButton::clicked, this, [this] { OnClearAll(); });
    connect(submit_, &QPushButton::clicked, this, [this] { OnSubmit(); });
    connect(delete_, &QPushButton::clicked, this, [this] { OnDelete(); });
    connect(close, &QPushButton::clicked, this, [this] { EndDialog(platform::IDOK); });
    connect(help, &QPushButton::clicked, this, [] { Tax::AppServices().PostCommand(ProgramCommand::ProgramHelp); });
    // Ticking a box arrives as itemChanged, so Submit and Delete follow the ticks without
    // SetTicked having to refresh them.
    connect(list_, &QListWidget::itemChanged, this, [this] { RefreshButtons(); });
    connect(list_, &QListWidget::itemSelectionChanged, this, [this] { RefreshButtons(); });
}

CSendEFilesDlg::~CSendEFilesDlg() = default;

bool CSendEFilesDlg::OnInitDialog()
{
    Dialog::OnInitDialog();
    // An empty list ends the dialog with IDCANCEL, which the caller can tell from the IDOK of the
    // Close button.
    if (!LoadEFileList()) {
        platform::MessageBox(kNothingToSubmit, "Submit E-Files", platform::MB_OK | platform::MB_ICONINFORMATION);
        EndDialog(platform::IDCANCEL);
    }
    return true;
}

bool CSendEFilesDlg::LoadEFileList()
{
    list_->clear();
    const std::vector<std::string> names = ListEFiles(folder_);
    std::vector<Tax::ClientIdentity> clients;
    if (!names.empty())
        clients = Tax::ClientList().GetAllClients("CSendEFilesDlg::LoadEFileList");
    lines_ = MakeLines(names, clients);
    {
        // setFlags and setCheckState on an item already in the list emit itemChanged; unblocked,
        // they would run RefreshButtons on a half-filled list. The single call after this block
        // makes up for it.
        const QSignalBlocker quiet(list_);
        for (const BatchLine& line : lines_) {
            auto* item = new QListWidgetItem(QString::fromStdString(line.text), list_);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        }
    }
    RefreshButtons();
    return !lines_.empty();
}

std::vector<std::string> CSendEFilesDlg::LineTexts() const
{
    std::vector<std::string> texts;
    for (const BatchLine& line : lines_)
        texts.push_back(line.text);
    return texts;
}

void CSendEFilesDlg::SetTicked(int row, bool on)
{
    if (QListWidgetItem* item = list_->item(row))
        item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

std::vector<BatchLine> CSendEFilesDlg::Ticked() const
{
    std::vector<BatchLine> ticked;
    // Both bounds are needed because the two are not changed at the same moment: a reload empties
    // the list before it replaces lines_.
    for (int row = 0; row < list_->count() && row < static_cast<int>(lines_.size()); ++row)
        if (list_->item(row)->checkState() == Qt::Checked)
            ticked.push_back(lines_[static_cast<std::size_t>(row)]);
    return ticked;
}

// Submit and Delete need a tick, the other two only a row: with three rows and none ticked, just
// Select All and Clear All are enabled.
void CSendEFilesDlg::RefreshButtons()
{
    const bool any = !Ticked().empty();
    submit_->setEnabled(any);
    delete_->setEnabled(any);
    selectAll_->setEnabled(list_->count() > 0);
    clearAll_->setEnabled(list_->count() > 0);
}

void CSendEFilesDlg::OnSelectAll()
{
    for (int row = 0; row < list_->count(); ++row)
        SetTicked(row, true);
}

void CSendEFilesDlg::OnClearAll()
{
    for (int row = 0; row < list_->count(); ++row)
        SetTicked(row, false);
}

void CSendEFilesDlg::OnSubmit()
{
    // Zero means no e-file was sent, for instance after No, so the rows keep their ticks for
    // another try.
    if (SubmitLines(folder_, Ticked(), road_) > 0)
        LoadEFileList();
}

void CSendEFilesDlg::OnDelete()
{
    const std::vector<BatchLine> ticked = Ticked();
    // DeleteLines runs first, as the left operand; the right one has the folder read again even
    // when no file was deleted. The reload brings the rows back unticked.
    if (DeleteLines(folder_, ticked) > 0 || !ticked.empty())
        LoadEFileList();
}

bool RunUploadDialog(QWidget* parent, const std::string& localPath, const std::string& remotePath,
                     const Misc::EFUploadSettings& settings)
{
    CHTTPTransferDlg dialog(parent);
    dialog.m_localFile = localPath;
    dialog.m_object = remotePath;
    dialog.m_server = settings.host;
    dialog.m_port = settings.port;
    dialog.m_userName = settings.userName;
    dialog.m_password = settings.password;
    dialog.m_secure = settings.secure;
    dialog.DoModal();
    // The outcome is read from m_result once the dialog has closed; DoModal's own return value is
    // not used.
    return dialog.m_result != 0;
}

}  // namespace EfileBatch
