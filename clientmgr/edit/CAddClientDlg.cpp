/*
 * Asks how a client is to be added and ends with the code for the answer. The constructor creates
 * and connects the widgets; OnInitDialog then sets the final texts, the type list and the first
 * choice from MakeAddClientSetup. OnOK passes the checked option and the chosen type to
 * AddClientCode and closes only on a nonzero code. Options are numbered 1 to 4 outside the class,
 * while options_ is indexed 0 to 3.
 */
#include "clientmgr/edit/CAddClientDlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "foundation/constants/CommandIds.h"

namespace ClientEdit {

CAddClientDlg::CAddClientDlg(std::vector<int> installedTypes, std::string filterType, bool online, QWidget* parent)
    : platform::ui::Dialog(parent, kTemplateId)
    , installed_(std::move(installedTypes))
    , filterType_(std::move(filterType))
    , online_(online)
    , question_(new QLabel(this))
    , types_(new QComboBox(this))
{
    setObjectName("CAddClientDlg");
    setWindowTitle("Add Client");
    question_->setWordWrap(true);
    options_[0] = new QRadioButton("&Add New Client", this);
    options_[1] = new QRadioButton("&Open Existing Client", this);
    options_[2] = new QRadioButton("&Import Client(s)", this);
    options_[3] = new QRadioButton("Import &Prior Year 1040 PDF Data", this);
    auto* grid = new QGridLayout;
    grid->addWidget(options_[0], 0, 0);
    grid->addWidget(types_, 0, 1);
    // The type list shares the first row with the new-client option; the other three options span
    // both columns.
    for (int i = 1; i < 4; ++i) grid->addWidget(options_[i], i, 0, 1, 2);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CAddClientDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CAddClientDlg::reject);
    // Help: through the dialog's command routing, the program help at this
    // dialog's topic.
    buttons->button(QDialogButtonBox::Help)->setObjectName("Help");
    connect(buttons, &QDialogButtonBox::helpRequested, this,
            [this] { SendMessage(platform::ui::WM_COMMAND, ProgramCommand::ProgramHelp, 0); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(question_);
    layout->addLayout(grid);
    layout->addWidget(buttons);
    // A change of choice toggles two buttons, the one left and the one taken, so UpdateTypes runs
    // for both and reads the present state itself.
    for (QRadioButton* option : options_) connect(option, &QRadioButton::toggled, this, [this] { UpdateTypes(); });
}

QRadioButton* CAddClientDlg::Option(int option) const
{
    // Option 3 gives options_[2]; a number outside 1 to 4 gives null, which the callers test for.
    return option >= 1 && option <= 4 ? options_[option - 1] : nullptr;
}

bool CAddClientDlg::OnInitDialog()
{
    question_->setText("Would you like to add a new Quorin 2016 client, open an existing Quorin 2016 client or import "
                       "Quorin 2015 clients?");
    const AddClientSetup setup = MakeAddClientSetup(installed_, filterType_, online_);
    types_->setVisible(setup.showTypes);
    types_->clear();
    for (const std::string& entry : setup.entries) types_->addItem(QString::fromStdString(entry));
    // An index of -1 leaves the box without a current entry; OnOK then passes an empty text, which
    // matches no type.
    types_->setCurrentIndex(setup.selected);
    options_[0]->setText("&Add New 2016 Client");
    options_[1]->setText(QString::fromStdString(setup.openExistingText));
    options_[2]->setText("&Import 2015 Quorin Client(s)");
    options_[3]->setVisible(setup.showPdfImport);
    // A hidden PDF option is never the checked one.
    if (QRadioButton* initial = Option(initialChoice);
        initial != nullptr && (initialChoice != kOptionImportPdf || setup.showPdfImport))
        initial->setChecked(true);
    // Called directly as well, because no toggle is signalled when no initial option gets checked,
    // and the list's enabled state must still be set.
    UpdateTypes();
    return true;
}

void CAddClientDlg::Choose(int option)
{
    // Radio buttons under one parent exclude each other, so checking this one clears the earlier
    // choice; an unknown number changes nothing.
    if (QRadioButton* button = Option(option)) button->setChecked(true);
}

bool CAddClientDlg::ChooseType(const std::string& entry)
{
    // The default match is exact and case-sensitive, so "1040" does not find "1040 Client"; on a
    // miss the selection stays as it was.
    const int index = types_->findText(QString::fromStdString(entry));
    if (index < 0) return false;
    types_->setCurrentIndex(index);
    return true;
}

void CAddClientDlg::UpdateTypes()
{
    // The type matters just for a new client, so the list is greyed out under the other options.
    types_->setEnabled(options_[0]->isChecked());
}

int CAddClientDlg::CheckedOption() const
{
    for (int i = 0; i < 4; ++i)
        if (options_[i]->isChecked()) return i + 1;
    return 0;
}

void CAddClientDlg::OnOK()
{
    const int option = CheckedOption();
    // With no option checked, OK does nothing and the dialog stays open.
    if (option == 0) return;
    const int code = AddClientCode(option, installed_, types_->currentIndex() >= 0 ? types_->currentText().toStdString() : "");
    // A new client without a chosen type keeps the dialog open.
    if (code != 0) EndDialog(code);
}

}  // namespace ClientEdit
