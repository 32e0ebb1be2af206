// The Security tab: how the program is protected at start (none, one program
// password, users with rights), the program password and the local users.
// Shown only for local data and an administrator; every store asks for the
// administrator right again. Passwords are kept in their hashed form and
// never go back to the page, only whether one is set.
#pragma once

#include <string>

#include "clientmgr/master/MasterPrefsPageController.h"

namespace MasterPrefs {

class MasterPrefsSecurityController final : public MasterPrefsPageController {
public:
    using MasterPrefsPageController::MasterPrefsPageController;

    // Passwords are at most this many characters; a longer post is cut.
    static constexpr std::size_t kPasswordLength = 12;
    // The first kPasswordLength characters (UTF-8) of a typed password.
    static std::string PasswordText(const std::string& typed);

    int page() const override { return kSecurity; }
    void initDataFrame(Html::DataFrameFields& out) override;
    void handleAction(const HtmlBrowser::PostedFields& posted, Html::DataFrameFields& out) override;

private:
    void onUpdateSettings(const HtmlBrowser::PostedFields& posted);
    void onGetUser(const HtmlBrowser::PostedFields& posted, Html::DataFrameFields& out);
    void onUpdateUser(const HtmlBrowser::PostedFields& posted, Html::DataFrameFields& out);
    // "UserList" and "AdminExists" from the stored users; nothing when they
    // cannot be read.
    void writeUserList(Html::DataFrameFields& out, bool withNames);
};

}  // namespace MasterPrefs
