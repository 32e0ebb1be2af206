#include "tests/foundation/serial/SampleRecords.h"

using Tax::MakeNameValuePair;

namespace SerialSample {

Client MakeClient(int id)
{
    Client client;
    client.clientId = id;
    client.name = "Client " + std::to_string(id);
    client.refundCents = 1234567890123LL * id;
    client.active = id % 2 == 1;
    client.office = static_cast<std::int16_t>(-id);
    client.status = Status::Active;
    client.linkedIds = {id + 1, -(id + 2)};
    client.note = "note " + std::to_string(id);
    return client;
}

namespace {

template <typename Archive>
void WriteClientFields(Archive& archive, const Client& client, unsigned int version)
{
    archive << MakeNameValuePair(Tax::kRecordVersionName, version) << MakeNameValuePair("clientId", client.clientId)
            << MakeNameValuePair("name", client.name) << MakeNameValuePair("refund", client.refundCents)
            << MakeNameValuePair("active", client.active) << MakeNameValuePair("office", client.office)
            << MakeNameValuePair("status", client.status) << MakeNameValuePair("linked", client.linkedIds);
    if (version >= 2)
        archive << MakeNameValuePair("note", client.note);
}

template <typename Archive>
void ReadClientFields(Archive& archive, Client& client, unsigned int version)
{
    archive >> MakeNameValuePair("clientId", client.clientId) >> MakeNameValuePair("name", client.name)
        >> MakeNameValuePair("refund", client.refundCents) >> MakeNameValuePair("active", client.active)
        >> MakeNameValuePair("office", client.office) >> MakeNameValuePair("status", client.status)
        >> MakeNameValuePair("linked", client.linkedIds);
    if (version >= 2)
        archive >> MakeNameValuePair("note", client.note);
}

}  // namespace

void WriteClient(Json::Value& json, const Client& client, unsigned int version)
{
    WriteClientFields(json, client, version);
}

void WriteClient(Tax::BinaryOutArchive& archive, const Client& client, unsigned int version)
{
    WriteClientFields(archive, client, version);
}

Json::Value& operator<<(Json::Value& json, const Client& client)
{
    WriteClient(json, client, Client::kVersion);
    return json;
}

Json::Value& operator>>(Json::Value& json, Client& client)
{
    ReadClientFields(json, client, Tax::ReadRecordVersion(json));
    return json;
}

Tax::BinaryOutArchive& operator<<(Tax::BinaryOutArchive& archive, const Client& client)
{
    WriteClient(archive, client, Client::kVersion);
    return archive;
}

Tax::BinaryInArchive& operator>>(Tax::BinaryInArchive& archive, Client& client)
{
    ReadClientFields(archive, client, Tax::ReadRecordVersion(archive));
    return archive;
}

Json::Value& operator<<(Json::Value& json, const ClientList& list)
{
    json << MakeNameValuePair(Tax::kRecordVersionName, ClientList::kVersion) << MakeNameValuePair("firm", list.firm)
         << MakeNameValuePair("clients", list.clients) << MakeNameValuePair("tags", list.tags);
    return json;
}

Json::Value& operator>>(Json::Value& json, ClientList& list)
{
    Tax::ReadRecordVersion(json);
    json >> MakeNameValuePair("firm", list.firm) >> MakeNameValuePair("clients", list.clients)
        >> MakeNameValuePair("tags", list.tags);
    return json;
}

Tax::BinaryOutArchive& operator<<(Tax::BinaryOutArchive& archive, const ClientList& list)
{
    archive << MakeNameValuePair(Tax::kRecordVersionName, ClientList::kVersion)
            << MakeNameValuePair("firm", list.firm) << MakeNameValuePair("clients", list.clients)
            << MakeNameValuePair("tags", list.tags);
    return archive;
}

Tax::BinaryInArchive& operator>>(Tax::BinaryInArchive& archive, ClientList& list)
{
    Tax::ReadRecordVersion(archive);
    archive >> MakeNameValuePair("firm", list.firm) >> MakeNameValuePair("clients", list.clients)
        >> MakeNameValuePair("tags", list.tags);
    return archive;
}

}  // namespace SerialSample
