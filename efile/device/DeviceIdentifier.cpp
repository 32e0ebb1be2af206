#include "efile/device/DeviceIdentifier.h"

#include <fstream>

#include "foundation/crypto/Sha1.h"
#include "foundation/services/AppServices.h"

namespace {

constexpr const char* kDefaultIdentifier = "0000000000000000000000000000000000000000";

// The machine's identity: its systemd machine id, else the host name. No
// disk serial or product id is readable without privileges here.
std::string MachineIdentity()
{
    for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id", "/etc/hostname"}) {
        std::ifstream in(path);
        std::string line;
        if (in && std::getline(in, line) && !line.empty()) return line;
    }
    return {};
}

}  // namespace

void DeviceIdentifier()
{
    const std::string identity = MachineIdentity();
    unsigned char digest[20];
    Tax::Sha1Digest(reinterpret_cast<const unsigned char*>(identity.data()), identity.size(), digest);
    char hex[41] = {};
    Tax::Sha1ToHex(digest, hex);
    Tax::AppServices().WriteProfileString("SETTINGS", "DEVICEID", std::string(hex, 40));
}

std::string& GetDeviceIdentifier(std::string& out)
{
    out = Tax::AppServices().GetProfileString("SETTINGS", "DEVICEID", "");
    if (out.empty()) out = kDefaultIdentifier;
    return out;
}
