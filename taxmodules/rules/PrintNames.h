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

}  // namespace PrintNames
