// The identifier of this computer that electronic filing records with each
// return: 40 hexadecimal digits kept in SETTINGS DEVICEID.
#pragma once

#include <string>

// Computes the identifier (SHA-1 of the machine's identity) and stores it.
void DeviceIdentifier();
// The stored identifier; a fixed default when none is stored. Also left in out.
std::string& GetDeviceIdentifier(std::string& out);
