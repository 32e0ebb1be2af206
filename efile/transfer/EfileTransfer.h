// Moving a finished e-file to the e-file services: the transfer packet sent
// to the transfer service, its one-line reply, and the settings of the
// file-based upload that takes over when the transfer service does not
// confirm the transfer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

namespace Efile {

// The header of a transfer packet.
struct EFTransferHeader {
    std::uint8_t Flags = 0;
    std::string Text1;
    std::string FilePath;
    std::string Text3;
    std::string Text4;
    std::string Command;
    std::string Text6;
    std::string ReturnType;
    std::int32_t Value = 0;
    std::int64_t Time = 0;
};

// A packet past this size (header and file) is never built.
inline constexpr std::size_t kMaxTransferPacketBytes = 4194304;
// A packet below this size goes by the file-based upload instead.
inline constexpr std::size_t kMinTransferPacketBytes = 5000;

// "1040", "1120S", "1120", "1065", "1041", "990" for return types 1 to 6;
// empty for any other number.
std::string TransferReturnTypeText(int returnType);

// The header's bytes: signed 32-bit 1, Flags, the seven texts each ended by
// a zero byte, Value, Time; little-endian, no padding.
std::vector<unsigned char> SerializeTransferHeader(const EFTransferHeader& header);

// The transfer service's reply, as the callers need it.
struct TransferOutcome {
    enum class Kind {
        // The service did not confirm (no answer, not 200, or no
        // "Transfer Successful"): the file-based upload takes over.
        NotTransferred,
        // Confirmed and every item named was submitted.
        Transferred,
        // The service said "Transfer Successful" but the line cannot be
        // read, or names an item that was not submitted: neither a success
        // nor a case for sending the return a second time.
        Unusable,
    };
    struct ItemStatus {
        std::string name;
        int returnType = 0;
        int status = 0;
    };
    Kind kind = Kind::NotTransferred;
    // The second comma-separated field of a confirmed reply.
    std::string submissionText;
    std::vector<ItemStatus> items;
};

// Reads one reply line. A confirmed line is "<result text>,<submission
// text>" followed by one triple per item: name, return type number, e-file
// status code (both decimal). submittedNames are the items of this
// submission (compared without regard to case); a triple naming another,
// a number that is not decimal or a triple cut short makes the reply
// Unusable, and so does a confirmed line that names no item at all.
TransferOutcome ParseTransferReply(const std::string& line, const std::vector<std::string>& submittedNames);

// How the transfer service can be reached (the wait indicator while it is
// asked is the caller's).
class IWaitIndicator {
public:
    virtual ~IWaitIndicator() = default;
    virtual void Show() = 0;
    virtual void Hide() = 0;
};

}  // namespace Efile

namespace Misc {

// Fills the header (Command "ValidateReturn", the path unchanged, the
// return type's text, Time now) and builds the packet: the header's bytes
// followed by the e-file's bytes. 1 when built; 0 when the file cannot be
// read, is empty, or the packet would pass kMaxTransferPacketBytes (the
// file is then not read at all). `now` 0 takes the clock.
int BuildTransferPacket(Efile::EFTransferHeader& header, std::vector<unsigned char>& packet, const std::string& path,
                        int returnType, std::time_t now = 0);

// POSTs the packet to the transfer service (service 22) as
// application/octet-stream. Empties reply first; 1 when the service answered
// 200, reply then holding the first line of its body; 0 otherwise. A packet
// under kMinTransferPacketBytes is not sent (e-file log line, 0). The wait
// indicator, when given, shows for the time of the request.
int EFTransferFile(const std::vector<unsigned char>& packet, std::string& reply, Efile::IWaitIndicator* wait);

// The availability test of the transfer service (service 21): false only
// when a 200 answer's first line is "Offline" (any case); no answer, another
// status or another line give true, and the submission tries the transfer.
inline constexpr long kAvailabilityTimeoutMs = 15000;
bool IsISAPIOnline();

// The file-based upload (service 19): its host, the target folder
// ("/test_effiles/" in test server mode, else "/effiles/", then
// "2016_Efiles"), and the deciphered user name and password.
struct EFUploadSettings {
    std::string host;
    std::uint16_t port = 0;
    bool secure = true;
    std::string directory;
    std::string userName;
    std::string password;
};
EFUploadSettings GetEFUploadSettings();

}  // namespace Misc

namespace Tax {
class BinaryOutArchive;
}

namespace MiscDesktop {

// The validation request's header record into the archive: unsigned 1, the
// flags byte, the seven texts in member order, Value and Time.
void WriteValidationHeader(Tax::BinaryOutArchive& archive, const Efile::EFTransferHeader& header);

}  // namespace MiscDesktop
