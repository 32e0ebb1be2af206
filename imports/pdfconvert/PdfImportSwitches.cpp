/*
 * Asks two web services, by one POST each with a short fixed body, whether the PDF import may go
 * on. Nothing is remembered between calls, so each question is a new request. Both functions lean
 * to yes when no clear refusal comes back.
 */
#include "imports/pdfconvert/PdfImportSwitches.h"

#include "online/http/ServerBuilder.h"
#include "online/http/mfcSendHttpRequest.h"

namespace ImportModel {

namespace {

constexpr std::uint32_t kSwitchTimeoutMs = 60000;

}  // namespace

bool IsPDFImportOnline(std::string& message)
{
    static constexpr char kBody[] = "IsPDFImportOnline";
    ServerBuilder server(Service::ServerIsPDFImportOnline);
    // sizeof counts the closing zero, so one is taken off: 17 characters are sent.
    mfcUtils::mfcSendHttpRequest request(server.isSecure(), server.getHost(), server.getPath(), kBody,
                                         sizeof kBody - 1, mfcUtils::HttpVerb::Post, "", server.getPort(),
                                         kSwitchTimeoutMs, -1);
    if (!request.isOk()) {
        message.clear();
        return true;
    }
    message = request.getResponse();
    // The match is exact, so "online" or a trailing line break counts as a refusal.
    return message == "Online";
}

bool IsPdfImportEnabled()
{
    static constexpr char kBody[] = "=2016";
    ServerBuilder server(Service::QuorinApi);
    mfcUtils::mfcSendHttpRequest request(server.isSecure(), server.getHost(),
                                         server.getPath() + "/Quorin/IsPDFImportEnabled", kBody, sizeof kBody - 1,
                                         mfcUtils::HttpVerb::Post,
                                         "Content-Type: application/x-www-form-urlencoded; charset=UTF-8\r\n",
                                         server.getPort(), kSwitchTimeoutMs, -1);
    return request.getStatusCode() != 403;
}

}  // namespace ImportModel
