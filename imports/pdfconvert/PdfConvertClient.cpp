/*
 * Sends a prior-year PDF to the conversion service and feeds the answer to the reply reader.
 * Upload asks first whether the import is online, then takes the PDF from memory or disk, and Send
 * posts it behind its header. ReadReply passes the answer through a temporary file into a parsed
 * document, whose pages reader_ turns into the import's values. A step that fails ends the upload
 * with false, so nothing reaches reader_ unless the steps before it succeeded.
 */
#include "imports/pdfconvert/PdfConvertClient.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "foundation/log/ILogger.h"
#include "foundation/misc/Misc.h"
#include "imports/pdfconvert/ConvertUploadHeader.h"
#include "imports/pdfconvert/ImportDocumentReader.h"
#include "imports/pdfconvert/ImportFiles.h"
#include "imports/pdfconvert/PdfImportSwitches.h"
#include "online/http/RequestExchange.h"
#include "online/http/ServerBuilder.h"
#include "platform/core/Prompt.h"
#include "platform/core/ReplaceFile.h"
#include "platform/net/InternetException.h"
#include "platform/net/InternetSession.h"

namespace ImportModel {

namespace {

constexpr const char* kCaption = "Quorin";

void ShowMessage(const char* text, unsigned int icon = 0)
{
    platform::MessageBox(text, kCaption, platform::MB_OK | icon);
}

void LogLine(const std::string& text)
{
    Tax::Log(2, ("ImportModel::PdfConvertClient::Upload " + text).c_str());
}

// A refused certificate, like no connection, is a connection that could not be made safely.
bool IsConnectionFailure(int errorCode)
{
    switch (errorCode) {
    case platform::InternetError::NameNotResolved:
    case platform::InternetError::CannotConnect:
    case platform::InternetError::CertificateDateInvalid:
    case platform::InternetError::CertificateNameInvalid:
    case platform::InternetError::InvalidCertificateAuthority:
    case platform::InternetError::SecureChannelError:
    case platform::InternetError::SecurityFailure:
        return true;
    default:
        return false;
    }
}

}  // namespace

// record may be null, in which case the temporary file is not recorded; dataSet goes straight to
// the reader.
PdfConvertClient::PdfConvertClient(PdfImportDataSet* dataSet, IReplyFileRecord* record, ConvertLimits limits)
    : reader_(dataSet), record_(record), limits_(limits)
{
}

bool PdfConvertClient::IsPDFImportOnline(std::string& message, int /*switchArgument*/)
{
    // The namespace has to be named here: a plain IsPDFImportOnline would find this member instead
    // of the free function.
    return ImportModel::IsPDFImportOnline(message);
}

bool PdfConvertClient::Upload(const std::string& path, const char* bytes, long count,
                              const std::string& sourceSoftware)
{
    std::string message;
    if (!IsPDFImportOnline(message, 0)) {
        // An empty answer would make an empty box.
        platform::MessageBox(message.empty() ? kConvertErrorText : message, kCaption,
                             platform::MB_OK | platform::MB_ICONWARNING);
        return false;
    }

    std::string file;
    ReadFileResult read = ReadFileResult::Read;
    // Bytes in memory take precedence, and path then serves only to name the reply file. A count
    // below 1 means the bytes end at their first zero, so content that may hold zeros needs its
    // real count.
    if (bytes)
        file.assign(bytes, count < 1 ? std::strlen(bytes) : static_cast<std::size_t>(count));
    else
        read = ReadFileUpTo(path, limits_.maxFileBytes, file);
    if (read == ReadFileResult::CannotOpen) {
        LogLine("cannot read the PDF");
        ShowMessage(kConvertErrorText);
        return false;
    }
    // The size is tested again because bytes from memory never passed through ReadFileUpTo. The
    // limit applies to the PDF alone, without the upload header.
    if (read == ReadFileResult::TooLarge || file.size() > limits_.maxFileBytes) {
        LogLine("the PDF is larger than " + std::to_string(limits_.maxFileBytes) + " bytes");
        ShowMessage(kConvertErrorText);
        return false;
    }

    std::string reply;
    if (!Send(ConvertUploadHeader(sourceSoftware).Body(file), reply))
        return false;
    return ReadReply(path, reply);
}

// Writes reply only when the service answers with status 200; on a false answer it is left as it
// was.
bool PdfConvertClient::Send(const std::string& body, std::string& reply)
{
    ServerBuilder server(Service::ServerPDFImport);
    OnlineHttp::ExchangeRequest request;
    request.host = server.getHost();
    // A port of 0 means none is configured, and the HTTPS port is used.
    request.port = server.getPort() != 0 ? server.getPort() : 443;
    request.verb = "POST";
    request.objectPath = server.getPath();
    // The design asked to ignore certificate errors of date and name; the
    // request layer verifies every certificate whatever the flags say.
    request.flags = platform::RequestFlag::SecureRequest | platform::RequestFlag::KeepConnection |
                    platform::RequestFlag::NoCacheWrite | platform::RequestFlag::ExistingConnect;
    // The length counts the upload header as well: a PDF of 1000 bytes is announced as 1296.
    request.headers = "Content-Type: application/octet-stream\r\nContent-Length: " + std::to_string(body.size()) +
                      "\r\n";
    request.body = body.data();
    request.length = body.size();

    std::string sessionFailure;
    std::unique_ptr<platform::InternetSession> session = OnlineHttp::TryOpenSession(sessionFailure);
    if (!session) {
        LogLine("no internet session: " + sessionFailure);
        ShowMessage(kConvertErrorText);
        return false;
    }
    // Time and size limits must be in the session before Exchange runs, as they bound that call.
    OnlineHttp::SetSessionOptions(session->Options(), limits_.receiveTimeoutMs,
                                  OnlineHttp::RequestLimits{limits_.maxReplyBytes, limits_.deadlineMs});
    session->Options().connectTimeoutMs = limits_.connectTimeoutMs;
    session->Options().sendTimeoutMs = limits_.sendTimeoutMs;
    const OnlineHttp::ExchangeResult result = OnlineHttp::Exchange(*session, request);
    // Closed before the result is judged, so the returns below need no closing of their own.
    session->Close();

    switch (result.stage) {
    case OnlineHttp::ExchangeStage::Answered:
        break;
    case OnlineHttp::ExchangeStage::NoConnection:
    case OnlineHttp::ExchangeStage::NoRequest:
        LogLine("no connection to " + request.host + ", error " + std::to_string(result.errorCode));
        ShowMessage(kConvertNoConnectionText);
        return false;
    // The exchange began but did not finish; the error code decides whether the user reads of a
    // missing connection or of a failed conversion.
    default:
        LogLine("error " + std::to_string(result.errorCode) + ": " + result.message);
        ShowMessage(IsConnectionFailure(result.errorCode) ? kConvertNoConnectionText : kConvertErrorText);
        return false;
    }
    // Only logged, without a message box, so a false answer does not mean that the user has been
    // told.
    if (result.status != 200) {
        LogLine("status " + std::to_string(result.status));
        return false;
    }
    reply = result.body;
    return true;
}

bool PdfConvertClient::ReadReply(const std::string& pdfPath, const std::string& reply)
{
    std::string folder;
    Misc::GetTempDirectory(folder);
    const std::string name = ReplyFileName(pdfPath);
    // The two are joined as they are, so the folder must end in its separator.
    const std::string replyPath = folder + name;
    platform::ReplaceOptions options;
    // Only the file's owner may read or write it.
    options.mode = 0600;
    // The reply is read back at once and deleted; a crash leaves it to the manifest.
    options.durable = false;
    const platform::ReplaceResult written = platform::ReplaceFile(replyPath, reply, options);
    if (!written.ok) {
        LogLine("cannot write the reply: " + written.message);
        ShowMessage(kConvertErrorText);
        return false;
    }
    // Recorded once the file exists and before it is parsed, so that a crash during the parsing
    // finds it already listed. The name goes in without its folder.
    if (record_)
        record_->RecordTempFile(name);

    ImportDocumentReader document;
    // The outcome is kept rather than acted on, so that the file is removed before either return.
    const bool loaded = document.Load(replyPath);
    // The reply holds last year's return: it never stays behind, read or not.
    if (std::remove(replyPath.c_str()) != 0)
        LogLine("cannot delete " + replyPath);
    if (!loaded) {
        LogLine("the reply is not an import document");
        return false;
    }
    // The pages are handed over for changing in place and end with document when this method
    // returns; the reader's answer becomes the result of the whole upload.
    return reader_.ReadPages(document.Pages());
}

}  // namespace ImportModel
