/*
 * Turns a request into one blocking exchange over a session opened at construction and copies the
 * outcome into a response. setUrl splits the address into scheme, host, port and base path, which
 * send later reads, so it must run before the first send. The scheme alone decides whether the
 * exchange is secure, and a session that failed to open is reported by send, not by the
 * constructor.
 */
#include "online/http/HttpClient.h"

#include "platform/net/InternetSession.h"

namespace {

constexpr std::size_t kMaxMessage = 1024;

}  // namespace

HttpClient::HttpClient() : m_session(OnlineHttp::TryOpenSession(m_sessionFailure)) {}

HttpClient::HttpClient(const std::string& url) : HttpClient()
{
    setUrl(url);
}

HttpClient::~HttpClient()
{
    if (m_session)
        m_session->Close();
}

void HttpClient::setUrl(const std::string& url)
{
    std::string rest = url;
    if (std::size_t colon = url.find(':'); colon != std::string::npos) {
        m_scheme = url.substr(0, colon);
        rest = url.substr(colon + 1);
    }
    if (rest.find("//") != std::string::npos) {
        rest = rest.substr(2);
        if (std::size_t slash = rest.find('/'); slash != std::string::npos) {
            m_host = rest.substr(0, slash);
            m_basePath = rest.substr(slash);
        } else {
            m_host = rest;
        }
    }
    if (std::size_t colon = m_host.find(':'); colon != std::string::npos) {
        // The digits after the colon; anything else makes the port 0, which
        // no connection accepts.
        long port = 0;
        std::size_t i = colon + 1;
        // Stopping once the value passes 65535 keeps a long digit run from overflowing: "70000"
        // ends at 70000 and becomes port 0, as do "80a" and an empty port.
        for (; i < m_host.size() && m_host[i] >= '0' && m_host[i] <= '9' && port <= 65535; ++i)
            port = port * 10 + (m_host[i] - '0');
        m_port = i == colon + 1 || i != m_host.size() || port > 65535 ? 0 : static_cast<int>(port);
        m_host = m_host.substr(0, colon);
    } else {
        m_port = m_scheme == "https" ? 443 : 80;
    }
}

HttpResponse HttpClient::send(const HttpRequest& request)
{
    HttpResponse response;
    if (!m_session) {
        response.setStatus(-1, m_sessionFailure.substr(0, kMaxMessage));
        return response;
    }
    // The request's own limits: the session's options reach the connection made next.
    OnlineHttp::SetSessionOptions(m_session->Options(), 60000, request.limits);
    OnlineHttp::ExchangeRequest exchange;
    exchange.host = m_host;
    exchange.port = static_cast<std::uint16_t>(m_port);
    exchange.verb = request.method;
    exchange.objectPath = m_basePath + request.path;
    exchange.flags = platform::RequestFlag::NoCacheWrite | platform::RequestFlag::KeepConnection;
    if (m_scheme == "https")
        exchange.flags |= platform::RequestFlag::SecureRequest | platform::RequestFlag::ExistingConnect |
                          platform::RequestFlag::IgnoreRedirectToHttp;
    // setHeader has refused line breaks, and colons in names, so a pair cannot spill into a second
    // line.
    for (const auto& [name, value] : request.headers())
        exchange.headers += name + ": " + value + "\r\n";
    // Points at the request's own bytes without a copy; the request outlives the call.
    exchange.body = request.body().data();
    exchange.length = request.body().size();

    OnlineHttp::ExchangeResult result = OnlineHttp::Exchange(*m_session, exchange);
    switch (result.stage) {
    case OnlineHttp::ExchangeStage::NoConnection:
    case OnlineHttp::ExchangeStage::NoRequest:
        break;  // nothing was sent: status 0
    case OnlineHttp::ExchangeStage::InternetFailure:
    case OnlineHttp::ExchangeStage::OtherFailure:
        response.setStatus(-1, result.message.substr(0, kMaxMessage));
        break;
    case OnlineHttp::ExchangeStage::Answered:
        response.setStatus(result.status, result.reason);
        response.setWwwAuthenticate(result.wwwAuthenticate);
        response.setBody(std::move(result.body), result.contentType);
        break;
    }
    return response;
}
