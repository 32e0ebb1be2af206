// The client information editor's posted page: the body the page posts,
// split and decoded by the browser layer, taken by the editor's map. What
// is kept is bounded, only the type's fields, listed ids and amounts that
// read; the data frame written from it again has one input per field, so
// no posted text ends up as markup.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "clientmgr/edit/ClientEdit.h"
#include "clientmgr/edit/ClientRemoval.h"
#include "foundation/misc/MiscTextMoney.h"
#include "html/browser/PostedForm.h"

namespace {

// Stands in for the return and the practice with fixed answers, so the posted body is the one
// thing that varies between runs. The setters drop what they get. The checks in the entry point
// rely on these answers: return type 1, the preparer ids and the kind given to AmountPaid.
class Practice : public ClientEdit::IClientEditServices {
public:
    int ReturnType() override { return 1; }
    std::string ProductType() override { return "1040"; }
    bool IsPrepOnline() override { return false; }
    std::optional<int> FieldKind(const std::string& name) override
    {
        return name == "AmountPaid" ? ClientEdit::kAmountKind : name == "ClientState" ? 12 : 7;
    }
    std::string FieldText(const std::string&) override { return {}; }
    std::int64_t FieldAmount(const std::string&) override { return 0; }
    ClientEdit::FieldChoices FieldList(const std::string&) override { return {{"New York"}, {"NY"}}; }
    void SetFieldText(const std::string&, const std::string&, bool) override {}
    void SetFieldAmount(const std::string&, std::int64_t, bool) override {}
    void SetModified() override {}
    std::optional<int> CurrentPrepKey() override { return 1; }
    std::optional<std::vector<ClientEdit::ListEntry>> Preparers() override
    {
        // The PrepKey check below accepts just these two ids and "-1", so a change here needs the
        // same change there.
        return std::vector<ClientEdit::ListEntry>{{1, "Ann"}, {12, "Bob"}};
    }
    std::optional<std::vector<ClientEdit::ListEntry>> ReturnStatuses() override
    {
        return std::vector<ClientEdit::ListEntry>{{1, "New Return"}, {4, "Complete"}};
    }
    std::optional<std::vector<ClientEdit::ListEntry>> PayStatuses() override
    {
        return std::vector<ClientEdit::ListEntry>{{1, "Not Paid"}};
    }
    int ReturnPrepKey() override { return 1; }
    void TransferPrepData(int, bool) override {}
    std::optional<std::vector<ClientEdit::Appointment>> Appointments() override { return std::nullopt; }
    std::optional<std::string> CheckFieldEntry(const std::string&, const std::string&) override { return std::nullopt; }
};

// Counts the places where the part begins, overlapping ones included, since each search resumes
// one character after the last match: "aa" is found twice in "aaa".
std::size_t Count(const std::string& text, std::string_view part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    std::map<std::string, std::string> posted;
    // Assignment keeps one value per name; a repeated name would leave the later one.
    for (const auto& [name, value] : HtmlBrowser::ParsePostedForm(body)) posted[name] = value;
    Practice practice;
    ClientEdit::ClientEdit editor;
    // The defaults go in before the posted fields, from the same services that acceptPosted is
    // then given.
    editor.loadDefaultData(practice);
    // The kept fields are checked only when this result tests false; otherwise the run goes
    // straight to the deleted clients.
    if (!editor.acceptPosted(posted, &practice)) {
        const auto& names = ClientEdit::ClientEdit::getFieldNames(1);
        for (const auto& [key, value] : editor.fields()) {
            const bool field = std::find(names.begin(), names.end(), key) != names.end();
            // The general limit covers the type's own field names; ClientNotes has the tighter one
            // below, where 240 bytes pass and 241 trap.
            if (field && value.size() > 256) __builtin_trap();
            if (key == "ClientNotes" && value.size() > 240) __builtin_trap();
        }
        const auto& fields = editor.fields();
        // A missing PrepKey passes. The comparison is on text, so "01" would trap though it reads
        // as 1.
        if (const auto key = fields.find("PrepKey");
            key != fields.end() && key->second != "-1" && key->second != "1" && key->second != "12")
            __builtin_trap();
        std::int64_t cents = 0;
        // An absent or empty amount is allowed; anything else must parse, and the cents themselves
        // are not looked at.
        if (const auto amount = fields.find("AmountPaid");
            amount != fields.end() && !amount->second.empty() && !ParseWholeMoneyToCents(amount->second.c_str(), cents))
            __builtin_trap();
        // Equality catches both faults: a value that broke out as markup raises the count, a field
        // left out lowers it.
        if (Count(editor.dataFrameDocument(), "<input") != fields.size()) __builtin_trap();
    }
    // Restore Deleted Clients takes only the keys its page listed.
    const std::vector<ClientEdit::DeletedClient> listed = {{"/c/A.qa6", "A"}, {"/c/B.qa6", "B"}};
    // This takes the same posted map whatever the editor made of it. An empty result passes; one
    // key outside the two listed traps.
    for (const std::string& key : ClientEdit::PostedDeletedKeys(posted, listed))
        if (key != "/c/A.qa6" && key != "/c/B.qa6") __builtin_trap();
    return 0;
}
