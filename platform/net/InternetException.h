// The failure of an internet exchange, numbered as the Windows internet library numbers its errors.
#pragma once

#include <exception>
#include <string>

namespace platform {

// Error numbers of the Windows internet library that the stand-in reports,
// so log lines and callers keep their meaning.
namespace InternetError {
constexpr int Timeout = 12002;               // a connect, send or receive time-out ran out
constexpr int InternalError = 12004;         // the exchange could not be set up
constexpr int InvalidUrl = 12005;            // host or object path not usable in a request
constexpr int NameNotResolved = 12007;       // the host name is unknown
constexpr int OperationCancelled = 12017;    // the caller stopped the exchange
constexpr int CannotConnect = 12029;         // no connection could be opened
constexpr int ConnectionAborted = 12030;     // the server closed the connection early
constexpr int ForceRetry = 12032;            // the request is to be sent again
constexpr int CertificateDateInvalid = 12037;
constexpr int CertificateNameInvalid = 12038;
constexpr int InvalidCertificateAuthority = 12045;
constexpr int InvalidServerResponse = 12152;
constexpr int RedirectFailed = 12156;
constexpr int SecureChannelError = 12157;
constexpr int SecurityFailure = 12175;       // any other certificate or TLS failure
}  // namespace InternetError

class InternetException : public std::exception {
public:
    InternetException(int errorCode, std::string message);
    // One of the InternetError numbers.
    int ErrorCode() const noexcept { return errorCode_; }
    // A readable sentence, with the transport's own detail in parentheses.
    const std::string& Message() const noexcept { return message_; }
    const char* what() const noexcept override { return message_.c_str(); }

private:
    int errorCode_;
    std::string message_;
};

}  // namespace platform
