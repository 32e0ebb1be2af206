// The answer of the JSON client: status, reason, two headers and the body as received.
#pragma once

#include <sstream>
#include <string>
#include <utility>

namespace Tax {
class JsonDocument;
}

class HttpResponse {
public:
    // 0 when no exchange took place, -1 after a transport failure (the
    // message is then the status text), else the server's status.
    int getStatusCode() const { return m_statusCode; }
    std::string getStatusText() const { return m_statusText; }
    std::string getWwwAuthenticate() const { return m_wwwAuthenticate; }
    std::string getContentType() const { return m_contentType; }
    // The body parsed with the program's strict JSON reader (nesting limit
    // included); a body that is not JSON gives a document with HasError().
    Tax::JsonDocument getJson() const;
    // The body byte for byte.
    const std::string& body() const { return m_body; }
    std::istringstream bodyStream() const { return std::istringstream(m_body); }

    void setStatus(int code, const std::string& text)
    {
        m_statusCode = code;
        m_statusText = text;
    }
    void setWwwAuthenticate(const std::string& value) { m_wwwAuthenticate = value; }
    void setBody(std::string body, const std::string& contentType)
    {
        m_body = std::move(body);
        m_contentType = contentType;
    }
    // Hands the body over (a large one need not be copied).
    std::string takeBody() { return std::move(m_body); }

private:
    int m_statusCode = 0;
    std::string m_statusText;
    std::string m_wwwAuthenticate;
    std::string m_contentType;
    std::string m_body;
};
