/*
 * Packs a finished e-file into one block of bytes, posts it to the transfer service and judges the
 * line that comes back. BuildTransferPacket puts the serialized header in front of the file's
 * bytes, EFTransferFile posts the result and hands out the reply's first line, and
 * ParseTransferReply turns that line into an outcome with a status per item. The availability test
 * uses the same posting helper, while GetEFUploadSettings gathers what the file-based upload
 * needs. Nothing is kept between calls: header, packet and reply belong to the caller.
 */
#include "efile/transfer/EfileTransfer.h"

#include <sys/stat.h>

#include <cctype>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <memory>

#include "efile/transfer/EfileLog.h"
#include "foundation/crypto/TextCipher.h"
#include "foundation/log/ILogger.h"
#include "foundation/serial/BinaryOutArchive.h"
#include "foundation/strings/StrHelpers.h"
#include "online/http/RequestExchange.h"
#include "online/http/ServerBuilder.h"
#include "online/http/ServerMode.h"
#include "platform/net/InternetSession.h"

namespace Efile {

std::string TransferReturnTypeText(int returnType)
{
    switch (returnType) {
    case 1: return "1040";
    case 2: return "1120S";
    case 3: return "1120";
    case 4: return "1065";
    case 5: return "1041";
    case 6: return "990";
    default: return {};
    }
}

std::vector<unsigned char> SerializeTransferHeader(const EFTransferHeader& header)
{
    Tax::BinaryOutArchive archive;
    MiscDesktop::WriteValidationHeader(archive, header);
    return std::vector<unsigned char>(archive.begin(), archive.end());
}

namespace {

// Surrounding blanks are dropped, so " 12 " reads as 12. Nine digits are the limit because
// 999999999 still fits an int while ten digits may not. An empty text fails at the latest in
// from_chars, which finds no number in it.
bool ReadNumber(const std::string& text, int& value)
{
    const std::string digits = StrTrimmed(text);
    if (digits.size() > 9 || !StrAllDigits(digits))
        return false;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return error == std::errc() && end == digits.data() + digits.size();
}

}  // namespace

TransferOutcome ParseTransferReply(const std::string& line, const std::vector<std::string>& submittedNames)
{
    TransferOutcome outcome;
    if (line.find("Transfer Successful") == std::string::npos)
        return outcome;
    // The service has reported success, so each early return below leaves the outcome Unusable and
    // not NotTransferred, which would start a second sending by upload.
    outcome.kind = TransferOutcome::Kind::Unusable;
    const std::vector<std::string> fields = StrSplit(line, ',');
    // Two leading fields and three per item: "Transfer Successful,77,RET1,1,5" has 5 fields and
    // one item, 8 fields make two items, 7 are refused. The test for fewer than 5 comes first, as
    // size() - 2 is unsigned and would wrap round for a single field.
    if (fields.size() < 5 || (fields.size() - 2) % 3 != 0)
        return outcome;
    // Collected apart from the outcome, so a line that fails at its second item does not hand the
    // first one to the caller.
    std::vector<TransferOutcome::ItemStatus> items;
    for (std::size_t i = 2; i < fields.size(); i += 3) {
        TransferOutcome::ItemStatus item;
        item.name = StrTrimmed(fields[i]);
        if (!ReadNumber(fields[i + 1], item.returnType) || !ReadNumber(fields[i + 2], item.status))
            return outcome;
        bool submitted = false;
        for (const std::string& name : submittedNames)
            submitted = submitted || (!name.empty() && StrEqualNoCase(name, item.name));
        if (!submitted)
            return outcome;
        items.push_back(std::move(item));
    }
    outcome.kind = TransferOutcome::Kind::Transferred;
    outcome.submissionText = fields[1];
    outcome.items = std::move(items);
    return outcome;
}

}  // namespace Efile

namespace Misc {

int BuildTransferPacket(Efile::EFTransferHeader& header, std::vector<unsigned char>& packet, const std::string& path,
                        int returnType, std::time_t now)
{
    packet.clear();
    // A return type outside 1 to 6 leaves this text empty, and the packet is built all the same.
    // Text1, Text3 and Value keep what the caller put in them.
    header.ReturnType = Efile::TransferReturnTypeText(returnType);
    header.Text4.clear();
    header.Text6.clear();
    header.Time = static_cast<std::int64_t>(now != 0 ? now : std::time(nullptr));
    header.Flags = 0;
    header.FilePath = path;
    header.Command = "ValidateReturn";
    // Serialized only after the fields are set, because the texts decide how long the head is.
    const std::vector<unsigned char> head = Efile::SerializeTransferHeader(header);

    std::ifstream in(path, std::ios::binary);
    struct stat info {};
    if (!in || ::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return 0;
    // The limit covers both parts: behind a head of 100 bytes the file may have at most 4194204.
    const auto fileSize = static_cast<std::uint64_t>(info.st_size);
    // Sized before anything is read, so a file past the limit costs no memory.
    if (fileSize == 0 || head.size() + fileSize > Efile::kMaxTransferPacketBytes)
        return 0;
    packet.resize(head.size() + fileSize);
    std::copy(head.begin(), head.end(), packet.begin());
    in.read(reinterpret_cast<char*>(packet.data() + head.size()), static_cast<std::streamsize>(fileSize));
    // A short count means the file shrank after its size was taken or could not be read to the
    // end; a byte still to come means it grew. Either way the packet would not match the file, so
    // it is emptied.
    if (static_cast<std::uint64_t>(in.gcount()) != fileSize || in.peek() != std::char_traits<char>::eof()) {
        packet.clear();
        return 0;
    }
    return 1;
}

namespace {

// The reply is one line; anything much larger is not the transfer service.
constexpr std::uint64_t kMaxReplyBytes = 64 * 1024;
constexpr long kTransferTimeoutMs = 60000;

// Shows the indicator for as long as the object lives and hides it on every way out, an exception
// included. A null indicator is allowed and does nothing.
struct WaitScope {
    explicit WaitScope(Efile::IWaitIndicator* indicator) : wait(indicator)
    {
        if (wait)
            wait->Show();
    }
    ~WaitScope()
    {
        if (wait)
            wait->Hide();
    }
    Efile::IWaitIndicator* wait;
};

}  // namespace

namespace {

// One POST to a service of the table, the reply bounded; certificates are
// always verified.
OnlineHttp::ExchangeResult PostToService(Service::ServiceId service, const unsigned char* body, std::size_t length,
                                         const std::string& headers, long timeoutMs, std::uint64_t maxReplyBytes,
                                         Efile::IWaitIndicator* wait, const char* caller)
{
    const ServerBuilder server(service);
    OnlineHttp::ExchangeRequest request;
    request.host = server.getHost();
    request.port = server.getPort();
    request.verb = "POST";
    request.objectPath = server.getPath();
    request.flags = server.isSecure() ? platform::RequestFlag::SecureRequest | platform::RequestFlag::KeepConnection |
                                            platform::RequestFlag::NoCacheWrite |
                                            platform::RequestFlag::ExistingConnect
                                      : platform::RequestFlag::NoCacheWrite | platform::RequestFlag::KeepConnection;
    request.headers = headers;
    request.body = body;
    request.length = length;

    std::string message;
    std::unique_ptr<platform::InternetSession> session = OnlineHttp::TryOpenSession(message);
    if (!session) {
        Tax::Log(2, (std::string(caller) + " no internet session: " + message).c_str());
        OnlineHttp::ExchangeResult none;
        none.stage = OnlineHttp::ExchangeStage::NoConnection;
        none.message = message;
        return none;
    }
    OnlineHttp::RequestLimits limits;
    limits.maxBodyBytes = maxReplyBytes;
    OnlineHttp::SetSessionOptions(session->Options(), timeoutMs, limits);
    // Created only once there is a session, so a failed opening never flashes the indicator.
    WaitScope shown(wait);
    OnlineHttp::ExchangeResult result = OnlineHttp::Exchange(*session, request);
    if (result.Failed())
        Tax::Log(2, (std::string(caller) + " the service was not reached: " + result.message).c_str());
    else if (result.status != 200)
        Tax::Log(2, (std::string(caller) + " the service answered " + std::to_string(result.status)).c_str());
    return result;
}

}  // namespace

int EFTransferFile(const std::vector<unsigned char>& packet, std::string& reply, Efile::IWaitIndicator* wait)
{
    reply.clear();
    if (packet.size() < Efile::kMinTransferPacketBytes) {
        char line[96];
        std::snprintf(line, sizeof line, "Small MEF return size (%ld); using file-based transfer.",
                      static_cast<long>(packet.size()));
        Efile::AddEFLogEntry(line);
        return 0;
    }
    const OnlineHttp::ExchangeResult result = PostToService(
        Service::ServerEFTransferFile, packet.data(), packet.size(),
        "Content-Type: application/octet-stream\r\nContent-Length: " + std::to_string(packet.size()) + "\r\n",
        kTransferTimeoutMs, kMaxReplyBytes, wait, "Misc::EFTransferFile");
    if (result.Failed() || result.status != 200)
        return 0;
    // Without a line break find_first_of gives npos and the whole body is the reply. A body that
    // starts with a line break gives an empty reply and still 1, which ParseTransferReply reads as
    // NotTransferred.
    const std::size_t end = result.body.find_first_of("\r\n");
    reply = result.body.substr(0, end);
    return 1;
}

bool IsISAPIOnline()
{
    static constexpr char kBody[] = "IsISAPIOnline";
    const OnlineHttp::ExchangeResult result =
        PostToService(Service::ServerIsISAPIOnline, reinterpret_cast<const unsigned char*>(kBody), sizeof kBody - 1,
                      "", kAvailabilityTimeoutMs, 4096, nullptr, "Misc::IsISAPIOnline");
    if (result.Failed() || result.status != 200)
        return true;
    const std::string line = result.body.substr(0, result.body.find_first_of("\r\n"));
    return !StrEqualNoCase(line, "Offline");
}

EFUploadSettings GetEFUploadSettings()
{
    EFUploadSettings settings;
    const ServerBuilder server(Service::serverEFUploadUrl);
    settings.host = server.getHost();
    settings.port = server.getPort();
    settings.secure = server.isSecure();
    Tax::xstring user;
    Tax::xstring password;
    // A credential that cannot be deciphered leaves its field empty and raises no error here. Each
    // of the two has its own deciphering function, so their order matters.
    if (Tax::DecryptHexKeyA(server.getFirstCredential(), user))
        settings.userName = user;
    if (Tax::DecryptHexKeyB(server.getSecondCredential(), password))
        settings.password = password;
    settings.directory = std::string(ServerMode::instance().isTest() ? "/test_effiles/" : "/effiles/") + "2016_Efiles";
    return settings;
}

}  // namespace Misc

namespace MiscDesktop {

// Order and widths are the format itself, as the texts carry no names. With all texts empty the
// record takes 24 bytes: 4, 1, seven zero bytes, 4 and 8. "ValidateReturn", "1040" and a path of
// 20 characters add 38, giving 62.
void WriteValidationHeader(Tax::BinaryOutArchive& archive, const Efile::EFTransferHeader& header)
{
    archive.saveInt(1);
    archive.saveByte(header.Flags);
    for (const std::string* text : {&header.Text1, &header.FilePath, &header.Text3, &header.Text4, &header.Command,
                                    &header.Text6, &header.ReturnType})
        archive.saveString(*text);
    archive.saveInt(header.Value);
    archive.saveInt64(header.Time);
}

}  // namespace MiscDesktop
