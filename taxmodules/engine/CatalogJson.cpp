#include "taxmodules/engine/CatalogJson.h"

#include <json/json.h>
#include <locale.h>
#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>
#include <stdlib.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "foundation/strings/StrHelpers.h"
#include "modules/interface/ModuleConstants.h"
#include "store/keyedfile/StaticDataManager.h"
#include "taxmodules/engine/EngineText.h"

namespace Engine {

namespace {

using namespace CalcModule;

// Thrown inside the reader only; FromValue turns it into the error text.
struct CatalogError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

[[noreturn]] void Fail(const std::string& where, const std::string& what)
{
    throw CatalogError(where + ": " + what);
}

struct NamedBit {
    const char* name;
    std::uint32_t bit;
};

constexpr NamedBit kFieldFlags[] = {
    {"protected", FieldFlag::Protected},       {"calculated", FieldFlag::Calculated},
    {"calc", FieldFlag::Calculated},           {"defcalc", FieldFlag::DefaultCalc},
    {"hidden", FieldFlag::Hidden},             {"spawn", FieldFlag::HasSupportingForms},
    {"storepennies", FieldFlag::StorePennies}, {"roundpennies", FieldFlag::WholeDollars},
    {"forcepennies", FieldFlag::ForcePennies}, {"temporary", FieldFlag::NoModify},
    {"prepareronly", FieldFlag::PreparerOnly}, {"nostrings", FieldFlag::RealDateOnly},
    {"createform", FieldFlag::CreateForm},     {"efiledetails", FieldFlag::EfileDetails},
    {"quickentry", FieldFlag::QuickEntry},     {"spawnlink", FieldFlag::SpawnLink},
    {"prepareronlyoinfo", FieldFlag::PreparerInfo},
};

constexpr NamedBit kFormProperties[] = {
    {"required", FormProperty::Required},
    {"formsAndSchedules", FormProperty::FormsAndSchedules},
    {"documentsReceived", FormProperty::DocumentsReceived},
    {"worksheets", FormProperty::Worksheets},
    {"hidden", FormProperty::Hidden},
    {"statePlanner", FormProperty::StatePlanner},
    {"fillableOnline", FormProperty::FillableOnline},
};

constexpr NamedBit kPrintSets[] = {
    {"formsAndSchedules", PrintSet::FormsAndSchedules}, {"documentsReceived", PrintSet::DocumentsReceived},
    {"worksheets", PrintSet::Worksheets},               {"hidden", PrintSet::Hidden},
    {"statePlanners", PrintSet::StatePlanners},
};

constexpr const char* kKindNames[] = {"",       "amount", "integer", "date", "decimal",  "option",  "check",
                                      "text",   "ssn",    "ein",     "phone", "list",    "textlist", "dynamiclist"};

constexpr const char* kFormatNames[] = {"string", "nonumbers", "numbers",  "zip",  "letters",   "email",
                                        "pin",    "alphanumeric", "password", "ptin", "grouped4x4"};

constexpr std::uint32_t kFolderProperties[] = {FormProperty::FormsAndSchedules, FormProperty::DocumentsReceived,
                                               FormProperty::Worksheets, FormProperty::Hidden,
                                               FormProperty::StatePlanner};

bool IsListKind(std::uint16_t kind)
{
    return kind == FieldKind::List || kind == FieldKind::TextList || kind == FieldKind::DynamicList;
}

bool IsNumberKind(std::uint16_t kind)
{
    return kind == FieldKind::Amount || kind == FieldKind::Integer || kind == FieldKind::Date ||
           kind == FieldKind::Option || kind == FieldKind::CheckBox;
}

// A value of the parsed text, read by the catalogue's rules: a member set to
// null counts as absent, and a number counts as whole (or unsigned, or
// 32-bit) by its value, so 2.0 and 1e3 are whole numbers and 2^63 is not.
class Node {
public:
    Node() = default;
    explicit Node(const rapidjson::Value* value) : value_(value) {}

    bool isNull() const { return value_ == nullptr || value_->IsNull(); }
    bool isObject() const { return value_ != nullptr && value_->IsObject(); }
    bool isArray() const { return value_ != nullptr && value_->IsArray(); }
    bool isString() const { return value_ != nullptr && value_->IsString(); }
    bool isBool() const { return value_ != nullptr && value_->IsBool(); }
    bool isNumeric() const { return value_ != nullptr && value_->IsNumber(); }
    bool isInt64() const
    {
        return value_ != nullptr && (value_->IsInt64() || RealWithin(-9223372036854775808.0, 9223372036854775808.0, false));
    }
    bool isUInt() const { return value_ != nullptr && (value_->IsUint() || RealWithin(0.0, 4294967295.0, true)); }
    bool isInt() const
    {
        return value_ != nullptr && (value_->IsInt() || RealWithin(-2147483648.0, 2147483647.0, true));
    }

    std::string asString() const { return {value_->GetString(), value_->GetStringLength()}; }
    std::string_view asView() const { return {value_->GetString(), value_->GetStringLength()}; }
    bool asBool() const { return value_->GetBool(); }
    double asDouble() const { return value_->GetDouble(); }
    std::int64_t asInt64() const
    {
        return value_->IsInt64() ? value_->GetInt64() : static_cast<std::int64_t>(value_->GetDouble());
    }
    std::uint32_t asUInt() const
    {
        return value_->IsUint() ? value_->GetUint() : static_cast<std::uint32_t>(value_->GetDouble());
    }
    std::int32_t asInt() const
    {
        return value_->IsInt() ? value_->GetInt() : static_cast<std::int32_t>(value_->GetDouble());
    }

    // The member, or null when absent; only on an object.
    Node operator[](std::string_view name) const
    {
        for (auto it = value_->MemberBegin(); it != value_->MemberEnd(); ++it)
            if (it->name.GetStringLength() == name.size() && it->name.GetString()[0] == name[0] &&
                std::memcmp(it->name.GetString(), name.data(), name.size()) == 0)
                return Node(&it->value);
        return Node();
    }
    // Arrays only.
    std::uint32_t size() const { return isArray() ? value_->Size() : 0; }
    Node operator[](std::uint32_t index) const { return Node(&(*value_)[index]); }
    struct Iterator {
        const rapidjson::Value* at;
        Node operator*() const { return Node(at); }
        Iterator& operator++()
        {
            ++at;
            return *this;
        }
        bool operator!=(const Iterator& other) const { return at != other.at; }
    };
    Iterator begin() const { return {value_->Begin()}; }
    Iterator end() const { return {value_->End()}; }

    // Objects only: the members in name order, the order checks and lists
    // built from members have always followed.
    std::vector<std::pair<std::string_view, Node>> SortedMembers() const
    {
        std::vector<std::pair<std::string_view, Node>> members;
        members.reserve(value_->MemberCount());
        for (auto it = value_->MemberBegin(); it != value_->MemberEnd(); ++it)
            members.emplace_back(std::string_view(it->name.GetString(), it->name.GetStringLength()), Node(&it->value));
        std::sort(members.begin(), members.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        return members;
    }
    template <typename Visit>
    void ForEachMemberName(Visit&& visit) const
    {
        for (auto it = value_->MemberBegin(); it != value_->MemberEnd(); ++it)
            visit(std::string_view(it->name.GetString(), it->name.GetStringLength()));
    }

private:
    bool RealWithin(double low, double high, bool highIncluded) const
    {
        if (!value_->IsDouble())
            return false;
        const double real = value_->GetDouble();
        double whole = 0;
        return real >= low && (highIncluded ? real <= high : real < high) && std::modf(real, &whole) == 0.0;
    }

    const rapidjson::Value* value_ = nullptr;
};

// Reading the text: a SAX filter in front of the document that refuses what
// the catalogue's JSON refuses (duplicate keys, nesting past kMaxNesting,
// numbers out of range) and reads numbers itself, whole ones exactly.
class StrictBuilder {
public:
    explicit StrictBuilder(rapidjson::Document& document) : document_(document) {}

    bool Null() { return Value() && document_.Null(); }
    bool Bool(bool b) { return Value() && document_.Bool(b); }
    bool Int(int i) { return Value() && document_.Int(i); }
    bool Uint(unsigned u) { return Value() && document_.Uint(u); }
    bool Int64(std::int64_t i) { return Value() && document_.Int64(i); }
    bool Uint64(std::uint64_t u) { return Value() && document_.Uint64(u); }
    bool Double(double d) { return Value() && document_.Double(d); }
    bool String(const char* text, rapidjson::SizeType length, bool copy)
    {
        return Value() && document_.String(text, length, copy);
    }
    bool RawNumber(const char* text, rapidjson::SizeType length, bool) { return Value() && Number(text, length); }

    bool StartObject()
    {
        if (!Value())
            return false;
        if (levels_.size() <= depth_)
            levels_.resize(depth_ + 1);
        levels_[depth_].Clear();
        ++depth_;
        return document_.StartObject();
    }
    bool Key(const char* text, rapidjson::SizeType length, bool copy)
    {
        // In-situ parsing leaves every key in the text buffer, so the views stay valid.
        const std::string_view key(text, length);
        if (!levels_[depth_ - 1].Add(key)) {
            error_ = "duplicate key \"" + std::string(key) + "\"";
            return false;
        }
        return document_.Key(text, length, copy);
    }
    bool EndObject(rapidjson::SizeType count)
    {
        --depth_;
        return document_.EndObject(count);
    }
    bool StartArray()
    {
        if (!Value())
            return false;
        ++depth_;
        return document_.StartArray();
    }
    bool EndArray(rapidjson::SizeType count)
    {
        --depth_;
        return document_.EndArray(count);
    }

    const std::string& Error() const { return error_; }

private:
    // The keys of one open object; small objects are searched in a line.
    struct Level {
        std::vector<std::string_view> keys;
        std::unordered_set<std::string_view> many;
        void Clear()
        {
            keys.clear();
            many.clear();
        }
        bool Add(std::string_view key)
        {
            if (!many.empty())
                return many.insert(key).second;
            for (std::string_view k : keys)
                if (k == key)
                    return false;
            keys.push_back(key);
            if (keys.size() > 32)
                many.insert(keys.begin(), keys.end());
            return true;
        }
    };

    // Every value sits one level below its open containers; the root is level 1.
    bool Value()
    {
        if (depth_ + 1 <= static_cast<std::size_t>(CatalogJson::kMaxNesting))
            return true;
        error_ = "more than " + std::to_string(CatalogJson::kMaxNesting) + " levels of nesting";
        return false;
    }

    // Whole numbers that fit 64 bits are kept exactly; the rest are reals,
    // read as the C library reads them whatever the program's locale.
    bool Number(const char* text, std::size_t length)
    {
        const bool minus = text[0] == '-';
        std::uint64_t magnitude = 0;
        bool whole = true;
        for (std::size_t i = minus ? 1 : 0; i < length && whole; ++i) {
            const unsigned digit = static_cast<unsigned char>(text[i]) - '0';
            if (digit > 9 || magnitude > (UINT64_MAX - digit) / 10)
                whole = false;
            else
                magnitude = magnitude * 10 + digit;
        }
        if (whole && !minus)
            return document_.Uint64(magnitude);
        if (whole && magnitude <= static_cast<std::uint64_t>(INT64_MAX) + 1)
            return document_.Int64(static_cast<std::int64_t>(0 - magnitude));
        static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
        const std::string copy(text, length);
        const double real = strtod_l(copy.c_str(), nullptr, cLocale);
        if (std::isinf(real)) {
            error_ = "the number " + copy + " is out of range";
            return false;
        }
        return document_.Double(real);
    }

    rapidjson::Document& document_;
    std::vector<Level> levels_;
    std::size_t depth_ = 0;
    std::string error_;
};

// Names compared without regard to ASCII case; the views point into the
// catalogue being built, whose vectors are reserved so they never move.
struct NoCaseHash {
    std::size_t operator()(std::string_view text) const
    {
        std::size_t hash = 14695981039346656037ull;
        for (char c : text)
            hash = (hash ^ static_cast<unsigned char>(AsciiUpperChar(c))) * 1099511628211ull;
        return hash;
    }
};
struct NoCaseEqual {
    bool operator()(std::string_view a, std::string_view b) const { return StrEqualNoCase(a, b); }
};
using NameSet = std::unordered_set<std::string_view, NoCaseHash, NoCaseEqual>;

std::string Quoted(std::string_view name)
{
    return "\"" + std::string(name) + "\"";
}

void CheckMembers(const Node object, const std::string& where, std::initializer_list<std::string_view> allowed)
{
    if (!object.isObject())
        Fail(where, "must be an object");
    // Of several unknown members the first in name order is named.
    std::optional<std::string_view> unknown;
    object.ForEachMemberName([&](std::string_view name) {
        for (std::string_view a : allowed)
            if (name.size() == a.size() && name[0] == a[0] && name == a)
                return;
        if (!unknown || name < *unknown)
            unknown = name;
    });
    if (unknown)
        Fail(where, "unknown member \"" + std::string(*unknown) + "\"");
}

std::string GetString(const Node object, std::string_view name, const std::string& where, bool required = false)
{
    const Node value = object[name];
    if (value.isNull()) {
        if (required)
            Fail(where, Quoted(name) + " is required");
        return {};
    }
    if (!value.isString())
        Fail(where, Quoted(name) + " must be a string");
    return value.asString();
}

bool GetBool(const Node object, std::string_view name, const std::string& where, bool fallback = false)
{
    const Node value = object[name];
    if (value.isNull())
        return fallback;
    if (!value.isBool())
        Fail(where, Quoted(name) + " must be true or false");
    return value.asBool();
}

std::int64_t GetInt(const Node object, std::string_view name, const std::string& where, std::int64_t fallback,
                    std::int64_t low, std::int64_t high)
{
    const Node value = object[name];
    if (value.isNull())
        return fallback;
    if (!value.isInt64())
        Fail(where, Quoted(name) + " must be a whole number");
    const std::int64_t number = value.asInt64();
    if (number < low || number > high)
        Fail(where, Quoted(name) + " must lie in " + std::to_string(low) + ".." + std::to_string(high));
    return number;
}

std::uint32_t GetBits(const Node object, std::string_view name, const std::string& where,
                      const NamedBit* table, std::size_t tableSize)
{
    const Node value = object[name];
    if (value.isNull())
        return 0;
    auto one = [&](const Node item) -> std::uint32_t {
        if (item.isUInt())
            return item.asUInt();
        if (item.isString()) {
            for (std::size_t i = 0; i < tableSize; ++i)
                if (StrEqualNoCase(item.asView(), table[i].name))
                    return table[i].bit;
            Fail(where, Quoted(name) + ": unknown name \"" + item.asString() + "\"");
        }
        Fail(where, Quoted(name) + " takes names or non-negative numbers");
    };
    if (value.isArray()) {
        std::uint32_t bits = 0;
        for (const Node item : value)
            bits |= one(item);
        return bits;
    }
    return one(value);
}

void CheckName(const std::string& name, const std::string& where, bool underscores = false)
{
    if (name.empty())
        Fail(where, "the name is empty");
    if (name.size() > 63)
        Fail(where, "the name \"" + name + "\" is longer than 63 characters");
    for (char c : name)
        if ((c == '_' && !underscores) || c == '.' || c == '|' || static_cast<unsigned char>(c) <= ' ')
            Fail(where, "the name \"" + name + "\" may not contain \"_\", \".\", \"|\" or blanks");
}

std::vector<std::string> NameList(const Node value, std::string_view name, const std::string& where)
{
    std::vector<std::string> out;
    if (value.isNull())
        return out;
    if (!value.isArray())
        Fail(where, Quoted(name) + " must be an array of names");
    for (const Node item : value) {
        if (!item.isString())
            Fail(where, Quoted(name) + " must be an array of names");
        CheckName(item.asString(), where + "." + std::string(name));
        out.push_back(item.asString());
    }
    return out;
}

std::vector<std::string> GetNameList(const Node object, std::string_view name, const std::string& where)
{
    return NameList(object[name], name, where);
}

std::uint16_t KindOf(const Node value, const std::string& where)
{
    if (value.isUInt() && value.asUInt() >= 1 && value.asUInt() <= 13)
        return static_cast<std::uint16_t>(value.asUInt());
    if (value.isString()) {
        const std::uint16_t kind = CatalogJson::KindFromName(value.asString());
        if (kind != 0)
            return kind;
        Fail(where, "unknown kind \"" + value.asString() + "\"");
    }
    Fail(where, "\"kind\" is required: a kind name or 1..13");
}

CatalogValue ValueOf(const Node value, std::uint16_t kind, const std::string& at, const char* member)
{
    CatalogValue out;
    if (value.isNull())
        return out;
    const std::string where = at + member;
    out.present = true;
    switch (kind) {
    case FieldKind::Amount:
        if (value.isInt64())
            out.number = value.asInt64();
        else if (!value.isString() || !Text::ParseAmount(value.asString(), out.number))
            Fail(where, "an amount is whole cents or a dollar text such as \"6300.00\"");
        break;
    case FieldKind::Date: {
        std::int32_t day = 0;
        if (value.isInt())
            day = value.asInt();
        else if (!value.isString() || !Text::ParseDate(value.asString(), day))
            Fail(where, "a date is \"MM/DD/YYYY\" or a day number");
        out.number = day;
        break;
    }
    case FieldKind::Decimal:
        if (!value.isNumeric())
            Fail(where, "a decimal value must be a number");
        out.real = value.asDouble();
        break;
    case FieldKind::Integer:
    case FieldKind::Option:
    case FieldKind::CheckBox:
        if (value.isBool())
            out.number = value.asBool() ? 1 : 0;
        else if (value.isInt())
            out.number = value.asInt();
        else
            Fail(where, "must be a whole number");
        break;
    default:
        if (!value.isString())
            Fail(where, "must be a text");
        out.text = value.asString();
        break;
    }
    return out;
}

// Assigns ids to items that have none (previous range's end + 1) and checks
// that the ranges tile 1..total exactly.
template <typename Item>
void AssignIds(std::vector<Item>& items, std::vector<bool>& explicitIds, const std::string& where,
               const char* what, std::uint16_t Item::*idMember, std::uint16_t (*span)(const Item&))
{
    std::uint32_t next = 1;
    std::uint32_t total = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (!explicitIds[i])
            items[i].*idMember = static_cast<std::uint16_t>(next);
        next = static_cast<std::uint32_t>(items[i].*idMember) + span(items[i]);
        total += span(items[i]);
    }
    if (total > 65535)
        Fail(where, std::string("too many ") + what);
    std::vector<int> owner(total + 1, -1);
    for (std::size_t i = 0; i < items.size(); ++i) {
        const std::uint32_t first = items[i].*idMember;
        const std::uint32_t last = first + span(items[i]) - 1;
        if (first < 1 || last > total)
            Fail(where, std::string(what) + " ids must run from 1 to " + std::to_string(total) + "; id " +
                            std::to_string(first) + " does not fit");
        for (std::uint32_t id = first; id <= last; ++id) {
            if (owner[id] >= 0)
                Fail(where, std::string(what) + " id " + std::to_string(id) + " is used twice");
            owner[id] = static_cast<int>(i);
        }
    }
}

std::uint16_t FieldSpan(const CatalogField& field)
{
    return field.rows;
}

std::uint16_t FormSpan(const CatalogForm&)
{
    return 1;
}

const CatalogForm* FindForm(const Catalog& catalog, const std::string& name)
{
    for (const CatalogForm& form : catalog.forms)
        if (StrEqualNoCase(form.name, name))
            return &form;
    return nullptr;
}

const CatalogField* FindField(const CatalogForm& form, const std::string& name)
{
    for (const CatalogField& field : form.fields)
        if (StrEqualNoCase(field.name, name))
            return &field;
    return nullptr;
}

// A dynamic list over the copies of a form: {"form": F, "field": D}.
void ReadItemsFrom(const Node from, CatalogField& field, const std::string& at)
{
    if (from.isNull())
        return;
    if (field.kind != FieldKind::DynamicList)
        Fail(at, "only a dynamic list takes its items from copies");
    CheckMembers(from, at + ".itemsFrom", {"form", "field"});
    field.itemsForm = GetString(from, "form", at + ".itemsFrom", true);
    field.itemsField = GetString(from, "field", at + ".itemsFrom", true);
}

CatalogField ReadField(const Node object, const std::string& where, bool namedValue, std::string& at)
{
    if (namedValue)
        CheckMembers(object, where, {"name", "kind", "default", "flags", "items", "itemsFrom", "length", "label", "by"});
    else
        CheckMembers(object, where,
                     {"name", "id", "kind", "label", "flags", "rows", "group", "format", "length", "min", "max",
                      "defaultYear", "default", "items", "itemsFrom", "links", "instructionTopic", "detailsExempt"});
    CatalogField field;
    field.name = GetString(object, "name", where, true);
    CheckName(field.name, where);
    at.assign(where).append(" (").append(field.name).append(")");
    field.kind = KindOf(object["kind"], at);
    field.label = GetString(object, "label", at);
    field.flags = GetBits(object, "flags", at, kFieldFlags, std::size(kFieldFlags));
    field.rows = static_cast<std::uint16_t>(GetInt(object, "rows", at, 1, 1, 999));
    field.group = static_cast<std::int32_t>(GetInt(object, "group", at, 0, 0, 65535));
    if (field.group != 0 && field.kind != FieldKind::Option && field.kind != FieldKind::CheckBox)
        Fail(at, "only option and check fields belong to a check group");
    const Node format = object["format"];
    if (format.isString()) {
        bool found = false;
        for (std::size_t i = 0; i < std::size(kFormatNames); ++i)
            if (StrEqualNoCase(format.asView(), kFormatNames[i])) {
                field.format = static_cast<std::int32_t>(i);
                found = true;
            }
        if (!found)
            Fail(at, "unknown format \"" + format.asString() + "\"");
    } else {
        field.format = static_cast<std::int32_t>(GetInt(object, "format", at, 0, 0, 10));
    }
    field.length = static_cast<std::int32_t>(GetInt(object, "length", at, 0, 0, 100000));
    field.min = ValueOf(object["min"], field.kind, at, ".min");
    field.max = ValueOf(object["max"], field.kind, at, ".max");
    field.defaultYear = static_cast<std::int32_t>(GetInt(object, "defaultYear", at, 0, 0, 9999));
    field.defaultValue = ValueOf(object["default"], field.kind, at, ".default");
    field.instructionTopic = GetString(object, "instructionTopic", at);
    field.detailsExempt = GetBool(object, "detailsExempt", at);

    const Node items = object["items"];
    if (!items.isNull()) {
        if (!IsListKind(field.kind))
            Fail(at, "only list kinds have items");
        if (!items.isArray())
            Fail(at, "\"items\" must be an array");
        for (std::uint32_t i = 0; i < items.size(); ++i) {
            const std::string itemAt = at + ".items[" + std::to_string(i) + "]";
            CheckMembers(items[i], itemAt, {"text", "value"});
            CatalogListItem item;
            item.text = GetString(items[i], "text", itemAt, true);
            item.value = GetString(items[i], "value", itemAt);
            if (items[i]["value"].isNull())
                item.value = item.text;
            field.items.push_back(std::move(item));
        }
    }
    ReadItemsFrom(object["itemsFrom"], field, at);
    if (field.kind == FieldKind::List && field.items.empty())
        Fail(at, "a list field needs items");

    const Node links = object["links"];
    if (!links.isNull()) {
        if (!links.isArray())
            Fail(at, "\"links\" must be an array");
        for (std::uint32_t i = 0; i < links.size(); ++i) {
            const std::string linkAt = at + ".links[" + std::to_string(i) + "]";
            CheckMembers(links[i], linkAt, {"form", "kind", "value", "linked", "federal"});
            CatalogLink link;
            link.form = GetString(links[i], "form", linkAt, true);
            const Node kind = links[i]["kind"];
            if (kind.isString() && StrEqualNoCase(kind.asString(), "upToMax"))
                link.kind = FieldLinkKind::UpToMaxCopies;
            else if (kind.isString() && StrEqualNoCase(kind.asString(), "existing"))
                link.kind = FieldLinkKind::ExistingOnly;
            else if (kind.isInt() && kind.asInt() > 0)
                link.kind = kind.asInt();
            else
                Fail(linkAt, "\"kind\" is \"upToMax\", \"existing\" or a positive number of copies");
            link.value = static_cast<std::uint16_t>(GetInt(links[i], "value", linkAt, 0, 0, 65535));
            link.linked = GetBool(links[i], "linked", linkAt);
            link.federal = GetBool(links[i], "federal", linkAt);
            field.links.push_back(std::move(link));
        }
    }
    return field;
}

std::vector<CatalogParent> ReadParents(const Node object, std::string_view name, const std::string& where)
{
    std::vector<CatalogParent> out;
    const Node value = object[name];
    if (value.isNull())
        return out;
    if (!value.isArray())
        Fail(where, Quoted(name) + " must be an array");
    for (std::uint32_t i = 0; i < value.size(); ++i) {
        const std::string at = where + "." + std::string(name) + "[" + std::to_string(i) + "]";
        CheckMembers(value[i], at, {"form", "maxCopies"});
        CatalogParent parent;
        parent.form = GetString(value[i], "form", at, true);
        parent.maxCopies = static_cast<std::int32_t>(GetInt(value[i], "maxCopies", at, 0, 0, 65535));
        out.push_back(std::move(parent));
    }
    return out;
}

CatalogForm ReadForm(const Node object, const std::string& where, bool& explicitId,
                     std::vector<bool>& explicitFieldIds)
{
    CheckMembers(object, where,
                 {"name", "id", "title", "subtitle", "attribute", "attribute2", "instructionTopic", "guidanceTopic",
                  "qnaEntry", "qnaReviewEntry", "properties", "printSequence", "maxCopies", "moduleCopied",
                  "parents", "federalParents", "linkedOnly", "needsParent", "needsFederalParent",
                  "federalSources", "recreatedBy", "federalRecreatedBy", "descriptionField", "fields"});
    CatalogForm form;
    form.name = GetString(object, "name", where, true);
    CheckName(form.name, where);
    const std::string at = where + " (" + form.name + ")";
    explicitId = !object["id"].isNull();
    form.id = static_cast<std::uint16_t>(GetInt(object, "id", at, 0, 1, 65535));
    form.title = GetString(object, "title", at);
    form.subtitle = GetString(object, "subtitle", at);
    form.attribute = GetString(object, "attribute", at);
    form.attribute2 = GetString(object, "attribute2", at);
    form.instructionTopic = GetString(object, "instructionTopic", at);
    form.guidanceTopic = GetString(object, "guidanceTopic", at);
    form.qnaEntry = GetString(object, "qnaEntry", at);
    form.qnaReviewEntry = GetString(object, "qnaReviewEntry", at);
    form.properties = GetBits(object, "properties", at, kFormProperties, std::size(kFormProperties));
    form.maxCopies = static_cast<std::int32_t>(GetInt(object, "maxCopies", at, 1, 0, 65535));
    form.moduleCopied = GetBool(object, "moduleCopied", at);
    form.parents = ReadParents(object, "parents", at);
    form.federalParents = ReadParents(object, "federalParents", at);
    form.linkedOnly = GetBool(object, "linkedOnly", at);
    form.needsParent = GetBool(object, "needsParent", at);
    form.needsFederalParent = GetBool(object, "needsFederalParent", at);
    form.federalSources = GetNameList(object, "federalSources", at);
    form.recreatedBy = GetNameList(object, "recreatedBy", at);
    form.federalRecreatedBy = GetNameList(object, "federalRecreatedBy", at);
    form.descriptionField = GetString(object, "descriptionField", at);

    const Node sequence = object["printSequence"];
    if (!sequence.isNull()) {
        if (!sequence.isObject())
            Fail(at, "\"printSequence\" must be an object of print set -> position");
        for (const auto& [keyView, position] : sequence.SortedMembers()) {
            const std::string key(keyView);
            std::uint32_t set = 0;
            for (const NamedBit& named : kPrintSets)
                if (StrEqualNoCase(key, named.name))
                    set = named.bit;
            std::int64_t number = 0;
            if (set == 0 && Text::ParseInteger(key, number) && number > 0 && number <= 0x7fffffff)
                set = static_cast<std::uint32_t>(number);
            if (set == 0)
                Fail(at, "unknown print set \"" + key + "\"");
            if (!position.isInt() || position.asInt() < 1)
                Fail(at, "print sequence of \"" + key + "\" must be a positive number");
            form.printSequence[set] = position.asInt();
        }
    }

    const Node fields = object["fields"];
    if (!fields.isNull() && !fields.isArray())
        Fail(at, "\"fields\" must be an array");
    NameSet names;
    names.reserve(fields.size());
    form.fields.reserve(fields.size());
    explicitFieldIds.reserve(fields.size());
    // The places in error texts are spelled into buffers kept across fields.
    std::string fieldAt = at + ".fields[";
    const std::size_t fieldAtStem = fieldAt.size();
    std::string fieldPlace;
    for (std::uint32_t i = 0; i < fields.size(); ++i) {
        fieldAt.resize(fieldAtStem);
        fieldAt += std::to_string(i);
        fieldAt += ']';
        CatalogField field = ReadField(fields[i], fieldAt, false, fieldPlace);
        explicitFieldIds.push_back(!fields[i]["id"].isNull());
        if (explicitFieldIds.back())
            field.id = static_cast<std::uint16_t>(GetInt(fields[i], "id", fieldAt, 0, 1, 65535));
        form.fields.push_back(std::move(field));
        if (!names.insert(form.fields.back().name).second)
            Fail(fieldAt, "the field name \"" + form.fields.back().name + "\" is used twice");
    }
    return form;
}

void CheckFormRef(const Catalog& catalog, const std::string& name, const std::string& where)
{
    if (FindForm(catalog, name) == nullptr)
        Fail(where, "no form \"" + name + "\" in this module");
}

// Stable, by id; a catalogue written out comes back in id order already.
template <typename Item>
void SortById(std::vector<Item>& items)
{
    const auto byId = [](const Item& a, const Item& b) { return a.id < b.id; };
    if (!std::is_sorted(items.begin(), items.end(), byId))
        std::stable_sort(items.begin(), items.end(), byId);
}

void Normalise(Catalog& catalog, std::vector<std::vector<bool>>& explicitFieldIds)
{
    // Field ids, sorted into id order.
    for (std::size_t f = 0; f < catalog.forms.size(); ++f) {
        CatalogForm& form = catalog.forms[f];
        const std::string at = "forms[" + std::to_string(f) + "] (" + form.name + ")";
        AssignIds<CatalogField>(form.fields, explicitFieldIds[f], at, "field", &CatalogField::id, &FieldSpan);
        SortById(form.fields);
        std::uint32_t count = 0;
        for (const CatalogField& field : form.fields)
            count += field.rows;
        form.fieldIdCount = static_cast<std::uint16_t>(count);
    }
    SortById(catalog.forms);

    // References between forms.
    for (std::size_t f = 0; f < catalog.forms.size(); ++f) {
        const CatalogForm& form = catalog.forms[f];
        const std::string at = "form " + form.name;
        for (const CatalogParent& parent : form.parents)
            CheckFormRef(catalog, parent.form, at + ".parents");
        if (!form.federalParents.empty() && catalog.isFederal)
            Fail(at, "\"federalParents\" is for state modules");
        for (const std::string& name : form.recreatedBy)
            CheckFormRef(catalog, name, at + ".recreatedBy");
        if (!form.descriptionField.empty() && FindField(form, form.descriptionField) == nullptr)
            Fail(at, "no field \"" + form.descriptionField + "\" for \"descriptionField\"");
        for (const CatalogField& field : form.fields)
            for (const CatalogLink& link : field.links)
                if (!link.federal)
                    CheckFormRef(catalog, link.form, at + "." + field.name + ".links");
        for (const CatalogField& field : form.fields) {
            if (field.itemsForm.empty())
                continue;
            CheckFormRef(catalog, field.itemsForm, at + "." + field.name + ".itemsFrom");
            if (FindField(*FindForm(catalog, field.itemsForm), field.itemsField) == nullptr)
                Fail(at + "." + field.name + ".itemsFrom", "no field \"" + field.itemsField + "\"");
        }
    }

    // Print sequences left out follow the largest position of their set.
    for (std::uint32_t property : kFolderProperties) {
        std::int32_t largest = 0;
        for (const CatalogForm& form : catalog.forms) {
            auto it = form.printSequence.find(property);
            if (it != form.printSequence.end())
                largest = std::max(largest, it->second);
        }
        for (CatalogForm& form : catalog.forms)
            if ((form.properties & property) != 0 && form.printSequence.find(property) == form.printSequence.end())
                form.printSequence[property] = ++largest;
    }
}

Json::Value ValueJson(const CatalogValue& value, std::uint16_t kind)
{
    if (kind == FieldKind::Decimal)
        return Json::Value(value.real);
    if (IsNumberKind(kind))
        return Json::Value(static_cast<Json::Int64>(value.number));
    return Json::Value(value.text);
}

void PutIf(Json::Value& object, const char* name, const std::string& text)
{
    if (!text.empty())
        object[name] = text;
}

Json::Value ParentsJson(const std::vector<CatalogParent>& parents)
{
    Json::Value out(Json::arrayValue);
    for (const CatalogParent& parent : parents) {
        Json::Value item;
        item["form"] = parent.form;
        item["maxCopies"] = parent.maxCopies;
        out.append(item);
    }
    return out;
}

Json::Value NamesJson(const std::vector<std::string>& names)
{
    Json::Value out(Json::arrayValue);
    for (const std::string& name : names)
        out.append(name);
    return out;
}

}  // namespace

std::uint16_t CatalogJson::KindFromName(const std::string& name)
{
    for (std::size_t i = 1; i < std::size(kKindNames); ++i)
        if (StrEqualNoCase(name, kKindNames[i]))
            return static_cast<std::uint16_t>(i);
    std::int64_t number = 0;
    if (Text::ParseInteger(name, number) && number >= 1 && number <= 13)
        return static_cast<std::uint16_t>(number);
    return 0;
}

std::string CatalogJson::NamedValuesFormName(const std::string& module)
{
    return (module == "FEDERAL" ? std::string("US") : module) + "NamedValues";
}

bool CatalogJson::ReadJson(const std::string& text, Json::Value& root, std::string& errors, bool allowComments)
{
    Json::CharReaderBuilder builder;
    builder["rejectDupKeys"] = true;
    builder["allowComments"] = allowComments;
    builder["failIfExtra"] = true;
    builder["stackLimit"] = kMaxNesting;
    errors.clear();
    bool parsed = false;
    try {
        std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        parsed = reader->parse(text.data(), text.data() + text.size(), &root, &errors);
    } catch (const std::exception& e) {
        // The reader throws past the nesting limit.
        errors = std::string(e.what()) + " (at most " + std::to_string(kMaxNesting) + " levels of nesting)";
    }
    while (!errors.empty() && (errors.back() == '\n' || errors.back() == ' '))
        errors.pop_back();
    return parsed;
}

namespace {

// Which ids of the forms, and of each form's fields, the catalogue gave
// itself; the others are assigned.
struct ExplicitIds {
    std::vector<bool> forms;
    std::vector<std::vector<bool>> fields;
};

// The module, title, version and federal flag.
void ReadHead(const Node root, Catalog& catalog)
{
    catalog.module = GetString(root, "module", "catalogue", true);
    if (catalog.module != "FEDERAL" &&
        !(catalog.module.size() == 2 && std::isupper(static_cast<unsigned char>(catalog.module[0])) &&
          std::isupper(static_cast<unsigned char>(catalog.module[1]))))
        Fail("module", "must be \"FEDERAL\" or a two-letter state code in capitals");
    catalog.title = GetString(root, "title", "catalogue");
    catalog.version = GetString(root, "version", "catalogue", true);
    {
        const std::size_t blank = catalog.version.find(' ');
        std::int32_t day = 0;
        if (blank == std::string::npos || blank == 0 || blank + 1 >= catalog.version.size() ||
            catalog.version.find(' ', blank + 1) != std::string::npos ||
            !Text::ParseDate(catalog.version.substr(0, blank), day) || day <= 0 || catalog.version.size() > 63)
            Fail("version", "must be two words separated by one blank, the first a date (\"12/01/2016 1.0\")");
    }
    catalog.isFederal = GetBool(root, "isFederal", "catalogue", catalog.module == "FEDERAL");
    if (catalog.isFederal != (catalog.module == "FEDERAL"))
        Fail("isFederal", "must be true exactly for the module \"FEDERAL\"");
}

void ReadForms(const Node root, Catalog& catalog, ExplicitIds& ids, NameSet& formNames)
{
    const Node forms = root["forms"];
    if (!forms.isArray())
        Fail("forms", "must be an array");
    catalog.forms.reserve(forms.size() + 1);
    formNames.reserve(forms.size() + 1);
    for (std::uint32_t i = 0; i < forms.size(); ++i) {
        bool explicitId = false;
        ids.fields.emplace_back();
        const std::string at = "forms[" + std::to_string(i) + "]";
        catalog.forms.push_back(ReadForm(forms[i], at, explicitId, ids.fields.back()));
        ids.forms.push_back(explicitId);
        if (!formNames.insert(catalog.forms.back().name).second)
            Fail(at, "the form name \"" + catalog.forms.back().name + "\" is used twice");
    }
}

// Named values; free ones become fields of the named-values form.
void ReadNamedValues(const Node root, Catalog& catalog, ExplicitIds& ids, const NameSet& formNames)
{
    const Node named = root["named"];
    if (!named.isNull() && !named.isArray())
        Fail("named", "must be an array");
    CatalogForm valuesForm;
    valuesForm.name = CatalogJson::NamedValuesFormName(catalog.module);
    valuesForm.title = "Named values";
    valuesForm.properties = FormProperty::Required | FormProperty::Hidden;
    std::vector<bool> valueFieldIds;
    NameSet namedNames;
    namedNames.reserve(named.size());
    catalog.named.reserve(named.size());
    std::string namedPlace;
    std::string fieldPlace;
    for (std::uint32_t i = 0; i < named.size(); ++i) {
        const std::string& at = namedPlace.assign("named[").append(std::to_string(i)).append("]");
        const Node item = named[i];
        if (!item.isObject())
            Fail(at, "must be an object");
        CatalogNamed entry;
        if (!item["form"].isNull() || !item["field"].isNull()) {
            CheckMembers(item, at, {"name", "form", "field", "by", "row"});
            entry.name = GetString(item, "name", at, true);
            entry.form = GetString(item, "form", at, true);
            entry.field = GetString(item, "field", at, true);
        } else {
            CatalogField field = ReadField(item, at, true, fieldPlace);
            entry.name = field.name;
            entry.form = valuesForm.name;
            entry.field = field.name;
            valuesForm.fields.push_back(std::move(field));
            valueFieldIds.push_back(false);
        }
        const std::string by = GetString(item, "by", at);
        // A link field's name ("EIN_W2_Name") binds a field of a form and
        // never becomes a field of its own, so it may hold "_".
        CheckName(entry.name, at, by == "number");
        if (!by.empty() && by != "copy" && by != "row" && by != "number")
            Fail(at, "\"by\" is \"copy\", \"row\" or \"number\"");
        entry.byRow = by == "row";
        entry.byNumber = by == "number";
        entry.row = static_cast<std::uint16_t>(GetInt(item, "row", at, 0, 0, 998));
        if (entry.row != 0 && !entry.byNumber)
            Fail(at, "\"row\" goes only with \"by\": \"number\"");
        catalog.named.push_back(std::move(entry));
        if (!namedNames.insert(catalog.named.back().name).second)
            Fail(at, "the named value \"" + catalog.named.back().name + "\" is used twice");
    }
    if (!valuesForm.fields.empty()) {
        if (formNames.count(valuesForm.name) != 0)
            Fail("named", "free named values need the form name \"" + valuesForm.name + "\", which is taken");
        catalog.forms.push_back(std::move(valuesForm));
        ids.forms.push_back(false);
        ids.fields.push_back(std::move(valueFieldIds));
    }
}

// The printed blocks: a module-level list of forms for each, whose fields
// are added to those forms (a catalogue the generator wrote holds them
// already and names no forms).
struct BlockField {
    const char* name;
    std::uint16_t kind;
    const char* label;
    std::int32_t length;
};

constexpr BlockField kHeaderFields[] = {
    {"HeaderName", FieldKind::Text, "Name shown on return", 80},
    {"HeaderNumber", FieldKind::Text, "Identifying number", 11},
};

constexpr BlockField kPaidPreparerFields[] = {
    {"PaidPrepName", FieldKind::Text, "Paid preparer: print/type preparer's name", 60},
    {"PaidPrepSign", FieldKind::Text, "Preparer's signature", 60},
    {"PaidPrepDate", FieldKind::Text, "Date", 10},
    {"PaidPrepSE", FieldKind::CheckBox, "Check if self-employed", 0},
    {"PaidPrepPTIN", FieldKind::Text, "PTIN", 9},
    {"PaidFirmName", FieldKind::Text, "Firm's name", 60},
    {"PaidFirmEIN", FieldKind::Text, "Firm's EIN", 10},
    {"PaidFirmAddress", FieldKind::Text, "Firm's address", 120},
    {"PaidFirmPhone", FieldKind::Text, "Phone no.", 20},
};

// `numberKind`: the kind of a block field named "...Number" (the return's
// number shows and masks as a taxpayer number).
template <std::size_t N>
void AddBlock(const std::vector<std::string>& forms, const char* member, const BlockField (&block)[N],
              std::uint16_t numberKind, Catalog& catalog, ExplicitIds& ids)
{
    for (const std::string& formName : forms) {
        const auto form = std::find_if(catalog.forms.begin(), catalog.forms.end(),
                                       [&](const CatalogForm& f) { return f.name == formName; });
        if (form == catalog.forms.end())
            Fail(member, "no form \"" + formName + "\"");
        const auto index = static_cast<std::size_t>(form - catalog.forms.begin());
        for (const BlockField& spec : block) {
            if (FindField(*form, spec.name) != nullptr)
                Fail(std::string(member) + " " + formName, "the form has its own field \"" + std::string(spec.name) + "\"");
            CatalogField field;
            field.name = spec.name;
            field.kind = std::string_view(spec.name).ends_with("Number") ? numberKind : spec.kind;
            field.label = spec.label;
            field.length = spec.length;
            field.flags = FieldFlag::Calculated;
            form->fields.push_back(std::move(field));
            ids.fields[index].push_back(false);
        }
    }
}

// Which forms carry the blocks, by their fields.
void MarkBlocks(Catalog& catalog)
{
    for (CatalogForm& form : catalog.forms) {
        form.printHeader = FindField(form, kHeaderFields[0].name) != nullptr;
        form.paidPreparer = FindField(form, kPaidPreparerFields[0].name) != nullptr;
    }
}

// Ids for the forms without one, and the forms in the order of their ids.
void AssignFormIds(Catalog& catalog, ExplicitIds& ids)
{
    if (catalog.forms.size() > 65535)
        Fail("forms", "too many forms");
    AssignIds<CatalogForm>(catalog.forms, ids.forms, "forms", "form", &CatalogForm::id, &FormSpan);
    // Forms are sorted by id inside Normalise; the explicit-id flags of
    // their fields must follow them, so sort both together first.
    if (!std::is_sorted(catalog.forms.begin(), catalog.forms.end(),
                        [](const CatalogForm& a, const CatalogForm& b) { return a.id < b.id; })) {
        std::vector<std::size_t> order(catalog.forms.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            return catalog.forms[a].id < catalog.forms[b].id;
        });
        std::vector<CatalogForm> sortedForms;
        std::vector<std::vector<bool>> sortedIds;
        for (std::size_t i : order) {
            sortedForms.push_back(std::move(catalog.forms[i]));
            sortedIds.push_back(std::move(ids.fields[i]));
        }
        catalog.forms = std::move(sortedForms);
        ids.fields = std::move(sortedIds);
    }
}

// Every named value's form, field and row exist.
void CheckNamedValues(const Catalog& catalog)
{
    for (const CatalogNamed& entry : catalog.named) {
        const CatalogForm* form = FindForm(catalog, entry.form);
        if (form == nullptr)
            Fail("named " + entry.name, "no form \"" + entry.form + "\"");
        const CatalogField* field = FindField(*form, entry.field);
        if (field == nullptr)
            Fail("named " + entry.name, "no field \"" + entry.field + "\" on form \"" + entry.form + "\"");
        if (entry.row >= field->rows)
            Fail("named " + entry.name, "row " + std::to_string(entry.row) + " past the field's rows");
    }
}

void ReadPrintLists(const Node root, Catalog& catalog)
{
    const Node lists = root["printLists"];
    if (!lists.isNull()) {
        if (!lists.isObject())
            Fail("printLists", "must be an object of list number -> items");
        for (const auto& [keyView, items] : lists.SortedMembers()) {
            const std::string key(keyView);
            std::int64_t number = 0;
            if (!Text::ParseInteger(key, number) || number < 0 || number > 1000)
                Fail("printLists", "list \"" + key + "\" must be a number");
            if (!items.isArray())
                Fail("printLists." + key, "must be an array");
            auto& list = catalog.printLists[static_cast<std::int32_t>(number)];
            for (std::uint32_t i = 0; i < items.size(); ++i) {
                const std::string at = "printLists." + key + "[" + std::to_string(i) + "]";
                CheckMembers(items[i], at, {"kind", "group", "label", "target"});
                PrintListItem item;
                item.kind = static_cast<std::int32_t>(GetInt(items[i], "kind", at, 1, 0, 1000));
                item.group = static_cast<std::int32_t>(GetInt(items[i], "group", at, 0, 0, 1000000));
                item.label = GetString(items[i], "label", at);
                item.target = GetString(items[i], "target", at);
                list.push_back(std::move(item));
            }
        }
    }
}

void ReadPrintCommands(const Node root, Catalog& catalog)
{
    const Node commands = root["printCommands"];
    if (!commands.isNull()) {
        if (!commands.isObject())
            Fail("printCommands", "must be an object of command -> form names");
        for (const auto& [keyView, formsOf] : commands.SortedMembers()) {
            const std::string key(keyView);
            std::vector<std::string> names = NameList(formsOf, "forms", "printCommands." + key);
            for (const std::string& name : names)
                CheckFormRef(catalog, name, "printCommands." + key);
            catalog.printCommands.emplace_back(key, std::move(names));
        }
    }
}

void ReadNamedLists(const Node root, Catalog& catalog)
{
    const Node namedLists = root["namedLists"];
    if (!namedLists.isNull()) {
        if (!namedLists.isObject())
            Fail("namedLists", "must be an object of list name -> pairs");
        for (const auto& [keyView, pairs] : namedLists.SortedMembers()) {
            const std::string key(keyView);
            if (!pairs.isArray())
                Fail("namedLists." + key, "must be an array of [name, value] pairs");
            std::vector<std::pair<std::string, std::string>> list;
            for (const Node pair : pairs) {
                if (!pair.isArray() || pair.size() != 2 || !pair[0u].isString() || !pair[1].isString())
                    Fail("namedLists." + key, "must be an array of [name, value] pairs of texts");
                list.emplace_back(pair[0u].asString(), pair[1].asString());
            }
            catalog.namedLists.emplace_back(key, std::move(list));
        }
    }
}

bool ReadCatalog(const Node root, Catalog& out, std::string& error)
{
    try {
        CheckMembers(root, "catalogue",
                     {"module", "title", "version", "isFederal", "forms", "named", "printLists", "printCommands",
                      "namedLists", "printHeader", "paidPreparer"});
        Catalog catalog;
        ReadHead(root, catalog);
        ExplicitIds ids;
        NameSet formNames;
        ReadForms(root, catalog, ids, formNames);
        if (const Node header = root["printHeader"]; !header.isNull()) {
            if (!header.isObject())
                Fail("printHeader", "must be an object {\"number\": \"ssn\" or \"ein\", \"forms\": [...]}");
            CheckMembers(header, "printHeader", {"number", "forms"});
            const std::string number = GetString(header, "number", "printHeader", true);
            if (number != "ssn" && number != "ein")
                Fail("printHeader", "\"number\" is \"ssn\" or \"ein\"");
            AddBlock(GetNameList(header, "forms", "printHeader"), "printHeader", kHeaderFields,
                     number == "ssn" ? FieldKind::Ssn : FieldKind::Ein, catalog, ids);
        }
        AddBlock(GetNameList(root, "paidPreparer", "catalogue"), "paidPreparer", kPaidPreparerFields, FieldKind::Text,
                 catalog, ids);
        ReadNamedValues(root, catalog, ids, formNames);
        AssignFormIds(catalog, ids);
        Normalise(catalog, ids.fields);
        MarkBlocks(catalog);
        CheckNamedValues(catalog);
        ReadPrintLists(root, catalog);
        ReadPrintCommands(root, catalog);
        ReadNamedLists(root, catalog);

        out = std::move(catalog);
        error.clear();
        return true;
    } catch (const CatalogError& e) {
        error = e.what();
    } catch (const std::exception& e) {
        error = std::string("unreadable catalogue: ") + e.what();
    }
    return false;
}

}  // namespace

bool CatalogJson::Parse(const std::string& jsonText, Catalog& catalog, std::string& error)
{
    // Parsed in place in a copy: strings and keys stay in the buffer, and
    // the iterative reader keeps deep nesting off the call stack.
    std::string buffer = jsonText;
    const std::size_t skipped = buffer.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    rapidjson::Document document;
    StrictBuilder builder(document);
    rapidjson::Reader reader;
    auto generate = [&](rapidjson::Document&) {
        rapidjson::InsituStringStream in(buffer.data() + skipped);
        constexpr unsigned kFlags = rapidjson::kParseInsituFlag | rapidjson::kParseIterativeFlag |
                                    rapidjson::kParseNumbersAsStringsFlag | rapidjson::kParseTrailingCommasFlag;
        return !reader.Parse<kFlags>(in, builder).IsError();
    };
    document.Populate(generate);
    if (reader.HasParseError()) {
        const std::size_t offset = std::min(jsonText.size(), reader.GetErrorOffset() + skipped);
        const std::size_t line = 1 + static_cast<std::size_t>(std::count(jsonText.begin(), jsonText.begin() + offset, '\n'));
        const std::size_t lineStart = offset == 0 ? std::string::npos : jsonText.rfind('\n', offset - 1);
        const std::size_t column = lineStart == std::string::npos ? offset + 1 : offset - lineStart;
        const std::string what = reader.GetParseErrorCode() == rapidjson::kParseErrorTermination
                                     ? builder.Error()
                                     : std::string(rapidjson::GetParseError_En(reader.GetParseErrorCode()));
        error = "not valid JSON: line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + what;
        return false;
    }
    return ReadCatalog(Node(&document), catalog, error);
}

bool CatalogJson::ReadDataFile(const std::string& path, Catalog& catalog, std::string& error)
{
    Tax::StaticDataManager data;
    if (data.Open(path) != 1) {
        error = "cannot open the module data file " + path;
        return false;
    }
    const std::int32_t size = data.GetDataSize("CATALOG");
    std::string text(static_cast<std::size_t>(std::max(0, size)), '\0');
    if (size <= 0 || data.GetData("CATALOG", text.data()) != 1) {
        error = "no catalogue in " + path;
        return false;
    }
    if (!Parse(text, catalog, error)) {
        error = "bad catalogue in " + path + " - " + error;
        return false;
    }
    return true;
}

std::string CatalogJson::Write(const Catalog& catalog)
{
    Json::Value root;
    root["module"] = catalog.module;
    root["title"] = catalog.title;
    root["version"] = catalog.version;
    root["isFederal"] = catalog.isFederal;
    Json::Value forms(Json::arrayValue);
    for (const CatalogForm& form : catalog.forms) {
        Json::Value f;
        f["name"] = form.name;
        f["id"] = form.id;
        PutIf(f, "title", form.title);
        PutIf(f, "subtitle", form.subtitle);
        PutIf(f, "attribute", form.attribute);
        PutIf(f, "attribute2", form.attribute2);
        PutIf(f, "instructionTopic", form.instructionTopic);
        PutIf(f, "guidanceTopic", form.guidanceTopic);
        PutIf(f, "qnaEntry", form.qnaEntry);
        PutIf(f, "qnaReviewEntry", form.qnaReviewEntry);
        f["properties"] = form.properties;
        Json::Value sequence(Json::objectValue);
        for (const auto& [set, position] : form.printSequence)
            sequence[std::to_string(set)] = position;
        f["printSequence"] = sequence;
        f["maxCopies"] = form.maxCopies;
        f["moduleCopied"] = form.moduleCopied;
        f["parents"] = ParentsJson(form.parents);
        f["federalParents"] = ParentsJson(form.federalParents);
        f["linkedOnly"] = form.linkedOnly;
        f["needsParent"] = form.needsParent;
        f["needsFederalParent"] = form.needsFederalParent;
        f["federalSources"] = NamesJson(form.federalSources);
        f["recreatedBy"] = NamesJson(form.recreatedBy);
        f["federalRecreatedBy"] = NamesJson(form.federalRecreatedBy);
        PutIf(f, "descriptionField", form.descriptionField);
        Json::Value fields(Json::arrayValue);
        for (const CatalogField& field : form.fields) {
            Json::Value d;
            d["name"] = field.name;
            d["id"] = field.id;
            d["kind"] = field.kind;
            PutIf(d, "label", field.label);
            if (field.flags != 0)
                d["flags"] = field.flags;
            if (field.rows != 1)
                d["rows"] = field.rows;
            if (field.group != 0)
                d["group"] = field.group;
            if (field.format != 0)
                d["format"] = field.format;
            if (field.length != 0)
                d["length"] = field.length;
            if (field.min.present)
                d["min"] = ValueJson(field.min, field.kind);
            if (field.max.present)
                d["max"] = ValueJson(field.max, field.kind);
            if (field.defaultYear != 0)
                d["defaultYear"] = field.defaultYear;
            if (field.defaultValue.present)
                d["default"] = ValueJson(field.defaultValue, field.kind);
            if (!field.items.empty()) {
                Json::Value items(Json::arrayValue);
                for (const CatalogListItem& item : field.items) {
                    Json::Value i;
                    i["text"] = item.text;
                    i["value"] = item.value;
                    items.append(i);
                }
                d["items"] = items;
            }
            if (!field.links.empty()) {
                Json::Value links(Json::arrayValue);
                for (const CatalogLink& link : field.links) {
                    Json::Value l;
                    l["form"] = link.form;
                    l["kind"] = link.kind;
                    l["value"] = link.value;
                    l["linked"] = link.linked;
                    l["federal"] = link.federal;
                    links.append(l);
                }
                d["links"] = links;
            }
            if (!field.itemsForm.empty()) {
                Json::Value from;
                from["form"] = field.itemsForm;
                from["field"] = field.itemsField;
                d["itemsFrom"] = from;
            }
            PutIf(d, "instructionTopic", field.instructionTopic);
            if (field.detailsExempt)
                d["detailsExempt"] = true;
            fields.append(d);
        }
        f["fields"] = fields;
        forms.append(f);
    }
    root["forms"] = forms;
    Json::Value named(Json::arrayValue);
    for (const CatalogNamed& entry : catalog.named) {
        Json::Value n;
        n["name"] = entry.name;
        n["form"] = entry.form;
        n["field"] = entry.field;
        if (entry.byRow)
            n["by"] = "row";
        if (entry.byNumber)
            n["by"] = "number";
        if (entry.row != 0)
            n["row"] = entry.row;
        named.append(n);
    }
    root["named"] = named;
    Json::Value lists(Json::objectValue);
    for (const auto& [number, items] : catalog.printLists) {
        Json::Value list(Json::arrayValue);
        for (const PrintListItem& item : items) {
            Json::Value i;
            i["kind"] = item.kind;
            i["group"] = item.group;
            i["label"] = item.label;
            i["target"] = item.target;
            list.append(i);
        }
        lists[std::to_string(number)] = list;
    }
    root["printLists"] = lists;
    Json::Value commands(Json::objectValue);
    for (const auto& [name, formsOf] : catalog.printCommands)
        commands[name] = NamesJson(formsOf);
    root["printCommands"] = commands;
    Json::Value namedLists(Json::objectValue);
    for (const auto& [name, pairs] : catalog.namedLists) {
        Json::Value list(Json::arrayValue);
        for (const auto& [first, second] : pairs) {
            Json::Value pair(Json::arrayValue);
            pair.append(first);
            pair.append(second);
            list.append(pair);
        }
        namedLists[name] = list;
    }
    root["namedLists"] = namedLists;

    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    builder["emitUTF8"] = true;
    return Json::writeString(builder, root);
}

}  // namespace Engine
