#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "tests/modules/e2e/RealModuleHost.h"

class ICalcForm;
class IFormManager;

namespace ReportsTest {

// A return of the given type ("1040", "1065", ...) held by the built
// stand-in modules under the program's module host, filled in as a user
// would: each value set, marked as entered and committed.
class ReportReturn : public EndToEnd::RealModuleHost {
public:
    explicit ReportReturn(const std::string& type);

    IFormManager& Federal();
    // A new copy of the federal form, linked under the parent when given.
    ICalcForm* Add(const char* form, ICalcForm* parent = nullptr);
    // The copy at a 1-based position.
    ICalcForm* At(const char* form, int position = 1);

    static void Put(ICalcForm* copy, const char* field, const std::string& text, std::uint16_t row = 0);
    static void PutCents(ICalcForm* copy, const char* field, std::int64_t cents, std::uint16_t row = 0);
    static std::int64_t Amount(ICalcForm* copy, const char* field, std::uint16_t row = 0);
};

// How often `what` stands in `text`.
std::size_t Count(const std::string& text, const std::string& what);

// Compares a page with the golden file tests/reports/<folder>/data/<name>;
// QUORIN_UPDATE_GOLDEN=1 writes the file from the page instead.
void ExpectGolden(const std::string& folder, const std::string& name, const std::string& page);

}  // namespace ReportsTest
