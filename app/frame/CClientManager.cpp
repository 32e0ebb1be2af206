#include "app/frame/CClientManager.h"

#include <QLabel>
#include <QVBoxLayout>

#include "app/frame/CMainFrame.h"
#include "platform/ui/Application.h"
#include "platform/ui/MessageMapBuilder.h"

using namespace platform::ui;

CClientManager::CClientManager(QWidget* parent) : View(parent)
{
    auto* label = new QLabel(QStringLiteral("Client manager"), this);
    label->setObjectName(QStringLiteral("ClientManagerLabel"));
    label->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
}

CClientManager::~CClientManager() = default;

const MessageMap& CClientManager::GetMessageMap() const
{
    static const MessageMap map = MessageMapBuilder<CClientManager>(View::GetMessageMap())
                                      .ON_MESSAGE(FrameMessage::AddClient, &CClientManager::OnAddClient)
                                      .ON_MESSAGE(FrameMessage::OpenClient, &CClientManager::OnOpenClient)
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
