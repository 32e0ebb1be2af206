/*
 * Builds the interview's topic tree from text records and answers questions about it: which topic
 * a location belongs to, which picture and command it gets, and where it leads. Load takes records
 * from a file in the program folder or from blocks in the modules, passes them through an optional
 * filter and hands them to AddRecords, which links topics by their index in topics_. Load must run
 * before the lookups, and indices from an earlier load no longer apply after it. QnaSearch reads
 * its block the same way, but keeps a sorted list of search terms with their targets.
 */
#include "interview/pages/navigation/SiteMap.h"

#include <algorithm>
#include <atomic>
#include <fstream>

#include "foundation/constants/CommandIds.h"
#include "foundation/misc/MiscTextStates.h"
#include "foundation/strings/StrHelpers.h"
#include "interview/qrml/HTMLTextFilter.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"

namespace {

// Blocks larger than this are module damage, not a site map.
constexpr std::int32_t kMaxBlock = 1 << 20;

// An empty result covers every failure alike: no such block, a size above the limit, or a read
// that does not return 1. Callers then simply get no records.
std::vector<char> ReadBlock(CTaxModule& module, const std::string& key)
{
    Tax::StaticDataManager& data = module.GetStaticData();
    const std::int32_t size = data.GetDataSize(Tax::xstring(key));
    if (size <= 0 || size > kMaxBlock) return {};
    std::vector<char> block(static_cast<std::size_t>(size));
    if (data.GetData(Tax::xstring(key), block.data()) != 1) return {};
    return block;
}

// An unset filter passes the text through unchanged, so callers may leave it out.
std::string Filtered(const std::string& text, const SiteMap::RecordFilter& filter)
{
    return filter && !text.empty() ? filter(text) : text;
}

// Drops records the filter has emptied, which is how markup can hide a topic. It does not suit
// paired texts, where one dropped record would shift all that follow.
std::vector<std::string> FilteredRecords(const std::vector<char>& block, const SiteMap::RecordFilter& filter)
{
    std::vector<std::string> records;
    for (const std::string& record : SiteMap::BlockRecords(block)) {
        std::string text = Filtered(record, filter);
        if (!text.empty()) records.push_back(std::move(text));
    }
    return records;
}

// The depth doubles as an index into lastAt_, so 0 is a section and 4 the deepest level. Case is
// ignored; an unknown word gives -1 and AddRecords skips the record.
int LevelDepth(const std::string& level)
{
    static const char* const kLevels[] = {"PARENT", "CHILD", "GRANDCHILD", "GREATGRANDCHILD", "GREATGREATGRANDCHILD"};
    const std::string upper = AsciiUpper(level);
    for (int i = 0; i < 5; ++i)
        if (upper == kLevels[i]) return i;
    return -1;
}

}  // namespace

// The returned function holds a reference to the host, which must outlive it. The federal form
// manager is looked up at each call, so the filter follows a change of module.
SiteMap::RecordFilter FederalMarkupFilter(CTaxModuleManager& host)
{
    return [&host](const std::string& text) {
        HTMLTextFilter filter;
        filter.m_pModuleManager = &host;
        if (CTaxModule* federal = host.GetModuleAt(1)) filter.m_pFormManager = federal->GetFormManager();
        std::string expanded;
        filter.Filter(expanded, text);
        return expanded;
    };
}

// Splits at the last underscore, unlike InterviewSteps::SplitScriptId: "IV_A_B_C" gives "IV_A_B"
// and "C". The outputs stay untouched when either side would be empty.
bool SplitInterviewLocation(const std::string& location, std::string& script, std::string& question)
{
    const std::size_t at = location.rfind('_');
    if (at == std::string::npos || at == 0 || at + 1 >= location.size()) return false;
    script = location.substr(0, at);
    question = location.substr(at + 1);
    return true;
}

// Records end with a null byte and an empty record ends the list: "AB", null, "C", null, null
// gives two records. A last record without its null byte runs to the end of the block.
std::vector<std::string> SiteMap::BlockRecords(const std::vector<char>& block)
{
    std::vector<std::string> records;
    std::size_t begin = 0;
    while (begin < block.size()) {
        const auto end = std::find(block.begin() + static_cast<std::ptrdiff_t>(begin), block.end(), '\0');
        std::string record(block.begin() + static_cast<std::ptrdiff_t>(begin), end);
        if (record.empty()) break;
        records.push_back(std::move(record));
        begin = static_cast<std::size_t>(end - block.begin()) + 1;
    }
    return records;
}

// The reference is "form.field"; further parts are ignored and copy 1 is read. A field of kind 2
// gives its integer, others only whether they have a value. Anything missing along the way gives
// 0, the same as an unanswered field.
int SiteMap::FieldValue(CTaxModuleManager& host, const std::string& reference, const std::string& module)
{
    const std::vector<std::string> parts = StrSplit(AsciiUpper(reference), '.');
    if (parts.size() < 2) return 0;
    CTaxModule* owner = module == "FED" ? host.GetFederalModule() : host.FindModule(module.c_str());
    IFormManager* forms = owner != nullptr ? owner->GetFormManager() : nullptr;
    if (forms == nullptr) return 0;
    const std::uint16_t formId = forms->GetFormId(parts[0].c_str());
    ICalcForm* copy = formId != 0 ? forms->GetFormCopyAt(formId, 1) : nullptr;
    if (copy == nullptr) return 0;
    ICalcField* field = copy->GetField(forms->GetFieldId(formId, parts[1].c_str(), 0));
    if (field == nullptr) return 0;
    return field->GetKind() == 2 ? field->GetInt() : field->HasValue();
}

// A record reads caption|level|targets|answer|selector, with the parts after the level optional.
// Parents are found by position: after a Parent at index 0 and Children at 1 and 2, a Grandchild
// gets parent 2. Record order therefore matters.
void SiteMap::AddRecords(const std::vector<std::string>& records, const std::string& module, CTaxModuleManager* host)
{
    const bool state = module != "FED";
    for (const std::string& record : records) {
        const std::vector<std::string> fields = StrSplit(record, '|');
        const int depth = LevelDepth(fields.size() > 1 ? fields[1] : std::string());
        // State modules may not open sections of their own; their topics go under the fourth
        // federal section.
        if (depth < 0 || (state && depth == 0)) continue;
        SiteMapTopic topic;
        topic.caption = fields[0];
        topic.level = state ? AsciiUpper(fields[1]) : fields[1];
        topic.targets = fields.size() > 2 ? fields[2] : std::string();
        topic.answerRef = fields.size() > 3 && !fields[3].empty() ? fields[3] + ".1" : std::string();
        topic.selector = fields.size() > 4 ? fields[4] : std::string();
        topic.module = module;
        topic.depth = depth;
        if (!topic.answerRef.empty() && host != nullptr) topic.checked = FieldValue(*host, topic.answerRef, module) != 0;
        if (depth == 0) {
            ++sections_;
            topic.section = sections_;
        } else if (state) {
            topic.section = 4;
            topic.parent = depth == 1 ? sectionItems_[4] : lastAt_[depth - 1];
            if (depth == 1 && topic.parent < 0) continue;
        } else {
            topic.section = sections_;
            topic.parent = lastAt_[depth - 1];
        }
        // Taken before the push, so it is the index the new topic will have.
        const int index = static_cast<int>(topics_.size());
        if (depth == 0 && sections_ <= 7) sectionItems_[sections_] = index;
        lastAt_[depth] = index;
        topics_.push_back(std::move(topic));
    }
}

// Starts from an empty map. A SiteMap.ivs that opens replaces the module blocks completely: its
// records all count as federal, and states_ stays empty.
void SiteMap::Load(CTaxModuleManager& host, const std::string& programFolder, const RecordFilter& filter)
{
    *this = SiteMap();
    if (!programFolder.empty()) {
        std::ifstream file(programFolder + "/SiteMap.ivs");
        if (file) {
            std::vector<std::string> records;
            std::string line;
            while (std::getline(file, line) && records.size() < 10000) {
                // The filter runs before the test for '/', so a line counts as a comment by its
                // filtered text.
                line = Filtered(StrTrimmed(line), filter);
                if (!line.empty() && line[0] != '/') records.push_back(line);
            }
            AddRecords(records, "FED", &host);
            return;
        }
    }
    CTaxModule* federal = host.GetFederalModule();
    if (federal == nullptr) return;
    AddRecords(FilteredRecords(ReadBlock(*federal, "SITEMAP"), filter), "FED", &host);
    // State topics hang under the fourth section; without it there is nothing to attach them to.
    if (sectionItems_[4] < 0) return;
    // Modules count from 1 (the federal one).
    for (int i = 1; i <= host.GetModuleCount(); ++i) {
        CTaxModule* module = host.GetModuleAt(i);
        if (module == nullptr || module->IsActive() == 0 || module->IsStateModule() == 0) continue;
        const std::string name = module->GetName();
        const std::size_t before = topics_.size();
        // Keeps a state's first Grandchild, if no Child precedes it, from landing under the
        // previous state's last Child; it goes under the fourth section instead.
        lastAt_[1] = sectionItems_[4];
        AddRecords(FilteredRecords(ReadBlock(*module, name + "Sitemap"), filter), name, &host);
        // Only states that added at least one topic are listed.
        if (topics_.size() > before) states_.push_back(name);
    }
}

// Compares whole ids without regard to case. When several topics name the same target, the first
// one wins.
int SiteMap::FindTopic(const std::string& location) const
{
    const std::string wanted = AsciiUpper(location);
    if (wanted.empty()) return -1;
    for (std::size_t i = 0; i < topics_.size(); ++i)
        for (const std::string& target : StrSplit(AsciiUpper(topics_[i].targets), ','))
            if (target == wanted) return static_cast<int>(i);
    return -1;
}

std::string SiteMap::FallbackLocation(const std::string& location)
{
    const std::string upper = AsciiUpper(location);
    auto begins = [&upper](const char* prefix) { return upper.rfind(prefix, 0) == 0; };
    if (begins("IV_USSTEP1")) return "IV_USINTERVIEW_STEP1";
    if (begins("IV_USDLXLIFEEVENTS")) return "IV_USINTERVIEW_STEP2";
    // Characters 4 and 5 of an id hold the state code: "IV_NYNewYork_Topics" gives "NY" and so
    // "IV_USSTEP4_QNANY". The length test keeps substr within range.
    if (upper.size() >= 5) {
        std::string state;
        Misc::StateAbbreviationToName(state, upper.substr(3, 2).c_str());
        if (!state.empty()) return "IV_USSTEP4_QNA" + upper.substr(3, 2);
    }
    for (const char step : {'5', '6', '7'})
        if (begins((std::string("IV_USSTEP") + step).c_str())) return std::string("IV_USINTERVIEW_STEP") + step;
    return "IV_USINTERVIEW_STEP3";
}

// firstLookup belongs to the caller and allows one fallback search. A direct hit uses it up too,
// except on the step-1 entry, so the first page after that entry may still fall back. Later misses
// give -1.
int SiteMap::FindCurrentTopic(const std::string& location, bool& firstLookup) const
{
    std::string wanted = AsciiUpper(location);
    int found = FindTopic(wanted);
    if (found >= 0) {
        if (wanted != "IV_USINTERVIEW_STEP1") firstLookup = false;
        return found;
    }
    if (!firstLookup) return -1;
    firstLookup = false;
    // Each fallback is tried in turn; the chain ends at the step-3 entry.
    for (int tries = 0; tries < 8 && found < 0 && wanted != "IV_USINTERVIEW_STEP3"; ++tries) {
        wanted = FallbackLocation(wanted);
        found = FindTopic(wanted);
    }
    return found;
}

// Sections get folder pictures even when current. Below them, current outranks checked. The
// "Parent" test respects case although LevelDepth does not, and it works because federal levels
// keep their original spelling.
SiteMapImage SiteMap::ImageOf(const SiteMapTopic& topic, bool current, bool expanded, bool hasChildren)
{
    if (topic.depth == 0)
        return expanded && hasChildren && topic.level == "Parent" ? SiteMapImage::OpenFolder : SiteMapImage::Folder;
    if (current) return SiteMapImage::Current;
    return topic.checked ? SiteMapImage::Checked : SiteMapImage::Unchecked;
}

namespace {
// One flag for the whole process, not for each map, and atomic so that threads may set and read it
// without a lock.
std::atomic<bool> interviewViewSeen{false};
}

void SiteMap::MarkInterviewViewSeen()
{
    interviewViewSeen = true;
}

bool SiteMap::InterviewViewSeen()
{
    return interviewViewSeen;
}

// State Q&A and Review are settled before the type test, so they hold for any return; the rest
// apply to 1040 returns only. Captions are tried before the first target.
SiteMapCommand SiteMap::CommandOf(const SiteMapTopic& topic, bool is1040)
{
    const std::string caption = AsciiUpper(topic.caption);
    if (caption == "STATE Q&A") return {119, true, false};
    if (caption == "REVIEW") return {0, false, true};
    if (!is1040) return {};
    if (caption == "LIFE EVENTS") return {117, true, false};
    if (caption == "FILE ELECTRONICALLY") return {ProgramCommand::FileElectronicallyButton, false, false};
    const std::string first = StrTrimmed(AsciiUpper(topic.targets.substr(0, topic.targets.find(','))));
    if (first == "IV_USEXTENSION_EXTENSIONOPTION") return {ProgramCommand::ExtensionOption, false, false};
    if (first == "IV_USF1040X_Q1") return {ProgramCommand::AmendedQaNoItem, false, false};
    return {};
}

// The selector's value is a zero-based index into the targets: for "A,B,C" a value of 2 gives C.
// Without a host, or with a value out of range or pointing at an empty entry, the first target is
// used.
std::string SiteMap::TargetOf(const SiteMapTopic& topic, CTaxModuleManager* host) const
{
    const std::vector<std::string> targets = StrSplit(topic.targets, ',');
    std::size_t choice = 0;
    if (!topic.selector.empty() && host != nullptr) {
        const int value = FieldValue(*host, topic.selector, topic.module);
        if (value >= 0 && static_cast<std::size_t>(value) < targets.size() &&
            !targets[static_cast<std::size_t>(value)].empty())
            choice = static_cast<std::size_t>(value);
    }
    return StrTrimmed(targets[choice]);
}

// Takes texts as term, target, term, target; an odd last one is ignored. Inserting at the lower
// bound keeps terms_ sorted by upper-cased term, which the next search here relies on. For a
// repeated term the first target stays.
void QnaSearch::AddPairs(const std::vector<std::string>& texts)
{
    for (std::size_t i = 0; i + 1 < texts.size(); i += 2) {
        const std::string term = StrTrimmed(texts[i]);
        const std::string target = StrTrimmed(texts[i + 1]);
        if (term.empty() || target.empty()) continue;
        const std::string key = AsciiUpper(term);
        const auto at = std::lower_bound(terms_.begin(), terms_.end(), key,
                                         [](const auto& entry, const std::string& k) { return AsciiUpper(entry.first) < k; });
        if (at != terms_.end() && AsciiUpper(at->first) == key) continue;
        terms_.insert(at, {term, target});
    }
}

void QnaSearch::Load(CTaxModuleManager& host, const SiteMap::RecordFilter& filter)
{
    terms_.clear();
    CTaxModule* federal = host.GetFederalModule();
    if (federal == nullptr) return;
    std::vector<std::string> texts = SiteMap::BlockRecords(ReadBlock(*federal, "QNASEARCH"));
    // Terms and targets go through the filter one by one, so pairs stay pairs.
    for (std::string& text : texts) text = Filtered(text, filter);
    // Texts emptied by the filter are still in the list, so AddPairs drops them together with
    // their partner.
    AddPairs(texts);
}

// Because the list is sorted, the first hit is also the alphabetically first match. Only 100 typed
// characters count, and empty input matches entry 0.
int QnaSearch::FindPrefix(const std::string& typed) const
{
    if (terms_.empty()) return -1;
    const std::string wanted = AsciiUpper(typed.substr(0, 100));
    for (std::size_t i = 0; i < terms_.size(); ++i)
        if (AsciiUpper(terms_[i].first).rfind(wanted, 0) == 0) return static_cast<int>(i);
    return -1;
}
