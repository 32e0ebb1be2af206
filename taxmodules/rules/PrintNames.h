#pragma once

#include <string>

namespace Engine {
class Module;
}

// The names the print jobs file PDF copies under.
namespace PrintNames {

// "John and Mary Smith" for a joint return (one last name), "John Smith and
// Mary Jones" when the last names differ, "John Smith" otherwise; empty when
// no name is entered.
std::string CombinedNames(const Engine::Module& module);

// "Robin Q Example": the taxpayer's (or the spouse's) first name, initial
// and last name as the return's first lines print them; empty when none is
// entered.
std::string FullName(const Engine::Module& module, bool spouse);

// "Springfield, IL 62704": the worksheet's city, state and ZIP code on one
// line, the parts not entered left out.
std::string CityStateZip(const Engine::Module& module);

}  // namespace PrintNames
