// A service's host, path and scheme: what the request layers need to reach it.
#pragma once

#include <string>

#include "online/http/ServerInfo.h"

// Typical use:
//
//   ServerBuilder server(Service::ServerHasUpdate);
//   mfcUtils::mfcSendHttpRequest request(server.isSecure(), server.getHost(), server.getPath() + query, ...,
//                                        server.getPort(), ...);
//
// An override with a scheme (SERVICEADDRESS/<id> = "http://127.0.0.1:8080")
// decides secure as well.
class ServerBuilder : public ServerInfo {
public:
    explicit ServerBuilder(int id);
    ~ServerBuilder() override;
    ServerBuilder(const ServerBuilder&) = default;
    ServerBuilder& operator=(const ServerBuilder&) = default;

    void setService(int id) override;

    // The service path on the host, without a trailing '/'; may be empty,
    // may hold a query or begin with '/'. Sent as it stands.
    std::string getPath() const { return m_path; }
    bool isSecure() const { return m_secure; }
    // "https://" + host (+ ":" + port unless it is the scheme's) + "/" + the
    // path without its leading '/': the base address of a JSON client that
    // always talks TLS, whatever the override's scheme.
    std::string secureAddress() const;

private:
    std::string m_path;
    bool m_secure = false;
};
