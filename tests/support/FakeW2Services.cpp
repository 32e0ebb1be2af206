/*
 * Builds the JSON and OFX texts of a W-2 import service and plays back scripted exchanges for
 * tests that need no network. The OFX builders nest: SampleW2 lists elements, W2 turns a list into
 * one aggregate, and Download wraps the aggregates in a successful answer. They only return text,
 * which reaches a client once it is scripted on the server and PointService has entered the
 * server's address in the app's settings. ScriptedW2Transport works without that server, from its
 * own queue.
 */
#include "tests/support/FakeW2Services.h"

#include <json/json.h>

#include "online/http/ServiceAddress.h"
#include "tests/support/FakeAppServices.h"

namespace TestSupport {

FakeW2Services::FakeW2Services(FakeServer::Certificate certificate) : server_(FakeServer::Https, certificate) {}

void FakeW2Services::PointService(FakeAppServices& app) const
{
    app.Set(kServiceAddressSection, std::to_string(kService), server_.BaseUrl());
}

std::string FakeW2Services::ProviderList(const std::vector<std::pair<std::string, std::string>>& questions,
                                         const std::string& instruction, const std::string& helpUrl)
{
    // An explicit array makes an empty question list come out as [] and not as null.
    Json::Value mapping(Json::arrayValue);
    int order = 1;
    for (const auto& [id, text] : questions) {
        Json::Value field;
        field["id"] = id;
        field["fieldType"] = "text";
        field["stripChars"] = "-";
        field["hideChars"] = "false";
        field["authenticationText"] = text;
        field["encrypted"] = "false";
        // Counts from 1 and is sent as text, so two questions get "1" and "2".
        field["displayOrder"] = std::to_string(order++);
        mapping.append(field);
    }
    Json::Value channel;
    channel["preference"] = "1";
    channel["authenticationInfo"]["instructionTitle"] = "Payroll One sign-in";
    channel["authenticationInfo"]["instructionText"] = instruction;
    channel["authenticationInfo"]["authenticationMapping"] = mapping;
    Json::Value entity;
    entity["name"] = "W-2";
    entity["type"] = "W2";
    // Appending to a member that is still null turns it into an array; channels and providers
    // below rely on this too.
    channel["entityTypes"].append(entity);
    Json::Value provider;
    provider["id"] = "p-1";
    provider["name"] = "Payroll One";
    provider["helpInfo"]["url"] = helpUrl;
    provider["helpInfo"]["urlText"] = "Help";
    provider["helpInfo"]["helpText"] = "Ask your payroll department";
    provider["channels"].append(channel);
    Json::Value root;
    root["foundEin"] = true;
    root["company"] = "Acme Corp";
    root["providers"].append(provider);
    return Json::writeString(Json::StreamWriterBuilder(), root);
}

std::string FakeW2Services::W2(const FakeW2Elements& elements)
{
    std::string text = "<TAXW2_V200><TAXYEAR>2016";
    // Elements with a value get no closing tag, as the value ends at the next tag: {"WAGES",
    // "52000.00"} gives <WAGES>52000.00, and {"/CODES", ""} gives </CODES>. Values are not
    // escaped.
    for (const auto& [name, value] : elements)
        text += "<" + name + ">" + value;
    return text + "</TAXW2_V200>";
}

std::string FakeW2Services::Download(const std::vector<std::string>& aggregates)
{
    // Both status codes are 0, so an empty list still gives a successful answer, with nothing
    // inside TAXW2RS.
    std::string text = "<OFX><SIGNONMSGSRSV1><SONRS><STATUS><CODE>0<SEVERITY>INFO</STATUS></SONRS></SIGNONMSGSRSV1>"
                       "<TAXW2MSGSRSV1><TAXW2TRNRS><TRNUID>1<STATUS><CODE>0<SEVERITY>INFO</STATUS><TAXW2RS>";
    for (const std::string& aggregate : aggregates)
        text += aggregate;
    return text + "</TAXW2RS></TAXW2TRNRS></TAXW2MSGSRSV1></OFX>";
}

std::string FakeW2Services::Status(int code, const std::string& message)
{
    // The answer ends after the sign-on part and carries no W-2 section; the severity is ERROR for
    // whatever code is passed.
    return "<OFX><SIGNONMSGSRSV1><SONRS><STATUS><CODE>" + std::to_string(code) +
           "<SEVERITY>ERROR<MESSAGE>" + message + "</MESSAGE></STATUS></SONRS></SIGNONMSGSRSV1></OFX>";
}

FakeW2Elements FakeW2Services::SampleW2(const std::string& wages, int codeRows)
{
    FakeW2Elements elements = {{"W2VERIFICATIONCODE", "ABCD-1234-EFGH-5678"},
                               {"EMPLOYER", ""},
                               {"FEDIDNUMBER", "123456789"},
                               {"NAME1", "Acme Corp"},
                               {"NAME2", ""},
                               {"ADDR1", "1 Main St"},
                               {"CITY", "Springfield"},
                               {"STATE", "IL"},
                               {"POSTALCODE", "62701"},
                               {"/EMPLOYER", ""},
                               {"EMPLOYEE", ""},
                               {"SSN", "400-00-1234"},
                               {"FIRSTNAME", "Pat"},
                               {"LASTNAME", "Doe"},
                               {"/EMPLOYEE", ""},
                               {"WAGES", wages},
                               {"FEDTAXWH", "4100.00"}};
    static constexpr const char* kCodes[] = {"D", "DD", "C", "E", "W", "AA", "BB", "G", "P", "Y"};
    // From the eleventh row the codes start over: i = 10 gives "D" again, with 1100.00. A count of
    // zero or less adds no rows.
    for (int i = 0; i < codeRows; ++i) {
        elements.push_back({"CODES", ""});
        elements.push_back({"CODE", kCodes[i % 10]});
        elements.push_back({"CODEAMOUNT", std::to_string(100 * (i + 1)) + ".00"});
        elements.push_back({"/CODES", ""});
    }
    return elements;
}

W2Import::W2Exchange ScriptedW2Transport::Post(const std::string& objectPath, const std::string& body)
{
    // Recorded before the queue is looked at, so a request that finds no answer left is in the log
    // too.
    sent.push_back({objectPath, body});
    if (answers.empty())
        return {};
    W2Import::W2Exchange next = std::move(answers.front());
    answers.pop_front();
    return next;
}

}  // namespace TestSupport
