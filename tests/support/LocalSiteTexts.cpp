#include "tests/support/LocalSiteTexts.h"

#include <fstream>
#include <iterator>

#include "practice/records/RecordForms.h"
#include "tests/support/FakeOfxServer.h"
#include "tests/support/FakeW2Services.h"

namespace TestSupport::LocalSiteTexts {

namespace {

Json::Value AsJson(const auto& record)
{
    Json::Value object(Json::objectValue);
    object << record;
    return object;
}

Tax::PreparerRec Preparer(int id, const char* first, const char* last, int locationId)
{
    Tax::PreparerRec preparer;
    preparer.PreparerID = id;
    preparer.FirstName = first;
    preparer.LastName = last;
    preparer.FullName = std::string(last) + ", " + first;
    preparer.LocationID = locationId;
    preparer.FirmName = "Lakeside Tax Service";
    preparer.EIN = "36-4445555";
    preparer.Addr1 = "200 Lake Shore Drive";
    preparer.City = "Springfield";
    preparer.State = "IL";
    preparer.Zip = "62701";
    preparer.Phone1 = "217-555-0142";
    preparer.Email = std::string(first) + "@lakeside-tax.test";
    preparer.Reviewed = true;
    return preparer;
}

// A converted return of one page when the sample reply is not there.
std::string FakeConversionText()
{
    return "<?xml version=\"1.0\"?>\r\n<importDocument>\r\n<page>\r\n<companyName>TurboTax</companyName>\r\n"
           "<formName>1040</formName>\r\n<formPageNum>1</formPageNum>\r\n<FormYear_Found>2015</FormYear_Found>\r\n"
           "</page>\r\n</importDocument>\r\n";
}

}  // namespace

std::string HomePage()
{
    return "<html><head><title>Quorin</title></head><body><h1>Quorin 2016</h1>"
           "<p>The local services of this computer.</p></body></html>";
}

std::string SitePage(const std::string& target)
{
    return "<html><head><title>Quorin</title></head><body><h1>Quorin 2016</h1><p>The page " + target +
           " of the web site (local services).</p></body></html>";
}

std::string ConvertedReturn()
{
    std::ifstream in(std::string(QUORIN_SOURCE_DIR) + "/tests/imports/pdfconvert/data/full_reply.xml", std::ios::binary);
    std::string text(std::istreambuf_iterator<char>(in), {});
    if (!text.empty()) return text;
    return FakeConversionText();
}

std::string BrokerStatement()
{
    return FakeOfxServer::SalesReply(std::vector<OfxStatement>{
        {{{"SECNAME", "Lakeshore Index Fund"}, {"COSTBASIS", "4000.00"}, {"SALESPR", "5250.00"}},
         {{"SECNAME", "Prairie Utilities"}, {"COSTBASIS", "1800.00"}, {"SALESPR", "1500.00"}}}});
}

std::string W2EmployerCheck(bool known)
{
    if (!known) return R"({"foundEin":false,"providers":[]})";
    return FakeW2Services::ProviderList({{"c1", "Your Social Security number"}, {"c2", "Your employee ID"}});
}

std::string W2Download()
{
    return FakeW2Services::Download({FakeW2Services::W2(FakeW2Services::SampleW2("52000.00", 1))});
}

void SeedFirm(FakePracticeServer::YearData& data, int firmId)
{
    Tax::FirmRec firm;
    firm.IsOnline = true;
    firm.PracticeID = "P-" + std::to_string(firmId);
    data.firm = AsJson(firm);
    data.firm["FirmID"] = firmId;
    data.firm["FirmName"] = "Lakeside Tax Service";

    Tax::FirmLocationRec office;
    office.LocationID = 3;
    office.FirmName = "Lakeside Tax Service";
    office.EIN = "36-4445555";
    office.Addr1 = "200 Lake Shore Drive";
    office.City = "Springfield";
    office.State = "IL";
    office.Zip = "62701";
    office.Phone1 = "217-555-0142";
    data.locations[3] = AsJson(office);

    int id = 0;
    for (const char* name : {"New Return", "In Progress", "Waiting on Client", "Ready for Review", "E-filed"}) {
        ++id;
        data.returnStatuses[id] = AsJson(Tax::ReturnStatusRec(id, name));
    }
    id = 0;
    for (const char* name : {"Not Billed", "Billed", "Paid"}) {
        ++id;
        data.payStatuses[id] = AsJson(Tax::PayStatusRec(id, name));
    }

    // A default group per return type, its master forms reviewed.
    for (int type = 1; type <= 6; ++type) {
        Json::Value group(Json::objectValue);
        group["MasterFormGroupID"] = 60 + type;
        group["ProductType"] = type;
        group["GroupName"] = "Default";
        group["IsDefault"] = true;
        group["ReviewMasterForms"] = false;
        data.groups[60 + type] = group;
    }
    data.efinStatuses["123456"] = 1;
}

void SeedPreparers(FakePracticeServer::YearData& data, int ownerId, int staffId)
{
    Tax::PreparerRec owner = Preparer(ownerId, "Morgan", "Lake", 3);
    owner.PTIN = "P01234567";
    owner.Efin = "123456";
    owner.PractitionerPIN = "12345";
    owner.SSN = "400-00-5555";
    data.preparers[ownerId] = AsJson(owner);
    Tax::PreparerRec staff = Preparer(staffId, "Riley", "Dunn", 3);
    staff.PTIN = "P07654321";
    data.preparers[staffId] = AsJson(staff);

    Tax::PreparerSecurityRec administrator;
    administrator.PreparerID = ownerId;
    administrator.rights.IsAdmin = true;
    administrator.rights.EditPracticeInformation = true;
    administrator.rights.EditClientStatus = true;
    administrator.rights.ChangeGeneralFiling = true;
    administrator.rights.ChangeMisc = true;
    administrator.rights.ChangeCalc = true;
    administrator.rights.EditPrepInfo = true;
    administrator.rights.EditMasterForms = true;
    data.security[ownerId] = AsJson(administrator);
    Tax::PreparerSecurityRec limited;
    limited.PreparerID = staffId;
    limited.rights.InstallUpdates = false;
    limited.rights.ModifyDirectories = false;
    data.security[staffId] = AsJson(limited);
}

}  // namespace TestSupport::LocalSiteTexts
