/*
 * Checks the traffic between tax form copies and the book of payers, in both directions: filling a
 * form from a stored payer and learning a payer from a typed form. The fixture types into copies
 * made through FormTestHost, calls CPrepEinInfo, then reads back either the form's fields or the
 * book. The book lives in the test's own data folder, and each helper opens it only for the length
 * of its call. A payer must be stored before a fill can find it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "modules/host/CTaxModule.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "prepdata/einbook/CPrepEinInfo.h"
#include "prepdata/einbook/EINDataLocal.h"
#include "tests/forms/window/FormTestHost.h"
#include "tests/prepdata/support/PrepDataTest.h"

namespace {

// The hyphen is part of the number: nine characters without it are refused below, both when
// filling and when learning.
constexpr const char* kEin = "12-3456789";

// The two address kinds carry different names, so a test can tell which one was used. AddrType1
// splits city, state and ZIP into separate parts, while AddrType2 keeps them in one line.
EinInfo BookPayer()
{
    EinInfo entry;
    entry.Ein = kEin;
    entry.AddrType1 = {"Acme Tools", "1 Main St", "Springfield", "IL", "62701", "", "", ""};
    entry.AddrType2 = {"Acme Credit", "PO Box 9", "Springfield, IL 62701"};
    return entry;
}

class CPrepEinInfoTest : public PrepDataTest::PrepDataFolder {
protected:
    void SetUp() override
    {
        // This override hides the base version, so the base must be called by hand to get the data
        // folder ready.
        PrepDataFolder::SetUp();
        ASSERT_TRUE(forms_.Loaded());
    }

    IFormManager& Federal() { return *forms_.host.GetFederalModule()->GetFormManager(); }

    ICalcForm* NewCopy(const char* formName, int copy = 1)
    {
        const FormRec rec = forms_.Copy("FEDERAL", formName, copy);
        return Federal().GetFormCopy(rec.formId, rec.copyNumber);
    }

    // The field id is looked up from the copy's own form id, the name and the row. Fields that do
    // not repeat use row 0.
    ICalcField* Field(ICalcForm* copy, const char* name, int row = 0)
    {
        return copy->GetField(Federal().GetFieldId(copy->GetFormId(), name, static_cast<std::uint16_t>(row)));
    }

    std::string Text(ICalcForm* copy, const char* name, int row = 0)
    {
        // Starting with a zeroed buffer means the result is an empty string even if GetText writes
        // nothing.
        char text[256] = {};
        Field(copy, name, row)->GetText(text, sizeof text);
        return text;
    }

    void Type(ICalcForm* copy, const char* name, const char* text, int row = 0)
    {
        ICalcField* field = Field(copy, name, row);
        // The assertion returns from Type before a null field is used, but the calling test
        // carries on after it.
        ASSERT_NE(nullptr, field) << name;
        field->SetText(text);
        field->Commit();
    }

    // The store ends with the call and lets go of the book. While a writer holds it no other store
    // can open it, so a longer-lived one would make the next lookup fail.
    static void Store(const EinInfo& entry)
    {
        EINDataLocal store(EINDataLocal::kReadWrite, "test");
        ASSERT_TRUE(store.SaveEinInfo(entry));
    }

    // The lookup's answer is dropped, so callers judge by the fields of the entry they get back.
    static EinInfo Stored(const std::string& ein)
    {
        EinInfo out;
        EINDataLocal store(EINDataLocal::kReadOnly, "test");
        store.GetEinInfo(ein, out);
        return out;
    }

    // With an empty ein the number is taken from what was typed in the payer field; a number
    // passed in works even when that field is blank.
    bool Fill(ICalcForm* copy, const char* payerField, const std::string& ein = "", int row = 0)
    {
        return CPrepEinInfo::FillFormFromEinBook(forms_.host, copy, Field(copy, payerField, row), ein);
    }

    FormTest::FormTestHost forms_;
};

TEST_F(CPrepEinInfoTest, KnownEinFillsABlankW2)
{
    Store(BookPayer());
    ICalcForm* w2 = NewCopy("USDW2");
    Type(w2, "EIN", kEin);
    // Cleared after the typing, so the 1 checked at the end can only come from the fill.
    Federal().GetNameValuePair("Modified")->SetInt(0);

    ASSERT_TRUE(Fill(w2, "EIN"));
    EXPECT_EQ("Acme Tools", Text(w2, "EmpName"));
    EXPECT_EQ("1 Main St", Text(w2, "EmpAdd"));
    EXPECT_EQ("Springfield", Text(w2, "EmpCity"));
    EXPECT_EQ("IL", Text(w2, "EmpState"));
    EXPECT_EQ("62701", Text(w2, "EmpZip"));
    EXPECT_EQ(kEin, Text(w2, "EIN"));
    // Filled values are marked like typed ones: the field counts as a user entry and the copy as
    // holding entries.
    EXPECT_NE(0, Field(w2, "EmpName")->HasFlag(CalcModule::FieldFlag::UserEntry));
    EXPECT_NE(0, w2->HasFlag(CalcModule::CopyFlag::HoldsEntries));
    EXPECT_EQ(1, Federal().GetNamedInt("Modified"));
}

TEST_F(CPrepEinInfoTest, FillsTheCopyWhoseNumberItCarries)
{
    Store(BookPayer());
    ICalcForm* first = NewCopy("USDW2", 1);
    ICalcForm* second = NewCopy("USDW2", 2);
    ASSERT_NE(first, second);
    // Neither copy has a number typed, so the only thing that directs the fill to the second is
    // the copy passed in.
    ASSERT_TRUE(Fill(second, "EIN", kEin));
    EXPECT_EQ("Acme Tools", Text(second, "EmpName"));
    EXPECT_EQ("", Text(first, "EmpName"));
}

// Nothing is looked up or written, whatever the book holds.
TEST_F(CPrepEinInfoTest, FillRefusals)
{
    // The payer is in the book for every case, so each refusal comes from the one thing that case
    // changes. A single typed address field, even just the city, blocks the whole fill and keeps
    // the typed text from being mixed with the book's.
    Store(BookPayer());
    struct Case {
        const char* name;
        const char* form;
        const char* field;
        const char* ein;
        const char* typedField;
        const char* typed;
    };
    const Case cases[] = {
        {"employer name typed first", "USDW2", "EIN", kEin, "EmpName", "Typed Name"},
        {"only the city typed", "USDW2", "EIN", kEin, "EmpCity", "Chicago"},
        {"nine characters", "USDW2", "EIN", "123456789", nullptr, nullptr},
        {"EIN not in the book", "USDW2", "EIN", "98-7654321", nullptr, nullptr},
        {"not the payer id field", "USDW2", "EmpName", kEin, nullptr, nullptr},
        {"form outside the book", "USWTPINFO", "TaxpayerSSN", kEin, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ICalcForm* copy = NewCopy(c.form, 1);
        ASSERT_NE(nullptr, copy);
        if (c.typedField != nullptr)
            Type(copy, c.typedField, c.typed);
        EXPECT_FALSE(Fill(copy, c.field, c.ein));
        if (std::string(c.form) == "USDW2") {
            // Only the first case typed a name, so only there is one expected. In the others,
            // including the one with the city typed, it must still be blank.
            EXPECT_EQ(c.typedField != nullptr && std::string(c.typedField) == "EmpName" ? c.typed : "",
                      Text(copy, "EmpName"));
            EXPECT_EQ("", Text(copy, "EmpAdd"));
        }
        // Every case asks for copy 1 again, so the old copy has to go or its typed text would
        // carry over into the next case.
        Federal().DeleteFormCopy(copy, 0);
    }
    EXPECT_FALSE(CPrepEinInfo::FillFormFromEinBook(forms_.host, nullptr, nullptr, kEin));
}

TEST_F(CPrepEinInfoTest, OneLineAddressFillsAndLearnsOnTheCreditorForm)
{
    ICalcForm* learned = NewCopy("USD1099C", 1);
    Type(learned, "CredID", kEin);
    Type(learned, "CredName", "Acme Credit");
    Type(learned, "CredCSZ", "Springfield, IL 62701");
    ASSERT_TRUE(CPrepEinInfo::SaveEinInfoFromForm(learned));
    EXPECT_EQ("Springfield, IL 62701", Stored(kEin).AddrType2.CityStateZip);
    // The book was empty before, so a blank AddrType1 shows that the creditor form wrote its own
    // kind and nothing else.
    EXPECT_EQ("", Stored(kEin).AddrType1.Name);

    ICalcForm* filled = NewCopy("USD1099C", 2);
    Type(filled, "CredID", kEin);
    ASSERT_TRUE(Fill(filled, "CredID"));
    EXPECT_EQ("Acme Credit", Text(filled, "CredName"));
    EXPECT_EQ("Springfield, IL 62701", Text(filled, "CredCSZ"));
}

// Each form writes only its own address kind into the payer's one entry.
TEST_F(CPrepEinInfoTest, BothAddressKindsLiveInOneEntry)
{
    ICalcForm* w2 = NewCopy("USDW2");
    Type(w2, "EIN", kEin);
    Type(w2, "EmpName", "Acme Tools");
    Type(w2, "EmpCity", "Springfield");
    ASSERT_TRUE(CPrepEinInfo::SaveEinInfoFromForm(w2));
    ICalcForm* c = NewCopy("USD1099C");
    Type(c, "CredID", kEin);
    Type(c, "CredName", "Acme Credit");
    ASSERT_TRUE(CPrepEinInfo::SaveEinInfoFromForm(c));

    // Both saves use the same number, so the second has to merge into the stored entry; writing a
    // fresh one would lose the AddrType1 learned from the W-2.
    const EinInfo stored = Stored(kEin);
    EXPECT_EQ("Acme Tools", stored.AddrType1.Name);
    EXPECT_EQ("Springfield", stored.AddrType1.City);
    EXPECT_EQ("Acme Credit", stored.AddrType2.Name);
}

TEST_F(CPrepEinInfoTest, LearningSkipsBlankPayersAndReplacesTheWholeKind)
{
    Store(BookPayer());
    ICalcForm* blank = NewCopy("USDW2", 1);
    // A number with no name or address teaches nothing. Saving it would blank out the good entry
    // already in the book.
    Type(blank, "EIN", kEin);
    EXPECT_FALSE(CPrepEinInfo::SaveEinInfoFromForm(blank));
    EXPECT_EQ("Acme Tools", Stored(kEin).AddrType1.Name);

    ICalcForm* nameOnly = NewCopy("USDW2", 2);
    Type(nameOnly, "EIN", kEin);
    Type(nameOnly, "EmpName", "Acme Renamed");
    ASSERT_TRUE(CPrepEinInfo::SaveEinInfoFromForm(nameOnly));
    // BookPayer had Springfield as the city, and it is blank now because a kind is replaced as a
    // whole, not field by field. Keeping the old city would pair the new name with an outdated
    // address. AddrType2 is left as it was.
    const EinInfo stored = Stored(kEin);
    EXPECT_EQ("Acme Renamed", stored.AddrType1.Name);
    EXPECT_EQ("", stored.AddrType1.City);
    EXPECT_EQ("Acme Credit", stored.AddrType2.Name);

    ICalcForm* shortEin = NewCopy("USDW2", 3);
    Type(shortEin, "EIN", "987654321");
    Type(shortEin, "EmpName", "Nine Digits");
    EXPECT_FALSE(CPrepEinInfo::SaveEinInfoFromForm(shortEin));
}

TEST_F(CPrepEinInfoTest, StudentRowsAreSeparatePayers)
{
    ICalcForm* student = NewCopy("USDSTUDENT");
    Type(student, "SchoolID", "11-1111111", 0);
    Type(student, "SchoolName", "First College", 0);
    // Rows count from 0, so row 9 is the tenth school. One save walks the rows and stores each
    // under its own number.
    Type(student, "SchoolID", "22-2222222", 9);
    Type(student, "SchoolName", "Tenth College", 9);
    Type(student, "SchoolCity", "Boston", 9);
    ASSERT_TRUE(CPrepEinInfo::SaveEinInfoFromForm(student));
    EXPECT_EQ("First College", Stored("11-1111111").AddrType1.Name);
    EXPECT_EQ("Tenth College", Stored("22-2222222").AddrType1.Name);
    EXPECT_EQ("Boston", Stored("22-2222222").AddrType1.City);

    ICalcForm* next = NewCopy("USDSTUDENT", 2);
    // The school was learned from row 9 and is filled into row 4, so the target row must come from
    // the payer field and not from the book. Rows 3 and 5 check that the neighbours stay blank.
    Type(next, "SchoolID", "22-2222222", 4);
    ASSERT_TRUE(Fill(next, "SchoolID", "", 4));
    EXPECT_EQ("Tenth College", Text(next, "SchoolName", 4));
    EXPECT_EQ("Boston", Text(next, "SchoolCity", 4));
    EXPECT_EQ("", Text(next, "SchoolName", 3));
    EXPECT_EQ("", Text(next, "SchoolName", 5));
}

TEST_F(CPrepEinInfoTest, BookFormsAndLinkNames)
{
    ICalcForm* student = NewCopy("USDSTUDENT");
    ICalcForm* w2 = NewCopy("USDW2");
    // The name joins EIN, the form's tag and the address part, and a repeating payer adds its
    // zero-based row, here 7. The W-2 has a single payer and gets no number.
    EXPECT_EQ("EIN_STUDENT_Name7",
              CPrepEinInfo::GetEinFieldName(*student, Federal(), *Field(student, "SchoolID", 7), CPrepEinInfo::kName));
    EXPECT_EQ("EIN_W2_ForeignPC", CPrepEinInfo::GetEinFieldName(*w2, Federal(), *Field(w2, "EIN"),
                                                                CPrepEinInfo::kForeignPC));
    // A form outside the book has an empty tag but still answers true to UsesAddrType1, so that
    // answer alone does not show that a form takes part.
    EXPECT_EQ("", CPrepEinInfo::GetEinFormTag(Federal(), Federal().GetFormId("USWTPINFO")));
    EXPECT_TRUE(CPrepEinInfo::UsesAddrType1("USWTPINFO"));
    EXPECT_FALSE(CPrepEinInfo::UsesAddrType1("USD1099C"));
    EXPECT_EQ("TPPayerID", CPrepEinInfo::GetPayerIdFieldName("USWUNEMPL"));
    // Form names are matched with their case, so the lower-case name finds nothing.
    EXPECT_EQ("", CPrepEinInfo::GetPayerIdFieldName("usdw2"));
    EXPECT_TRUE(CPrepEinInfo::IsEinInfoEmpty(EinInfo{}, EinAddrKind::Type1));
    EinInfo nameOnly;
    // The number does not count as content, and emptiness is judged for one kind at a time: this
    // entry is empty for Type1 but not for Type2.
    nameOnly.Ein = kEin;
    nameOnly.AddrType2.Name = "x";
    EXPECT_TRUE(CPrepEinInfo::IsEinInfoEmpty(nameOnly, EinAddrKind::Type1));
    EXPECT_FALSE(CPrepEinInfo::IsEinInfoEmpty(nameOnly, EinAddrKind::Type2));
}

}  // namespace
