/*
 * Keeps the state lists of a return as text records in its data store and works on them as strings
 * of two-letter pairs. Reads go through ReadText and list writes through WriteListRecord, which
 * both treat a return without a store as having nothing to read or write. A module's code is
 * derived from its title. AttachPendingStates joins these parts: it reads the pending list,
 * switches modules on and writes back what is left.
 */
#include "modules/states/StateRecords.h"

#include <cstring>
#include <vector>

#include "foundation/misc/MiscTextStates.h"
#include "foundation/strings/StrHelpers.h"
#include "foundation/strings/xstring.h"
#include "modules/access/ModuleAccess.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "store/desktopdata/DesktopDataManager.h"

namespace StateRecords {

namespace {

// A NUL-terminated text record, cut at its first NUL (or its end).
std::string ReadText(const CTaxModuleManager& host, const char* key, bool& exists)
{
    // Turns true only after GetData succeeds, so a caller can tell an empty record from a missing
    // or unreadable one.
    exists = false;
    Tax::DesktopDataManager* store = host.GetDataManager();
    if (store == nullptr || !store->KeyExists(key)) return {};
    std::vector<unsigned char> bytes;
    if (store->GetData(key, bytes) != 1) return {};
    exists = true;
    std::string text(bytes.begin(), bytes.end());
    // A list record is padded with zeros: "CANY" is read as 256 bytes and cut here to 4
    // characters.
    if (const std::size_t end = text.find('\0'); end != std::string::npos) text.resize(end);
    return text;
}

void WriteListRecord(const CTaxModuleManager& host, const char* key, const std::string& list)
{
    Tax::DesktopDataManager* store = host.GetDataManager();
    if (store == nullptr) return;
    std::vector<unsigned char> bytes(kListRecordSize, 0);
    // At most 255 bytes are copied, so the last byte stays zero and ends the text.
    std::memcpy(bytes.data(), list.data(), std::min(list.size(), kListRecordSize - 1));
    store->SetData(key, bytes);
}

}  // namespace

std::string ModuleTitle(const CTaxModule& module)
{
    Tax::xstring title;
    ModuleAccess::GetModuleTitle(module, title);
    return title.c_str();
}

std::string ModuleStateCode(const CTaxModule& module)
{
    std::string code;
    Misc::StateNameToAbbreviation(code, ModuleTitle(module).c_str());
    return code;
}

std::string ReadStatesDisplayed(const CTaxModuleManager& host)
{
    bool exists = false;
    std::string list = ReadText(host, kStatesDisplayedKey, exists);
    if (list.size() > kListRecordSize - 1) list.resize(kListRecordSize - 1);
    return list;
}

bool ListHasCode(const std::string& list, const std::string& code)
{
    if (code.size() != 2) return false;
    // Stepping by two keeps letters of neighbouring codes from matching: "CANY" holds CA and NY,
    // but not AN.
    for (std::size_t at = 0; at + 2 <= list.size(); at += 2)
        if (list.compare(at, 2, code) == 0) return true;
    return false;
}

void RecordStatesDisplayed(const CTaxModuleManager& host)
{
    std::string list = ReadStatesDisplayed(host);
    for (int index = 2; index <= host.GetModuleCount(); ++index) {
        const CTaxModule* module = host.GetModuleAt(index);
        if (module == nullptr) continue;
        const std::string code = ModuleStateCode(*module);
        if (code.empty() || ListHasCode(list, code)) continue;
        // The record holds 255 characters: a code that does not fit is not
        // recorded (it is offered again rather than cut in half).
        if (list.size() + code.size() > kListRecordSize - 1) continue;
        // A pair still fits after 253 characters; after 254, which is 127 codes, it would make 256
        // and pass the limit of 255.
        list += code;
        WriteListRecord(host, kStatesDisplayedKey, list);
    }
}

std::string Filled(const char* message, const std::string& text)
{
    std::string out = message;
    StrReplaceAll(out, "%s", text);
    return out;
}

std::string RemoveCode(const std::string& list, const std::string& code)
{
    std::string rest;
    // "CANYCA" without CA gives "NY". A single letter left at the end never equals a two-letter
    // code and is kept.
    for (std::size_t at = 0; at < list.size(); at += 2) {
        const std::string pair = list.substr(at, 2);
        if (pair != code) rest += pair;
    }
    return rest;
}

bool ReadAutoAttachStates(const CTaxModuleManager& host, std::string& list)
{
    bool exists = false;
    list = ReadText(host, kAutoAttachStateKey, exists);
    return exists;
}

void WritePendingAutoAttach(const CTaxModuleManager& host, const std::string& list)
{
    Tax::DesktopDataManager* store = host.GetDataManager();
    if (store == nullptr) return;
    if (list.empty())
        store->DeleteData(kAutoAttachStateKey);
    else
        WriteListRecord(host, kAutoAttachStateKey, list);
}

bool AutoAttachOn(const CTaxModuleManager& host)
{
    bool exists = false;
    // A missing record reads as empty text and so counts as off, like any text other than exactly
    // "1".
    return ReadText(host, kAutoAttachSettingKey, exists) == "1";
}

void SetAutoAttach(const CTaxModuleManager& host, bool on)
{
    if (Tax::DesktopDataManager* store = host.GetDataManager()) {
        // Off is stored as "0" rather than by deleting the record.
        const char text[2] = {on ? '1' : '0', '\0'};
        store->SetData(kAutoAttachSettingKey, text, sizeof text);
    }
}

int AttachPendingStates(const CTaxModuleManager& host)
{
    std::string list;
    // The setting behind AutoAttachOn is not looked at here; a caller that depends on it has to
    // ask first.
    if (!ReadAutoAttachStates(host, list)) return 0;
    std::string rest = list;
    int attached = 0;
    // Walks the original list while codes are taken from the copy, so removals do not shift the
    // positions. If only NY of "CANYTX" can be attached, rest becomes "CATX" and the answer is 1.
    for (std::size_t at = 0; at + 2 <= list.size(); at += 2) {
        const std::string code = list.substr(at, 2);
        CTaxModule* module = host.FindModule(code.c_str());
        if (module == nullptr || module->IsActive() != 0 || module->IsStateModule() == 0) continue;
        module->SetActive(1);
        rest = RemoveCode(rest, code);
        ++attached;
    }
    // The record is left untouched when no state was attached, and deleted when no code remains.
    if (rest != list) WritePendingAutoAttach(host, rest);
    return attached;
}

}  // namespace StateRecords
