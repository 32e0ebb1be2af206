/*
 * Fills the preparer editor's page, checks what it posts and stores the preparer, with rights and
 * invitations on top for an online practice. A post enters through DispatchAction; an update is
 * validated, merged into the stored record and saved before rights or invitation are touched,
 * because both need the preparer's key. The key and the online flag are the state the steps share:
 * -1 means a new preparer until the first successful store. Local and online stores are opened per
 * task, with mode 1 where the code reads and 2 where it writes.
 */
#include "clientmgr/master/PrepInfo.h"

#include <algorithm>
#include <memory>
#include <string_view>

#include "clientmgr/master/MasterPrefsPageController.h"
#include "clientmgr/master/MasterPrefsServices.h"
#include "foundation/constants/RejectedEfin.h"
#include "foundation/strings/StrHelpers.h"
#include "online/prep/PrepApiClient.h"
#include "platform/core/Prompt.h"
#include "practice/records/FirmRecords.h"
#include "practice/records/LocationAddress.h"
#include "practice/records/PreparerRecords.h"
#include "practice/records/UserRights.h"
#include "practice/services/OnlineSession.h"
#include "prepdata/helpers/PreparerHelpers.h"
#include "prepdata/master/MasterDataFactory.h"
#include "prepdata/online/MasterDataRemote.h"
#include "prepdata/online/PracticeApi.h"

namespace MasterPrefs {

namespace {

// The year handed to each remote store opened here.
constexpr const char* kYear = "2016";
// Blanks, tabs and line ends around a typed name.
constexpr std::string_view kNameBlanks = " \t\r\n";

// The online rights the editor shows and stores, by their page fields.
struct RightField {
    const char* field;
    bool Tax::PrepUserRights::*member;
};
// One table serves both loading and storing, so a right added here travels both ways. The
// administrator flags and the client list choice are left out because they have rules of their
// own.
constexpr RightField kRightFields[] = {
    {"PrepUser_Rights_Create", &Tax::PrepUserRights::CreateNewReturn},
    {"PrepUser_Rights_Open", &Tax::PrepUserRights::OpenReturn},
    {"PrepUser_Rights_Delete", &Tax::PrepUserRights::DeleteReturn},
    {"PrepUser_Rights_Print", &Tax::PrepUserRights::PrintClient},
    {"PrepUser_Rights_Import", &Tax::PrepUserRights::ImportClient},
    {"PrepUser_Rights_Export", &Tax::PrepUserRights::ExportClient},
    {"PrepUser_Rights_EFile", &Tax::PrepUserRights::EfileOnlineBackup},
    {"PrepUser_Rights_Edit_Practice", &Tax::PrepUserRights::EditPracticeInformation},
    {"PrepUser_Rights_Edit_Client_Status", &Tax::PrepUserRights::EditClientStatus},
    {"PrepUser_Rights_Change_Gen_Filing", &Tax::PrepUserRights::ChangeGeneralFiling},
    {"PrepUser_Rights_Change_Misc", &Tax::PrepUserRights::ChangeMisc},
    {"PrepUser_Rights_Change_Calc", &Tax::PrepUserRights::ChangeCalc},
    {"PrepUser_Rights_Edit_Prep", &Tax::PrepUserRights::EditPrepInfo},
    {"PrepUser_Rights_Edit_MasterForms", &Tax::PrepUserRights::EditMasterForms},
};

// The preparer's texts and the page's fields that carry them both ways.
struct PrepText {
    const char* field;
    std::string Tax::PreparerRec::*member;
};
constexpr PrepText kContactTexts[] = {
    {"phone1", &Tax::PreparerRec::Phone1},       {"phone2", &Tax::PreparerRec::Phone2},
    {"foreignPhone", &Tax::PreparerRec::ForeignPhone}, {"fax", &Tax::PreparerRec::Fax},
    {"email", &Tax::PreparerRec::Email},
};
// SSN and PTIN are not listed here because they are reshaped before they are stored, while these
// texts are kept as posted.
constexpr PrepText kFilingTexts[] = {
    {"stateID", &Tax::PreparerRec::StateID},       {"designeePIN", &Tax::PreparerRec::DesigneePin},
    {"cafNumber", &Tax::PreparerRec::CAFNum},      {"efin", &Tax::PreparerRec::Efin},
    {"practitionerPIN", &Tax::PreparerRec::PractitionerPIN}, {"rbin", &Tax::PreparerRec::RBIN},
};

// Opens the online store, or answers null when there is no practice client; callers must test the
// result and go on without online data.
std::unique_ptr<Tax::MasterDataRemote> RemoteStore(int accessMode, const std::string& caller)
{
    PrepApiClient* client = Tax::PracticeApiClient();
    if (client == nullptr) return nullptr;
    return std::make_unique<Tax::MasterDataRemote>(*client, kYear, accessMode, caller);
}

// The preparer the online session belongs to; -1 also covers having no client, so callers can't
// tell the two apart.
int SessionPreparerId()
{
    const PrepApiClient* client = Tax::PracticeApiClient();
    return client != nullptr ? client->getPreparerID() : -1;
}

// An account already assigned to a preparer is never linked again, and a
// preparer linked to an account belongs to that account.
bool CanInviteSelf(const Tax::PreparerRec& preparer)
{
    return SessionPreparerId() == -1 && !preparer.HasWaypostID;
}

// Nine digits typed without dashes are stored as ###-##-####; anything else
// as typed (a text that is no number, such as "DIED", keeps its letters).
std::string FormatSsn(const std::string& ssn)
{
    // "123456789" becomes "123-45-6789"; a number already typed with dashes has 11 characters and
    // passes through unchanged.
    if (ssn.size() != 9 || !StrAllDigits(ssn)) return ssn;
    return ssn.substr(0, 3) + "-" + ssn.substr(3, 2) + "-" + ssn.substr(5);
}

}  // namespace

// The length must be exactly 8, so "AB-12.34" passes and "AB12345" does not. An empty text fails
// too, which is why Validate asks only when something was typed.
bool IsValidRbin(const std::string& rbin)
{
    return rbin.size() == 8 && std::all_of(rbin.begin(), rbin.end(), [](char c) {
               return AsciiIsLetterOrDigit(c) || c == ' ' || c == '-' || c == '.' || c == ';';
           });
}

// Puts an empty choice in front, so the first real entry moves from index 0 to 1. Name and ID
// lists that belong together must both go through here, or the page would pair a label with the
// wrong value.
std::string ListToJson(const std::vector<std::string>& list)
{
    std::vector<std::string> withEmpty{std::string()};
    withEmpty.insert(withEmpty.end(), list.begin(), list.end());
    return Html::DataFrameList(withEmpty);
}

// The right is asked for only when the practice is online, and without showing a refusal. The
// initializer uses the parameter rather than the member, so it doesn't depend on the order in
// which the members are declared.
PrepInfo::PrepInfo(IMasterPrefsServices& services)
    : services_(services), showOnlineTabs_(services.IsPrepOnline() && services.CheckRight(Right::kAdmin, false))
{
}

// Loads the preparer and the locations, adds the online rights where they apply, then writes
// everything as page fields. A new preparer goes through the same path with a default record.
void PrepInfo::InitDataFrame(Html::DataFrameFields& out)
{
    Tax::PreparerRec preparer;
    std::vector<Tax::FirmLocationRec> locations;
    {
        // The inner block ends this store's life before the remote one is opened.
        const auto store = Tax::CreateMasterDataMan(1, "PrepInfo::InitDataFrame", false);
        // A failed read falls back to a fresh record, so nothing half filled reaches the page.
        if (prepKey_ != -1 && !store->GetPreparer(prepKey_, preparer)) preparer = Tax::PreparerRec();
        store->GetFirmLocationList(locations);
    }
    Tax::PreparerSecurityRec security;
    // Without a remote store the default rights are what the page gets.
    if (showOnlineTabs_ && prepKey_ != -1)
        if (auto remote = RemoteStore(1, "PrepInfo::InitDataFrame")) remote->GetPreparerSecurity(prepKey_, security);

    ChoiceList states = services_.NamedChoices("PrepState");
    // A state named "Ohio" with the value "OH" is shown as "OH - Ohio". Labels that already hold a
    // dash, and "Foreign", stay as they are; the double bound guards against lists of unequal
    // length.
    for (std::size_t i = 0; i < states.labels.size() && i < states.values.size(); ++i)
        if (states.labels[i].find('-') == std::string::npos && !StrEqualNoCase(states.labels[i], "Foreign"))
            states.labels[i] = states.values[i] + " - " + states.labels[i];
    const ChoiceList countries = services_.NamedChoices("PrepForeignCountry");
    std::vector<std::string> locationNames;
    std::vector<std::string> locationIds;
    for (const Tax::FirmLocationRec& location : locations) {
        locationNames.push_back(location.FirmName);
        locationIds.push_back(std::to_string(location.LocationID));
    }

    out["isNewPrep"] = prepKey_ == -1 ? "true" : "false";
    out["showOnlineTabs"] = Html::DataFrameFlag(showOnlineTabs_);
    // An invitation needs a stored preparer, so a new one is not offered it on load.
    out["canInviteSelf"] = Html::DataFrameFlag(showOnlineTabs_ && prepKey_ != -1 && CanInviteSelf(preparer));
    out["initialFrame"] = initialFrame_;
    out["fName"] = preparer.FirstName;
    out["mi"] = preparer.MiddleInitial;
    out["lName"] = preparer.LastName;
    out["locationID"] = std::to_string(preparer.LocationID);
    out["firmName"] = preparer.FirmName;
    out["ein"] = preparer.EIN;
    out["addr1"] = preparer.Addr1;
    out["addr2"] = preparer.Addr2;
    out["city"] = preparer.City;
    out["state"] = preparer.State;
    out["zip"] = preparer.Zip;
    out["country"] = services_.CountryValue(preparer.ForeignCountry);
    out["province"] = preparer.ForeignProvince;
    out["postalCode"] = preparer.ForeignPostalCode;
    for (const PrepText& text : kContactTexts) out[text.field] = preparer.*text.member;
    for (const PrepText& text : kFilingTexts) out[text.field] = preparer.*text.member;
    out["ssn"] = preparer.SSN;
    out["ptin"] = preparer.PTIN;
    out["NYExclusion"] = preparer.NYExclusion;
    out["irsDiscuss"] = Html::DataFrameFlag(preparer.IRSDiscuss != 0);
    out["pinType"] = preparer.PinOption;
    out["bankProduct"] = preparer.BankProduct;
    out["reviewed"] = preparer.Reviewed ? "true" : "false";
    out["stateNames"] = ListToJson(states.labels);
    out["stateIDs"] = ListToJson(states.values);
    out["countryNames"] = ListToJson(countries.labels);
    out["countryIDs"] = ListToJson(countries.values);
    out["locationNames"] = ListToJson(locationNames);
    out["locationIDs"] = ListToJson(locationIds);
    // This plural field carries the choices; the singular one further down carries the text chosen
    // among them.
    out["PrepUser_Rights_View_Client_Lists"] = ListToJson({Tax::GetViewClientsText(0), Tax::GetViewClientsText(1)});
    out["showPTINWarning"] = std::to_string(services_.GetProfileInt("SETTINGS", "SHOWPTINWARNING", 1));
    // From here on the fields concern online rights and accounts, which the page gets only with
    // the online tabs.
    if (!showOnlineTabs_) return;
    const Tax::PrepUserRights& rights = security.rights;
    out["PrepUser_Rights_SuperAdmin"] = Html::DataFrameFlag(rights.IsSuperAdmin);
    out["PrepUser_Rights_Admin"] = Html::DataFrameFlag(rights.IsAdmin);
    for (const RightField& right : kRightFields) out[right.field] = Html::DataFrameFlag(rights.*right.member);
    out["PrepUser_Rights_View_Client_List"] = Tax::GetViewClientsText(rights.ViewClients);
    const int session = SessionPreparerId();
    out["hasCurrentPrep"] = Html::DataFrameFlag(session != -1);
    // Without the first test a new preparer (-1) would match a session that has no preparer (-1).
    out["isCurrentPrep"] = Html::DataFrameFlag(prepKey_ != -1 && prepKey_ == session);
    out["isInvited"] = Html::DataFrameFlag(preparer.LoginEmailSent);
    out["isAssigned"] = Html::DataFrameFlag(preparer.HasWaypostID);
}

// True means that `out` holds an answer for the page. False comes back for an unknown action, and
// also for an update that is stored with nothing left to report.
bool PrepInfo::DispatchAction(const HtmlBrowser::PostedFields& posted, Html::DataFrameFields& out)
{
    const std::string action = PostedText(posted, "action");
    if (action == "UpdatePrep") return OnUpdatePrep(posted, out);
    if (action == "GetLocation") return OnGetLocation(posted, out);
    return false;
}

// Stops at the first refusal, shows its message and names the field to focus. The cheap checks on
// the posted texts come first; the preparer lists are read only once those pass.
bool PrepInfo::Validate(const HtmlBrowser::PostedFields& posted, std::string& focus)
{
    // Answers false itself, so each check can show, set the focus and leave in one statement.
    const auto refuse = [&](const std::string& text, unsigned int style, const char* field) {
        services_.MessageBox(text, style);
        focus = field;
        return false;
    };
    const std::string rbin = PostedText(posted, "rbin");
    if (!rbin.empty() && !IsValidRbin(rbin)) return refuse(kInvalidRbinText, platform::MB_OK | platform::MB_ICONWARNING, "rbin");
    if (Tax::IsRejectedEfin(PostedText(posted, "efin")))
        return refuse(kInvalidEfinText, platform::MB_OK | platform::MB_ICONWARNING, "efin");
    const std::string first = PostedText(posted, "fName");
    const std::string last = PostedText(posted, "lName");
    if (first.empty() && last.empty()) return refuse(kNameMissingText, platform::MB_OK, "fName");

    const std::string fullName = PrepHelpers::FormatPersonName(first, PostedText(posted, "mi"), last, false);
    std::vector<Tax::PreparerRec> preparers;
    Tax::CreateMasterDataMan(1, "PrepInfo::validate", false)->GetPreparerList(preparers);
    const bool online = services_.IsPrepOnline();
    if (online)
        if (auto remote = RemoteStore(1, "PrepInfo::validate")) {
            std::vector<Tax::PreparerRec> inactive;
            remote->GetInactivePreparerList(inactive);
            preparers.insert(preparers.end(), inactive.begin(), inactive.end());
        }
    // The setting counts only for a local practice, and it frees SSNs and PTINs but not names,
    // which are compared before it is looked at.
    const bool duplicatesAllowed = !online && services_.GetProfileInt("SETTINGS", "ALLOWDUPLICATEPREPS", 0) != 0;
    const std::string ssn = PostedText(posted, "ssn");
    const std::string ptin = PostedText(posted, "ptin");
    for (const Tax::PreparerRec& other : preparers) {
        // The preparer being edited is in the list too and must not collide with his own record.
        if (other.PreparerID == prepKey_) continue;
        if (StrEqualNoCase(other.FullName, fullName)) return refuse(kNameInUseText, platform::MB_OK, "fName");
        if (duplicatesAllowed) continue;
        // Empty numbers are not compared, so several preparers may go without one.
        if (!ssn.empty() && ssn == other.SSN)
            return refuse("Error: SSN is already in use (see " + other.FullName + "). Preparer SSNs must be unique.",
                          platform::MB_OK, "ssn");
        if (!ptin.empty() && ptin == other.PTIN)
            return refuse("Error: PTIN is already in use (see " + other.FullName + "). Preparer PTINs must be unique.",
                          platform::MB_OK, "ptin");
    }
    return true;
}

// Validates, merges the post into the stored record, saves it, then handles the warning setting,
// the rights and the invitation. A refusal, a failed store or an invitation answers true, so that
// the page gets the outcome; a plain successful update answers false.
bool PrepInfo::OnUpdatePrep(const HtmlBrowser::PostedFields& posted, Html::DataFrameFields& out)
{
    out["action"] = "UpdatePrep";
    std::string focus;
    if (!Validate(posted, focus)) {
        out["focus"] = focus;
        return true;
    }
    // Opened for writing only after Validate has passed, so a refused post never gets this far.
    const auto store = Tax::CreateMasterDataMan(2, "PrepInfo::OnUpdatePrep", false);
    Tax::PreparerRec preparer;
    // What the page does not carry (the online account's marks) stays.
    if (prepKey_ != -1 && !store->GetPreparer(prepKey_, preparer)) preparer = Tax::PreparerRec();
    preparer.FirstName = StrTrimmed(PostedText(posted, "fName"), kNameBlanks);
    preparer.MiddleInitial = StrTrimmed(PostedText(posted, "mi"), kNameBlanks);
    preparer.LastName = StrTrimmed(PostedText(posted, "lName"), kNameBlanks);
    preparer.FullName = PrepHelpers::FormatPrepName(preparer, false);
    const std::string locationText = PostedText(posted, "locationID");
    // An empty choice is taken as -1, the preparer's own address, and is not left to the number
    // conversion.
    preparer.LocationID = locationText.empty() ? -1 : PostedNumber(posted, "locationID");
    if (preparer.LocationID == -1) {
        preparer.FirmName = PostedText(posted, "firmName");
        preparer.EIN = PostedText(posted, "ein");
        preparer.Addr1 = PostedText(posted, "addr1");
        preparer.Addr2 = PostedText(posted, "addr2");
        preparer.City = PostedText(posted, "city");
        // Only the two-letter code is kept, so "OH - Ohio" would be stored as "OH"; an empty text
        // stays empty.
        preparer.State = PostedText(posted, "state").substr(0, 2);
        preparer.Zip = PostedText(posted, "zip");
        preparer.ForeignCountry = PostedText(posted, "country");
        preparer.ForeignProvince = PostedText(posted, "province");
        preparer.ForeignPostalCode = PostedText(posted, "postalCode");
    } else {
        // The page's address fields are disabled then; the location answers.
        Tax::FirmLocationRec location;
        // A location that cannot be read counts as a blank one.
        if (!store->GetFirmLocation(preparer.LocationID, location)) location = Tax::FirmLocationRec();
        Tax::TakeLocationAddress(preparer, location);
    }
    for (const PrepText& text : kContactTexts) preparer.*text.member = PostedText(posted, text.field);
    for (const PrepText& text : kFilingTexts) preparer.*text.member = PostedText(posted, text.field);
    preparer.SSN = FormatSsn(PostedText(posted, "ssn"));
    preparer.PTIN = AsciiUpper(PostedText(posted, "ptin"));
    preparer.NYExclusion = PostedText(posted, "NYExclusion");
    // The box counts as ticked when its field is posted at all; the value is not looked at.
    preparer.IRSDiscuss = HasPosted(posted, "irsDiscuss") ? 1 : 0;
    preparer.PinOption = PostedText(posted, "pinType");
    preparer.BankProduct = PostedText(posted, "bankProduct");
    // Storing through the editor marks the preparer as reviewed, whatever the record said before.
    preparer.Reviewed = true;

    bool stored = false;
    if (prepKey_ == -1) {
        stored = store->AddPreparer(preparer);
        // Taking over the new key makes a later post from the same page update this record instead
        // of adding a second one. The rights and the invitation below rely on it as well.
        if (stored) prepKey_ = preparer.PreparerID;
    } else {
        stored = store->UpdatePreparer(prepKey_, preparer);
    }
    // After a failed store the key is unchanged, and neither rights nor invitation are attempted.
    if (!stored) {
        services_.MessageBox(kUpdateFailedText, platform::MB_OK);
        return true;
    }
    if (HasPosted(posted, "showPTINWarning"))
        services_.WriteProfileInt("SETTINGS", "SHOWPTINWARNING", PostedNumber(posted, "showPTINWarning"));
    if (!showOnlineTabs_) return false;
    UpdateRights(posted);
    const std::string invite = PostedText(posted, "inviteAction");
    // Any other text, including none, means that no invitation was asked for.
    if (invite != "self" && invite != "email") return false;
    // Stored first, then invited; the page stays with the outcome.
    const bool done = invite == "self" ? CanInviteSelf(preparer) && Tax::OnlineSession().InviteSelf(prepKey_)
                                       : Tax::OnlineSession().InviteByEmail(prepKey_);
    // A preparer just added had no key on the page before, so it is sent back with the outcome.
    out["prepKey"] = std::to_string(prepKey_);
    out["inviteSuccess"] = Html::DataFrameFlag(done);
    out["inviteType"] = invite;
    // `preparer` was filled before the invitation and does not show its result, hence the test of
    // `done`. After a failed attempt the invitation can be offered again.
    out["canInviteSelf"] = Html::DataFrameFlag(!done && CanInviteSelf(preparer));
    // The account linked to itself is the practice owner's: the page ticks
    // the administrator right with it.
    if (done && invite == "self") out["PrepUser_Rights_SuperAdmin"] = "1";
    return true;
}

// Reads the stored rights, changes what the post may change and writes the whole record back.
// Without a remote store it does nothing, and the preparer stays stored.
void PrepInfo::UpdateRights(const HtmlBrowser::PostedFields& posted)
{
    const auto remote = RemoteStore(2, "PrepInfo::OnUpdatePrep");
    if (remote == nullptr) return;
    Tax::PreparerSecurityRec security;
    remote->GetPreparerSecurity(prepKey_, security);
    // Set explicitly, because a preparer just added may have no stored rights to take the key
    // from.
    security.PreparerID = prepKey_;
    // A user never changes his own administrator flag.
    if (SessionPreparerId() != prepKey_) security.rights.SetAdmin(HasPosted(posted, "PrepUser_Rights_Admin"));
    // Tested after the flag above is applied, so ticking or clearing it counts in the same post.
    // For an administrator the single rights in the post are not taken over.
    if (!security.rights.IsAdmin && !security.rights.IsSuperAdmin) {
        // Unlike the administrator box, these go by value: "1" grants the right, while anything
        // else or a missing field takes it away.
        for (const RightField& right : kRightFields) security.rights.*right.member = PostedText(posted, right.field) == "1";
        // A missing field leaves the stored choice alone, since absence does not mean a choice
        // here.
        if (HasPosted(posted, "PrepUser_Rights_View_Client_List"))
            security.rights.ViewClients = Tax::GetViewClientsIndex(PostedText(posted, "PrepUser_Rights_View_Client_List"));
    }
    remote->SavePreparerSecurity(prepKey_, security);
}

// Sends a chosen location's address to the page for display and stores nothing; OnUpdatePrep reads
// the location again when the preparer is saved. Some field names differ from those of the first
// load, such as "name" for "firmName" and "foreignCountry" for "country", so the two sets cannot
// be swapped.
bool PrepInfo::OnGetLocation(const HtmlBrowser::PostedFields& posted, Html::DataFrameFields& out)
{
    Tax::FirmLocationRec location;
    if (!Tax::CreateMasterDataMan(1, "PrepInfo::OnGetLocation", false)
             ->GetFirmLocation(PostedNumber(posted, "GetLocation_ID"), location))
        location = Tax::FirmLocationRec();
    out["action"] = "GetLocation";
    // The ID comes from the record rather than from the post, so after a failed lookup the page
    // gets the blank record's ID along with its blank address.
    out["id"] = std::to_string(location.LocationID);
    out["name"] = location.FirmName;
    out["ein"] = location.EIN;
    out["addr1"] = location.Addr1;
    out["addr2"] = location.Addr2;
    out["city"] = location.City;
    out["state"] = location.State;
    out["zip"] = location.Zip;
    // The page's country box holds choice values, as on the first load.
    out["foreignCountry"] = services_.CountryValue(location.ForeignCountry);
    out["foreignProvince"] = location.ForeignProvince;
    out["foreignPostalCode"] = location.ForeignPostalCode;
    out["phone1"] = location.Phone1;
    out["phone2"] = location.Phone2;
    out["foreignPhone"] = location.ForeignPhone;
    out["fax"] = location.Fax;
    return true;
}

}  // namespace MasterPrefs
