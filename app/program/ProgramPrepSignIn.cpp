/*
 * Brings work from other threads onto the Qt application's thread and passes the update demand on
 * as a window message. An empty supplier function counts as no window, or as start-up not ended.
 */
#include "app/program/ProgramPrepSignIn.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <utility>

#include "foundation/constants/WindowMessages.h"
#include "platform/ui/Window.h"

ProgramPrepDispatcher::ProgramPrepDispatcher(std::function<platform::ui::Window*()> mainWindow,
                                             std::function<bool()> startupComplete)
    : m_mainWindow(std::move(mainWindow)), m_startupComplete(std::move(startupComplete))
{
}

bool ProgramPrepDispatcher::IsUiThread() const
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

bool ProgramPrepDispatcher::Post(std::function<void()> work)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || !m_mainWindow || !m_mainWindow())
        return false;
    // Always queued, even from the user-interface thread, so the work never runs inside this call;
    // true means queued, not done.
    return QMetaObject::invokeMethod(app, std::move(work), Qt::QueuedConnection);
}

void ProgramPrepDispatcher::UpdateRequired()
{
    if (!m_startupComplete || !m_startupComplete())
        return;
    if (platform::ui::Window* window = m_mainWindow ? m_mainWindow() : nullptr)
        window->PostMessage(WindowMessage::PrepUpdateRequired);
}
