// The client of the JSON web interfaces: one session for its life, one connection per request.
#pragma once

#include <memory>
#include <string>

#include "online/http/HttpRequest.h"
#include "online/http/HttpResponse.h"
#include "online/http/RequestExchange.h"

namespace platform {
class InternetSession;
}

// Typical use:
//
//   ServerBuilder server(Service::ServerPrepAPI);
//   HttpClient client("https://" + server.getHost() + "/" + server.getPath());
//   HttpRequest request;
//   request.path = "/clients";
//   request.setJsonBody(document);
//   request.setAuthorization("Bearer " + token);
//   HttpResponse response = client.send(request);
//
// Nothing throws: a transport failure (a session that could not be opened
// included) is status -1 with its message. Each request carries its body
// limit and deadline (HttpRequest::limits). The client logs nothing (its
// callers do), so no token reaches a log here.
// Certificates are always verified, and a secure request is never
// redirected to plain HTTP.
class HttpClient {
public:
    // Opens the session; when none can be opened every send fails with status -1.
    HttpClient();
    explicit HttpClient(const std::string& url);
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // "scheme://host[:port]/base path": see the members below. May be called
    // again to point the client elsewhere.
    void setUrl(const std::string& url);
    HttpResponse send(const HttpRequest& request);

    std::string scheme() const { return m_scheme; }
    int port() const { return m_port; }
    std::string host() const { return m_host; }
    std::string basePath() const { return m_basePath; }

    // How often one request is sent when the transport asks to send it again.
    static constexpr int kMaxSendAttempts = OnlineHttp::kMaxSendAttempts;

private:
    std::string m_scheme;
    int m_port = 0;
    std::string m_host;
    std::string m_basePath;
    // Before the session: the session's opening writes it.
    std::string m_sessionFailure;
    std::unique_ptr<platform::InternetSession> m_session;
};
