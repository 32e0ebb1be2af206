#include "taxmodules/rules/PrintedReturn.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string_view>

#include "taxmodules/engine/Catalog.h"
#include "taxmodules/engine/FormCopy.h"
#include "taxmodules/engine/Module.h"
#include "taxmodules/rules/PrintNames.h"
#include "taxmodules/rules/RuleSupport.h"

namespace TaxModules {

using Engine::FormCopy;
using Engine::Module;

namespace {

std::string Joined(const std::string& first, const std::string& second, const char* between)
{
    if (first.empty())
        return second;
    return second.empty() ? first : first + between + second;
}

// A taxpayer number as its nine digits, so it shows and masks as one.
std::string NumberOf(const std::string& text)
{
    std::string digits;
    for (const char c : text)
        if (c >= '0' && c <= '9')
            digits += c;
    return digits.size() == 9 ? digits : text;
}

std::string CityStateZip(const std::string& city, const std::string& state, const std::string& zip)
{
    const std::string stateAndZip = Joined(state, zip, " ");
    return Joined(city, stateAndZip, ", ");
}

// Every copy of every form that carries the block, by the catalogue's mark.
template <class Work>
void ForEachCopy(Module& module, bool Engine::CatalogForm::*block, Work work)
{
    for (const Engine::CatalogForm& form : module.GetCatalog().forms)
        if (form.*block)
            for (FormCopy* copy : module.Copies(form.name))
                work(*copy);
}

struct PaidPreparer {
    std::string name;
    std::string signature;
    std::string date;
    bool selfEmployed = false;
    std::string ptin;
    std::string firm;
    std::string firmEin;
    std::string firmAddress;
    std::string firmPhone;
};

// The return's preparer as its worksheet holds him (the practice's
// preparer unless typed over), the firm's number and address as the
// practice keeps them.
PaidPreparer PaidPreparerOf(const Module& module)
{
    PaidPreparer paid;
    if (module.NamedIntValue("NoPrep") != 0)
        return paid;
    paid.name = module.Text("USWPREPINFO", "PrepName");
    paid.ptin = module.Text("USWPREPINFO", "PrepPTIN");
    paid.firm = module.Text("USWPREPINFO", "PrepFirm");
    paid.firmPhone = module.Text("USWPREPINFO", "PrepPhone");
    paid.firmEin = module.NamedText("PrepEIN");
    const std::string street = Joined(module.NamedText("PrepAddress"), module.NamedText("PrepAddress2"), ", ");
    paid.firmAddress =
        Joined(street, CityStateZip(module.NamedText("PrepCity"), module.NamedText("PrepState"), module.NamedText("PrepZip")),
               ", ");
    paid.selfEmployed = module.NamedIntValue("PrepSE") != 0;
    if (module.NamedIntValue("PrintPrepName") != 0)
        paid.signature = paid.name;
    if (module.NamedIntValue("PrintPrepDate") != 0)
        paid.date = PrintedReturn::Today();
    return paid;
}

std::string ReturnTitle(const Module& module)
{
    for (const Engine::CatalogForm& form : module.GetCatalog().forms)
        if (form.paidPreparer)
            return Joined("2016 " + form.title, form.subtitle, " - ");
    return "2016 Tax Return";
}

// "EFIN then PIN": the six digits of the ERO's EFIN and his five-digit PIN.
std::string EroEfinPin(const Module& module)
{
    const std::string efin = module.NamedText("EFIN");
    const std::int32_t pin = module.NamedIntValue("PractitionerPIN");
    if (efin.empty() || pin <= 0 || pin > 99999)
        return efin;
    char digits[8] = {};
    std::snprintf(digits, sizeof digits, "%05d", static_cast<int>(pin));
    return efin + digits;
}

}  // namespace

PrintedReturn::Client PrintedReturn::ClientOf(const Module& module)
{
    Client client;
    if (module.FormDef("USWTPINFO") != nullptr) {
        client.name = PrintNames::CombinedNames(module);
        client.number = NumberOf(module.Text("USWTPINFO", "TaxpayerSSN"));
        client.address = Joined(module.Text("USWTPINFO", "Address"), module.Text("USWTPINFO", "Apt"), " Apt. ");
        client.cityStateZip = PrintNames::CityStateZip(module);
        return client;
    }
    client.name = module.Text("USWBASICINFO", "EntityName");
    client.number = NumberOf(module.Text("USWBASICINFO", "EIN"));
    client.address = Joined(module.Text("USWBASICINFO", "Address"), module.Text("USWBASICINFO", "Suite"), ", ");
    client.cityStateZip = CityStateZip(module.Text("USWBASICINFO", "City"), module.Text("USWBASICINFO", "State"),
                                       module.Text("USWBASICINFO", "Zip"));
    return client;
}

std::string PrintedReturn::Today()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[16] = {};
    std::strftime(text, sizeof text, "%m/%d/%Y", &local);
    return text;
}

void PrintedReturn::Apply(Module& module)
{
    const Client client = ClientOf(module);
    module.SetNamedText("PrintClientName", client.name);
    module.SetNamedText("PrintClientAddress", client.address);
    module.SetNamedText("PrintClientCityStateZip", client.cityStateZip);

    ForEachCopy(module, &Engine::CatalogForm::printHeader, [&](FormCopy& copy) {
        copy.SetCalcText("HeaderName", client.name);
        copy.SetCalcText("HeaderNumber", client.number);
    });

    const PaidPreparer paid = PaidPreparerOf(module);
    ForEachCopy(module, &Engine::CatalogForm::paidPreparer, [&](FormCopy& copy) {
        copy.SetCalcText("PaidPrepName", paid.name);
        copy.SetCalcText("PaidPrepSign", paid.signature);
        copy.SetCalcText("PaidPrepDate", paid.date);
        RuleSupport::CheckLine(copy, "PaidPrepSE", paid.selfEmployed);
        copy.SetCalcText("PaidPrepPTIN", paid.ptin);
        copy.SetCalcText("PaidFirmName", paid.firm);
        copy.SetCalcText("PaidFirmEIN", paid.firmEin);
        copy.SetCalcText("PaidFirmAddress", paid.firmAddress);
        copy.SetCalcText("PaidFirmPhone", paid.firmPhone);
    });

    for (FormCopy* cover : module.Copies("USWPREPCOVLTR")) {
        cover->SetCalcText("ReturnTitle", ReturnTitle(module));
        cover->SetCalcText("ClientName", client.name);
        cover->SetCalcText("ClientAddress", client.address);
        cover->SetCalcText("ClientCityStateZip", client.cityStateZip);
        cover->SetCalcText("PreparedBy", paid.firm.empty() ? paid.name : paid.firm);
        cover->SetCalcText("FirmAddress", paid.firmAddress);
        cover->SetCalcText("FirmPhone", paid.firmPhone);
    }

    // The signature forms of every return type: the 1040's, 8879-F, 8879-EO.
    for (const char* form : {"USF8879", "USF8879F", "USF8879EO"})
        for (FormCopy* authorization : module.Copies(form))
            RuleSupport::DefaultText(*authorization, "EROPIN", EroEfinPin(module));
}

}  // namespace TaxModules
