/*
 * Stands in for the network with a chain of session, connection and file objects that send
 * nothing. Each holds a reference to the one ScriptedInternet, which must outlive them, and writes
 * what it is asked into the shared record. Host, port, verb, path and flags show the latest call,
 * while sends adds up over all requests.
 */
#include "tests/support/ScriptedInternet.h"

#include <stdexcept>

#include "platform/net/InternetException.h"

namespace TestSupport {
namespace {

class File final : public platform::HttpFile {
public:
    explicit File(ScriptedInternet& owner) : owner_(owner) {}
    void SendRequest(const std::string&, const void*, std::size_t) override
    {
        // Thrown before the count, so such a send leaves record.sends and the last status as they
        // were.
        if (owner_.throwOther)
            throw std::runtime_error("disk full");
        // Counted first: the first send passes 1 to status. The count belongs to the owner, so a
        // second request's first send passes 2, not 1.
        current_ = owner_.status(++owner_.record.sends);
    }
    int QueryStatusCode() const override { return current_; }
    std::string QueryStatusText() const override { return {}; }
    std::string QueryHeader(const std::string&) const override { return {}; }
    // False on the first call tells the reader the body has ended.
    bool ReadString(std::string&) override { return false; }
    std::size_t Read(void*, std::size_t) override { return 0; }
    std::uint64_t GetLength() const override { return 0; }
    void Close() override {}

private:
    ScriptedInternet& owner_;
    int current_ = 0;
};

class Connection final : public platform::HttpConnection {
public:
    explicit Connection(ScriptedInternet& owner) : owner_(owner) {}
    std::unique_ptr<platform::HttpFile> OpenRequest(const std::string& verb, const std::string& path,
                                                    unsigned flags) override
    {
        owner_.record.verb = verb;
        owner_.record.path = path;
        owner_.record.flags = flags;
        return std::make_unique<File>(owner_);
    }
    void Close() override {}

private:
    ScriptedInternet& owner_;
};

class Session final : public platform::InternetSession {
public:
    explicit Session(ScriptedInternet& owner) : owner_(owner) {}
    // Hands out the record's own options, so whatever the caller sets is visible to the test at
    // once and carries over to the next session.
    platform::SessionOptions& Options() override { return owner_.record.options; }
    std::unique_ptr<platform::HttpConnection> GetHttpConnection(const std::string& host, std::uint16_t port) override
    {
        owner_.record.host = host;
        owner_.record.port = port;
        return std::make_unique<Connection>(owner_);
    }
    void Close() override {}

private:
    ScriptedInternet& owner_;
};

}  // namespace

ScriptedInternet::ScriptedInternet() : previous_(platform::SetInternetProvider(this)) {}

ScriptedInternet::~ScriptedInternet()
{
    platform::SetInternetProvider(previous_);
}

std::unique_ptr<platform::InternetSession> ScriptedInternet::OpenSession(const std::string&)
{
    if (failSession)
        throw platform::InternetException(platform::InternetError::InternalError, "no session");
    return std::make_unique<Session>(*this);
}

}  // namespace TestSupport
