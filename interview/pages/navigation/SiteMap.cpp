#include "interview/pages/navigation/SiteMap.h"

#include <algorithm>
#include <fstream>

#include "foundation/strings/StrHelpers.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"

namespace {

// Blocks larger than this are module damage, not a site map.
constexpr std::int32_t kMaxBlock = 1 << 20;

std::vector<std::string> Split(const std::string& text, char delimiter)
{
    std::vector<std::string> parts;
    std::size_t begin = 0;
    for (;;) {
        const std::size_t at = text.find(delimiter, begin);
        parts.push_back(text.substr(begin, at == std::string::npos ? std::string::npos : at - begin));
        if (at == std::string::npos) return parts;
        begin = at + 1;
    }
}

std::string Trimmed(std::string text)
{
    StrTrim(text, " \t\r\n");
    return text;
}

std::vector<char> ReadBlock(CTaxModule& module, const std::string& key)
{
    Tax::StaticDataManager& data = module.GetStaticData();
    const std::int32_t size = data.GetDataSize(Tax::xstring(key));
    if (size <= 0 || size > kMaxBlock) return {};
    std::vector<char> block(static_cast<std::size_t>(size));
    if (data.GetData(Tax::xstring(key), block.data()) != 1) return {};
    return block;
}

int LevelDepth(const std::string& level)
{
    static const char* const kLevels[] = {"PARENT", "CHILD", "GRANDCHILD", "GREATGRANDCHILD", "GREATGREATGRANDCHILD"};
    const std::string upper = AsciiUpper(level);
    for (int i = 0; i < 5; ++i)
        if (upper == kLevels[i]) return i;
    return -1;
}

}  // namespace

bool SplitInterviewLocation(const std::string& location, std::string& script, std::string& question)
{
    const std::size_t at = location.rfind('_');
    if (at == std::string::npos || at == 0 || at + 1 >= location.size()) return false;
    script = location.substr(0, at);
    question = location.substr(at + 1);
    return true;
}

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

int SiteMap::FieldValue(CTaxModuleManager& host, const std::string& reference, const std::string& module)
{
    const std::vector<std::string> parts = Split(AsciiUpper(reference), '.');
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

void SiteMap::AddRecords(const std::vector<std::string>& records, const std::string& module, CTaxModuleManager* host)
{
    const bool state = module != "FED";
    for (const std::string& record : records) {
        const std::vector<std::string> fields = Split(record, '|');
        const int depth = LevelDepth(fields.size() > 1 ? fields[1] : std::string());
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
        const int index = static_cast<int>(topics_.size());
        if (depth == 0 && sections_ <= 7) sectionItems_[sections_] = index;
        lastAt_[depth] = index;
        topics_.push_back(std::move(topic));
    }
}

void SiteMap::Load(CTaxModuleManager& host, const std::string& programFolder)
{
    *this = SiteMap();
    if (!programFolder.empty()) {
        std::ifstream file(programFolder + "/SiteMap.ivs");
        if (file) {
            std::vector<std::string> records;
            std::string line;
            while (std::getline(file, line) && records.size() < 10000) {
                line = Trimmed(line);
                if (!line.empty() && line[0] != '/') records.push_back(line);
            }
            AddRecords(records, "FED", &host);
            return;
        }
    }
    CTaxModule* federal = host.GetFederalModule();
    if (federal == nullptr) return;
    AddRecords(BlockRecords(ReadBlock(*federal, "SITEMAP")), "FED", &host);
    if (sectionItems_[4] < 0) return;
    for (int i = 0; i < host.GetModuleCount(); ++i) {
        CTaxModule* module = host.GetModuleAt(i);
        if (module == nullptr || module->IsActive() == 0 || module->IsStateModule() == 0) continue;
        const std::string name = module->GetName();
        const std::size_t before = topics_.size();
        lastAt_[1] = sectionItems_[4];
        AddRecords(BlockRecords(ReadBlock(*module, name + "Sitemap")), name, &host);
        if (topics_.size() > before) states_.push_back(name);
    }
}

int SiteMap::FindTopic(const std::string& location) const
{
    const std::string wanted = AsciiUpper(location);
    if (wanted.empty()) return -1;
    for (std::size_t i = 0; i < topics_.size(); ++i)
        for (const std::string& target : Split(AsciiUpper(topics_[i].targets), ','))
            if (target == wanted) return static_cast<int>(i);
    return -1;
}

std::string SiteMap::TargetOf(const SiteMapTopic& topic, CTaxModuleManager* host) const
{
    const std::vector<std::string> targets = Split(topic.targets, ',');
    std::size_t choice = 0;
    if (!topic.selector.empty() && host != nullptr) {
        const int value = FieldValue(*host, topic.selector, topic.module);
        if (value >= 0 && static_cast<std::size_t>(value) < targets.size() &&
            !targets[static_cast<std::size_t>(value)].empty())
            choice = static_cast<std::size_t>(value);
    }
    return Trimmed(targets[choice]);
}

void QnaSearch::AddPairs(const std::vector<std::string>& texts)
{
    for (std::size_t i = 0; i + 1 < texts.size(); i += 2) {
        const std::string term = Trimmed(texts[i]);
        const std::string target = Trimmed(texts[i + 1]);
        if (term.empty() || target.empty()) continue;
        const std::string key = AsciiUpper(term);
        const auto at = std::lower_bound(terms_.begin(), terms_.end(), key,
                                         [](const auto& entry, const std::string& k) { return AsciiUpper(entry.first) < k; });
        if (at != terms_.end() && AsciiUpper(at->first) == key) continue;
        terms_.insert(at, {term, target});
    }
}

void QnaSearch::Load(CTaxModuleManager& host)
{
    terms_.clear();
    if (CTaxModule* federal = host.GetFederalModule()) AddPairs(SiteMap::BlockRecords(ReadBlock(*federal, "QNASEARCH")));
}

int QnaSearch::FindPrefix(const std::string& typed) const
{
    if (terms_.empty()) return -1;
    const std::string wanted = AsciiUpper(typed.substr(0, 100));
    for (std::size_t i = 0; i < terms_.size(); ++i)
        if (AsciiUpper(terms_[i].first).rfind(wanted, 0) == 0) return static_cast<int>(i);
    return -1;
}
