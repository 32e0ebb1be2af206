// One request of the JSON client: path, method, headers and body.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <istream>
#include <map>
#include <string>
#include <vector>

#include "online/http/RequestExchange.h"

namespace Tax {
class JsonDocument;
}

class HttpRequest {
public:
    // Method "POST", empty path and body, Content-Type
    // "application/x-www-form-urlencoded".
    HttpRequest();

    // Appended to the client's base path.
    std::string path;
    // Sent as given.
    std::string method = "POST";
    // The answer's body limit and the exchange's deadline.
    OnlineHttp::RequestLimits limits;

    // Sets or replaces a header (names compared exactly); an empty value
    // removes it. A name or value holding a line break is refused (the
    // header is left as it was): it would add headers of its own.
    void setHeader(const std::string& name, const std::string& value);
    std::string getHeader(const std::string& name) const;
    // In the order they are sent: ascending by name.
    const std::map<std::string, std::string>& headers() const { return m_headers; }

    void setAccept(const std::string& value) { setHeader("Accept", value); }
    std::string getAccept() const { return getHeader("Accept"); }
    void setAuthorization(const std::string& value) { setHeader("Authorization", value); }
    std::string getAuthorization() const { return getHeader("Authorization"); }
    void setContentType(const std::string& value) { setHeader("Content-Type", value); }
    std::string getContentType() const { return getHeader("Content-Type"); }
    void setContentLength(std::uint64_t length) { setHeader("Content-Length", std::to_string(length)); }
    // 0 when absent or not a number.
    std::uint64_t getContentLength() const;

    // Body = the compact JSON text; Content-Type "application/json";
    // Content-Length = its length.
    void setJsonBody(const Tax::JsonDocument& document);
    void setBody(const std::string& bytes, const std::string& contentType);
    // Reads the stream to its end in blocks of 4096 bytes.
    void setBodyFromStream(std::istream& in, const std::string& contentType);
    // multipart/form-data of ready-made parts (see the make functions), with
    // a boundary that none of the parts contains.
    void setMultipartBody(const std::vector<std::string>& parts);
    // The same with the boundary numbers drawn from `draw` (tests).
    void setMultipartBody(const std::vector<std::string>& parts, const std::function<std::uint32_t()>& draw);

    // Parts for setMultipartBody. A '"', CR or LF in a name or file name is
    // written as %22, %0D, %0A, as browsers do, so it cannot end the field.
    static std::string makeFormField(const std::string& name, const std::string& value);
    static std::string makeFormData(const std::string& name, const void* bytes, std::size_t count);
    static std::string makeFormFile(const std::string& name, const std::string& fileName,
                                    const std::string& contentType, const std::string& bytes);

    const std::string& body() const { return m_body; }

private:
    std::string m_body;
    std::map<std::string, std::string> m_headers;
};
