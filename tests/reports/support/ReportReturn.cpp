/*
 * Builds a tax return for the report tests, fills in form fields through the module interfaces,
 * and compares finished pages with stored golden files. A test constructs the return, gets a form
 * copy from Add or At, sets fields with Put or PutCents, and reads results back with Amount. Field
 * access goes through one lookup by name and row, which turns a missing copy or field into null so
 * that the test reports it by name.
 */
#include "tests/reports/support/ReportReturn.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include <gtest/gtest.h>

#include "modules/host/CTaxModule.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"

namespace ReportsTest {

namespace {

// A type outside the table gives 0.
int ReturnTypeOf(const std::string& type)
{
    static const std::map<std::string, int> types = {{"1040", 1}, {"1120S", 2}, {"1120", 3},
                                                     {"1065", 4}, {"1041", 5},  {"990", 6}};
    const auto it = types.find(type);
    return it != types.end() ? it->second : 0;
}

ICalcField* FieldOf(ICalcForm* copy, const char* field, std::uint16_t row)
{
    if (copy == nullptr)
        return nullptr;
    // Id 0 is taken as "no such field", so a misspelt name ends as null and not as a GetField
    // call.
    const std::uint16_t id = copy->GetFormManager()->GetFieldId(copy->GetFormId(), field, row);
    return id != 0 ? copy->GetField(id) : nullptr;
}

}  // namespace

ReportReturn::ReportReturn(const std::string& type)
    : RealModuleHost(ReturnTypeOf(type), type == "1040" ? EndToEnd::Files1040(false) : EndToEnd::FederalFiles(type))
{
}

IFormManager& ReportReturn::Federal()
{
    return *host.GetFederalModule()->GetFormManager();
}

ICalcForm* ReportReturn::Add(const char* form, ICalcForm* parent)
{
    const std::uint16_t id = Federal().GetFormId(form);
    ICalcForm* copy = Federal().AddFormCopy(id, CalcModule::AddCopyMode::New, parent);
    EXPECT_NE(copy, nullptr) << form;
    return copy;
}

ICalcForm* ReportReturn::At(const char* form, int position)
{
    return Federal().GetFormCopyAt(Federal().GetFormId(form), position);
}

void ReportReturn::Put(ICalcForm* copy, const char* field, const std::string& text, std::uint16_t row)
{
    ICalcField* f = FieldOf(copy, field, row);
    // ASSERT_NE returns from this method alone; the calling test runs on with the field unset.
    ASSERT_NE(f, nullptr) << field;
    ASSERT_NE(f->SetText(text.c_str()), 0) << field << " = " << text;
    f->SetFlags(CalcModule::FieldFlag::UserEntry, 1);
    f->Commit();
}

void ReportReturn::PutCents(ICalcForm* copy, const char* field, std::int64_t cents, std::uint16_t row)
{
    ICalcField* f = FieldOf(copy, field, row);
    ASSERT_NE(f, nullptr) << field;
    ASSERT_NE(f->SetAmount(cents), 0) << field;
    f->SetFlags(CalcModule::FieldFlag::UserEntry, 1);
    f->Commit();
}

std::int64_t ReportReturn::Amount(ICalcForm* copy, const char* field, std::uint16_t row)
{
    ICalcField* f = FieldOf(copy, field, row);
    EXPECT_NE(f, nullptr) << field;
    // The ASSERT macros need a void function, so here a missing field is reported by EXPECT and
    // read as 0.
    return f != nullptr ? f->GetAmount() : 0;
}

std::size_t Count(const std::string& text, const std::string& what)
{
    std::size_t n = 0;
    // Stepping on by one counts overlapping matches too: "aa" stands twice in "aaa".
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

void ExpectGolden(const std::string& folder, const std::string& name, const std::string& page)
{
    const std::string path = std::string(QUORIN_REPORTS_TEST_DIR) + "/" + folder + "/data/" + name;
    // The temporary stream is closed at the end of its statement, so the read below sees the whole
    // new page.
    if (std::getenv("QUORIN_UPDATE_GOLDEN") != nullptr)
        std::ofstream(path, std::ios::binary) << page;
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in.good()) << "no golden file " << path;
    std::stringstream golden;
    golden << in.rdbuf();
    EXPECT_EQ(golden.str(), page) << name;
}

}  // namespace ReportsTest
