/*
 * Fills the feature-switch tables from JSON documents kept as resources in the rule library of
 * each return type. One load builds the library name, opens the library from the program
 * directory, copies out the text, parses it into the table and closes the library. The staged
 * loaders share an array of read flags, so a type whose library was opened is not loaded again by
 * a later stage; the start-up stage clears the flags and therefore has to run first. Parsing adds
 * to a table rather than replacing it, so loading a type twice would repeat its checks.
 */
#include "modules/features/DisabledFeaturesLoader.h"

#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <exception>
#include <utility>

#include "foundation/log/ILogger.h"
#include "foundation/misc/Misc.h"
#include "foundation/serial/JsonDocument.h"
#include "foundation/strings/StrHelpers.h"
#include "modules/interface/ModuleExports.h"
#include "modules/product/ProductInfo.h"

namespace {

// The number is the return type, 1 to 6, and number - 1 is its index in the tables and the read
// flags. The text goes to the parser, which uses it in log lines only.
struct TypeEntry {
    int number;
    const char* text;
};

// The order the start-up reads the six documents in.
constexpr std::array<TypeEntry, 6> kLoadOrder{{{1, "1040"}, {5, "1041"}, {4, "1065"}, {3, "1120"}, {2, "1120S"},
                                                {6, "990"}}};

// A name of the document: its string upper-cased, "" for any other value.
Tax::xstring UpperName(const Json::Value& value)
{
    return AsciiUpper(value.isString() ? value.asString() : std::string());
}

Tax::xstring AsText(const Json::Value& value)
{
    return Tax::xstring(value.isString() ? value.asString() : std::string());
}

// An array member, or an empty array for anything else: a member of another
// shape than the document format gives is skipped, never thrown over.
const Json::Value& ArrayMember(const Json::Value& object, const char* name)
{
    // Static because the function returns a reference: a local value would be gone by the time the
    // caller loops over it.
    static const Json::Value empty(Json::arrayValue);
    if (!object.isObject())
        return empty;
    const Json::Value& member = object[name];
    return member.isArray() ? member : empty;
}

// A present, non-null member convertible to bool sets flag; others leave it.
void ReadFlag(const Json::Value& object, const char* name, bool& flag)
{
    // On a const object JsonCpp returns a null value for an absent member and does not create one,
    // so absent and null are treated alike here.
    const Json::Value& member = object[name];
    if (!member.isNull() && member.isConvertibleTo(Json::booleanValue))
        flag = member.asBool();
}

void AppendOnce(Tax::xarray<Tax::xstring>& list, const Tax::xstring& name)
{
    if (std::find(list.begin(), list.end(), name) == list.end())
        list.push_back(name);
}

// Gathers one feature into a fresh entry and then merges that into the table under its upper-cased
// name. Anything but an object is ignored.
void ReadFeature(FeatureSwitchTable& table, const Json::Value& object)
{
    if (!object.isObject())
        return;
    FeatureSwitch fresh;
    fresh.name = UpperName(object["feature"]);
    // The flags have to be read before the forms, because stopView and stopPrint decide which of
    // the table's form lists each form joins.
    ReadFlag(object, "stopFeature", fresh.stopFeature);
    ReadFlag(object, "stopView", fresh.stopView);
    ReadFlag(object, "stopEfile", fresh.stopEfile);
    ReadFlag(object, "stopPrint", fresh.stopPrint);

    for (const Json::Value& element : ArrayMember(object, "disabledForms")) {
        const Tax::xstring form = UpperName(element);
        AppendOnce(fresh.forms, form);
        // Forms are only ever added to the table's lists. A later occurrence of the feature with
        // stopView false clears the flag but leaves the forms already listed.
        if (fresh.stopView)
            AppendOnce(table.noViewForms, form);
        if (fresh.stopPrint)
            AppendOnce(table.noPrintForms, form);
    }
    for (const Json::Value& element : ArrayMember(object, "efileAndPrintingCheck")) {
        if (!element.isObject())
            continue;
        fresh.checks.emplace_back(UpperName(element["check"]), UpperName(element["reasonField"]), AsText(element["reasonText"]));
    }

    // A later occurrence of a feature sets all four flags afresh (an absent
    // member counting as false); its checks and forms add to the earlier ones.
    FeatureSwitch& entry = table.features[fresh.name];
    entry.name = fresh.name;
    entry.stopFeature = fresh.stopFeature;
    entry.stopView = fresh.stopView;
    entry.stopEfile = fresh.stopEfile;
    entry.stopPrint = fresh.stopPrint;
    // Both lists are appended without looking for repeats, so a form named by two occurrences of
    // the feature stands twice in the entry, though once in the table's lists.
    entry.checks.insert(entry.checks.end(), fresh.checks.begin(), fresh.checks.end());
    entry.forms.insert(entry.forms.end(), fresh.forms.begin(), fresh.forms.end());
}

}  // namespace

// An empty name means that the return type has no module prefix; LoadDisabledFeaturesForType takes
// it as a failure and opens nothing.
Tax::xstring GetFedRuleLibraryName(int returnType)
{
    const char* prefix = Tax::ModulePrefix(returnType);
    if (prefix == nullptr)
        return {};
    return Tax::xstring(prefix) + "FEDRULE.so";
}

// Appends to out and reports no failure: a null handle, a missing symbol or an empty resource
// leaves out as it was.
void LoadResourceText(void* handle, std::uint16_t id, const char* type, std::string& out)
{
    if (handle == nullptr)
        return;
    auto getText = reinterpret_cast<CalcModule::GetResourceTextFn>(dlsym(handle, CalcModule::GetResourceTextSymbol));
    if (getText == nullptr)
        return;
    std::size_t length = 0;
    const char* bytes = getText(id, type, &length);
    // The length is passed on, so the bytes need no terminator. Copying them lets the text outlive
    // the library, which the caller closes.
    if (bytes != nullptr && length > 0)
        out.append(bytes, length);
}

// An empty text leaves the table untouched, its version and final mark included.
void ParseDisabledFeatures(FeatureSwitchTable& table, const Tax::xstring& text, const Tax::xstring& typeText)
{
    if (text.IsEmpty())
        return;
    const Tax::JsonDocument document{static_cast<const std::string&>(text)};
    // A parse error is only logged; the walk below still runs over whatever the document holds as
    // its root.
    if (document.HasError()) {
        const Tax::xstring line = "JSON parse error for " + typeText + "disabled features: " + document.GetErrorText();
        Tax::Log(2, line);
    }
    // The walk checks every shape; the catch keeps a fault of the JSON library
    // from ending the program at start-up.
    try {
        for (const Json::Value& set : ArrayMember(document.Root(), "disabledFeatures")) {
            if (!set.isObject())
                continue;
            const Json::Value& version = set["version"];
            // Version and final are overwritten by each set, so the last one counts, while the
            // features of all sets add up. An absent member gives 0 or false: a set with version 3
            // followed by one without a version leaves 0.
            table.version = version.isConvertibleTo(Json::intValue) ? version.asInt() : 0;
            const Json::Value& final = set["final"];
            table.final = final.isConvertibleTo(Json::booleanValue) ? final.asBool() : false;
            for (const Json::Value& feature : ArrayMember(set, "features"))
                ReadFeature(table, feature);
        }
    } catch (const std::exception& e) {
        Tax::Log(2, "ParseDisabledFeatures " + typeText + " disabled features not read: " + e.what());
    }
}

// True means that the library was opened, not that a document was found in it or parsed. The
// staged loaders keep this result as the read flag, so such a type is not tried again.
bool LoadDisabledFeaturesForType(int returnType, FeatureSwitchTable& table, const Tax::xstring& typeText)
{
    const Tax::xstring name = GetFedRuleLibraryName(returnType);
    if (name.IsEmpty())
        return false;
    std::string folder;
    Misc::GetProgramDirectory(folder);
    // The parts are joined without a separator, so the folder has to end with one.
    const std::string path = folder + name;
    // Only the resource function is called: binding every other symbol of
    // the library first would be start-up time spent for nothing.
    void* handle = dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (handle == nullptr)
        return false;
    std::string text;
    LoadResourceText(handle, static_cast<std::uint16_t>(CalcModule::DisabledFeaturesResourceId),
                     CalcModule::DisabledFeaturesResourceType, text);
    ParseDisabledFeatures(table, Tax::xstring(std::move(text)), typeText);
    dlclose(handle);
    return true;
}

// Loads all the types without consulting or setting read flags. A library that does not open
// leaves its table as it was and does not stop the others.
void LoadDisabledFeatures(FeatureSwitchTables& tables)
{
    for (const TypeEntry& type : kLoadOrder)
        LoadDisabledFeaturesForType(type.number, tables[static_cast<std::size_t>(type.number - 1)], type.text);
}

void LoadDisabledFeatures()
{
    LoadDisabledFeatures(ProgramFeatureSwitchTables());
}

// Reads just the one type needed first and leaves the rest for LoadRemainingDisabledFeatures. For
// return type 4 this sets flag 3 alone; a number outside 1 to 6 matches no entry and leaves every
// flag false.
void LoadStartupDisabledFeatures(FeatureSwitchTables& tables, FeatureTablesRead& read, int returnType)
{
    read.fill(false);
    for (const TypeEntry& type : kLoadOrder) {
        if (type.number != returnType)
            continue;
        const auto at = static_cast<std::size_t>(type.number - 1);
        read[at] = LoadDisabledFeaturesForType(type.number, tables[at], type.text);
    }
}

void LoadRemainingDisabledFeatures(FeatureSwitchTables& tables, FeatureTablesRead& read)
{
    for (const TypeEntry& type : kLoadOrder) {
        const auto at = static_cast<std::size_t>(type.number - 1);
        // Skipping types already read keeps their checks from being appended a second time. A type
        // whose library did not open keeps a false flag and is tried again on the next call.
        if (read[at])
            continue;
        read[at] = LoadDisabledFeaturesForType(type.number, tables[at], type.text);
    }
}

// Makes sure that one type is loaded, at whatever stage it is asked for: it does nothing if the
// flag is set, and by setting it keeps the remaining stage from loading the type again.
void LoadUnreadDisabledFeatures(FeatureSwitchTables& tables, FeatureTablesRead& read, int returnType)
{
    for (const TypeEntry& type : kLoadOrder) {
        const auto at = static_cast<std::size_t>(type.number - 1);
        if (type.number == returnType && !read[at])
            read[at] = LoadDisabledFeaturesForType(type.number, tables[at], type.text);
    }
}

namespace {

// The flags belonging to the program-wide tables, all false at first. The three functions below
// must share this one array, or a stage would not know what another has read.
FeatureTablesRead& ProgramTablesRead()
{
    static FeatureTablesRead read{};
    return read;
}

}  // namespace

// Calling this again later would clear the flags while the tables keep their entries, and the next
// stages would then append the same checks once more.
void LoadStartupDisabledFeatures(int returnType)
{
    LoadStartupDisabledFeatures(ProgramFeatureSwitchTables(), ProgramTablesRead(), returnType);
}

void LoadRemainingDisabledFeatures()
{
    LoadRemainingDisabledFeatures(ProgramFeatureSwitchTables(), ProgramTablesRead());
}

void LoadUnreadDisabledFeatures(int returnType)
{
    LoadUnreadDisabledFeatures(ProgramFeatureSwitchTables(), ProgramTablesRead(), returnType);
}
