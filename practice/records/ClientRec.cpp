/*
 * Builds a client's display name and return title, and converts the record to and from its packed
 * and JSON forms. The four converters expand the same three member lists from the header, each
 * with its own short-lived macros for the kinds of member, so a member added to a list reaches
 * both forms. The packed form carries no member names: writePacked and readPacked must go through
 * the lists, and the extra "Active" byte, in the same order. JSON finds members by name, with
 * special handling for the file name and the SSNs.
 */
#include "practice/records/ClientRec.h"

#include <string_view>

#include "foundation/constants/ReturnTypeTexts.h"
#include "practice/clients/ClientKeys.h"
#include "practice/records/RecordForms.h"

namespace Tax {

namespace {

bool IsEntityFilingType(int filingType)
{
    return filingType == 5 || filingType == 6 || filingType == 7 || filingType == 8 || filingType == 11;
}

// Members whose JSON form differs: the SSNs travel enciphered.
constexpr bool IsEncipheredMember(std::string_view name)
{
    // Compared with the member names as spelled in the header's list; renaming one there without
    // changing it here would send that SSN in clear.
    return name == "EinSsn" || name == "SpouseEinSsn";
}

}  // namespace

std::string ClientRec::getClientDisplayName(bool firstNameFirst) const
{
    std::string name;
    appendClientDisplayName(name, firstNameFirst);
    return name;
}

void ClientRec::appendClientDisplayName(std::string& name, bool firstNameFirst) const
{
    if (IsEntityFilingType(m_FilingType)) {
        name += m_CompanyName;
        return;
    }
    // The spouse's first name alone decides whether a spouse is shown; a last name without it is
    // ignored.
    const bool spouse = !m_SpouseFirstName.empty();
    const bool sharedLastName = m_LastName == m_SpouseLastName;
    const auto word = [&](const std::string& text) {
        name += ' ';
        name += text;
    };
    if (firstNameFirst) {
        name += m_FirstName;
        if (!m_MiddleInitial.empty()) word(m_MiddleInitial);
        // The taxpayer's last name is left out when the spouse's, written below, serves both: "Ann
        // and Bob Lee". Filing status 3 gives "Ann Lee and Bob Lee", and differing names give "Ann
        // Lee and Bob Ray".
        if (m_FilingStatus == 3 || !spouse || !sharedLastName) word(m_LastName);
        if (spouse) {
            name += " and ";
            name += m_SpouseFirstName;
            if (!m_SpouseMiddleInitial.empty()) word(m_SpouseMiddleInitial);
            word(m_SpouseLastName);
        }
        return;
    }
    name += m_LastName;
    name += ", ";
    name += m_FirstName;
    if (!m_MiddleInitial.empty()) word(m_MiddleInitial);
    if (spouse) {
        // No blank after "and", because `word` puts one before each text. The results are "Lee,
        // Ann and Bob" or "Lee, Ann and Ray, Bob"; the filing status plays no part in this order.
        name += " and";
        if (!sharedLastName) {
            word(m_SpouseLastName);
            name += ',';
        }
        word(m_SpouseFirstName);
        if (!m_SpouseMiddleInitial.empty()) word(m_SpouseMiddleInitial);
    }
}

std::string ClientRec::getReturnTitle() const
{
    std::string title = getClientDisplayName(true) + "'s Tax Return";
    // A null type name leaves the title without parentheses.
    if (const char* typeName = ReturnTypeName(m_ReturnType)) title += std::string(" (") + typeName + ")";
    return title;
}

bool ClientRec::isCheckedOutToMe(bool online, int sessionPreparerId, const std::string& userIdentity) const
{
    return online ? m_CheckOutPreparerID == sessionPreparerId : m_CheckOutOwner == userIdentity;
}

void ClientRec::writePacked(BinaryOutArchive& out) const
{
    // The archive may already hold other records, so the padding is measured from here: a record
    // begun at offset 2065 is filled up to 4130.
    const std::size_t start = out.size();
    // Cut to the limits: a record the setters did not fill must still fit
    // its slot in the list file.
#define TAX_PACK_TEXT(name, limit) out.saveString(m_##name.substr(0, limit));
#define TAX_PACK_INT32(name, init) out.saveInt(m_##name);
#define TAX_PACK_UINT32(name) out.saveUInt(m_##name);
#define TAX_PACK_FLAG(name) out.saveBool(m_##name);
#define TAX_PACK_AMOUNT(name) out.saveInt64(m_##name);
#define TAX_PACK_DATE(name) out.saveString(m_##name.GetText());
    // Each list entry becomes one statement: TEXT(State, 3) turns into
    // out.saveString(m_State.substr(0, 3)). Reordering a list moves every later member in the
    // slot.
    TAX_CLIENT_REC_TEXTS(TAX_PACK_TEXT)
    TAX_CLIENT_REC_FLAGS(TAX_PACK_INT32, TAX_PACK_FLAG)
    out.saveBool(!m_DeleteFlag);  // "Active", never read back
    TAX_CLIENT_REC_NUMBERS(TAX_PACK_INT32, TAX_PACK_UINT32, TAX_PACK_DATE, TAX_PACK_AMOUNT)
#undef TAX_PACK_TEXT
#undef TAX_PACK_INT32
#undef TAX_PACK_UINT32
#undef TAX_PACK_FLAG
#undef TAX_PACK_AMOUNT
#undef TAX_PACK_DATE
    if (out.size() - start < kPackedSize) out.resize(start + kPackedSize, 0);
}

void ClientRec::readPacked(BinaryInArchive& in)
{
    std::string dateText;
    // Takes the "Active" byte only to step past it; without that read, CheckOutStatus and all that
    // follows would be read from the wrong place.
    bool active = false;
#define TAX_UNPACK_TEXT(name, limit) in.loadString(m_##name);
#define TAX_UNPACK_INT32(name, init) in.readInt(m_##name);
#define TAX_UNPACK_UINT32(name) in.readUInt(m_##name);
#define TAX_UNPACK_FLAG(name) in.readBool(m_##name);
#define TAX_UNPACK_AMOUNT(name) in.readInt64(m_##name);
// A date whose text cannot be loaded keeps the value it had.
#define TAX_UNPACK_DATE(name) \
    if (in.loadString(dateText)) m_##name = TaxDate(dateText.c_str());
    TAX_CLIENT_REC_TEXTS(TAX_UNPACK_TEXT)
    TAX_CLIENT_REC_FLAGS(TAX_UNPACK_INT32, TAX_UNPACK_FLAG)
    in.readBool(active);
    // Nothing here steps over the zero padding, so the archive is left after the last number, not
    // at the slot's end.
    TAX_CLIENT_REC_NUMBERS(TAX_UNPACK_INT32, TAX_UNPACK_UINT32, TAX_UNPACK_DATE, TAX_UNPACK_AMOUNT)
#undef TAX_UNPACK_TEXT
#undef TAX_UNPACK_INT32
#undef TAX_UNPACK_UINT32
#undef TAX_UNPACK_FLAG
#undef TAX_UNPACK_AMOUNT
#undef TAX_UNPACK_DATE
}

void ClientRec::writeJson(Json::Value& object) const
{
// The branches are expanded for every text, and the comparison picks one by name. The file name is
// sent as an empty text because the number derived from it travels as "ClientID".
#define TAX_JSON_TEXT(name, limit)                                        \
    if (std::string_view(#name) == "FileName") {                          \
        object["ClientID"] = Json::Int(ClientIdFromFileName(m_FileName)); \
        object["FileName"] = "";                                          \
    } else if (IsEncipheredMember(#name)) {                               \
        WriteEncipheredText(object, #name, m_##name);                     \
    } else {                                                              \
        object[#name] = m_##name;                                         \
    }
#define TAX_JSON_INT32(name, init) object[#name] = Json::Int(m_##name);
#define TAX_JSON_UINT32(name) object[#name] = Json::UInt(m_##name);
#define TAX_JSON_FLAG(name) object[#name] = m_##name;
// Amounts need the 64-bit type; Json::Int is only 32 bits wide.
#define TAX_JSON_AMOUNT(name) object[#name] = Json::Int64(m_##name);
#define TAX_JSON_DATE(name) object[#name] = m_##name.GetText();
    TAX_CLIENT_REC_TEXTS(TAX_JSON_TEXT)
    TAX_CLIENT_REC_FLAGS(TAX_JSON_INT32, TAX_JSON_FLAG)
    object["Active"] = !m_DeleteFlag;
    TAX_CLIENT_REC_NUMBERS(TAX_JSON_INT32, TAX_JSON_UINT32, TAX_JSON_DATE, TAX_JSON_AMOUNT)
#undef TAX_JSON_TEXT
#undef TAX_JSON_INT32
#undef TAX_JSON_UINT32
#undef TAX_JSON_FLAG
#undef TAX_JSON_AMOUNT
#undef TAX_JSON_DATE
}

// Every listed member is overwritten, so a partial object does not merge into the record. A
// conversion error leaves the members read before it changed. "Active" is ignored; DeleteFlag
// alone counts.
void ClientRec::readJson(const Json::Value& object)
{
    // An absent member reads as 0, false or an empty text, so a record read
    // from JSON has ReturnStatusID 0 when the member is missing.
#define TAX_UNJSON_TEXT(name, limit)                                  \
    if (std::string_view(#name) == "FileName")                        \
        m_FileName = MakeOnlineClientKey(object["ClientID"].asInt()); \
    else if (IsEncipheredMember(#name))                               \
        m_##name = ReadEncipheredText(object, #name);                 \
    else                                                              \
        m_##name = object[#name].asString();
#define TAX_UNJSON_INT32(name, init) m_##name = object[#name].asInt();
#define TAX_UNJSON_UINT32(name) m_##name = object[#name].asUInt();
#define TAX_UNJSON_FLAG(name) m_##name = object[#name].asBool();
#define TAX_UNJSON_AMOUNT(name) m_##name = object[#name].asInt64();
#define TAX_UNJSON_DATE(name) m_##name = TaxDate(object[#name].asString().c_str());
    // Texts are stored without being cut to their limits; writePacked does that later.
    TAX_CLIENT_REC_TEXTS(TAX_UNJSON_TEXT)
    TAX_CLIENT_REC_FLAGS(TAX_UNJSON_INT32, TAX_UNJSON_FLAG)
    TAX_CLIENT_REC_NUMBERS(TAX_UNJSON_INT32, TAX_UNJSON_UINT32, TAX_UNJSON_DATE, TAX_UNJSON_AMOUNT)
#undef TAX_UNJSON_TEXT
#undef TAX_UNJSON_INT32
#undef TAX_UNJSON_UINT32
#undef TAX_UNJSON_FLAG
#undef TAX_UNJSON_AMOUNT
#undef TAX_UNJSON_DATE
}

}  // namespace Tax
