#pragma once

#include <cstdint>

#include "foundation/strings/xstring.h"

namespace Tax {

// Access modes of a preparer data file, as a session holds it and as the
// data-access log names it.
namespace DataAccessMode {
constexpr std::int32_t None = 0;       // "fileAccessNone": not open
constexpr std::int32_t ReadOnly = 1;   // others may read but not write
constexpr std::int32_t ReadWrite = 2;  // others may write but not read
}  // namespace DataAccessMode

// Where a data-access line goes; None drops it.
namespace DataLogChannel {
constexpr std::int32_t None = 0;
constexpr std::int32_t MasterData = 1;
constexpr std::int32_t LocalData = 2;
constexpr std::int32_t ClientData = 3;
}  // namespace DataLogChannel

// Who uses a data file: written with every line of the data-access log.
class DataAccessInfo {
public:
    DataAccessInfo() = default;
    explicit DataAccessInfo(const xstring& caller) : callerName(caller) {}

    // Qualified name of the operation using the file ("ApptMgrWnd::OnRClickDeleteAppt").
    xstring callerName;
    std::int32_t logChannel = DataLogChannel::None;
    // The mode the caller declares; only written to the log.
    std::int32_t accessMode = DataAccessMode::None;

    void setAccessMode(std::int32_t mode) { accessMode = mode; }
    void setLogChannel(std::int32_t channel) { logChannel = channel; }

    // "fileAccessNone", "ReadOnly", "ReadWrite"; null for any other value.
    static const char* ModeText(std::int32_t mode);
};

}  // namespace Tax
