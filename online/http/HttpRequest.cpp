/*
 * Builds the headers and body of a request. Headers go through setHeader, which checks them, and
 * the body setters replace the bytes, Content-Type and Content-Length together, so either header
 * set beforehand is overwritten. The make functions write multipart parts, which setMultipartBody
 * then joins with a boundary.
 */
#include "online/http/HttpRequest.h"

#include <random>

#include "foundation/serial/JsonDocument.h"

namespace {

// A NUL counts as a break as well, so text holding one is refused too.
bool HasLineBreak(const std::string& text)
{
    return text.find_first_of("\r\n") != std::string::npos || text.find('\0') != std::string::npos;
}

std::string QuotedName(const std::string& name)
{
    std::string out;
    for (char c : name) {
        if (c == '"')
            out += "%22";
        else if (c == '\r')
            out += "%0D";
        else if (c == '\n')
            out += "%0A";
        else
            out += c;
    }
    return out;
}

std::string FieldHead(const std::string& name)
{
    return "Content-Disposition: form-data; name=\"" + QuotedName(name) + "\"";
}

}  // namespace

HttpRequest::HttpRequest()
{
    setContentType("application/x-www-form-urlencoded");
}

void HttpRequest::setHeader(const std::string& name, const std::string& value)
{
    // Refused input returns silently. A colon in the name would move the point where the name ends
    // in "name: value".
    if (name.empty() || HasLineBreak(name) || HasLineBreak(value) || name.find(':') != std::string::npos)
        return;
    if (value.empty())
        m_headers.erase(name);
    else
        m_headers[name] = value;
}

std::string HttpRequest::getHeader(const std::string& name) const
{
    auto it = m_headers.find(name);
    return it == m_headers.end() ? std::string() : it->second;
}

std::uint64_t HttpRequest::getContentLength() const
{
    // An absent header reads as empty text, so the loop is skipped and 0 comes back.
    const std::string text = getHeader("Content-Length");
    std::uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return 0;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return value;
}

void HttpRequest::setJsonBody(const Tax::JsonDocument& document)
{
    setBody(document.ToString(), "application/json");
}

void HttpRequest::setBody(const std::string& bytes, const std::string& contentType)
{
    m_body = bytes;
    // An empty contentType removes the header, since setHeader erases on empty values.
    setContentType(contentType);
    setContentLength(m_body.size());
}

void HttpRequest::setBodyFromStream(std::istream& in, const std::string& contentType)
{
    std::string bytes;
    char block[4096];
    while (in) {
        in.read(block, sizeof block);
        // The last read may fail and still deliver bytes, so gcount decides: 5000 bytes arrive as
        // 4096, then 904.
        bytes.append(block, static_cast<std::size_t>(in.gcount()));
    }
    setBody(bytes, contentType);
}

void HttpRequest::setMultipartBody(const std::vector<std::string>& parts)
{
    // One generator per thread needs no lock and is seeded once.
    static thread_local std::mt19937 generator{std::random_device{}()};
    setMultipartBody(parts, [] { return static_cast<std::uint32_t>(generator()); });
}

void HttpRequest::setMultipartBody(const std::vector<std::string>& parts, const std::function<std::uint32_t()>& draw)
{
    std::string boundary;
    bool clash = true;
    // Draws again while a part contains the boundary, which would otherwise end that part early.
    // draw must vary its numbers, or a clash repeats forever.
    while (clash) {
        boundary = std::string(28, '-') + std::to_string(draw());
        clash = false;
        for (const std::string& part : parts)
            if (part.find(boundary) != std::string::npos)
                clash = true;
    }
    std::string body;
    for (const std::string& part : parts)
        body += "--" + boundary + "\r\n" + part + "\r\n";
    body += "--" + boundary + "--";
    m_body = body;
    setContentType("multipart/form-data; boundary=" + boundary);
    setContentLength(m_body.size());
}

std::string HttpRequest::makeFormField(const std::string& name, const std::string& value)
{
    return FieldHead(name) + "\r\n\r\n" + value;
}

std::string HttpRequest::makeFormData(const std::string& name, const void* bytes, std::size_t count)
{
    // With count 0 the pointer is not read, so null is accepted.
    std::string data = count > 0 ? std::string(static_cast<const char*>(bytes), count) : std::string();
    return FieldHead(name) + "\r\n\r\n" + data;
}

std::string HttpRequest::makeFormFile(const std::string& name, const std::string& fileName,
                                      const std::string& contentType, const std::string& bytes)
{
    return FieldHead(name) + "; filename=\"" + QuotedName(fileName) + "\"\r\n" + "Content-Type: " + contentType +
           "\r\n\r\n" + bytes;
}
