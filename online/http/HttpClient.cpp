#include "online/http/HttpClient.h"

#include <exception>

#include "platform/net/InternetSession.h"

namespace {

constexpr std::size_t kMaxMessage = 1024;

}  // namespace

HttpClient::HttpClient() : m_session(platform::OpenInternetSession())
{
    platform::SessionOptions& options = m_session->Options();
    options.receiveTimeoutMs = 60000;
    options.connectRetries = 5;
    options.sendTimeoutMs = 60000;
    options.connectTimeoutMs = 20000;
    options.maxConnectionsPerServer = 5;
}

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
    const bool secure = m_scheme == "https";
    const unsigned flags = secure ? platform::RequestFlag::SecureRequest | platform::RequestFlag::KeepConnection |
                                        platform::RequestFlag::NoCacheWrite | platform::RequestFlag::ExistingConnect |
                                        platform::RequestFlag::IgnoreRedirectToHttp
                                  : platform::RequestFlag::NoCacheWrite | platform::RequestFlag::KeepConnection;
    std::unique_ptr<platform::HttpConnection> connection;
    std::unique_ptr<platform::HttpFile> file;
    try {
        connection = m_session->GetHttpConnection(m_host, static_cast<std::uint16_t>(m_port));
        if (connection)
            file = connection->OpenRequest(request.method, m_basePath + request.path, flags);
        if (file) {
            std::string headers;
            for (const auto& [name, value] : request.headers())
                headers += name + ": " + value + "\r\n";
            const std::string& body = request.body();
            file->SendRequest(headers, body.data(), body.size());
            int status = file->QueryStatusCode();
            for (int attempt = 1; status == platform::InternetError::ForceRetry && attempt < kMaxSendAttempts;
                 ++attempt) {
                file->SendRequest(headers, body.data(), body.size());
                status = file->QueryStatusCode();
            }
            response.setStatus(file->QueryStatusCode(), file->QueryStatusText());
            response.setWwwAuthenticate(file->QueryHeader("WWW-Authenticate"));
            const std::string contentType = file->QueryHeader("Content-Type");
            std::string received;
            received.reserve(static_cast<std::size_t>(file->GetLength()));
            char block[4096];
            while (std::size_t n = file->Read(block, sizeof block))
                received.append(block, n);
            response.setBody(received, contentType);
        }
    } catch (const platform::InternetException& failure) {
        response.setStatus(-1, failure.Message().substr(0, kMaxMessage));
    } catch (const std::exception& failure) {
        response.setStatus(-1, failure.what());
    } catch (...) {
        response.setStatus(-1, "Unknown error");
    }
    if (file)
        file->Close();
    if (connection)
        connection->Close();
    return response;
}
