/*
 * Shows the tools it was given as a page of links and ends with the code of the one chosen. The
 * constructor builds and connects the widgets; OnInitDialog then writes the page from tools_ and
 * loads it, so there are no links to follow before that. A click reaches OnLink, which looks the
 * target up in the same list the page was made from.
 */
#include "reports/tools/CToolsCenterDlg.h"

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "html/renderer/CHTMLWnd.h"
#include "platform/core/Prompt.h"

namespace Reports {

CToolsCenterDlg::CToolsCenterDlg(std::vector<ToolEntry> tools, std::function<void()> help, QWidget* parent)
    : Dialog(parent, kTemplateId), tools_(std::move(tools)), help_(std::move(help))
{
    setObjectName(QStringLiteral("CToolsCenterDlg"));
    setWindowTitle(QStringLiteral("Tools Center"));
    title_ = new QLabel(QStringLiteral("Tools Center"), this);
    QFont font(QStringLiteral("Open Sans"));
    font.setPixelSize(26);
    font.setWeight(QFont::ExtraBold);
    title_->setFont(font);
    html_ = new Render::CHTMLWnd(this);
    html_->setObjectName(QStringLiteral("ToolsPage"));
    html_->SetBackgroundImage("IDB_LTGRAY_NOGRADIENT");
    close_ = new QPushButton(QStringLiteral("Close"), this);
    close_->setObjectName(QStringLiteral("Close"));
    helpButton_ = new QPushButton(QStringLiteral("Help"), this);
    helpButton_->setObjectName(QStringLiteral("Help"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close_);
    buttons->addSpacing(30);
    buttons->addWidget(helpButton_);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title_);
    layout->addWidget(html_, 1);
    layout->addLayout(buttons);
    resize(560, 460);
    connect(close_, &QPushButton::clicked, this, [this] { EndDialog(platform::IDOK); });
    connect(helpButton_, &QPushButton::clicked, this, [this] {
        // Calling an empty std::function throws, so a dialog made without a help callback ignores
        // the button.
        if (help_) help_();
    });
    connect(html_, &Render::CHTMLWnd::linkActivated, this, [this](const QString& url) { OnLink(url.toStdString()); });
}

CToolsCenterDlg::~CToolsCenterDlg() = default;

bool CToolsCenterDlg::OnInitDialog()
{
    Dialog::OnInitDialog();
    page_ = ToolsCenterPage(tools_);
    html_->LoadText(page_);
    return true;
}

// The match is exact, case included. A target that is no tool's name falls out of the loop and the
// dialog stays open.
void CToolsCenterDlg::OnLink(const std::string& target)
{
    // Only a tool this return lists ends the dialog.
    for (const ToolEntry& tool : tools_)
        if (target == tool.name) {
            EndDialog(tool.code);
            return;
        }
}

}  // namespace Reports
