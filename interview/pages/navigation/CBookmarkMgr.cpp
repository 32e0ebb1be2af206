/*
 * Adds, finds, checks, lists and deletes bookmark records in the return's data store, in slots 1
 * to 20. Lookups go through ReadBookmark, which drops a record of the wrong size, so even a search
 * can change the store. Adding runs from ProcessAddBookmark through MakeUniqueName to AddBookmark,
 * which takes the first free slot; following a bookmark runs from its name through FindByName to a
 * script, a question and a form copy. count_ is taken from the store at construction and then
 * adjusted by the add and delete methods, so changes made through another manager are not seen.
 */
#include "interview/pages/navigation/CBookmarkMgr.h"

#include <cctype>
#include <cstdlib>
#include <vector>

#include "foundation/log/ILogger.h"
#include "foundation/misc/MiscTextFields.h"
#include "foundation/strings/HtmlEscape.h"
#include "foundation/strings/StrHelpers.h"
#include "interview/scripts/InterviewManager.h"
#include "modules/features/DisabledFeatures.h"
#include "modules/features/FeatureNames.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "platform/core/Prompt.h"
#include "store/desktopdata/DesktopDataManager.h"

namespace {

void Log(int level, const std::string& text)
{
    Tax::Log(level, text.c_str());
}

// Runs of two or more blanks become one.
std::string CollapseBlanks(const std::string& text)
{
    // Only the space character counts: "a   b" becomes "a b", while tabs stay and a single leading
    // or trailing blank is kept.
    std::string out;
    for (char c : text)
        if (!(c == ' ' && !out.empty() && out.back() == ' ')) out += c;
    return out;
}

std::string FormNameOf(IFormManager& forms, std::uint16_t formId)
{
    // The zeroed buffer makes the name read as empty if the call writes nothing.
    char buffer[65] = {};
    forms.GetFormName(buffer, sizeof buffer, formId);
    return buffer;
}

}  // namespace

// CountBookmarks uses host_, so host_ must stay declared before count_ in the class; members are
// initialised in the order of their declaration.
CBookmarkMgr::CBookmarkMgr(CTaxModuleManager& host, InterviewManager& interview)
    : host_(host), interview_(interview), count_(CountBookmarks())
{
}

int CBookmarkMgr::CountBookmarks() const
{
    const Tax::DesktopDataManager* store = host_.GetDataManager();
    if (store == nullptr) return 0;
    int count = 0;
    // A slot counts by the size of its data alone, without being read. A blob of another size is
    // left out, which is why ReadBookmark can delete one without touching count_.
    for (int slot = 1; slot <= BookmarkRecord::kMaxSlots; ++slot)
        if (store->GetDataSize(BookmarkKey(slot)) == static_cast<std::int32_t>(BookmarkRecord::kSize)) ++count;
    return count;
}

// On false, out is left as it was. An empty slot, a slot outside 1 to 20 and a missing store all
// give false without a log entry.
bool CBookmarkMgr::ReadBookmark(int slot, BookmarkRecord& out)
{
    Tax::DesktopDataManager* store = host_.GetDataManager();
    if (store == nullptr || slot < 1 || slot > BookmarkRecord::kMaxSlots) return false;
    const std::string key = BookmarkKey(slot);
    std::vector<unsigned char> blob;
    if (store->GetData(key, blob) == 0) return false;
    auto record = BookmarkRecord::Decode(std::string_view(reinterpret_cast<const char*>(blob.data()), blob.size()));
    if (!record) {
        Log(2, "CBookmarkMgr::ReadBookmark dropped the damaged record " + key + " of " + std::to_string(blob.size()) +
                   " bytes");
        store->DeleteData(key);
        return false;
    }
    out = std::move(*record);
    return true;
}

// The lowest slot with the name wins, and case matters. An empty name is never found, so
// MakeUniqueName takes an empty candidate as free and AddBookmark then refuses it.
bool CBookmarkMgr::FindByName(const std::string& name, BookmarkRecord& out)
{
    if (name.empty()) return false;
    for (int slot = 1; slot <= BookmarkRecord::kMaxSlots; ++slot)
        if (BookmarkRecord record; ReadBookmark(slot, record) && record.name == name) {
            out = std::move(record);
            return true;
        }
    return false;
}

bool CBookmarkMgr::DescribeCopy(const FormRec& copy, std::string& module, std::string& form) const
{
    CTaxModule* owner = host_.GetModuleAt(copy.moduleIndex);
    IFormManager* forms = owner != nullptr ? owner->GetFormManager() : nullptr;
    // The two outputs are written only after the copy has been found, so a false result leaves
    // them unchanged.
    if (forms == nullptr || forms->GetFormCopy(copy.formId, copy.copyNumber) == nullptr) return false;
    module = owner->GetName();
    form = FormNameOf(*forms, copy.formId);
    return true;
}

// The record keeps the names of module and form, not their numbers, so the form name is turned
// back into an id through the copy's own module before the two are compared.
bool CBookmarkMgr::Matches(const BookmarkRecord& record, const FormRec& copy) const
{
    // A question without a form is bookmarked without a copy.
    if (record.form.empty()) return copy.formId == 0;
    CTaxModule* owner = host_.GetModuleAt(copy.moduleIndex);
    IFormManager* forms = owner != nullptr ? owner->GetFormManager() : nullptr;
    return forms != nullptr && record.module == owner->GetName() &&
           forms->GetFormId(record.form.c_str()) == copy.formId && record.copyNumber == copy.copyNumber;
}

// The location is joined in the same way as in ProcessAddBookmark. Records with the same location
// but different form copies are told apart by Matches.
bool CBookmarkMgr::FindForQuestion(const stQuestion& question, BookmarkRecord& out)
{
    const std::string location = question.m_strScript + "_" + question.m_strName;
    for (int slot = 1; slot <= BookmarkRecord::kMaxSlots; ++slot)
        if (BookmarkRecord record; ReadBookmark(slot, record) && record.location == location &&
                                   Matches(record, question.m_formRec)) {
            out = std::move(record);
            return true;
        }
    return false;
}

// Name, location and form copy must all agree. The same name on another question, or the same
// question under another name, is no duplicate.
bool CBookmarkMgr::FindDuplicate(const std::string& name, const std::string& location, const FormRec& copy,
                                 BookmarkRecord& out)
{
    if (name.empty() || location.empty()) return false;
    for (int slot = 1; slot <= BookmarkRecord::kMaxSlots; ++slot)
        if (BookmarkRecord record;
            ReadBookmark(slot, record) && record.name == name && record.location == location && Matches(record, copy)) {
            out = std::move(record);
            return true;
        }
    return false;
}

int CBookmarkMgr::AddBookmark(const std::string& name, const std::string& location, const char* note,
                              const FormRec& copy)
{
    // The limit comes first, so a full list shows its message whatever the other arguments are.
    // The refusals further down return 0 without telling the user.
    if (count_ >= BookmarkRecord::kMaxSlots) {
        platform::MessageBox(kMaximumMessage, "Quorin", platform::MB_OK);
        return 0;
    }
    Tax::DesktopDataManager* store = host_.GetDataManager();
    if (store == nullptr || name.empty() || location.empty()) return 0;
    BookmarkRecord duplicate;
    if (FindDuplicate(name, location, copy, duplicate)) return 0;
    for (int slot = 1; slot <= BookmarkRecord::kMaxSlots; ++slot) {
        // FindDuplicate has just gone through all the slots, so a damaged blob it could read has
        // been deleted and its slot can be taken here. Slots freed by a deletion are filled again
        // from the lowest up.
        if (store->KeyExists(BookmarkKey(slot))) continue;
        BookmarkRecord record;
        record.name = name.substr(0, BookmarkRecord::kNameChars);
        record.location = location.substr(0, BookmarkRecord::kLocationChars);
        if (note != nullptr) record.note = std::string(note).substr(0, BookmarkRecord::kNoteChars);
        record.slot = slot;
        // A question without a form is kept under the module whose scripts
        // hold it (the federal one unless the question names another).
        CTaxModule* owner = copy.formId == 0 && copy.moduleIndex == 0 ? host_.GetFederalModule()
                                                                      : host_.GetModuleAt(copy.moduleIndex);
        if (owner == nullptr) return 0;
        record.module = owner->GetName().substr(0, BookmarkRecord::kModuleChars);
        if (copy.formId != 0) {
            IFormManager* forms = owner->GetFormManager();
            ICalcForm* formCopy = forms != nullptr ? forms->GetFormCopy(copy.formId, copy.copyNumber) : nullptr;
            // Nothing has been written to the store yet, so giving up here leaves no half-made
            // bookmark.
            if (formCopy == nullptr) return 0;
            formCopy->SetFlags(CalcModule::CopyFlag::HoldsEntries, 1);
            record.form = FormNameOf(*forms, copy.formId).substr(0, BookmarkRecord::kFormChars);
            record.copyNumber = copy.copyNumber;
        }
        const auto bytes = record.Encode();
        // The count goes up only after the store has accepted the record; raising it earlier would
        // leave it too high after a failed write.
        if (store->SetData(BookmarkKey(slot), bytes.data(), bytes.size()) == 0) return 0;
        ++count_;
        return slot;
    }
    return 0;
}

// Returns the rebuilt list for the page, or an empty string on failure. Blanks are collapsed
// before the name is made unique, so that the uniqueness test sees the text that will be stored.
std::string CBookmarkMgr::ProcessAddBookmark(const std::string& rawName, const std::string& note)
{
    stQuestion* question = interview_.GetCurrentQuestion();
    if (question == nullptr) {
        Log(2, "CBookmarkMgr::ProcessAddBookmark - GetCurQuestion returned null");
        return {};
    }
    const std::string name = MakeUniqueName(CollapseBlanks(rawName));
    const std::string location = question->m_strScript + "_" + question->m_strName;
    const std::string cutNote = note.substr(0, BookmarkRecord::kNoteChars);
    const int slot = AddBookmark(name.substr(0, BookmarkRecord::kNameChars),
                                 location.substr(0, BookmarkRecord::kLocationChars), cutNote.c_str(),
                                 question->m_formRec);
    // At 20 bookmarks AddBookmark has already shown its message, so the list is returned as after
    // a success and nothing is logged.
    if (slot != 0 || count_ > 19) return BuildBookmarkList();
    Log(2, "CBookmarkMgr::ProcessAddBookmark - AddBookmark failed. Name=" + name + " Description=" + note +
               " Location=" + location + " Count=" + std::to_string(count_));
    return {};
}

bool CBookmarkMgr::DeleteByIndex(int slot)
{
    BookmarkRecord record;
    // An empty or damaged slot makes the deletion fail, and count_ stays as it is.
    if (!ReadBookmark(slot, record)) return false;
    Tax::DesktopDataManager* store = host_.GetDataManager();
    // The record names its own slot; one naming another slot goes by its key.
    const int own = record.slot >= 1 && record.slot <= BookmarkRecord::kMaxSlots ? record.slot : slot;
    if (store == nullptr || store->DeleteData(BookmarkKey(own)) == 0) return false;
    --count_;
    return true;
}

// The name is collapsed as in ProcessAddBookmark, so text with doubled blanks still finds the
// stored name. Only the first match is deleted, and count_ falls only if the store reports the
// deletion.
bool CBookmarkMgr::DeleteByName(const std::string& rawName)
{
    if (rawName.empty()) return false;
    const std::string name = CollapseBlanks(rawName);
    for (int slot = 1; slot <= BookmarkRecord::kMaxSlots; ++slot)
        if (BookmarkRecord record; ReadBookmark(slot, record) && record.name == name) {
            Tax::DesktopDataManager* store = host_.GetDataManager();
            if (store == nullptr || store->DeleteData(BookmarkKey(slot)) == 0) return false;
            --count_;
            return true;
        }
    return false;
}

std::string CBookmarkMgr::ProcessDeleteBookmark(const std::string& slotText)
{
    if (slotText.empty()) {
        Log(2, "CBookmarkMgr::ProcessDeleteBookmark(index) - index parameter empty");
        return {};
    }
    // strtol gives 0 for text that does not start with a number, and ReadBookmark refuses slot 0,
    // so such text ends in the log entry. The caller gets an empty string whether or not the
    // deletion worked.
    if (!DeleteByIndex(static_cast<int>(std::strtol(slotText.c_str(), nullptr, 10))))
        Log(2, "CBookmarkMgr::DeleteBookmark(" + slotText + ") - Deleting Bookmark failed");
    return {};
}

std::optional<BookmarkTarget> CBookmarkMgr::GoToBookmark(const std::string& text)
{
    std::string name = text;
    const std::size_t first = text.find('\'');
    const std::size_t last = text.rfind('\'');
    // For "onBookmark('Wages')" the name is "Wages". With a single apostrophe first and last are
    // the same position, and the whole text is taken as the name.
    if (first != std::string::npos && last > first) name = text.substr(first + 1, last - first - 1);
    BookmarkRecord record;
    if (!FindByName(name, record)) return std::nullopt;
    if (!IsSafeBookmarkLocation(record.location)) {
        Log(2, "CBookmarkMgr::GoToBookmark refused the location of bookmark " + record.name);
        return std::nullopt;
    }
    // The module is looked up by its stored name, and an index of 0 or below counts as not found.
    const int index = host_.GetModuleIndex(record.module.c_str());
    CTaxModule* module = index > 0 ? host_.GetModuleAt(index) : nullptr;
    IFormManager* forms = module != nullptr ? module->GetFormManager() : nullptr;
    if (forms == nullptr) return std::nullopt;
    BookmarkTarget target;
    target.script = record.Script();
    target.question = record.Question();
    // For a bookmark without a form the target's form address keeps its default values, and only
    // script and question lead the way.
    if (!record.form.empty()) {
        target.formRec.moduleIndex = static_cast<std::uint8_t>(index);
        target.formRec.formId = forms->GetFormId(record.form.c_str());
        target.formRec.copyNumber = record.copyNumber;
    }
    return target;
}

// Checks the record against the interview and the return as they are now: the question must still
// exist in the module's scripts, still belong to the same form, and the form copy must still be
// there. BuildBookmarkList removes the bookmarks that fail.
bool CBookmarkMgr::IsBookmarkValid(const BookmarkRecord& record)
{
    if (!IsSafeBookmarkLocation(record.location)) return false;
    const int index = host_.GetModuleIndex(record.module.c_str());
    CTaxModule* module = index > 0 ? host_.GetModuleAt(index) : nullptr;
    if (module == nullptr) return false;
    stQuestion question;
    if (!interview_.ReadCompiledQuestion(module, record.Script(), record.Question(), question)) return false;
    // A question may list several forms, and only the first one is compared: "A, B" gives "A".
    // Without a comma find returns npos and the whole text is used. If both this and the record's
    // form are empty, they agree.
    const std::string firstForm = question.m_strForm.substr(0, question.m_strForm.find(','));
    if (!StrEqualNoCase(StrTrimView(firstForm), record.form)) return false;
    if (record.form.empty()) return true;
    IFormManager* forms = module->GetFormManager();
    const std::uint16_t formId = forms != nullptr ? forms->GetFormId(record.form.c_str()) : 0;
    if (formId == 0) return false;
    ICalcForm* copy = forms->GetFormCopy(formId, record.copyNumber);
    if (copy == nullptr) return false;
    // While the ADDSTATE feature is enabled, a bookmark on a copy flagged Undeletable counts as
    // not valid.
    if (host_.GetDisabledFeatures()->isFeatureEnabled(Tax::FeatureName::ADDSTATE) &&
        copy->HasFlag(CalcModule::CopyFlag::Undeletable) != 0)
        return false;
    return true;
}

// Strips quotes and apostrophes, then tries the plain name, the name with " 2", with " 3" and so
// on until FindByName no longer finds it. The result has at most 60 characters, the most a
// record's name can hold.
std::string CBookmarkMgr::MakeUniqueName(const std::string& rawName)
{
    std::string name;
    for (char c : rawName)
        if (c != '"' && c != '\'') name += c;
    bool cut = false;
    if (name.size() > BookmarkRecord::kNameChars) {
        // 57 characters and the three dots make 60.
        name.resize(57);
        cut = true;
    }
    std::string suffix;
    int counter = 2;
    for (;;) {
        const std::string candidate = name + suffix + (cut ? "..." : "");
        BookmarkRecord existing;
        if (!FindByName(candidate, existing)) return candidate;
        suffix = " " + std::to_string(counter++);
        // Room for the dots is counted even if the name has not been cut yet. With 57 characters
        // and " 2" the sum is 62, so the name shrinks to 60 - 2 - 3 = 55 and the candidate is 60
        // long again. A name of 55 gives 60 and stays whole.
        if (name.size() + suffix.size() + 3 >= 61) {
            const std::size_t keep = 60 - suffix.size() - 3;
            if (name.size() > keep) name.resize(keep);
            cut = true;
        }
        // This ends the loop after the 21st candidate, the one with " 21"; the store has room for
        // 20 names.
        if (counter > BookmarkRecord::kMaxSlots + 2) return candidate;
    }
}

// Script and controls are compared in upper case, so their spelling does not matter. The tests for
// questions starting with "TaxSummary" or "SUMMARY" do depend on case.
bool CBookmarkMgr::CanBookmark(const std::string& scriptText, const std::string& question,
                               const std::string& controlsText)
{
    const std::string script = AsciiUpper(scriptText);
    const std::string controls = AsciiUpper(controlsText);
    if (controls.find("IDB_FILING_S") != std::string::npos || controls.find("IDB_FILINGPAPER_S") != std::string::npos)
        return false;
    static const char* const kScripts[] = {"IV_USINVOICE", "IV_USSTEP4OL", "IV_USSTEP6MOBILE", "IV_USINTERVIEW",
                                           "IV_USSTEP5",   "IV_USSTEP7",   "IV_USMARKETING",   "AD_"};
    for (const char* prefix : kScripts)
        if (script.rfind(prefix, 0) == 0) return false;
    if (StrEqualNoCase(question, "CONSENTUSEFULL") || StrEqualNoCase(question, "CONSENTUSEFULLOPTIONS") ||
        question.rfind("TaxSummary", 0) == 0)
        return false;
    // Other questions of these scripts can still be bookmarked.
    if (script.rfind("IV_USSTEP3", 0) == 0 && question.rfind("SUMMARY", 0) == 0) return false;
    return true;
}

// Building the list also tidies the store: a record that IsBookmarkValid rejects is deleted and
// left out. count_ can therefore be lower afterwards.
std::string CBookmarkMgr::BuildBookmarkList()
{
    if (count_ == 0)
        return "<p class=\"lead\">We couldn't find any bookmarks for you.</p>\n"
               "<p>Bookmark a page by clicking the star icon next to the question title. Return here to view all of "
               "your saved bookmarks.</p>\n";
    std::string list = "<ul id=\"bookmarks\" class=\"bookmarks\">\n";
    for (int slot = 1; slot <= BookmarkRecord::kMaxSlots; ++slot) {
        BookmarkRecord record;
        if (!ReadBookmark(slot, record)) continue;
        if (!IsBookmarkValid(record)) {
            DeleteByName(record.name);
            continue;
        }
        // The name goes into a script string inside an attribute: escaped
        // for the script, then for the attribute.
        std::string argument;
        // MakeUniqueName removes apostrophes, but a stored record need not have come through it.
        // O'Neil becomes O\'Neil here, so the apostrophe does not end the script string.
        for (char c : record.name) {
            if (c == '\'')
                argument += "\\'";
            else if (c == '\\')
                argument += "\\\\";
            else if (c == '?')
                argument += "&63";
            else
                argument += c;
        }
        Tax::xstring anchor;
        Misc::MakeElementId(anchor, record.name);
        // The first link passes the bookmark's name, the second its slot number, so deleting does
        // not depend on how the name was escaped.
        list += "  <li><a href=\"#\" onclick=\"onBookmark('" + Tax::HtmlEscape(argument) + "');return false; \" id=\"bkmk_" +
                Tax::HtmlEscape(anchor) + "\">" + Tax::HtmlEscape(record.name) +
                "</a><a href=\"#\" onclick=\"javascript:deleteBookmark(this, '" + std::to_string(slot) +
                "');return false; \">Delete</a></li>\r\n";
    }
    return list + "</ul>\n";
}

// Both lambdas' answers are computed when asked. findSlot holds references to host and interview,
// so both must outlive the installed lookup. It makes a new manager for each question and thus
// sees the store as it is then; 0 means not bookmarked.
void CBookmarkMgr::InstallLookup(CTaxModuleManager& host, InterviewManager& interview)
{
    InterviewManager::BookmarkLookup lookup;
    lookup.canBookmark = [](const stQuestion& question) {
        return CanBookmark(question.m_strScript, question.m_strName, question.m_strControls);
    };
    lookup.findSlot = [&host, &interview](const stQuestion& question) {
        CBookmarkMgr bookmarks(host, interview);
        BookmarkRecord record;
        return bookmarks.FindForQuestion(question, record) ? record.slot : 0;
    };
    interview.SetBookmarkLookup(std::move(lookup));
}
