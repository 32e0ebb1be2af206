// The stand-in federal 1040 module over its own catalogue and without
// arithmetic, for the saved-data fuzz target and its seeds.
#pragma once

#include <cstdint>
#include <string>

class IFormManager;

namespace FuzzModule {

// Made and initialised on the first call; its data file is written into the
// fuzz target's private folder. Lives for the whole process.
IFormManager& Federal();
// A form of the module, chosen by the selector (modulo the number of forms).
std::string FormName(std::uint8_t selector);

}  // namespace FuzzModule
