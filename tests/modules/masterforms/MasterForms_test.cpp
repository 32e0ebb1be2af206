// The practice's master forms against the real stand-in 1040 federal module
// and the practice's master file: a master form edited and stored fills the
// worksheets of every new return.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sys/stat.h>

#include "modules/access/FormLocator.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "modules/masterforms/MasterForms.h"
#include "modules/returndata/ReturnData.h"
#include "prepdata/masterforms/MasterFormStoreAdapter.h"
#include "prepdata/masterforms/MasterFormsLocal.h"
#include "store/desktopdata/DesktopDataManager.h"
#include "tests/modules/e2e/RealModuleHost.h"
#include "tests/support/FakeAppServices.h"
#include "tests/support/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;

TEST(MasterFormNames, ByReturnType)
{
    // The list depends on the return type: type 4 has one name more than type 1, and the same
    // position can hold a different form.
    EXPECT_EQ(MasterForms::Names(1).size(), 50u);
    EXPECT_EQ(MasterForms::Names(4).size(), 51u);
    EXPECT_EQ(MasterForms::Names(1)[3], "USZAKMASTERCBF");
    EXPECT_EQ(MasterForms::Names(4)[3], "USWPREPMASTERK1LET");
    struct Case {
        const char* master;
        int type;
        const char* target;
    };
    // The rows show that a target cannot be derived by dropping "MASTER" from the name:
    // USWPREPMASTERLET goes to USWPREPCLTR. The lower-case row checks that case is ignored.
    // USWPREPMASTERK1LET has a target for type 5 but none for type 1, and a name that is no master
    // form gives an empty target.
    for (const Case& c : {Case{"USWPREPMASTERCBF", 1, "USWPREPBYFORM"}, Case{"uswprepmasterlet", 1, "USWPREPCLTR"},
                          Case{"USWPREPMASTERINV", 6, "USWPREPBINV"}, Case{"USWPREPMASTERK1LET", 5, "USWPREPK1LET"},
                          Case{"USWPREPMASTERK1LET", 1, ""}, Case{"USZCAMASTERCBF", 1, "CAWPREPCBF"},
                          Case{"USWPREPINFO", 1, ""}})
        EXPECT_EQ(MasterForms::TargetForm(c.master, c.type), c.target) << c.master << " " << c.type;
}

// Gives each test a loaded federal module, a practice of its own and the MasterForms object that
// moves forms between them. The tests follow one cycle: Load opens an edit, Save stores it,
// Restore closes it, and FillNewReturn later applies what was stored.
class MasterFormsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        app.Set("SETTINGS", "PREPINITIALIZED", 1);
        app.Set("MASTERFORM", "PREPDATAPATH", TestSupport::MakeTempDir("practice").string() + "/");
        practice = std::make_unique<Tax::MasterFormsLocal>(2, "MasterFormsTest", false);
        // A fatal failure in SetUp skips the test body, so no test runs with a practice that did
        // not open or a module that did not load.
        ASSERT_TRUE(practice->IsOpen());
        store = std::make_unique<Tax::MasterFormStoreAdapter>(*practice);
        ASSERT_TRUE(real.Loaded());
        ReturnData::ResetReturn(host);
        // Fetched once and then used across later ResetReturn calls, so the tests depend on the
        // module keeping the same form manager through a reset.
        forms = host.GetFederalModule()->GetFormManager();
    }
    int Copies(const char* form) { return forms->GetCopyCount(forms->GetFormId(form)); }
    // Positions count from 1, so 1 is the first copy.
    ICalcForm* First(const char* form) { return forms->GetFormCopyAt(forms->GetFormId(form), 1); }
    // Answers -1 when the field is not found, so a missing field cannot pass for an amount of 0.
    std::int64_t Amount(const char* form, const char* field)
    {
        ICalcField* f = FormLocator(&host, form, 1, true).GetField(field, 0);
        return f != nullptr ? f->GetAmount() : -1;
    }
    // Takes text, as a user would type it, so the module does the conversion: "150" is read back
    // by Amount as 15000.
    void SetAmount(const char* form, const char* field, const char* text)
    {
        FormLocator(&host, form, 1, true).SetText(field, 0, text);
    }

    // The order of these members matters. host refers into real and master is built from host, so
    // real must come first; store is built on practice and so follows it. Destruction runs in
    // reverse, which ends each user before what it uses.
    EndToEnd::RealModuleHost real{1, EndToEnd::Files1040(false)};
    CTaxModuleManager& host = real.host;
    IFormManager* forms = nullptr;
    TestSupport::FakeAppServices app;
    std::unique_ptr<Tax::MasterFormsLocal> practice;
    std::unique_ptr<Tax::MasterFormStoreAdapter> store;
    MasterForms master{host};
};

TEST_F(MasterFormsTest, AStoredMasterFormFillsTheNextNewReturn)
{
    // The practice edits the master client billing: nothing stored yet, so
    // the edit starts from an empty copy.
    ASSERT_EQ(1, master.Load(*store, "USWPREPMASTERCBF"));
    // Adds a copy only if Load left none, so that the edit works on a single copy either way.
    if (Copies("USWPREPMASTERCBF") == 0) {
        ASSERT_NE(nullptr, forms->AddFormCopy(forms->GetFormId("USWPREPMASTERCBF"), CalcModule::AddCopyMode::New, nullptr));
    }
    SetAmount("USWPREPMASTERCBF", "FeeReturn", "150");
    // Save has to come before Restore: Restore closes the edit, and saving a form that is not
    // loaded answers 0.
    ASSERT_EQ(1, master.Save(*store, "USWPREPMASTERCBF"));
    ASSERT_EQ(1, master.Restore("USWPREPMASTERCBF"));
    EXPECT_EQ(Copies("USWPREPMASTERCBF"), 0) << "the return had no copy of its own";
    EXPECT_TRUE(master.Exists(*store, "USWPREPMASTERCBF"));
    // A form that was never saved must not appear as a side effect of saving another one.
    EXPECT_FALSE(master.Exists(*store, "USWPREPMASTERLET"));

    // A new return starts from it.
    ReturnData::ResetReturn(host);
    // The reset above clears the return first, so the fee found below can only have come from the
    // store.
    master.FillNewReturn(*store);
    EXPECT_FALSE(master.IsLoaded("USWPREPMASTERCBF")) << "transferred for good";
    EXPECT_EQ(Amount("USWPREPMASTERCBF", "FeeReturn"), 15000);
    if (Copies("USWPREPBYFORM") == 0)
        forms->AddFormCopy(forms->GetFormId("USWPREPBYFORM"), CalcModule::AddCopyMode::New, nullptr);
    // The fee reaches the worksheet through calculation: the master holds 15000, and
    // USWPREPBYFORM, its target for return type 1, shows the same 15000 after this pass.
    forms->RecalculateAll();
    EXPECT_EQ(Amount("USWPREPBYFORM", "FeeReturn"), 15000);
}

TEST_F(MasterFormsTest, SavingAFormNeverLoadedWritesNothing)
{
    // The copy is added straight through the form manager, without Load. A copy in the return is
    // therefore not enough for Save; an open edit is required.
    ASSERT_NE(nullptr, forms->AddFormCopy(forms->GetFormId("USWPREPMASTERLET"), CalcModule::AddCopyMode::New, nullptr));
    EXPECT_EQ(0, master.Save(*store, "USWPREPMASTERLET"));
    // Asks the store itself, so the check does not rest on what Save answered.
    EXPECT_FALSE(store->FormDataExists(1, "USWPREPMASTERLET"));
}

TEST_F(MasterFormsTest, LoadingAFormNotStoredKeepsTheReturnsCopyUntilRestore)
{
    ICalcForm* own = forms->AddFormCopy(forms->GetFormId("USWPREPMASTERINV"), CalcModule::AddCopyMode::New, nullptr);
    ASSERT_NE(own, nullptr);
    ASSERT_EQ(1, master.Load(*store, "USWPREPMASTERINV"));
    // Compares pointers, not contents: with nothing stored, Load leaves the very same copy in
    // place.
    EXPECT_EQ(First("USWPREPMASTERINV"), own);
    EXPECT_TRUE(master.IsLoaded("USWPREPMASTERINV"));
    ASSERT_EQ(1, master.Restore("USWPREPMASTERINV"));
    // Restore removes the copy that was being edited, so own must not be used from here on.
    EXPECT_EQ(Copies("USWPREPMASTERINV"), 0) << "nothing was kept aside";
    EXPECT_EQ(0, master.Restore("USWPREPMASTERINV")) << "no edit open";
}

TEST_F(MasterFormsTest, TheReturnsOwnCopyComesBackAfterAnEdit)
{
    // Stored: a letter salutation.
    master.Load(*store, "USWPREPMASTERLET");
    // First half: put "Dear client" into the store and close the edit, so the second half starts
    // with a stored master.
    if (Copies("USWPREPMASTERLET") == 0)
        forms->AddFormCopy(forms->GetFormId("USWPREPMASTERLET"), CalcModule::AddCopyMode::New, nullptr);
    FormLocator(&host, "USWPREPMASTERLET", 1, true).SetText("Salutation", 0, "Dear client");
    ASSERT_EQ(1, master.Save(*store, "USWPREPMASTERLET"));
    master.Restore("USWPREPMASTERLET");

    // The return has its own copy; editing the master puts it aside.
    forms->AddFormCopy(forms->GetFormId("USWPREPMASTERLET"), CalcModule::AddCopyMode::New, nullptr);
    FormLocator(&host, "USWPREPMASTERLET", 1, true).SetText("Salutation", 0, "Hello");
    // From here two versions exist: the stored "Dear client" is shown in the return while the
    // return's own "Hello" is kept aside. Restore swaps them back, which the last check proves.
    ASSERT_EQ(1, master.Load(*store, "USWPREPMASTERLET"));
    EXPECT_EQ(std::string(FormLocator(&host, "USWPREPMASTERLET", 1, true).GetText("Salutation", 0).c_str()),
              "Dear client");
    ASSERT_EQ(1, master.Restore("USWPREPMASTERLET"));
    EXPECT_EQ(std::string(FormLocator(&host, "USWPREPMASTERLET", 1, true).GetText("Salutation", 0).c_str()), "Hello");
}

TEST_F(MasterFormsTest, MasterFormsOfAnotherModuleVersionAreRewrittenOnce)
{
    master.Load(*store, "USWPREPMASTERINV");
    if (Copies("USWPREPMASTERINV") == 0)
        forms->AddFormCopy(forms->GetFormId("USWPREPMASTERINV"), CalcModule::AddCopyMode::New, nullptr);
    FormLocator(&host, "USWPREPMASTERINV", 1, true).SetText("Terms", 0, "Net 30");
    ASSERT_EQ(1, master.Save(*store, "USWPREPMASTERINV"));
    master.Restore("USWPREPMASTERINV");
    // As saved by last year's module.
    MasterBytes data;
    MasterBytes map;
    // The map is read along with the data so that it can be written back unchanged; only the
    // version text is made to differ.
    ASSERT_TRUE(store->ReadModuleData(1, data, map));
    // Has the same shape as the text checked after Update: a module version followed by " ACTIVE".
    const std::string old = "12/01/2015 1.0 ACTIVE";
    ASSERT_TRUE(store->WriteModuleData(1, MasterBytes(old.begin(), old.end()), map));

    // Update has to bring the stored version text up to the loaded module's and leave no edit open
    // behind it.
    EXPECT_EQ(1, master.Update(*store));
    ASSERT_TRUE(store->ReadModuleData(1, data, map));
    const std::string now(data.begin(), data.end());
    EXPECT_EQ(now, std::string(host.GetFederalModule()->GetVersion().c_str()) + " ACTIVE");
    EXPECT_FALSE(master.IsLoaded("USWPREPMASTERINV"));
    // The rewritten master still carries its terms.
    ReturnData::ResetReturn(host);
    // Reading the terms through a fresh return shows that they survived in the store and are not
    // left over from the earlier edit.
    master.FillNewReturn(*store);
    EXPECT_EQ(std::string(FormLocator(&host, "USWPREPMASTERINV", 1, true).GetText("Terms", 0).c_str()), "Net 30");
}

// The firm's next invoice number goes into the return's invoice worksheet
// only when the firm assigns numbers with both numbers above 0, and the
// numbering moves on by its step; a return without the worksheet takes none.
TEST_F(MasterFormsTest, TheNextInvoiceNumberIsAssignedOnlyWhenTheFirmNumbersInvoices)
{
    struct Case {
        const char* name;
        InvoiceNumbering numbering;
        bool worksheet;
        bool assigned;
        int stored;  // InvNum afterwards
        int next;    // the numbering's next afterwards
    };
    // The number stored is the old next, and next then grows by the step: 1000 with step 5 stores
    // 1000 and leaves 1005. Each of the following three rows breaks a single condition, and the
    // last has valid numbering but no worksheet; in all four, next must stay as it was.
    const Case cases[] = {
        {"step of five", {true, 1000, 5}, true, true, 1000, 1005},
        {"step of one", {true, 7, 1}, true, true, 7, 8},
        {"numbering off", {false, 1000, 1}, true, false, 0, 1000},
        {"next not above 0", {true, 0, 1}, true, false, 0, 0},
        {"step not above 0", {true, 1000, 0}, true, false, 0, 1000},
        {"no invoice worksheet", {true, 1000, 1}, false, false, 0, 1000},
    };
    const std::uint16_t invoice = forms->GetFormId("USWPREPBINV");
    // An id of 0 would mean the form is unknown, and every row below would then test nothing
    // useful.
    ASSERT_NE(invoice, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without a reset, the 7 stored by the second row would still be there when the third
        // expects 0.
        ReturnData::ResetReturn(host);
        if (c.worksheet && Copies("USWPREPBINV") == 0) {
            ASSERT_NE(nullptr, forms->AddFormCopy(invoice, CalcModule::AddCopyMode::New, nullptr));
        }
        if (!c.worksheet) {
            // The first copy is looked up again each round because the previous one has been
            // deleted. The limit of 5 rounds keeps the loop from running forever if a delete has
            // no effect; the assertion after it then reports the failure.
            for (int i = 0; i < 5 && Copies("USWPREPBINV") > 0; ++i) forms->DeleteFormCopy(First("USWPREPBINV"), 0);
            ASSERT_EQ(Copies("USWPREPBINV"), 0);
        }
        // A copy, because AssignInvoiceNumber changes next in its argument and the table is
        // constant.
        InvoiceNumbering numbering = c.numbering;
        EXPECT_EQ(master.AssignInvoiceNumber(numbering), c.assigned);
        EXPECT_EQ(numbering.next, c.next);
        // Without a worksheet there is no InvNum field to look at, so only the answer and next are
        // checked.
        if (!c.worksheet) continue;
        ICalcField* number = FormLocator(&host, "USWPREPBINV", 1, true).GetField("InvNum", 0);
        ASSERT_NE(number, nullptr);
        EXPECT_EQ(number->GetInt(), c.stored);
        // Comparing with 0 turns the flag into a bool. It must also be clear when nothing was
        // assigned, which tells an untouched 0 from one that was written.
        EXPECT_EQ(number->HasFlag(CalcModule::FieldFlag::Entered) != 0, c.assigned) << "marked as typed";
        // Reads the number by name from the module as well, so the field and the named value must
        // agree: 1000 in the first row, 0 in the refused ones.
        EXPECT_EQ(host.GetFederalModule()->GetNamedInt("InvoiceNumber"), c.stored) << "the client record's source";
    }
}

}  // namespace
