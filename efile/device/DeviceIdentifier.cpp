#include "efile/device/DeviceIdentifier.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "foundation/crypto/Sha1.h"
#include "foundation/services/AppServices.h"

namespace {

// The first line of a small system file with its blanks trimmed; empty
// when it cannot be read. Only the first line counts, so a long file costs
// no more than one line.
std::string FirstLine(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::string line;
    if (!in || !std::getline(in, line))
        return {};
    const auto blank = [](unsigned char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!line.empty() && blank(static_cast<unsigned char>(line.back())))
        line.pop_back();
    const auto first = std::find_if_not(line.begin(), line.end(), [&](char c) { return blank(static_cast<unsigned char>(c)); });
    line.erase(line.begin(), first);
    if (line.size() > 256)
        line.resize(256);
    return line;
}

}  // namespace

DeviceIdentifier::DeviceIdentifier(std::string systemRoot) : root(std::move(systemRoot)) {}

bool DeviceIdentifier::QueryHardware(std::string& diskSerial, std::string& uuid) const
{
    diskSerial.clear();
    uuid.clear();
    const std::filesystem::path base(root.empty() ? std::string("/") : root);
    // The product UUID is readable by the administrator only on most
    // systems; the machine id stands in for it, then the host name.
    for (const char* path : {"sys/class/dmi/id/product_uuid", "etc/machine-id", "var/lib/dbus/machine-id",
                             "etc/hostname"}) {
        uuid = FirstLine(base / path);
        if (!uuid.empty())
            break;
    }
    // The block devices in name order; the last one with a serial wins.
    std::vector<std::filesystem::path> devices;
    std::error_code error;
    for (std::filesystem::directory_iterator it(base / "sys/block", error), end; !error && it != end;
         it.increment(error))
        devices.push_back(it->path());
    std::sort(devices.begin(), devices.end());
    for (const std::filesystem::path& device : devices) {
        std::string serial = FirstLine(device / "device/serial");
        if (serial.empty())
            serial = FirstLine(device / "serial");
        if (!serial.empty())
            diskSerial = serial;
    }
    return !uuid.empty() || !diskSerial.empty();
}

void DeviceIdentifier::Compute() const
{
    std::string identifier = kFallback;
    std::string serial;
    std::string uuid;
    if (QueryHardware(serial, uuid)) {
        const std::string identity = uuid + serial;
        unsigned char digest[20];
        Tax::Sha1Digest(reinterpret_cast<const unsigned char*>(identity.data()), identity.size(), digest);
        char hex[41] = {};
        Tax::Sha1ToHex(digest, hex);
        identifier.assign(hex, 40);
    }
    Tax::AppServices().WriteProfileString("SETTINGS", "DEVICEID", identifier);
}

std::string DeviceIdentifier::Get()
{
    std::string stored = Tax::AppServices().GetProfileString("SETTINGS", "DEVICEID", "");
    return stored.empty() ? std::string(kFallback) : stored;
}
