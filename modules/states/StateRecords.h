#pragma once

#include <string>

class CTaxModule;
class CTaxModuleManager;

// The open return's records about its states: which loaded states were
// offered to the user ("States Displayed") and which a preparer wants
// attached as soon as their modules are installed ("AutoAttachSetting",
// "AutoAttachState"). Codes are two letters written one after another.
namespace StateRecords {

inline constexpr const char* kStatesDisplayedKey = "States Displayed";
inline constexpr const char* kAutoAttachSettingKey = "AutoAttachSetting";
inline constexpr const char* kAutoAttachStateKey = "AutoAttachState";
// The records that hold a list of codes are 256 bytes, NUL-terminated.
inline constexpr std::size_t kListRecordSize = 256;

// The state code of a module's title ("California" -> "CA"); empty when the
// title names no state.
std::string ModuleStateCode(const CTaxModule& module);
std::string ModuleTitle(const CTaxModule& module);

// The list of codes offered so far (empty without the record).
std::string ReadStatesDisplayed(const CTaxModuleManager& host);
// True when the two-letter code is in the list (compared pair by pair).
bool ListHasCode(const std::string& list, const std::string& code);
// Adds the codes of every loaded state module to "States Displayed"; a
// code already there is not added twice.
void RecordStatesDisplayed(const CTaxModuleManager& host);

// The message with every "%s" replaced by the text.
std::string Filled(const char* message, const std::string& text);

// The list without any pair equal to `code`.
std::string RemoveCode(const std::string& list, const std::string& code);

// "AutoAttachState" as text (empty when missing); true when the record exists.
bool ReadAutoAttachStates(const CTaxModuleManager& host, std::string& list);
// Writes the pending list as a 256-byte record; an empty list deletes it.
void WritePendingAutoAttach(const CTaxModuleManager& host, const std::string& list);
// "AutoAttachSetting" holds "1".
bool AutoAttachOn(const CTaxModuleManager& host);
void SetAutoAttach(const CTaxModuleManager& host, bool on);

// Switches on each loaded, inactive state module of the pending
// "AutoAttachState" list and takes its code off the list. Codes of modules
// not loaded, or already active, stay. Answers how many were switched on.
int AttachPendingStates(const CTaxModuleManager& host);

}  // namespace StateRecords
