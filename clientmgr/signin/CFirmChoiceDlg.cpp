/*
 * Lets the user pick one of several firms, with PrepApiLogin holding the list and the result.
 * DoModal first has the login fill its state and builds the widgets only if the result is still
 * pending. The buttons then post an action back to the login, and the dialog closes on what the
 * login's result has become. The login is held by reference and must outlive the dialog.
 */
#include "clientmgr/signin/CFirmChoiceDlg.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "clientmgr/signin/PrepApiLogin.h"

CFirmChoiceDlg::CFirmChoiceDlg(PrepApiLogin& login, QWidget* parent)
    : platform::ui::Dialog(parent, IDD), login_(login)
{
    setObjectName("CFirmChoiceDlg");
    setWindowTitle(QString::fromUtf8(PrepApiLogin::kCaption));
}

int CFirmChoiceDlg::DoModal()
{
    // The form text is not used here; the call is made for the state it leaves in the login, which
    // the next test reads.
    std::string form;
    login_.initDataFrame(form);
    // A return of 0 means the dialog was never shown, and the caller finds the outcome in the
    // login's result.
    if (login_.getResult() != PrepApiLogin::kPending) return 0;
    Build();
    return platform::ui::Dialog::DoModal();
}

void CFirmChoiceDlg::Build()
{
    auto* layout = new QVBoxLayout(this);
    auto* prompt = new QLabel(QString::fromUtf8(kPrompt), this);
    prompt->setWordWrap(true);
    layout->addWidget(prompt);
    choices_ = new QButtonGroup(this);
    const auto& firms = login_.firms();
    for (std::size_t i = 0; i < firms.size(); ++i) {
        auto* radio = new QRadioButton(QString::fromStdString(firms[i].practiceId), this);
        radio->setChecked(i == 0);
        // The button's id is the firm's index in the list, not its firmId. OnOK relies on this:
        // with the third radio checked, checkedId gives 2 and firms()[2].firmId is posted. The
        // list must therefore keep its order while the dialog is open.
        choices_->addButton(radio, static_cast<int>(i));
        layout->addWidget(radio);
        // Names are text, whatever characters they hold.
        auto* details = new QLabel(QString::fromStdString(firms[i].firmName + "\n" + firms[i].location), this);
        details->setTextFormat(Qt::PlainText);
        details->setObjectName(QStringLiteral("firm_%1").arg(i));
        details->setContentsMargins(24, 0, 0, 8);
        layout->addWidget(details);
    }
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("Continue"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { OnCancel(); });
    layout->addWidget(buttons);
    resize(680, 420);
}

void CFirmChoiceDlg::OnOK()
{
    // The id is -1 when there is no button group or nothing is checked; no action is posted then,
    // and a pending dialog stays open.
    const int chosen = choices_ != nullptr ? choices_->checkedId() : -1;
    std::string reply;
    if (chosen >= 0)
        login_.handleAction({{"action", "selectFirm"},
                             {"user_firm", std::to_string(login_.firms()[static_cast<std::size_t>(chosen)].firmId)}},
                            reply);
    // A failed binding has said so and ends the choice; the account window
    // comes again.
    if (login_.getResult() != PrepApiLogin::kPending) EndDialog(platform::IDOK);
}

void CFirmChoiceDlg::OnCancel()
{
    std::string reply;
    // The login is told before the dialog ends, so its result is settled when DoModal returns to
    // the caller.
    login_.handleAction({{"action", "cancel"}}, reply);
    EndDialog(platform::IDCANCEL);
}
