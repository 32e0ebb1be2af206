/*
 * Turns a bank application record into bytes and back. The writer puts the version first, then the
 * fields in one fixed order; the reader takes the version, picks the field order that belongs to
 * it, and ends with the two valid flags. The bytes carry no field names, so the calls in both
 * functions must keep the same order.
 */
#include "efile/bankapp/RepBankApp.h"

#include "foundation/log/ILogger.h"
#include "foundation/serial/BinaryInArchive.h"
#include "foundation/serial/BinaryOutArchive.h"

namespace Efile {

std::vector<unsigned char> WriteRepBankApp(const RepBankApp& record)
{
    Tax::BinaryOutArchive out;
    out.saveInt(kRepBankAppVersion);
    out.saveInt64(record.firstPrepFee);
    out.saveInt64(record.firstQrdFee);
    out.saveInt64(record.firstReserved);
    out.saveString(record.firstSubType);
    out.saveString(record.firstTimeDate);
    out.saveInt64(record.lastPrepFee);
    out.saveInt64(record.lastQrdFee);
    out.saveInt64(record.lastReserved);
    out.saveString(record.lastSubType);
    out.saveString(record.lastTimeDate);
    out.saveInt(record.firstValid);
    out.saveInt(record.lastValid);
    return std::vector<unsigned char>(out.begin(), out.end());
}

RepBankAppRead ReadRepBankApp(const unsigned char* bytes, std::size_t size, RepBankApp& record)
{
    // Reset before any check, so an early return, a version 1 record or bytes cut short leave
    // defaults and not values from the caller's earlier use.
    record = RepBankApp{};
    // A record of exactly 4096 bytes still passes; 4097 is refused before the archive sees it.
    if (size > kMaxRepBankAppBytes) {
        Tax::Log(2, std::string("Efile::ReadRepBankApp: the bank application record is " + std::to_string(size) +
                        " bytes, more than a record holds; read as empty").c_str());
        return RepBankAppRead::Unreadable;
    }
    Tax::BinaryInArchive in(bytes, size);
    std::int32_t version = 0;
    in.readInt(version);
    if (version == 1) {
        // Version 1 goes straight from the fees to the time, so the reserved amounts and sub-types
        // keep 0 and empty text.
        in.readInt64(record.firstPrepFee);
        in.readInt64(record.firstQrdFee);
        in.loadString(record.firstTimeDate);
        in.readInt64(record.lastPrepFee);
        in.readInt64(record.lastQrdFee);
        in.loadString(record.lastTimeDate);
    } else if (version == 2) {
        in.readInt64(record.firstPrepFee);
        in.readInt64(record.firstQrdFee);
        in.readInt64(record.firstReserved);
        in.loadString(record.firstSubType);
        in.loadString(record.firstTimeDate);
        in.readInt64(record.lastPrepFee);
        in.readInt64(record.lastQrdFee);
        in.readInt64(record.lastReserved);
        in.loadString(record.lastSubType);
        in.loadString(record.lastTimeDate);
    } else {
        Tax::Log(2, std::string("Efile::ReadRepBankApp: unknown version " + std::to_string(version) +
                        " of the bank application record; read as empty").c_str());
        return RepBankAppRead::Unreadable;
    }
    // Both layouts end with the flags, so they are read once here, after the branches.
    in.readInt(record.firstValid);
    in.readInt(record.lastValid);
    return RepBankAppRead::Read;
}

}  // namespace Efile
