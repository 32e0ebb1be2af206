// The web site's routes of the local services: the web services of the
// main host (the address check, the W-2 download, the e-file validation,
// the returning-customer questions, the desktop texts), the update check
// and the state modules, online storage, the partners' services, and the
// scripted faults' commands.
#include "tests/support/LocalServices.h"

#include <json/json.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "foundation/serial/JsonDocument.h"
#include "foundation/strings/StrHelpers.h"
#include "online/updates/StatePackage.h"
#include "online/updates/UpdateCodes.h"
#include "platform/core/PrivateProfile.h"
#include "tests/support/LocalSiteTexts.h"

namespace TestSupport {

namespace {

// Indexed by return type, 1 to 6; the empty entry at 0 lets the type serve as the index without
// shifting.
const char* const kTypeNames[] = {"", "1040", "1120S", "1120", "1065", "1041", "990"};

// Text that does not parse gives a null value instead of an error, so callers test isObject before
// they read members by name.
Json::Value ParseJson(const std::string& text)
{
    Json::Value value;
    Json::CharReaderBuilder builder;
    std::string errors;
    std::istringstream in(text);
    if (!Json::parseFromStream(builder, in, &value, &errors)) return Json::Value();
    return value;
}

std::string WriteJson(const Json::Value& value)
{
    Json::StreamWriterBuilder writer;
    // An empty indentation writes the document on one line.
    writer["indentation"] = "";
    return Json::writeString(writer, value);
}

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The return type (1 to 6) whose letter the product code carries; 0 for none.
int TypeOfProductCode(const std::string& code)
{
    // The length is tested before the letter is read, so a short code is never indexed past its
    // end.
    for (int type = 1; type <= 6; ++type)
        if (code.size() == 15 && code[3] == Updates::ReturnTypeLetter(type)) return type;
    return 0;
}

bool StartsWith(const std::string& text, const char* prefix)
{
    return StrStartsWithNoCase(text, prefix);
}

}  // namespace

// Picks a fixed answer by path first, then by the function named in the target. Returning nullopt
// leaves the request to the groups ServeSite tries after this one.
std::optional<FakeReply> LocalServices::ServeWebApi(const ReceivedRequest& request)
{
    const std::string& path = request.path;
    if (StartsWith(path, "/quorinapi/quorin/getclientipinfo"))
        return FakeReply::Json(R"({"IpAddress":"8.8.4.4","IpPort":"6100"})");
    // The check's outcome turns on whether 123456789 occurs anywhere in the body; the body is not
    // parsed.
    if (path == "/quorinapi/W2Import/IsEinValid")
        return FakeReply::Json(LocalSiteTexts::W2EmployerCheck(request.body.find("123456789") != std::string::npos));
    if (path == "/quorinapi/W2Import/ImportW2") return FakeReply::Text(LocalSiteTexts::W2Download());
    if (path == "/quorinapi/Quorin/IsPDFImportEnabled") return FakeReply::Json("true");
    if (path == "/quorinapi/Quorin/IsReturningOnlineUser") return FakeReply::Text("false");
    if (path == "/quorinapi/Quorin/TrustedCustomerCode") return FakeReply::Text("");
    if (path == "/quorinapi/EFValidation/GetEfRejections") {
        // The rule of the last rejection, until a later filing is accepted.
        const std::vector<LocalEfileService::Submission> filed = efile_.Submissions();
        // Only the latest filing counts: after a rejection and then an acceptance, back() is the
        // accepted one and the list is empty again.
        if (filed.empty() || filed.back().outcome == LocalEfileService::Outcome::Accepted)
            return FakeReply::Json(R"({"Rules":[]})");
        // The rule number is spliced in from the e-file service's constant, so both name the same
        // rejection, R0000-504-01.
        return FakeReply::Json(std::string(R"({"Rules":[{"RuleNumber":")") + LocalEfileService::kRejectionCode +
                               R"(","FormFields":[{"Form":"USDW2","Field":"Wages"}]}]})");
    }
    if (path == "/quorinapi/EFValidation/ValidateEfRejectionFields") return FakeReply::Json("[]");
    if (path == "/quorinapi/EFValidation/GetFullYearResidentStates") return FakeReply::Json("[]");
    if (path == "/s_efbilling_api/DesktopTest") return FakeReply::Json("{}");
    const std::string& target = request.target;
    // From here on calls are told apart by the function in the target, whatever path they come on.
    if (target.find("function=IsW2ImportOnline") != std::string::npos ||
        target.find("function=IsPDFImportOnline") != std::string::npos)
        return FakeReply::Text("Online");
    // The page named here, /leads/form.php, is one that ServePartners answers.
    if (target.find("function=Get401KWebsite") != std::string::npos)
        return FakeReply::Text("::site::127.0.0.1::page::/leads/form.php\r\n");
    if (target.find("function=getBankPrice") != std::string::npos) return FakeReply::Text("<decimal>35</decimal>");
    if (target.find("function=GetProcessingStatus") != std::string::npos) return FakeReply::Text("Online");
    if (target.find("function=SourceCode") != std::string::npos) return FakeReply::Text("");
    // Has to be answered in this group, because ServeSite gives a /tax_redirect.asp request that
    // no group takes an ordinary site page.
    if (path == "/tax_redirect.asp" && target.find("link=2016_Update_Site_") != std::string::npos)
        return FakeReply::Text(SiteUrl() + "/updates/2016\r\n");
    return std::nullopt;
}

// Serves an update in three steps: the version of a product, the list of packages on offer, and
// the download itself. The list and the download both build the package through StatePackage, so
// the size and hash offered describe the bytes sent as long as the module files stay the same in
// between.
std::optional<FakeReply> LocalServices::ServeUpdates(const ReceivedRequest& request)
{
    const std::string versionPath = "/tcsv2/api/ordersys/DesktopUpdate/";
    if (request.path.rfind(versionPath, 0) == 0) {
        // The version installed: nothing newer to offer.
        const std::string code = request.path.substr(versionPath.size());
        const int type = TypeOfProductCode(code);
        // Stands when the code has no known type or no module folder is set, and is also the
        // default for the lookup below.
        std::string version = "1.0";
        if (type > 0 && !options_.moduleFolder.empty()) {
            // For type 1 this is 1040PrepModuleInfo16.ini in the module folder.
            const std::string ini = (options_.moduleFolder / (std::string(kTypeNames[type]) + "PrepModuleInfo16.ini")).string();
            // A type above 0 means the code has 15 characters, so the substr stays in range. For
            // type 1 the key read is FED1040PREP_VERSION for the federal product, or
            // CA1040PREP_VERSION when the state is CA.
            const std::string module = code.substr(7, 3) == "FED" ? "FED" : Updates::StateFromProductCode(code);
            version = platform::GetPrivateProfileString("VersionInfo", module + kTypeNames[type] + "PREP_VERSION",
                                                        version, ini);
        }
        return FakeReply::Json(R"({"Version":")" + version + "\"}");
    }
    if (request.path == "/tcsv2/api/ordersys/directdownload") {
        const Json::Value asked = ParseJson(request.body);
        // Any account name and password pass as long as neither is empty. The isObject test comes
        // first, since the body may not have parsed.
        if (!asked.isObject() || asked["UserId"].asString().empty() || asked["Password"].asString().empty())
            return FakeReply::Json(R"({"Code":1,"Message":"The account name or password is not right."})", 401);
        Json::Value products(Json::arrayValue);
        for (const Json::Value& product : asked["Products"]) {
            const std::string code = product["ProductCode"].asString();
            const int type = TypeOfProductCode(code);
            const std::string state = Updates::StateFromProductCode(code);
            // The type is tested before the substr for the same reason of length. A code without
            // STD at that place gets an empty package and is left out of the list, as is one whose
            // module files are not found.
            const std::string package = type > 0 && code.substr(4, 3) == "STD" ? StatePackage(type, state) : "";
            if (package.empty()) continue;
            Json::Value offer(Json::objectValue);
            offer["ProductCode"] = code;
            // The address has the form that the download branch below takes apart again.
            offer["DownloadURL"] = SiteUrl() + "/updates/" + code + ".exe";
            offer["Size"] = static_cast<Json::UInt64>(package.size());
            offer["Sha256"] = Updates::Sha256Hex(package);
            offer["Version"] = "1.0";
            products.append(offer);
        }
        Json::Value reply(Json::objectValue);
        reply["Products"] = products;
        return FakeReply::Json(WriteJson(reply));
    }
    // The prefix has 9 characters and the ending 4, so a length above 13 leaves at least one for
    // the code. The update site's own address, /updates/2016, is exactly 13 long and is not taken
    // for a download.
    if (request.path.rfind("/updates/", 0) == 0 && request.path.size() > 13 &&
        request.path.compare(request.path.size() - 4, 4, ".exe") == 0) {
        const std::string code = request.path.substr(9, request.path.size() - 13);
        const std::string package = StatePackage(TypeOfProductCode(code), Updates::StateFromProductCode(code));
        // An unknown code has type 0, for which StatePackage returns nothing, so it ends here as
        // well.
        if (package.empty()) return FakeReply::Status(404);
        FakeReply file = FakeReply::Text(package);
        file.contentType = "application/octet-stream";
        return file;
    }
    return std::nullopt;
}

// Reads the files from the module folder at every call, so a module rebuilt while the services run
// is offered in its new form.
std::string LocalServices::StatePackage(int type, const std::string& state) const
{
    if (type <= 0 || state.empty() || options_.moduleFolder.empty()) return {};
    // Type 1 with state CA gives 1040_CA, and so the files 1040_CARULE.so and 1040_CA.DAT.
    const std::string prefix = std::string(kTypeNames[type]) + "_" + state;
    const std::string library = ReadFile(options_.moduleFolder / (prefix + "RULE.so"));
    const std::string data = ReadFile(options_.moduleFolder / (prefix + ".DAT"));
    // A package needs both files; a missing or empty one counts as no package at all.
    if (library.empty() || data.empty()) return {};
    return Updates::BuildStatePackage({{prefix + "RULE.so", library}, {prefix + ".DAT", data}});
}

// Keeps uploaded files in memory by year for as long as the object lives. The command is what
// follows the base path; sign-in and body are checked before the store is touched.
std::optional<FakeReply> LocalServices::ServeStorage(const ReceivedRequest& request)
{
    std::string command;
    // Both bases lead to the same store: /s_taxfte/taxFTE.dll/BACKUP gives the command BACKUP, and
    // so does the other base.
    for (const char* base : {"/s_taxfte/taxFTE.dll/", "/s_onlinebackup_2016/taxfte2016.dll/"})
        if (request.path.rfind(base, 0) == 0) command = request.path.substr(std::string(base).size());
    if (command.empty()) return std::nullopt;
    // "Bearer " is 7 characters long, so more than 7 means some token follows. Its value is not
    // compared with anything.
    if (request.Header("Authorization").rfind("Bearer ", 0) != 0 || request.Header("Authorization").size() <= 7)
        return FakeReply::Json(R"({"Code":1,"Message":"Sign in again"})", 401);
    const Json::Value body = ParseJson(request.body);
    if (!body.isObject()) return FakeReply::Json(R"({"Code":2,"Message":"The request is not a JSON object."})", 400);
    // Held to the end of the function, because year refers into stored_ and the counter is shared
    // too.
    std::lock_guard lock(mutex_);
    std::map<int, StoredFile>& year = stored_[body["Year"].asString()];
    if (command == "BACKUP" || command == "UPLOADSUPPORT") {
        // One counter numbers the files of all years, and a second upload of the same name is kept
        // beside the first under a new id.
        year[nextFileId_++] = {body["Filename"].asString(), body["Contents"].asString()};
        return FakeReply::Json("{}");
    }
    if (command == "LISTFILES") {
        Json::Value list(Json::arrayValue);
        for (const auto& [id, file] : year) {
            Json::Value entry(Json::objectValue);
            entry["Filename"] = file.name;
            // The id goes out as text, and RESTORE turns it back into a number.
            entry["FileID"] = std::to_string(id);
            list.append(entry);
        }
        return FakeReply::Json(WriteJson(list));
    }
    if (command == "RESTORE") {
        // Text that is not a number becomes 0, which no file has, since ids start at 1. The search
        // covers the requested year only, so an id from another year is not found either.
        const auto found = year.find(std::atoi(body["FileID"].asString().c_str()));
        if (found == year.end()) return FakeReply::Json(R"({"Code":4,"Message":"No such file."})", 404);
        std::vector<unsigned char> bytes;
        // Contents are stored as the Base64 text that was sent and decoded only here; the helper
        // reads from a JSON value, hence the wrapping.
        Tax::JsonDetail::ReadBytes(Json::Value(found->second.contents), bytes);
        FakeReply file = FakeReply::Text(std::string(bytes.begin(), bytes.end()));
        file.contentType = "application/octet-stream";
        return file;
    }
    return FakeReply::Json(R"({"Code":3,"Message":"No such command."})", 404);
}

std::optional<FakeReply> LocalServices::ServePartners(const ReceivedRequest& request)
{
    const std::string& path = request.path;
    if (path == "/s_efbilling_api/Amex/Search") return FakeReply::Status(404);
    if (path == "/s_efbilling_api/Amex/Application" || path == "/s_efbilling_api/Amex/ExistingAccount")
        return FakeReply::Json(R"({"AmexId":77,"RoutingNumber":"021000021","AccountNumber":"99887766"})");
    if (path == "/s_efbilling_api/Vps/Submit")
        return FakeReply::Json(R"({"IsApproved":true,"VpsTransactionId":"T-77","ErrorText":""})");
    if (path == "/quorinapi/aca/getslcsp") return FakeReply::Json(R"({"Premium":"412.50"})");
    if (path == "/quorinapi/aca/getlcbp") return FakeReply::Json(R"({"Premium":"301.00"})");
    if (path == "/quorinapi/Qrd/QrdRegister") return FakeReply::Json(R"({"ModuleMasterId":4712})");
    if (path.rfind("/quorinapi/DedazoviruVeve/", 0) == 0) return FakeReply::Json("true");
    if (path == "/leads/form.php") return FakeReply::Text("Thank you");
    // Must stand before the /da/ prefix test, which would otherwise answer the sign-in without a
    // token.
    if (path == "/da/v2/user/signin") return FakeReply::Json(R"({"Token":"tok-9","UserID":77})");
    if (path.rfind("/da/", 0) == 0) return FakeReply::Text("<A/>");
    return std::nullopt;
}

// Splits the line into at most three words; missing ones stay empty and further ones are ignored.
// ServeSite passes on the return value as status 200 or 400.
bool LocalServices::Command(const std::string& line, std::string& answer)
{
    std::istringstream words(line);
    std::string verb;
    words >> verb;
    std::string second;
    words >> second;
    std::string third;
    words >> third;
    // The first character of the place decides who keeps the fault: a leading slash queues it for
    // ServeSite, anything else goes to the practice server. Callers prepare both forms and one is
    // used. An empty place is refused.
    const auto fault = [&](const std::string& where, PracticeFault practiceFault, FakeReply siteReply) {
        if (where.empty()) return false;
        if (where.front() == '/') {
            std::lock_guard lock(mutex_);
            faults_.push_back({where, std::move(siteReply)});
        } else {
            practice_->Fail(where, std::move(practiceFault));
        }
        return true;
    };
    if (verb == "503" && second == "once") {
        PracticeFault unavailable;
        unavailable.kind = PracticeFault::Unavailable;
        answer = "the next call of " + third + " answers 503";
        return fault(third, unavailable, FakeReply::Text("Service Unavailable", 503));
    }
    if (verb == "slow" && !second.empty() && StrAllDigits(second)) {
        PracticeFault slow;
        slow.kind = PracticeFault::Slow;
        slow.delay = std::chrono::milliseconds(std::atol(second.c_str()));
        // Only the delay is set, so ServeSite still gives the normal answer, later: "slow 500
        // /updates/" holds the next such request for 500 ms.
        FakeReply delayed;
        delayed.delay = slow.delay;
        answer = "the next call of " + third + " answers after " + second + " ms";
        return fault(third, slow, delayed);
    }
    if (verb == "drop") {
        PracticeFault drop;
        drop.kind = PracticeFault::Drop;
        FakeReply dropped;
        dropped.dropConnection = true;
        answer = "the next call of " + second + " is cut off";
        // This command has no count or time, so its place is the second word, not the third.
        return fault(second, drop, dropped);
    }
    if ((verb == "reject" || verb == "accept") && second == "next") {
        efile_.SetNextOutcome(verb == "reject" ? LocalEfileService::Outcome::Rejected
                                               : LocalEfileService::Outcome::Accepted);
        // Adding "ed" to the verb gives "rejected" or "accepted".
        answer = "the next return filed is " + verb + "ed";
        return true;
    }
    if (verb == "transfer" && second == "fails" && StrAllDigits(third)) {
        efile_.FailTransfers(std::atoi(third.c_str()));
        answer = "the next " + third + " transfers fail";
        return true;
    }
    if (verb == "calls") {
        // Lines are appended, so answer should come in empty, as it does from ServeSite. SiteLog
        // locks the mutex itself, so it must not be held here.
        for (const std::string& endpoint : practice_->Endpoints()) answer += "practice " + endpoint + "\n";
        for (const std::string& entry : SiteLog()) answer += "site " + entry + "\n";
        for (const LocalEfileService::Submission& filing : efile_.Submissions())
            answer += "filed " + filing.id + " " + filing.returnType +
                      (filing.outcome == LocalEfileService::Outcome::Accepted ? " accepted\n" : " rejected\n");
        return true;
    }
    // Also reached by a known verb with the wrong second word, such as "503 twice".
    answer = "not understood: \"" + line + "\" (503 once WHERE, slow MS WHERE, drop WHERE, reject next, accept "
             "next, transfer fails N, calls)";
    return false;
}

}  // namespace TestSupport
