#include "tests/support/RecordedSessions.h"

#include <utility>

namespace TestSupport {

// Passes everything to the session underneath and records its options as a
// connection is made (the request layer sets them after opening).
class RecordingSession : public platform::InternetSession {
public:
    RecordingSession(RecordedSessions& owner, std::unique_ptr<platform::InternetSession> inner)
        : owner_(owner), inner_(std::move(inner))
    {
    }
    platform::SessionOptions& Options() override { return inner_->Options(); }
    std::unique_ptr<platform::HttpConnection> GetHttpConnection(const std::string& host, std::uint16_t port) override
    {
        owner_.Record(inner_->Options());
        return inner_->GetHttpConnection(host, port);
    }
    void Close() override { inner_->Close(); }

private:
    RecordedSessions& owner_;
    std::unique_ptr<platform::InternetSession> inner_;
};

RecordedSessions::RecordedSessions() : previous_(platform::SetInternetProvider(this)) {}

RecordedSessions::~RecordedSessions()
{
    platform::SetInternetProvider(previous_);
}

std::unique_ptr<platform::InternetSession> RecordedSessions::OpenSession(const std::string& agent)
{
    std::unique_ptr<platform::InternetSession> inner;
    if (previous_ != nullptr) {
        inner = previous_->OpenSession(agent);
    } else {
        // The built-in transport is reached only with no provider installed:
        // step aside for the one call (the tests open sessions from one thread).
        std::lock_guard lock(mutex_);
        platform::SetInternetProvider(nullptr);
        try {
            inner = platform::OpenInternetSession(agent);
        } catch (...) {
            platform::SetInternetProvider(this);
            throw;
        }
        platform::SetInternetProvider(this);
    }
    return std::make_unique<RecordingSession>(*this, std::move(inner));
}

std::vector<platform::SessionOptions> RecordedSessions::Taken() const
{
    std::lock_guard lock(mutex_);
    return taken_;
}

void RecordedSessions::Record(const platform::SessionOptions& options)
{
    std::lock_guard lock(mutex_);
    taken_.push_back(options);
}

}  // namespace TestSupport
