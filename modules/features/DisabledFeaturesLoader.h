#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "foundation/strings/xstring.h"
#include "modules/features/FeatureSwitchTables.h"

// Reading the feature-switch documents out of the federal calculation
// libraries. User-interface thread, once at start-up.

// Fills the program-wide tables of all six return types.
void LoadDisabledFeatures();
// Same into other tables (tests).
void LoadDisabledFeatures(FeatureSwitchTables& tables);

// Start-up reads the program-wide tables in two halves, each document once:
// the table of the type it opens with before the main window is first drawn
// (a type outside 1 to 6 reads none), the other tables after that or as soon
// as another type is needed. Each start-up starts the count afresh. A type
// counts as read once its library was found: modules installed while the
// program runs get their switches when their type is first loaded.
void LoadStartupDisabledFeatures(int returnType);
void LoadRemainingDisabledFeatures();
// The table of one type, unless it was read already.
void LoadUnreadDisabledFeatures(int returnType);
// Into other tables, with their own record of what was read (tests).
using FeatureTablesRead = std::array<bool, 6>;
void LoadStartupDisabledFeatures(FeatureSwitchTables& tables, FeatureTablesRead& read, int returnType);
void LoadRemainingDisabledFeatures(FeatureSwitchTables& tables, FeatureTablesRead& read);
void LoadUnreadDisabledFeatures(FeatureSwitchTables& tables, FeatureTablesRead& read, int returnType);

// Loads one table from the federal library of the type in the program folder.
// A library that is missing, does not load or carries no document leaves the
// table as it was and reports nothing. True when the library was there.
bool LoadDisabledFeaturesForType(int returnType, FeatureSwitchTable& table, const Tax::xstring& typeText);

// Reads one switch document into the table. A document that does not parse is
// logged and whatever the JSON reader built before the error is used.
void ParseDisabledFeatures(FeatureSwitchTable& table, const Tax::xstring& text, const Tax::xstring& typeText);

// The type's federal calculation library file name, such as "1040_FEDRULE.so";
// empty for a number outside 1 to 6.
Tax::xstring GetFedRuleLibraryName(int returnType);

// Appends the bytes of the library's resource of that id and type to out;
// leaves out unchanged when the library has none. handle is a dlopen handle.
void LoadResourceText(void* handle, std::uint16_t id, const char* type, std::string& out);
