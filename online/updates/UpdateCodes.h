// The texts of the program update check: product codes of the version
// service, the installed-module and update lists, version comparison and the
// update program's command line. Pure functions over text.
#pragma once

#include <string>
#include <vector>

namespace Updates {

// The 47 state codes the update check knows, in its order (NV, SD, WA and WY
// have no state module).
const std::vector<std::string>& StateCodes();
bool IsKnownStateCode(const std::string& code);

// The return-type texts in the order the check walks them: 1040, 1065, 990,
// 1041, 1120, 1120S.
const std::vector<std::string>& CheckOrder();

// "1040" 1, "1120S" 2, "1120" 3, "1065" 4, "1041" 5, "990" 6; any other
// text is 1 (the individual product).
int ReturnTypeFromName(const std::string& typeName);
// The letter of a return type in a product code (R, S, C, N, E, T).
char ReturnTypeLetter(int returnType);

// The 15-character product code of the version and state-download services:
// "16P" + type letter + edition ("STD", "FRE", "PLU", "PRM") + "FED" "FED"
// for the federal module (module "Fed", any case), else "GS1" + the state
// code upper-cased and padded with "Z" to three characters + "DW".
// 16PRSTDFEDFEDDW, 16PRSTDGS1CAZDW.
std::string ModuleProductCode(int returnType, const std::string& module, const std::string& edition = "STD");

// The state of a state product code: characters 11 and 12 when the 13th is
// "Z" (any case), else characters 11 to 13; empty for a code that is not 15
// characters long.
std::string StateFromProductCode(const std::string& productCode);

// Versions compared as decimal numbers; an installed value below 0.1 counts
// as 0; unreadable text reads as 0.
bool IsNewerVersion(const std::string& installed, const std::string& latest);

// The "Version" member of the version service's reply as it stands; empty
// when the reply is no JSON object or the member is no text.
std::string ParseVersionReply(const std::string& body);

// The update-site text as the update program may receive it: the reply with
// surrounding blanks trimmed when it is a plain address or host (letters,
// digits and "-._~:/?#[]@!$&'()*+,;=%"); empty otherwise, as when the site
// could not be fetched. A "|" would shift the update program's fields.
std::string SanitizeUpdateSite(const std::string& reply);

// One item of a comma-terminated list, taken off its front: the text before
// the first comma; the rest stays in `list`. False when the list is empty.
bool TakeItem(std::string& list, std::string& item);

// "/DOUPDATE " + ("/FROMSTATE " for a state installation) + "|" + site +
// "|1|" + update list + "|/PREP ".
std::string BuildUpdateCommandLine(const std::string& site, const std::string& updateList, bool fromStateInstall);

// What the update program is given when asked to start without arguments.
inline constexpr const char* kEmptyUpdateArguments = " /PREP ";

// The fields of an update command line, as the update program reads them.
struct UpdateCommand {
    bool doUpdate = false;
    bool fromState = false;
    std::string site;
    std::string field3;
    std::vector<std::string> items;  // "Fed 1040", "CA 1040"
    bool prep = false;
};
// False when the text is not an update command line.
bool ParseUpdateCommandLine(const std::string& text, UpdateCommand& command);

}  // namespace Updates
