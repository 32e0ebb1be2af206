#include "app/core/ProgramOnlineSession.h"

#include "online/prep/PrepApiClient.h"

namespace {

constexpr int kNoConnectionCancel = 1;

}  // namespace

int ProgramOnlineSession::RunNoConnectionPage()
{
    return kNoConnectionCancel;
}

int ProgramOnlineSession::RequestSignIn(int reason, const std::string& year, bool force)
{
    return client_.requestSignIn(reason, year, force);
}

int ProgramOnlineSession::RequestOfflineSignIn(int, const std::string&, bool)
{
    return kPrepSignInAbandoned;
}

bool ProgramOnlineSession::HasOnlineSession()
{
    return !client_.isOffline() && !client_.getUserName().empty();
}

bool ProgramOnlineSession::IsSessionOffline()
{
    return client_.isOffline();
}

int ProgramOnlineSession::GetSessionPreparerId()
{
    return client_.getPreparerID();
}

void ProgramOnlineSession::EndOnlineSession()
{
    client_.clearToken();
    client_.setOffline(true);
}

void ProgramOnlineSession::MarkSessionOffline()
{
    client_.setOffline(true);
}

void ProgramOnlineSession::RenewActivity()
{
    client_.touchActivity();
}
