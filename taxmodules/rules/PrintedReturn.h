#pragma once

#include <string>

namespace Engine {
class Module;
}  // namespace Engine

namespace TaxModules {

// What a federal return prints beyond its own lines, for every return type:
// the client's name, number and address (the free named values
// PrintClientName, PrintClientAddress, PrintClientCityStateZip and every
// form header that asks for them), the paid preparer's area of the main form
// from the return's preparer worksheet and the practice's preferences
// (PrintPrepName: his name in the signature box; PrintPrepDate: today's date;
// NoPrep: no preparer), the cover page, and the ERO's EFIN and PIN on the
// e-file signature form.
class PrintedReturn {
public:
    struct Client {
        std::string name;
        // Digits only when it has nine of them.
        std::string number;
        std::string address;
        std::string cityStateZip;
    };
    // The taxpayer (1040: both spouses of a joint return) or the entity.
    static Client ClientOf(const Engine::Module& module);
    static void Apply(Engine::Module& module);
    // Today as the forms print a date, "MM/DD/YYYY".
    static std::string Today();
};

}  // namespace TaxModules
