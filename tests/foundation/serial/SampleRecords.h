#pragma once

#include <json/json.h>

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/serial/BinaryFieldOperators.h"
#include "foundation/serial/JsonFieldOperators.h"
#include "foundation/strings/xstring.h"

// Records written the way the program's records are: version first, then
// the fields in one fixed order, the same order for JSON and binary.
namespace SerialSample {

enum class Status { None = 0, Active = 3, Closed = 7 };

struct Client {
    static constexpr unsigned int kVersion = 2;

    int clientId = 0;
    Tax::xstring name;
    long long refundCents = 0;
    bool active = false;
    std::int16_t office = 0;
    Status status = Status::None;
    std::vector<int> linkedIds;
    // Since version 2.
    std::string note;

    bool operator==(const Client&) const = default;
};

struct ClientList {
    static constexpr unsigned int kVersion = 1;

    std::string firm;
    std::vector<Client> clients;
    std::vector<Tax::xstring> tags;

    bool operator==(const ClientList&) const = default;
};

Client MakeClient(int id);

// Writes at the given version, so tests can produce older records.
void WriteClient(Json::Value& json, const Client& client, unsigned int version);
void WriteClient(Tax::BinaryOutArchive& archive, const Client& client, unsigned int version);

Json::Value& operator<<(Json::Value& json, const Client& client);
Json::Value& operator>>(Json::Value& json, Client& client);
Tax::BinaryOutArchive& operator<<(Tax::BinaryOutArchive& archive, const Client& client);
Tax::BinaryInArchive& operator>>(Tax::BinaryInArchive& archive, Client& client);

Json::Value& operator<<(Json::Value& json, const ClientList& list);
Json::Value& operator>>(Json::Value& json, ClientList& list);
Tax::BinaryOutArchive& operator<<(Tax::BinaryOutArchive& archive, const ClientList& list);
Tax::BinaryInArchive& operator>>(Tax::BinaryInArchive& archive, ClientList& list);

}  // namespace SerialSample
