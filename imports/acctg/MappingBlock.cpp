/*
 * Pulls one named text block out of a keyed data file and sorts its lines into the lists and maps
 * an import looks things up in. Parse fetches the bytes and passes them to ParseText, which hands
 * trimmed lines to the subclass's ProcessLine and finishes with EndBlock and EndParse. Tags in the
 * block only switch flags, and those flags route the lines that follow, so the order of the
 * sections matters. Nothing is reset between parses, so a second parse on the same reader would
 * add to the first.
 */
#include "imports/acctg/MappingBlock.h"

#include <algorithm>
#include <vector>

#include "foundation/log/ILogger.h"
#include "foundation/strings/StrHelpers.h"
#include "store/keyedfile/StaticDataManager.h"

namespace Tax {

namespace {

constexpr const char* kBlanks = " \t\r\n";

xstring Trimmed(const xstring& text)
{
    return xstring(StrTrimmed(text, kBlanks));
}

// A search from the front then meets "Rent Income" before "Rent". The stable sort keeps block
// order among texts of equal length.
void SortLongestFirst(std::vector<xstring>& texts)
{
    std::stable_sort(texts.begin(), texts.end(),
                     [](const xstring& a, const xstring& b) { return a.size() > b.size(); });
}

}  // namespace

int ParseHtp::Parse(const char* blockName, const char* dataFilePath)
{
    StaticDataManager data;
    if (data.Open(xstring(dataFilePath)) != 1) return 0;
    const xstring key(blockName);
    const std::int32_t size = data.GetDataSize(key);
    std::string text;
    if (size > 0 && static_cast<std::size_t>(size) <= kMostBlockBytes) {
        std::vector<char> buffer(static_cast<std::size_t>(size));
        // A failed read leaves the text empty; like a missing or oversized block it still runs the
        // end steps and returns 1, so a caller has to look at the lists to tell.
        if (data.GetData(key, buffer.data()) == 1) text.assign(buffer.data(), buffer.size());
    } else if (size > 0) {
        Log(2, ("Tax::ParseHtp::Parse: the block " + key + " of " + dataFilePath + " is too large to read").c_str());
    }
    data.Close();
    ParseText(text);
    return 1;
}

void ParseHtp::ParseText(std::string_view text)
{
    // The block is a text: it ends at its first NUL.
    const std::size_t nul = text.find('\0');
    xstring block(text.substr(0, nul));
    if (!block.empty()) {
        block += '\n';
        int pos = 0;
        while (pos < block.GetLength()) {
            xstring line = Trimmed(block.Tokenize('\n', pos));
            // Trimming comes first, so an indented "//" line is skipped too.
            if (line.starts_with("//")) continue;
            ProcessLine(std::move(line));
        }
    }
    EndBlock();
    EndParse();
}

void ParseHtpBusCSV::ProcessLine(xstring line)
{
    // Without "=" a line can only be a tag or an alias; with one it never becomes an alias.
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos) {
        struct Tag {
            const char* text;
            bool* flag;
            bool opens;
        };
        const Tag tags[] = {
            {"<Account>", &inAccount_, true},
            {"</Account>", &inAccount_, false},
            {"<Debit>", &inDebit_, true},
            {"</Debit>", &inDebit_, false},
            {"<Credit>", &inCredit_, true},
            {"</Credit>", &inCredit_, false},
            {"<TaxLineMapping>", &inTaxLineMapping_, true},
            {"</TaxLineMapping>", &inTaxLineMapping_, false},
            {"<FormFieldMapping>", &inFormFieldMapping_, true},
            {"</FormFieldMapping>", &inFormFieldMapping_, false},
        };
        for (const Tag& tag : tags) {
            if (line != tag.text) continue;
            *tag.flag = tag.opens;
            if (tag.opens) return;
            break;
        }
        if (inAccount_)
            accountAliases_.push_back(AsciiUpper(line));
        else if (inDebit_)
            debitAliases_.push_back(AsciiUpper(line));
        else if (inCredit_)
            creditAliases_.push_back(AsciiUpper(line));
        return;
    }
    if (inTaxLineMapping_) {
        // Keys and values are later sorted apart from each other, so equal indexes stop pairing
        // them; only taxLineLines_ keeps a pair together.
        taxLineLines_.push_back(line);
        taxLineKeys_.push_back(Trimmed(line.GetField(1, '=')));
        taxLineValues_.push_back(Trimmed(line.GetField(2, '=')));
        return;
    }
    if (!inFormFieldMapping_) return;

    const xstring key = Trimmed(line.GetField(1, '='));
    xstring target = Trimmed(line.GetField(2, '='));
    xstring kind;
    // Exactly two commas in the whole target mark a class: "A,B,C|D" gives the class "C" and
    // leaves "A,B|D". With another count the target stays whole and no class is stored.
    if (std::count(target.begin(), target.end(), ',') == 2) {
        kind = target.GetField(3, ',').GetField(1, '|');
        // The class follows the second comma: that comma and the class go,
        // a "|" part after the class stays.
        const std::size_t second = target.find(',', target.find(',') + 1);
        const std::size_t bar = target.find('|', second);
        target.erase(second, bar == std::string::npos ? std::string::npos : bar - second);
        kind = Trimmed(kind);
    }
    // A line naming a pre-assigned tax line as its key is left out.
    const xstring left(line.substr(0, equals));
    // Only values read so far are known here, so the tax line mapping has to come before the form
    // field mapping in the block.
    if (std::find(taxLineValues_.begin(), taxLineValues_.end(), left) != taxLineValues_.end()) return;
    // For a repeated key the later target wins, but an earlier class stays unless the later line
    // brings its own.
    formFieldTargets_[key] = target;
    if (!kind.empty()) formFieldClasses_[key] = kind;
    formFieldKeys_.push_back(key);
}

void ParseHtpBusCSV::EndBlock()
{
    SortLongestFirst(taxLineValues_);
}

void ParseHtpBusCSV::EndParse()
{
    SortLongestFirst(taxLineKeys_);
}

xstring ParseHtpBusCSV::TargetOf(const xstring& key) const
{
    const auto found = formFieldTargets_.find(key);
    return found != formFieldTargets_.end() ? found->second : xstring();
}

xstring ParseHtpBusCSV::ClassOf(const xstring& key) const
{
    const auto found = formFieldClasses_.find(key);
    return found != formFieldClasses_.end() ? found->second : xstring();
}

void ParseHtpK1::ProcessLine(xstring line)
{
    if (line.find('=') != std::string::npos) {
        entries_.push_back(valuesOnly_ ? line.GetField(2, '=') : line);
        return;
    }
    if (line == "<K1ImportNoOverwriteFields>") {
        inSection_ = true;
        return;
    }
    // The flag drops before the store below, so the closing tag is not kept as a field name.
    if (line == "</K1ImportNoOverwriteFields>") inSection_ = false;
    if (inSection_ && !valuesOnly_ && !line.starts_with("//")) noOverwriteFields_.push_back(AsciiUpper(line));
}

// The name is compared as given: "FORM.FIELD,2" is looked up as "FORM.FIELD", and a lower-case
// name finds nothing. After a values-only parse the list is empty and the answer is false.
bool ParseHtpK1::IsNoOverwriteField(const xstring& name) const
{
    const xstring field = name.GetField(1, ',');
    return std::find(noOverwriteFields_.begin(), noOverwriteFields_.end(), field) != noOverwriteFields_.end();
}

}  // namespace Tax
