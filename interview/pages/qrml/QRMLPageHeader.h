// The block of hidden inputs every interview page carries after its question:
// where the page runs and what the program allows (server mode, feature
// switches, counts of imported forms, the current script and question, the
// product, and whether Continue and Back are disabled). The page's scripts
// read them at start-up.
#pragma once

#include <string>

class CTaxModuleManager;
namespace Quorin {
class IInterviewState;
}

class QRMLPageHeader {
public:
    // The current question comes from `interview` (null: none).
    explicit QRMLPageHeader(CTaxModuleManager& host, Quorin::IInterviewState* interview = nullptr);

    void SetDisableContinue(bool disable) { disableContinue_ = disable; }
    void SetDisableBack(bool disable) { disableBack_ = disable; }
    void SetInterview(Quorin::IInterviewState* interview) { interview_ = interview; }

    // The whole block, each input on a line ending CR LF.
    std::string Build() const;
    // One feature input: "disabled" when switched off, else "enabled".
    static std::string WriteFeatureInput(const std::string& name, bool switchedOff);

    // The host text the header names as the server mode (web service 2);
    // replaceable for tests and for a program without the request layer.
    using ServerHostFunction = std::string (*)();
    static void SetServerHostFunction(ServerHostFunction function);

private:
    CTaxModuleManager& host_;
    Quorin::IInterviewState* interview_;
    bool disableContinue_ = false;
    bool disableBack_ = false;
};
