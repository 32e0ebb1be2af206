#pragma once

#include <string>

class IFormManager;

namespace Engine {

// The preparer's instruction letter to the client, as one HTML page: the
// page the print jobs ask for as "Federal Instructions/prepletter.htm" (and
// "<ST> Instructions/prepletter.htm" of a state module). Its words are the
// return's client letter worksheet (USWPREPCLTR: salutation, text, closing,
// the practice's master letter unless typed over); without one, a letter of
// what the return shows. The client's name and address and the preparer
// come from the federal module's named values.
namespace InstructionLetter {

// True for a page name whose file is "prepletter.htm" (any case, any folder).
bool IsLetterPage(const std::string& page);
// `module` is the module the letter goes with; `federal` the federal module
// (the same one for the federal letter).
std::string Html(IFormManager& module, IFormManager& federal);

}  // namespace InstructionLetter

}  // namespace Engine
