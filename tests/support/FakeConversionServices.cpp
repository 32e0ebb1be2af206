#include "tests/support/FakeConversionServices.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>

#include "online/http/ServerInfo.h"
#include "online/http/ServiceAddress.h"
#include "tests/support/FakeAppServices.h"

namespace TestSupport {

namespace {

constexpr std::size_t kHeaderSize = 296;

std::int32_t Int32At(const std::string& body, std::size_t offset)
{
    std::uint32_t bits = 0;
    for (int i = 3; i >= 0; --i)
        bits = (bits << 8) | static_cast<unsigned char>(body[offset + static_cast<std::size_t>(i)]);
    return static_cast<std::int32_t>(bits);
}

// A zero-terminated text in its field; nullopt without the zero.
std::optional<std::string> TextAt(const std::string& body, std::size_t offset, std::size_t size)
{
    const std::size_t zero = body.find('\0', offset);
    if (zero == std::string::npos || zero >= offset + size)
        return std::nullopt;
    return body.substr(offset, zero - offset);
}

// The upload as the service reads it.
FakeConversionServices::Upload Inspect(const ReceivedRequest& request)
{
    FakeConversionServices::Upload upload;
    const auto fail = [&upload](std::string problem) {
        upload.problem = std::move(problem);
        return upload;
    };
    if (request.method != "POST")
        return fail("method " + request.method);
    if (request.target != FakeConversionServices::kConvertPath)
        return fail("path " + request.target);
    if (request.Header("Content-Type") != "application/octet-stream")
        return fail("content type " + request.Header("Content-Type"));
    if (request.Header("Content-Length") != std::to_string(request.body.size()))
        return fail("length " + request.Header("Content-Length") + " for " + std::to_string(request.body.size()) +
                    " bytes");
    const std::string& body = request.body;
    if (body.size() < kHeaderSize)
        return fail("no header");
    const std::optional<std::string> name = TextAt(body, 0, 16);
    const std::optional<std::string> software = TextAt(body, 29, 260);
    if (!name || !software)
        return fail("a text field without its zero");
    upload.requestName = *name;
    upload.software = *software;
    if (Int32At(body, 16) != -1 || Int32At(body, 20) != -1 || Int32At(body, 24) != 0 || body[28] != 0)
        return fail("numeric fields");
    const char* expected = upload.software == "NOT_SET" ? "1040_TEMPLATE6" : "TEMPLATE_NAMED6";
    if (upload.requestName != expected)
        return fail("request name " + upload.requestName + " for " + upload.software);
    upload.file = body.substr(kHeaderSize);
    return upload;
}

}  // namespace

FakeConversionServices::FakeConversionServices() : FakeConversionServices(Certificates{}) {}

// Read on the server's thread, set on the test's.
struct FakeConversionServices::Refusals {
    std::mutex mutex;
    std::map<std::string, FakeReply> byFile;
};

FakeConversionServices::FakeConversionServices(Certificates certificates)
    : refusals_(std::make_shared<Refusals>()),
      conversion_(FakeServer::Https, certificates.conversion),
      switches_(FakeServer::Https, certificates.switches)
{
    conversion_.SetHandler([refusals = refusals_](const ReceivedRequest& request) -> std::optional<FakeReply> {
        const Upload upload = Inspect(request);
        if (!upload.problem.empty())
            return FakeReply::Text("malformed upload: " + upload.problem, 400);
        const std::lock_guard lock(refusals->mutex);
        const auto refused = refusals->byFile.find(upload.file);
        if (refused != refusals->byFile.end())
            return refused->second;
        return std::nullopt;
    });
    OnlineAnswers("Online");
    EnabledStatus(200);
}

FakeConversionServices::~FakeConversionServices() = default;

void FakeConversionServices::PointServices(FakeAppServices& app) const
{
    app.Set(kServiceAddressSection, std::to_string(Service::ServerPDFImport), conversion_.BaseUrl());
    app.Set(kServiceAddressSection, std::to_string(Service::ServerIsPDFImportOnline), switches_.BaseUrl());
    app.Set(kServiceAddressSection, std::to_string(Service::QuorinApi), switches_.BaseUrl());
}

void FakeConversionServices::OnlineAnswers(const std::string& text)
{
    OnlineReply(FakeReply::Text(text));
}

void FakeConversionServices::OnlineReply(FakeReply reply)
{
    switches_.Answer("POST", kOnlineTarget, std::move(reply));
}

void FakeConversionServices::EnabledStatus(int status)
{
    switches_.Answer("POST", kEnabledPath, FakeReply::Json(status == 200 ? "true" : "", status));
}

void FakeConversionServices::ConvertAnswers(const std::string& reply)
{
    FakeReply answer = FakeReply::Text(reply);
    answer.contentType = "text/xml";
    ConvertReply(std::move(answer));
}

void FakeConversionServices::ConvertReply(FakeReply reply)
{
    conversion_.Answer("POST", kConvertPath, std::move(reply));
}

void FakeConversionServices::RefuseFile(const std::string& file, FakeReply reply)
{
    const std::lock_guard lock(refusals_->mutex);
    refusals_->byFile.insert_or_assign(file, std::move(reply));
}

std::vector<FakeConversionServices::Upload> FakeConversionServices::Uploads() const
{
    std::vector<Upload> uploads;
    for (const ReceivedRequest& request : conversion_.Requests())
        uploads.push_back(Inspect(request));
    return uploads;
}

std::vector<std::pair<std::string, std::string>> FakeConversionServices::SwitchRequests() const
{
    std::vector<std::pair<std::string, std::string>> requests;
    for (const ReceivedRequest& request : switches_.Requests())
        requests.emplace_back(request.target, request.body);
    return requests;
}

std::string FakeConversionServices::ImportDocument(const std::vector<ReplyPage>& pages)
{
    std::string text = "<?xml version=\"1.0\"?>\r\n<importDocument>\r\n";
    for (const ReplyPage& page : pages) {
        text += "<page>\r\n";
        for (const auto& [name, value] : page)
            text += "<" + name + ">" + value + "</" + name + ">\r\n";
        text += "</page>\r\n";
    }
    return text + "</importDocument>\r\n";
}

}  // namespace TestSupport
