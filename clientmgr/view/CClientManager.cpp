#include "app/frame/CClientManager.h"

#include <QLabel>
#include <QToolBar>
#include <QVBoxLayout>

#include "app/frame/CMainFrame.h"
#include "attachments/docmanager/CDocManagerWnd.h"
#include "attachments/docmanager/DocManager.h"
#include "foundation/constants/CommandIds.h"
#include "foundation/constants/WindowMessages.h"
#include "platform/ui/Application.h"
#include "platform/ui/FrameWindow.h"
#include "platform/ui/MessageMapBuilder.h"

using namespace platform::ui;

namespace {

const char* TabName(int subView)
{
    switch (subView) {
    case CClientManager::kAppointments: return "Appointment Manager";
    case CClientManager::kReports: return "Professional Reports";
    case CClientManager::kDocuments: return "Document Manager";
    default: return "Client Manager";
    }
}

}  // namespace

CClientManager::CClientManager(QWidget* parent) : View(parent), label_(new QLabel(this))
{
    label_->setObjectName(QStringLiteral("ClientManagerLabel"));
    label_->setAlignment(Qt::AlignCenter);
    label_->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label_);
    Refresh();
}

CClientManager::~CClientManager() = default;

void CClientManager::SetSubView(int subView)
{
    subView_ = subView;
    Refresh();
}

std::string CClientManager::GetText() const
{
    return label_->text().toStdString();
}

void CClientManager::Refresh()
{
    const bool documents = subView_ == kDocuments;
    if (documents && docManager_ == nullptr) {
        documentsTab_ = new QWidget(this);
        auto* tabLayout = new QVBoxLayout(documentsTab_);
        tabLayout->setContentsMargins(0, 0, 0, 0);
        docManager_ = new CDocManagerWnd(documentsTab_);
        tabLayout->addWidget(Attachments::MakeDocManagerToolbar(*docManager_, documentsTab_));
        tabLayout->addWidget(docManager_, 1);
        layout()->addWidget(documentsTab_);
    }
    label_->setVisible(!documents);
    if (documentsTab_ != nullptr) documentsTab_->setVisible(documents);
    std::string text = TabName(subView_);
    if (masterKind_ == 1)
        text += "\nMaster forms, page " + std::to_string(masterPage_);
    else if (masterKind_ == 0)
        text += "\nMaster information, page " + std::to_string(masterPage_);
    label_->setText(QString::fromStdString(text));
}

const MessageMap& CClientManager::GetMessageMap() const
{
    static const MessageMap map = MessageMapBuilder<CClientManager>(View::GetMessageMap())
                                      .ON_MESSAGE(WindowMessage::AddClient, &CClientManager::OnAddClient)
                                      .ON_MESSAGE(WindowMessage::OpenClient, &CClientManager::OnOpenClient)
                                      .ON_MESSAGE(WindowMessage::ImportClients, &CClientManager::OnImportClients)
                                      .ON_MESSAGE(WindowMessage::ClientManagerTab, &CClientManager::OnSelectTab)
                                      .ON_MESSAGE(WindowMessage::ShowClientTab, &CClientManager::OnSelectTab)
                                      .ON_MESSAGE(WindowMessage::MasterData, &CClientManager::OnMasterData)
                                      .Build();
    return map;
}

LRESULT CClientManager::OnAddClient(WPARAM, LPARAM)
{
    if (Application* app = Application::Instance()) app->OnFileNew();
    return 1;
}

LRESULT CClientManager::OnOpenClient(WPARAM, LPARAM)
{
    if (Application* app = Application::Instance()) app->OnFileOpen();
    return 1;
}

// One prior-year return at a time: a new client return, then the
// application's import question for it (past the frame, which would hand the
// command back here).
LRESULT CClientManager::OnImportClients(WPARAM, LPARAM)
{
    Application* app = Application::Instance();
    FrameWindow* frame = GetParentFrame();
    if (app == nullptr || frame == nullptr) return 1;
    app->OnFileNew();
    frame->OnCmdMsg(ProgramCommand::ImportPriorYear, CmdCode::Command, nullptr);
    return 1;
}

// The tab names the frame's title, so the frame is re-titled.
LRESULT CClientManager::OnSelectTab(WPARAM wParam, LPARAM)
{
    SetSubView(static_cast<int>(wParam));
    if (FrameWindow* frame = GetParentFrame()) {
        frame->RecalcLayout(true);
        frame->OnUpdateFrameTitle(true);
    }
    update();
    return 1;
}

LRESULT CClientManager::OnMasterData(WPARAM wParam, LPARAM lParam)
{
    masterKind_ = wParam != 0 ? 1 : 0;
    masterPage_ = static_cast<int>(lParam);
    Refresh();
    return 1;
}
