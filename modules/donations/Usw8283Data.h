#pragma once

#include <cstdint>
#include <string>

class CTaxModuleManager;

// The data of the noncash donation worksheet's interview page: the distinct
// donees of all USW8283Wks copies and the page element ids of the six donee
// fields of the copy being edited, so the page fills a known charity's
// address when its name is typed again. The page builder writes the script
// after the page of question Q1 of IV_USW8283WKS.
namespace FairMarketValue {

class Usw8283Data {
public:
    Usw8283Data(CTaxModuleManager* host, std::uint16_t copyNumber, bool desktop)
        : host_(host), copyNumber_(copyNumber), desktop_(desktop)
    {
    }

    // The JSON object: "Events" (one per distinct non-empty name, the first
    // copy that bears it), the six "…FldId" selectors, "Entries".
    std::string Json() const;
    // "new Usw8283Data(" + Json() + ", true|false);". The JSON is safe inside
    // a script element: '<', '>', '&' and control characters are escaped.
    std::string Script() const;

private:
    CTaxModuleManager* host_;
    std::uint16_t copyNumber_;
    bool desktop_;
};

}  // namespace FairMarketValue
