// The firm choice of the online practice's sign-in, without windows: asks
// the service which firms and locations the signed-in account belongs to,
// writes them as the page's hidden form, and binds the session to the one
// chosen. The dialog shows the page and hands back what the page posts.
#pragma once

#include <json/json.h>

#include <map>
#include <string>
#include <vector>

class PrepApiClient;

struct FirmChoice {
    int firmId = -1;
    int preparerId = -1;
    std::string practiceId;
    std::string firmName;
    // Address, city, state and ZIP, each after a blank.
    std::string location;
};

class PrepApiLogin {
public:
    // getResult's values.
    static constexpr int kPending = 0;
    static constexpr int kFailed = 1;
    static constexpr int kSignedIn = 2;
    static constexpr int kCancelled = 3;
    static constexpr int kUpdateRequired = 5;

    static constexpr const char* kErrorText = "An error occurred while signing in. Please try again.";
    static constexpr const char* kCaption = "Sign In to Quorin";

    // client: the session being signed in, with its account token set (not
    // owned); year: the service's year text.
    PrepApiLogin(PrepApiClient& client, std::string year);

    // The firm and preparer of the session being signed in again: they are
    // bound without asking, or the sign-in fails when they are not offered.
    void setPrevious(int firmId, int preparerId);

    // The dialog's first step: the firm list asked for, then either the
    // choice made without the user (one firm, or the previous one; the
    // result is no longer pending and the page is never shown) or the
    // page's hidden form written to `out` (the result stays pending).
    void initDataFrame(std::string& out);
    // "Application/SignInWithToken": the firm list. False (with the result
    // set, the error shown) on an error reply.
    bool signInWithToken();
    // "Preparer/SignInPreparer" for the choice.
    bool signInPreparer(const FirmChoice& choice);
    // What the page posted: "selectFirm" with "user_firm", or "cancel".
    // False and the form of "Failed" written to `out` when it did not end
    // the choice.
    bool handleAction(const std::map<std::string, std::string>& posted, std::string& out);
    bool onSelectFirm(const std::map<std::string, std::string>& posted);
    bool onCancel();

    int getResult() const { return result_; }
    int getFirmID() const { return selectedFirmId_; }
    // 0 from the service means no preparer: reported as -1.
    int getPreparerID() const { return selectedPreparerId_ == 0 ? -1 : selectedPreparerId_; }
    const std::vector<FirmChoice>& firms() const { return firms_; }

    // One hidden input of the page's form, its value escaped so that any
    // name reaches the page as it is.
    static std::string hiddenInput(const std::string& key, const std::string& value);
    // The firm list of a reply: its location list, else the firm key's firm
    // (no preparer), else the preparer's own firm; empty when it names none.
    static std::vector<FirmChoice> ReadFirmList(const Json::Value& reply);

private:
    void fail();

    PrepApiClient& client_;
    std::string year_;
    std::vector<FirmChoice> firms_;
    int previousFirmId_ = -1;
    int previousPreparerId_ = -1;
    int result_ = kPending;
    int selectedFirmId_ = -1;
    int selectedPreparerId_ = -1;
};
