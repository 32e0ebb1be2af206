/*
 * Shows the e-file commands as an HTML page of links and turns a clicked link into the dialog's
 * result code. OnInitDialog builds the page for the kind of return and loads it; a click then
 * travels through linkActivated to OnLink, which looks up the href and ends the dialog with the
 * command found. The same is1040_ value feeds both the page and the lookup, so the two agree on
 * which links exist.
 */
#include "efileui/center/CEFileCenterDlg.h"

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "efileui/center/EFileCenterPage.h"
#include "html/renderer/CHTMLWnd.h"
#include "platform/core/Prompt.h"
#include "view/controls/DialogControls.h"

namespace EfileCenter {

CEFileCenterDlg::CEFileCenterDlg(bool is1040, std::function<void()> help, QWidget* parent)
    : Dialog(parent, kTemplateId), is1040_(is1040), help_(std::move(help))
{
    setObjectName(QStringLiteral("CEFileCenterDlg"));
    setWindowTitle(QStringLiteral("E-File Center"));
    title_ = new QLabel(QStringLiteral("E-File Center"), this);
    Controls::SetControlId(title_, kTitle);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(26);
    font.setWeight(QFont::ExtraBold);
    title_->setFont(font);
    html_ = new Render::CHTMLWnd(this);
    html_->setObjectName(QStringLiteral("EFileCenterPage"));
    Controls::SetControlId(html_, kPage);
    html_->SetBackgroundImage("IDB_LTGRAY_NOGRADIENT");
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("Close"));
    auto* helpButton = new QPushButton(QStringLiteral("Help"), this);
    helpButton->setObjectName(QStringLiteral("Help"));
    Controls::SetControlId(helpButton, kHelp);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close);
    buttons->addSpacing(30);
    buttons->addWidget(helpButton);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(30, 15, 20, 45);
    layout->addWidget(title_);
    // The stretch of 1 gives the page the spare height when the dialog grows; the title and the
    // button row have none.
    layout->addWidget(html_, 1);
    layout->addLayout(buttons);
    resize(560, 460);
    connect(close, &QPushButton::clicked, this, [this] { EndDialog(platform::IDOK); });
    connect(helpButton, &QPushButton::clicked, this, [this] {
        // Calling an empty std::function throws, so without a help callback the button does
        // nothing.
        if (help_) help_();
    });
    connect(html_, &Render::CHTMLWnd::linkActivated, this, [this](const QString& url) { OnLink(url.toStdString()); });
}

CEFileCenterDlg::~CEFileCenterDlg() = default;

bool CEFileCenterDlg::OnInitDialog()
{
    Dialog::OnInitDialog();
    page_ = CenterPage(is1040_);
    html_->LoadText(page_);
    setWindowTitle(QStringLiteral("E-File Center"));
    return true;
}

void CEFileCenterDlg::OnLink(const std::string& href)
{
    // The lookup answers 0 for an unknown href, and the dialog then stays open. "Check IRS Refund
    // Status" gives a command on a 1040 but 0 on another return.
    if (const int command = CommandOfLink(href, is1040_); command != 0)
        EndDialog(command);
}

}  // namespace EfileCenter
