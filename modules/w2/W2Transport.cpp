/*
 * Keeps the replaceable transport for the W-2 import service, falling back to one that returns an
 * unanswered exchange.
 */
#include "modules/w2/W2Transport.h"

namespace W2Import {
namespace {

class NoW2Transport final : public IW2Transport {
public:
    bool IsTestMode() override { return false; }
    W2Exchange Post(const std::string&, const std::string&) override { return {}; }
};

NoW2Transport& DefaultTransport()
{
    static NoW2Transport transport;
    return transport;
}

IW2Transport* installed = nullptr;

}  // namespace

IW2Transport& W2Transport()
{
    return installed != nullptr ? *installed : DefaultTransport();
}

IW2Transport* SetW2Transport(IW2Transport* transport)
{
    IW2Transport* previous = installed != nullptr ? installed : &DefaultTransport();
    // Storing the default as null makes a saved previous pointer work when it is passed back; the
    // installed object is not owned and must outlive its use.
    installed = transport == &DefaultTransport() ? nullptr : transport;
    return previous;
}

}  // namespace W2Import
