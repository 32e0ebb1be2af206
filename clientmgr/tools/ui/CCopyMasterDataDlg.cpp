/*
 * Leads the user through two pages, clients and then master forms, and drives the copy with a
 * progress window. Start gathers the ticks into a map shaped like a page's post and hands it to
 * onPostForm, which sets up the run. Step then copies one client per turn of the event loop until
 * the data object is done or cancelled, and Finish reports the outcome and closes. running_ is
 * true from Start to Finish and blocks both a second start and closing the dialog.
 */
#include "clientmgr/tools/ui/CCopyMasterDataDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressDialog>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "foundation/constants/ReturnTypeTexts.h"
#include "foundation/strings/PercentCoding.h"

namespace ClientMgr {

namespace {

// Each list item carries its client's file name under this role, because the shown name need not
// be unique and onPostForm looks clients up by file.
constexpr int kFileRole = Qt::UserRole + 1;

QPushButton* Button(const char* text, const char* name, QWidget* parent)
{
    auto* button = new QPushButton(QString::fromUtf8(text), parent);
    button->setObjectName(QString::fromUtf8(name));
    button->setAutoDefault(false);
    return button;
}

}  // namespace

CCopyMasterDataDlg::CCopyMasterDataDlg(CopyMasterData& copyData, ICopyMasterDataRun& run,
                                       const std::vector<std::string>& installedTypes,
                                       const std::string& selectedType, QWidget* parent)
    : QDialog(parent), data_(copyData), run_(run)
{
    setObjectName("CCopyMasterDataDlg");
    setWindowTitle(QString::fromUtf8(kCopyMasterDataTitle));
    setMinimumSize(545, 525);
    steps_ = new QStackedWidget(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(steps_);

    // First page: the clients to copy into, narrowed by return type.
    auto* clientsPage = new QWidget(steps_);
    auto* clientsLayout = new QVBoxLayout(clientsPage);
    types_ = new QComboBox(clientsPage);
    types_->setObjectName("product-select");
    types_->addItem(QString::fromUtf8(Tax::kAllReturnTypes));
    for (const std::string& type : installedTypes) types_->addItem(QString::fromStdString(type));
    const int chosen = types_->findText(QString::fromStdString(selectedType));
    // A type that is not in the list falls back to index 0, all return types. The change signal is
    // connected further down, so this cannot reach FillClients before clients_ exists.
    types_->setCurrentIndex(chosen >= 0 ? chosen : 0);
    clients_ = new QListWidget(clientsPage);
    clients_->setObjectName("Clients_Checklist");
    auto* selectAll = Button("Select All", "SelectAll", clientsPage);
    auto* selectNone = Button("Select None", "SelectNone", clientsPage);
    auto* cancel1 = Button("Cancel", "Cancel", clientsPage);
    auto* next = Button("Select Forms to Copy", "SelectForms", clientsPage);
    auto* tick = new QHBoxLayout;
    tick->addWidget(selectAll);
    tick->addWidget(selectNone);
    tick->addStretch();
    tick->addWidget(types_);
    auto* footer1 = new QHBoxLayout;
    footer1->addStretch();
    footer1->addWidget(cancel1);
    footer1->addWidget(next);
    clientsLayout->addLayout(tick);
    clientsLayout->addWidget(clients_);
    clientsLayout->addLayout(footer1);
    steps_->addWidget(clientsPage);

    // Second page: the master forms to copy, all ticked at first.
    auto* formsPage = new QWidget(steps_);
    auto* formsLayout = new QVBoxLayout(formsPage);
    formsLayout->addWidget(new QLabel(
        "Select the Master Forms below that should be transferred into the specified client(s)", formsPage));
    // The keys are the ones onPostForm looks for, so a box added here has an effect only if its
    // key is handled there too.
    for (const auto& [key, label] : std::vector<std::pair<const char*, const char*>>{
             {kCopyChargeBy, "Copy Master Charge By Form Data"},
             {kCopyBillingInvoice, "Copy Master Billing Invoice Data"},
             {kCopyInstructionLetter, "Copy Master Instruction Letter Data"},
             {kCopyPsLetter, "Copy Master Schedule K-1 Letter Data"}}) {
        auto* box = new QCheckBox(QString::fromUtf8(label), formsPage);
        box->setObjectName(QString::fromUtf8(key));
        box->setChecked(true);
        formsLayout->addWidget(box);
        forms_.emplace_back(key, box);
    }
    formsLayout->addStretch();
    auto* cancel2 = Button("Cancel", "Cancel", formsPage);
    auto* ok = Button("Ok", "Ok", formsPage);
    auto* footer2 = new QHBoxLayout;
    footer2->addStretch();
    footer2->addWidget(cancel2);
    footer2->addWidget(ok);
    formsLayout->addLayout(footer2);
    steps_->addWidget(formsPage);

    connect(types_, &QComboBox::currentIndexChanged, this, [this] { FillClients(); });
    // Works on the rows now listed, so with a type chosen it ticks that type's clients only.
    const auto tickAll = [this](bool on) {
        for (int i = 0; i < clients_->count(); ++i) clients_->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    };
    connect(selectAll, &QPushButton::clicked, this, [tickAll] { tickAll(true); });
    connect(selectNone, &QPushButton::clicked, this, [tickAll] { tickAll(false); });
    // reject is virtual, so connecting the base class's slot still runs the override below with
    // its running_ check.
    connect(cancel1, &QPushButton::clicked, this, &QDialog::reject);
    connect(cancel2, &QPushButton::clicked, this, &QDialog::reject);
    connect(next, &QPushButton::clicked, this, [this] { ShowForms(); });
    connect(ok, &QPushButton::clicked, this, [this] { Start(); });
    FillClients();
}

CCopyMasterDataDlg::~CCopyMasterDataDlg() = default;

// Gives null for a key that has no box.
QCheckBox* CCopyMasterDataDlg::FormBox(const std::string& key) const
{
    for (const auto& [name, box] : forms_)
        if (name == key) return box;
    return nullptr;
}

// Shows the dialog and waits for it. With no clients at all it tells the user and returns Rejected
// without opening.
int CCopyMasterDataDlg::Run()
{
    if (data_.Clients().empty()) {
        run_.Tell(kCopyMasterNoClientsText, false);
        return QDialog::Rejected;
    }
    return exec();
}

// Escape and the window's close button also end up here, so during a run they do nothing. The
// progress window's Cancel is then the way to stop.
void CCopyMasterDataDlg::reject()
{
    if (!running_) QDialog::reject();
}

// Rebuilds the list for the type in the combo box, in the order data_ keeps its clients. Clients
// with an empty display name are left out.
void CCopyMasterDataDlg::FillClients()
{
    // Another type lists its clients afresh; ticks are not kept.
    clients_->clear();
    const std::string type = types_->currentText().toStdString();
    for (const Tax::ClientRec& client : data_.Clients()) {
        const std::string name = client.getClientDisplayName(true);
        const char* typeName = Tax::ReturnTypeName(client.getReturnType());
        if (name.empty()) continue;
        // A client whose type has no name appears only under all return types. The null test must
        // come first, since comparing a string with a null pointer is undefined.
        if (type != Tax::kAllReturnTypes && (typeName == nullptr || type != typeName)) continue;
        auto* item = new QListWidgetItem(QString::fromStdString(name), clients_);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        item->setData(kFileRole, QString::fromStdString(client.getFileName()));
    }
}

// Moves to the forms page only when at least one listed client is ticked.
void CCopyMasterDataDlg::ShowForms()
{
    bool any = false;
    for (int i = 0; i < clients_->count(); ++i) any = any || clients_->item(i)->checkState() == Qt::Checked;
    if (!any) {
        run_.Tell(kCopyMasterNoneSelectedText, false);
        return;
    }
    steps_->setCurrentIndex(1);
}

void CCopyMasterDataDlg::Start()
{
    if (running_) return;
    std::map<std::string, std::string> posted;
    for (const auto& [key, box] : forms_)
        if (box->isChecked()) posted[key] = "on";
    // This test must run before the client keys are added below, as the map would then no longer
    // be empty when no form is ticked.
    if (posted.empty()) {
        run_.Tell(kCopyMasterNoFormsText, false);
        return;
    }
    if (!run_.Confirm(kCopyMasterConfirmText)) {
        // running_ is still false here, so declining closes the whole dialog.
        reject();
        return;
    }
    // The ticked clients by their file, encoded as a page posts its keys.
    for (int i = 0; i < clients_->count(); ++i) {
        const QListWidgetItem* item = clients_->item(i);
        // The encoding matches the decoding in onPostForm. The name is stored just as a value,
        // which is not read there.
        if (item->checkState() == Qt::Checked)
            posted[Tax::PercentEncode(item->data(kFileRole).toString().toStdString())] = item->text().toStdString();
    }
    // Must come before the progress window is made, because it fills Selected, whose size becomes
    // the maximum, and clears an earlier cancel.
    data_.onPostForm(posted);
    running_ = true;
    run_.BeginRun();
    progress_ = new QProgressDialog(QString::fromUtf8(kCopyMasterDataProgressTitle), "Cancel", 0,
                                    static_cast<int>(data_.Selected().size()), this);
    progress_->setObjectName("CopyMasterDataProgress");
    progress_->setWindowTitle(QString::fromUtf8(kCopyMasterDataProgressTitle));
    progress_->setWindowModality(Qt::WindowModal);
    progress_->setMinimumDuration(0);
    // With automatic closing or reset, the window would vanish on reaching its maximum. Finish
    // takes it down instead.
    progress_->setAutoClose(false);
    progress_->setAutoReset(false);
    progress_->setValue(0);
    // Only sets a flag. A client already being copied is finished, and the next Step sees the flag
    // and ends the run.
    connect(progress_, &QProgressDialog::canceled, this, [this] { data_.Cancel(); });
    QTimer::singleShot(0, this, [this] { Step(); });
}

// Runs one client and queues itself again. For 3 clients it is entered four times: three copies,
// then a call that finds the run done and finishes.
void CCopyMasterDataDlg::Step()
{
    if (data_.Done() || data_.Cancelled()) {
        Finish();
        return;
    }
    data_.RunStep(run_);
    // In a modal progress window setValue handles pending events, so a Cancel click may arrive
    // right here. The next Step is queued only afterwards, so it cannot start inside this one.
    if (progress_ != nullptr) progress_->setValue(static_cast<int>(data_.StepsDone()));
    // The next client after the window had its turn: it repaints and takes
    // a click on Cancel in between.
    QTimer::singleShot(0, this, [this] { Step(); });
}

// Ends the run whether it was completed or cancelled. running_ is cleared once EndRun has returned
// and before the outcome is told.
void CCopyMasterDataDlg::Finish()
{
    if (progress_ != nullptr) {
        progress_->hide();
        progress_->deleteLater();
        progress_ = nullptr;
    }
    run_.EndRun();
    running_ = false;
    // The flag is true when the run was cancelled or a client failed.
    run_.Tell(data_.OutcomeText(), !data_.Succeeded());
    // Accepted therefore means that a run took place, not that every client succeeded. The details
    // are in data_.
    accept();
}

}  // namespace ClientMgr
