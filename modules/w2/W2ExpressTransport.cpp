/*
 * Keeps the single pointer through which W-2 requests over OFX find their transport, next to a
 * built-in one that reaches nothing. The program installs its transport before the first request,
 * and callers fetch it again through W2ExpressTransport().
 */
#include "modules/w2/W2ExpressTransport.h"

#include "foundation/strings/StrHelpers.h"

namespace W2Import {
namespace {

class NoW2ExpressTransport final : public IW2ExpressTransport {
public:
    bool IsTestMode() override { return false; }
    W2ExpressSettings Settings() override { return DefaultW2ExpressSettings(); }
    W2Exchange Post(const std::string&, const std::string&, const std::string&, const std::string&) override
    {
        return {};
    }
};

NoW2ExpressTransport& DefaultTransport()
{
    static NoW2ExpressTransport transport;
    return transport;
}

IW2ExpressTransport* installed = nullptr;

}  // namespace

W2ExpressSettings DefaultW2ExpressSettings()
{
    // The project's own hosts until the service's are set (W2EXPRESS settings).
    return {"w2ofx.quorin.com", "w2ofx-test.quorin.com", "QRN20160", "https://www.quorin.com/help/w2-import"};
}

bool IsW2ExpressInstitutionId(const std::string& id)
{
    if (id.size() != 8)
        return false;
    // The length is already known to be eight, so indices 0 to 2 must be capitals and 3 to 7
    // digits: "ABC12345" passes, "abc12345" does not.
    for (std::size_t i = 0; i < id.size(); ++i) {
        const char c = id[i];
        if (i < 3 ? !(c >= 'A' && c <= 'Z') : !AsciiIsDigit(c))
            return false;
    }
    return true;
}

IW2ExpressTransport& W2ExpressTransport()
{
    return installed != nullptr ? *installed : DefaultTransport();
}

IW2ExpressTransport* SetW2ExpressTransport(IW2ExpressTransport* transport)
{
    IW2ExpressTransport* previous = installed != nullptr ? installed : &DefaultTransport();
    // The default is stored as null, so handing back the pointer an earlier call returned restores
    // exactly the former state.
    installed = transport == &DefaultTransport() ? nullptr : transport;
    return previous;
}

}  // namespace W2Import
