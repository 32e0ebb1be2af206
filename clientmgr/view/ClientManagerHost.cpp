/*
 * Keeps the single host pointer through which the client manager view reaches the program, and
 * supplies a fallback object while that pointer is null. The fallback passes new, open and
 * open-by-key requests on to the application object when there is one, and meets sign-in and the
 * practice windows with a message and false. The pointer is read at each call of
 * ClientManagerHost, so a newly installed host is what the next call returns.
 */
#include "clientmgr/view/IClientManagerHost.h"

#include "platform/core/Prompt.h"
#include "platform/ui/Application.h"

namespace ClientMgr {

namespace {

// Without the program: the application's New and Open; opening a client
// opens its file as Open does.
class FallbackHost : public IClientManagerHost {
public:
    void AddClient() override
    {
        if (platform::ui::Application* app = platform::ui::Application::Instance()) app->OnFileNew();
    }
    void OpenReturnFile() override
    {
        if (platform::ui::Application* app = platform::ui::Application::Instance()) app->OnFileOpen();
    }
    void OpenClient(const std::string& key) override
    {
        if (platform::ui::Application* app = platform::ui::Application::Instance()) app->OpenDocumentFile(key);
    }
    bool SignIn() override
    {
        // The application object may be null; the box then has an empty caption.
        platform::ui::Application* app = platform::ui::Application::Instance();
        platform::MessageBox("Signing in to the online practice is not available here.",
                             app != nullptr ? app->GetAppName() : std::string(), platform::MB_OK | platform::MB_ICONINFORMATION);
        return false;
    }
    QWidget* MakeReportsPane(QWidget*) override { return nullptr; }
    ClientListSources ListSources() override { return ClientListSources::Practice(); }
    // Runs the work before returning, since nothing here waits for a paint.
    void AfterFirstPaint(std::function<void()> work) override { work(); }
    bool OpenMasterInformation(int) override { return Say(kMasterInformationMissingText); }
    bool OpenMasterForms(int) override { return Say(kMasterFormsMissingText); }
    bool OpenPreparerPreferences(int) override { return Say(kPreparerPreferencesMissingText); }

private:
    static bool Say(const char* text)
    {
        platform::ui::Application* app = platform::ui::Application::Instance();
        platform::MessageBox(text, app != nullptr ? app->GetAppName() : std::string(),
                             platform::MB_OK | platform::MB_ICONINFORMATION);
        return false;
    }
};

}  // namespace

// Defined on the interface, not on the fallback, so an installed host that does not override it
// shows the same message. False tells the view that its list need not be read again.
bool IClientManagerHost::EditClients(const std::vector<std::string>&)
{
    platform::ui::Application* app = platform::ui::Application::Instance();
    platform::MessageBox(kEditClientsMissingText, app != nullptr ? app->GetAppName() : std::string(),
                         platform::MB_OK | platform::MB_ICONINFORMATION);
    return false;
}

namespace {

// Hands out the pointer by reference, so SetClientManagerHost can assign through it.
IClientManagerHost*& Installed()
{
    static IClientManagerHost* host = nullptr;
    return host;
}

}  // namespace

IClientManagerHost& ClientManagerHost()
{
    static FallbackHost fallback;
    IClientManagerHost* host = Installed();
    return host != nullptr ? *host : fallback;
}

// A host must be replaced or cleared here before it is destroyed, otherwise the stored pointer
// dangles.
IClientManagerHost* SetClientManagerHost(IClientManagerHost* host)
{
    IClientManagerHost* previous = Installed();
    Installed() = host;
    return previous;
}

}  // namespace ClientMgr
