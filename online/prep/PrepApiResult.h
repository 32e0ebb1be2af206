// The reply envelope of every online practice call: the payload and the
// service's code and message.
#pragma once

#include <string>
#include <utility>

// Codes the callers test besides 0 (success).
inline constexpr int kPrepCodeTransportFailure = -1;
// The service holds no entry of the list asked for.
inline constexpr int kPrepCodeEmptyList = 5;
// The service refuses this program version: the session goes offline.
inline constexpr int kPrepCodeUpdateRequired = 95;

// A reply whose payload is not read: the call's success is all.
struct PrepAcknowledgement {};

template <typename T>
class PrepApiResult {
public:
    // Read only when isError() is false; otherwise the payload's defaults.
    T Value{};

    bool isError() const { return m_code != 0; }
    // 0 success; the service's code, else the HTTP status, else -1 for a
    // transport failure or an answer that could not be read.
    int GetCode() const { return m_code; }
    void SetCode(int code) { m_code = code; }
    const std::string& GetMessage() const { return m_message; }
    void SetMessage(std::string message) { m_message = std::move(message); }

private:
    int m_code = 0;
    std::string m_message;
};
