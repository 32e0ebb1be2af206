/*
 * Maps each supported brokerage to its id in the broker directory and to the page fields that hold
 * its login. MakeBrokerAdapter picks the adapter from the page's brokerage value; later
 * Ofx::RequestTax1099 calls that adapter's GetServer, which looks up the server and path through
 * LookupBroker. The adapters differ only in the id they send, apart from one that also changes the
 * user id.
 */
#include "imports/ofx/Ofx.h"

namespace Tax {

void Ofx8949DotCom::GetServer(std::string& userId, const std::string&, std::string& server, std::string& path)
{
    // The id is changed in place and RequestTax1099 builds its body afterwards, so the prefix
    // reaches the broker: "12345" is sent as "d-12345". An empty id stays empty.
    if (!userId.empty())
        userId.insert(0, "d-");
    LookupBroker("ofx8949", server, path);
}

void OfxBetterment::GetServer(std::string&, const std::string&, std::string& server, std::string& path)
{
    LookupBroker("betterment", server, path);
}

void OfxGainskeeper::GetServer(std::string&, const std::string&, std::string& server, std::string& path)
{
    LookupBroker("gainskeeper", server, path);
}

void OfxRaymondJames::GetServer(std::string&, const std::string&, std::string& server, std::string& path)
{
    LookupBroker("raymondjames", server, path);
}

void OfxSharebuilder::GetServer(std::string&, const std::string&, std::string& server, std::string& path)
{
    // The directory is asked by this id, which does not follow the class name.
    LookupBroker("capitaloneinvesting", server, path);
}

void OfxTD::GetServer(std::string&, const std::string&, std::string& server, std::string& path)
{
    LookupBroker("TD", server, path);
}

void OfxUbs::GetServer(std::string&, const std::string&, std::string& server, std::string& path)
{
    LookupBroker("ubs", server, path);
}

void OfxWiseBanyan::GetServer(std::string&, const std::string&, std::string& server, std::string& path)
{
    LookupBroker("wiseBanyan", server, path);
}

namespace {

template <typename Adapter>
BrokerLogin Login(const char* userIdField, const char* passwordField)
{
    // The result owns the new adapter; the field names are string literals, so they outlive it.
    return BrokerLogin{std::make_unique<Adapter>(), userIdField, passwordField};
}

}  // namespace

// The comparison is exact and case-sensitive.
BrokerLogin MakeBrokerAdapter(const std::string& brokerage)
{
    // The page's brokerage values; two differ from the directory's ids.
    if (brokerage == "form8949")
        return Login<Ofx8949DotCom>("form8949_fileNumber", "form8949_passcode");
    if (brokerage == "gainskeeper")
        return Login<OfxGainskeeper>("gainskeeper_loginID", "gainskeeper_password");
    if (brokerage == "capitaloneinvesting")
        return Login<OfxSharebuilder>("capitaloneinvesting_acctNum", "capitaloneinvesting_docID");
    if (brokerage == "tdameritrade")
        return Login<OfxTD>("tdameritrade_acctNum", "tdameritrade_docID");
    if (brokerage == "betterment")
        return Login<OfxBetterment>("betterment_email", "betterment_password");
    if (brokerage == "raymondjames")
        return Login<OfxRaymondJames>("raymondjames_login", "raymondjames_password");
    if (brokerage == "wisebanyan")
        return Login<OfxWiseBanyan>("wisebanyan_login", "wisebanyan_password");
    if (brokerage == "ubs")
        return Login<OfxUbs>("ubs_acctNum", "ubs_docID");
    // An unknown brokerage yields a result without an adapter, which the caller has to test before
    // use.
    return {};
}

}  // namespace Tax
