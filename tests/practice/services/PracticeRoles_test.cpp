// The roles of the practice: the answers of a local practice while nothing is
// installed, and the installing of each role on its own.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "practice/services/Appointments.h"
#include "practice/services/ClientList.h"
#include "practice/services/OnlineSession.h"
#include "practice/services/PracticeStartup.h"
#include "practice/services/PreparerData.h"
#include "practice/services/ReturnRecords.h"
#include "tests/support/FakeAppServices.h"

namespace {

// ---- the local practice's answers ----

// Each check asks through the role's accessor, so it also shows that the role
// answers as the local practice when it is installed from outside.
void ExpectLocalPreparerData()
{
    Tax::IPreparerData& data = Tax::PreparerData();
    for (const int right : {0, 8, 16, 31}) {
        EXPECT_TRUE(data.CheckPrepUserRight(right, false)) << "right " << right;
        EXPECT_TRUE(data.CheckPrepUserRight(right, true)) << "right " << right;
    }
    EXPECT_EQ(data.GetCurrentPrepKey(), 1);
    const Tax::PrepPreferences prefs = data.GetPrepPrefs("PracticeRoles");
    EXPECT_EQ(prefs.showTips, 0);
    EXPECT_EQ(prefs.initialReturnView, 2);
    data.LoadPreferenceCache();
    data.SavePreferenceCache();
    EXPECT_TRUE(data.ReadMasterPrefs());
    EXPECT_FALSE(data.GetClientDataLogsEnabled());
    EXPECT_FALSE(data.GetPreparer("PracticeRoles", 2)) << "the one preparer is preparer 1";
    EXPECT_FALSE(data.GetPreparer("PracticeRoles", -1));
    EXPECT_FALSE(data.GetFirmLocation("PracticeRoles", 1)) << "the firm has no locations";
    EXPECT_FALSE(data.GetFirmLocation("PracticeRoles", -1));
}

void ExpectLocalPracticeStartup()
{
    Tax::IPracticeStartup& startup = Tax::PracticeStartup();
    EXPECT_EQ(startup.GetStorageChoice(), 1);
    startup.RunStorageChoice();
    EXPECT_EQ(startup.GetStorageChoice(), 1);
    EXPECT_FALSE(startup.IsPracticeMigrated());
    EXPECT_FALSE(startup.LaunchUpdater());
    EXPECT_FALSE(startup.ShouldImportMasterData());
    EXPECT_TRUE(startup.RunImportWizard());
    EXPECT_EQ(startup.RunStartupWizard(), 0);
    startup.ImportPriorYearPreferences(3);
    startup.ImportPriorYearPreferences(std::nullopt);
    startup.ImportPriorYearMasterForms(1, 0);
    startup.CreateDefaultStatuses();
}

void ExpectLocalOnlineSession()
{
    Tax::IOnlineSession& session = Tax::OnlineSession();
    EXPECT_TRUE(session.CanReachService());
    EXPECT_EQ(session.RunNoConnectionPage(), 1);
    EXPECT_EQ(session.RequestSignIn(0, "2016", false), 2);
    EXPECT_EQ(session.RequestOfflineSignIn(0, "2016", true), 2);
    // Signing in, watching and renewing make no session on this computer.
    session.StartSessionWatchers();
    session.RenewActivity();
    session.UpdateOnlineStatus();
    EXPECT_FALSE(session.HasOnlineSession());
    EXPECT_FALSE(session.IsSessionOffline());
    EXPECT_EQ(session.GetSessionPreparerId(), -1);
    session.MarkSessionOffline();
    EXPECT_FALSE(session.IsSessionOffline());
    session.EndOnlineSession();
    EXPECT_FALSE(session.HasOnlineSession());
}

void ExpectLocalClientList()
{
    Tax::IClientList& clients = Tax::ClientList();
    Tax::PracticeClient client;
    client.clientId = 4;
    client.fileTitle = "Smith";
    client.returnPath = "/home/preparer/Client Data/Smith.qa6";

    EXPECT_EQ(clients.FindClientByPath("PracticeRoles", client.returnPath), std::nullopt);
    EXPECT_EQ(clients.FindClientByFileTitle("PracticeRoles", client.fileTitle), std::nullopt);
    EXPECT_TRUE(clients.GetCheckedOutClients("PracticeRoles", "2016").empty());
    EXPECT_TRUE(clients.CheckOutReturn(client, false));
    EXPECT_TRUE(clients.CheckOutReturn(client, true));
    EXPECT_TRUE(clients.CheckInReturn(client));
    EXPECT_TRUE(clients.SetClientCheckedIn(client));
    for (const int status : {0, 1, 2})
        EXPECT_TRUE(clients.SetCheckoutStatus("PracticeRoles", client.returnPath, status)) << "status " << status;

    // The record is taken and not kept: a local practice has no auto check-out.
    EXPECT_TRUE(clients.SetAutoCheckout({7, "Smith"}));
    EXPECT_FALSE(clients.GetAutoCheckout(7).has_value());

    // No online client list: a new client is refused and its record left as it was.
    Tax::NewClientRecord record;
    record.fileName = "Online Storage - Client ID 3";
    record.checkOutPreparerId = 7;
    EXPECT_FALSE(clients.InsertClient("PracticeRoles", record));
    EXPECT_EQ(record.clientId, 0);
    EXPECT_EQ(record.fileName, "Online Storage - Client ID 3");
    EXPECT_FALSE(clients.InsertCheckedOutClient("PracticeRoles", record));
}

void ExpectLocalAppointments()
{
    Tax::IAppointments& appointments = Tax::Appointments();
    EXPECT_FALSE(appointments.ShowReminders());
    EXPECT_EQ(appointments.GetNonEFSelectedPreparerID(), -1);
    // What the caller's list held before is not taken for an appointment.
    std::vector<Tax::Appointment> list(2);
    list[0].subject = "left from before";
    EXPECT_TRUE(appointments.GetAppointments(list));
    EXPECT_TRUE(list.empty());
}

void ExpectLocalReturnRecords()
{
    Tax::IReturnRecords& records = Tax::ReturnRecords();
    EXPECT_TRUE(records.UpdateClientInfo({}, {}, 0));
    EXPECT_TRUE(records.UpdateClientInfo("/tmp/New.qa6", "/tmp/Old.qa6", 1));
    EXPECT_TRUE(records.ExportK1Data("PracticeRoles", "/tmp/New.qa6"));
    records.AddActivityLogEntry("Opening file - /tmp/New.qa6.");
    records.AddDesktopLog("Client has errors", "Save Document", "{}");

    const Tax::NewClientRecord record = records.FillClientRecFromReturn("PracticeRoles");
    EXPECT_EQ(record.clientId, 0);
    EXPECT_EQ(record.fileName, "");
    EXPECT_EQ(record.checkOutPreparerId, -1);
    EXPECT_EQ(record.checkOutOwner, "");
    EXPECT_EQ(record.checkOutStatus, 0);
    EXPECT_TRUE(record.fields.empty());

    Tax::NewClientRecord incomplete;
    incomplete.fields = {{"Name", ""}};
    EXPECT_TRUE(records.ValidateClientRec(incomplete).empty());
}

TEST(PracticeRoleDefaults, PreparerDataIsOnePreparerWithEveryRight) { ExpectLocalPreparerData(); }
// The local preparer and the firm preferences are settings named after the
// record members; what is not set keeps the record's default.
TEST(PracticeRoleDefaults, ThePreparerAndTheFirmPreferencesAreSettings)
{
    TestSupport::FakeAppServices app;
    app.Set("PREPARER", "FullName", "Ann B. Preparer");
    app.Set("PREPARER", "ptin", "P01234567");  // keys compare without case
    app.Set("PREPARER", "State", "Fo");
    app.Set("PREPARER", "PractitionerPIN", "12345");
    app.Set("PREPARER", "IRSDiscuss", 1);
    app.Set("MASTERPREFS", "Print1040", 1);
    app.Set("MASTERPREFS", "securityType", 2);

    Tax::IPreparerData& data = Tax::PreparerData();
    const std::optional<Tax::PreparerRec> preparer = data.GetPreparer("PracticeRoles", data.GetCurrentPrepKey());
    ASSERT_TRUE(preparer);
    EXPECT_EQ(preparer->PreparerID, 1);
    EXPECT_EQ(preparer->LocationID, -1);
    EXPECT_EQ(preparer->FullName, "Ann B. Preparer");
    EXPECT_EQ(preparer->PTIN, "P01234567");
    EXPECT_EQ(preparer->State, "Fo");
    EXPECT_EQ(preparer->PractitionerPIN, "12345");
    EXPECT_EQ(preparer->IRSDiscuss, 1);
    EXPECT_EQ(preparer->FirstName, "");
    EXPECT_EQ(preparer->Email, "");

    const std::optional<Tax::MasterPrefsRec> firm = data.GetMasterPrefs("PracticeRoles");
    ASSERT_TRUE(firm);
    EXPECT_EQ(firm->Print1040, 1);
    EXPECT_EQ(firm->securityType, 2);
    EXPECT_EQ(firm->NYAutoCalcUseTax, 1) << "the firm default where nothing is set";
    EXPECT_EQ(firm->MaskPrintedInfo, 0);
}

TEST(PracticeRoleDefaults, StartupKeepsTheDataOnThisComputerWithNothingToImport) { ExpectLocalPracticeStartup(); }
TEST(PracticeRoleDefaults, OnlineSessionSignsInWithoutASession) { ExpectLocalOnlineSession(); }
TEST(PracticeRoleDefaults, ClientListChecksOutFreelyAndListsNoClient) { ExpectLocalClientList(); }
TEST(PracticeRoleDefaults, AppointmentsAreNone) { ExpectLocalAppointments(); }
TEST(PracticeRoleDefaults, ReturnRecordsKeepNothingAndRefuseNoSave) { ExpectLocalReturnRecords(); }

// ---- installing one role ----

// A practice subsystem that would take over every role; each case installs
// only one of them.
class EveryRole : public Tax::LocalPreparerData,
                  public Tax::LocalPracticeStartup,
                  public Tax::LocalOnlineSession,
                  public Tax::LocalClientList,
                  public Tax::LocalAppointments,
                  public Tax::LocalReturnRecords {};

template <class Interface>
const void* Address(Interface* role)
{
    return static_cast<const void*>(role);
}

// One role seen through its accessor and its install function, by the
// address of the object that answers.
struct Role {
    std::string name;
    std::function<const void*()> answering;
    // Installs the subsystem as this role (null: the default) and gives the
    // previous role's address.
    std::function<const void*(EveryRole*)> install;
    // The subsystem's address as this role.
    std::function<const void*(EveryRole&)> as;
    std::function<void()> expectLocalAnswers;
};

// A case shows as its role's name.
void PrintTo(const Role& role, std::ostream* out) { *out << role.name; }

template <class Interface>
Role MakeRole(std::string name, Interface& (*get)(), Interface* (*set)(Interface*), void (*expectLocalAnswers)())
{
    return {std::move(name), [get] { return Address(&get()); }, [set](EveryRole* role) { return Address(set(role)); },
            [](EveryRole& role) { return Address<Interface>(&role); }, expectLocalAnswers};
}

std::vector<Role> Roles()
{
    return {
        MakeRole("PreparerData", &Tax::PreparerData, &Tax::SetPreparerData, ExpectLocalPreparerData),
        MakeRole("PracticeStartup", &Tax::PracticeStartup, &Tax::SetPracticeStartup, ExpectLocalPracticeStartup),
        MakeRole("OnlineSession", &Tax::OnlineSession, &Tax::SetOnlineSession, ExpectLocalOnlineSession),
        MakeRole("ClientList", &Tax::ClientList, &Tax::SetClientList, ExpectLocalClientList),
        MakeRole("Appointments", &Tax::Appointments, &Tax::SetAppointments, ExpectLocalAppointments),
        MakeRole("ReturnRecords", &Tax::ReturnRecords, &Tax::SetReturnRecords, ExpectLocalReturnRecords),
    };
}

class InstallingOneRole : public testing::TestWithParam<Role> {};

TEST_P(InstallingOneRole, LeavesTheOtherRolesAtTheirDefaults)
{
    const Role& installed = GetParam();
    const std::vector<Role> roles = Roles();
    std::vector<const void*> defaults;
    for (const Role& role : roles) defaults.push_back(role.answering());

    EveryRole subsystem;
    const void* previous = installed.install(&subsystem);
    EXPECT_EQ(installed.answering(), installed.as(subsystem));

    for (std::size_t index = 0; index < roles.size(); ++index) {
        if (roles[index].name == installed.name) {
            // Nothing was installed before: the previous role is the default, never null.
            EXPECT_EQ(previous, defaults[index]);
            continue;
        }
        SCOPED_TRACE(roles[index].name);
        EXPECT_EQ(roles[index].answering(), defaults[index]);
        roles[index].expectLocalAnswers();
    }

    // Null restores the default and gives back the subsystem.
    EXPECT_EQ(installed.install(nullptr), installed.as(subsystem));
    EXPECT_EQ(installed.answering(), previous);
    installed.expectLocalAnswers();
}

INSTANTIATE_TEST_SUITE_P(PracticeRoles, InstallingOneRole, testing::ValuesIn(Roles()),
                         [](const testing::TestParamInfo<Role>& role) { return role.param.name; });

// Fakes install themselves over whatever they find and put it back as they go,
// so fakes of the same role may nest.
TEST(InstallingARole, AFakePutsBackWhatItFound)
{
    Tax::IOnlineSession* const local = &Tax::OnlineSession();
    Tax::LocalOnlineSession outer;
    Tax::LocalOnlineSession inner;

    Tax::IOnlineSession* const foundByOuter = Tax::SetOnlineSession(&outer);
    EXPECT_EQ(foundByOuter, local);
    Tax::IOnlineSession* const foundByInner = Tax::SetOnlineSession(&inner);
    EXPECT_EQ(foundByInner, &outer);
    EXPECT_EQ(&Tax::OnlineSession(), &inner);

    EXPECT_EQ(Tax::SetOnlineSession(foundByInner), &inner);
    EXPECT_EQ(&Tax::OnlineSession(), &outer);
    EXPECT_EQ(Tax::SetOnlineSession(foundByOuter), &outer);
    EXPECT_EQ(&Tax::OnlineSession(), local);
}

}  // namespace
