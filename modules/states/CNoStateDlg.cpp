#include "modules/states/CNoStateDlg.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CNoStateDlg::CNoStateDlg(bool installOffered, QWidget* parent)
    : platform::ui::Dialog(parent, IDD), action_(installOffered ? kInstallState : kReleaseDates)
{
    setObjectName("CNoStateDlg");
    setWindowTitle("State Return");
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(QString::fromUtf8(kText), this);
    text->setWordWrap(true);
    layout->addWidget(text);
    auto* more = new QLabel(installOffered ? "Install the state module to prepare the state return."
                                           : "Check the release dates to learn when the state return is available.",
                            this);
    more->setWordWrap(true);
    layout->addWidget(more);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* action =
        buttons->addButton(installOffered ? "&Install State" : "Check &Release Dates", QDialogButtonBox::ActionRole);
    action->setObjectName(installOffered ? "installState" : "releaseDates");
    action->setDefault(true);
    buttons->addButton("&Cancel", QDialogButtonBox::RejectRole);
    connect(action, &QPushButton::clicked, this, [this] { EndDialog(action_); });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { OnCancel(); });
    layout->addWidget(buttons);
}
