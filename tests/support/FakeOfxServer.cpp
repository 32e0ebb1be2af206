#include "tests/support/FakeOfxServer.h"

#include "online/http/ServerInfo.h"
#include "online/http/ServiceAddress.h"
#include "tests/support/FakeAppServices.h"

namespace TestSupport {

namespace {

constexpr const char* kReplyHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\r\n"
    "<?OFX OFXHEADER=\"200\" VERSION=\"200\" SECURITY=\"NONE\" OLDFILEUID=\"NONE\" NEWFILEUID=\"NONE\"?>\r\n"
    "<OFX>\r\n"
    "<SIGNONMSGSRSV1><SONRS><STATUS><CODE>0</CODE><SEVERITY>INFO</SEVERITY></STATUS>"
    "<DTSERVER>20170215120000</DTSERVER><LANGUAGE>ENG</LANGUAGE></SONRS></SIGNONMSGSRSV1>\r\n";

FakeReply OfxText(std::string body)
{
    FakeReply reply = FakeReply::Text(std::move(body));
    reply.contentType = "application/x-ofx";
    return reply;
}

FakeReply XmlText(std::string body)
{
    FakeReply reply = FakeReply::Text(std::move(body));
    reply.contentType = "text/xml";
    return reply;
}

}  // namespace

FakeOfxServer::FakeOfxServer() : FakeOfxServer(Certificates{}) {}

FakeOfxServer::FakeOfxServer(Certificates certificates)
    : directory_(FakeServer::Https, certificates.directory), ofx_(FakeServer::Https, certificates.ofx)
{
    DirectoryNames(FakeServer::kHost, kOfxPath);
}

FakeOfxServer::~FakeOfxServer() = default;

void FakeOfxServer::PointServices(FakeAppServices& app) const
{
    app.Set(kServiceAddressSection, std::to_string(Service::serverGetOFX), directory_.BaseUrl());
    app.Set(kServiceAddressSection, std::to_string(Service::ServerBrokerOfx), ofx_.BaseUrl());
}

void FakeOfxServer::DirectoryNames(const std::string& server, const std::string& uri)
{
    DirectoryReply(XmlText(DirectoryText(server, uri, "")));
}

void FakeOfxServer::DirectoryRefuses(const std::string& message)
{
    DirectoryReply(XmlText(DirectoryText("", "", message)));
}

void FakeOfxServer::DirectoryReply(FakeReply reply)
{
    directory_.Answer("POST", kDirectoryPath, std::move(reply));
}

void FakeOfxServer::OfxAnswers(const std::string& reply)
{
    OfxReply(OfxText(reply));
}

void FakeOfxServer::OfxRefuses(const std::string& message)
{
    OfxReply(OfxText(StatusReply(message)));
}

void FakeOfxServer::OfxReply(FakeReply reply)
{
    ofx_.Answer("POST", kOfxPath, std::move(reply));
}

std::string FakeOfxServer::DirectoryText(const std::string& server, const std::string& uri,
                                         const std::string& errorMessage)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<response><server>" + server + "</server><uri>" + uri +
           "</uri><errorMessage>" + errorMessage + "</errorMessage></response>\r\n";
}

std::string FakeOfxServer::SalesReply(const std::vector<OfxStatement>& statements)
{
    return SalesReply(std::vector<std::vector<OfxStatement>>{statements});
}

std::string FakeOfxServer::SalesReply(const std::vector<std::vector<OfxStatement>>& transactions)
{
    std::string text = kReplyHead;
    text += "<TAX1099MSGSRSV1>\r\n";
    int transaction = 0;
    for (const std::vector<OfxStatement>& statements : transactions) {
        text += "<TAX1099TRNRS><TRNUID>" + std::to_string(++transaction) +
                "</TRNUID><STATUS><CODE>0</CODE><SEVERITY>INFO</SEVERITY></STATUS>\r\n<TAX1099RS>\r\n";
        for (const OfxStatement& statement : statements) {
            text += "<TAX1099B_V100><SRVRTID>1</SRVRTID><TAXYEAR>2016</TAXYEAR>\r\n<EXTDBINFO_V100>\r\n";
            for (const OfxSale& sale : statement) {
                text += "<PROCDET_V100>";
                for (const auto& [name, value] : sale)
                    text += "<" + name + ">" + value + "</" + name + ">";
                text += "</PROCDET_V100>\r\n";
            }
            text += "</EXTDBINFO_V100>\r\n<PAYERADDR><PAYERNAME1>Fake Broker</PAYERNAME1></PAYERADDR>"
                    "</TAX1099B_V100>\r\n";
        }
        text += "</TAX1099RS>\r\n</TAX1099TRNRS>\r\n";
    }
    text += "</TAX1099MSGSRSV1>\r\n</OFX>\r\n";
    return text;
}

std::string FakeOfxServer::StatusReply(const std::string& message)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\r\n"
           "<OFX>\r\n<SIGNONMSGSRSV1><SONRS><STATUS><CODE>15500</CODE><SEVERITY>ERROR</SEVERITY><MESSAGE>" +
           message + "</MESSAGE></STATUS><DTSERVER>20170215120000</DTSERVER><LANGUAGE>ENG</LANGUAGE></SONRS>"
                     "</SIGNONMSGSRSV1>\r\n</OFX>\r\n";
}

}  // namespace TestSupport
