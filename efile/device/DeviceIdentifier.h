// The identifier of this computer that electronic filing records with each
// return: 40 lower-case hexadecimal digits kept in SETTINGS DEVICEID.
#pragma once

#include <string>

class DeviceIdentifier {
public:
    // Any fixed value of the same form serves when the hardware cannot be
    // read, so every return gets a 40-digit identifier.
    static constexpr const char* kFallback = "0000000000000000000000000000000000000000";

    // The system's files are read below systemRoot ("/" on a real run).
    explicit DeviceIdentifier(std::string systemRoot = "/");

    // Computes the identifier (SHA-1 of the product UUID followed by the disk
    // serial; the fallback when neither can be read) and stores it.
    void Compute() const;
    // The stored identifier; the fallback when none is stored.
    static std::string Get();
    // The computer's product UUID (else its machine id, else its host name)
    // and the serial of the last block device that has one. True when at
    // least one of the two was read.
    bool QueryHardware(std::string& diskSerial, std::string& uuid) const;

private:
    std::string root;
};
