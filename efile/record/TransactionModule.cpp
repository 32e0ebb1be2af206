/*
 * Sorts a submission item into a kind by its name, sets up a newly built item, and writes and
 * reads items as versioned streams. The kind is worked out once, in the constructor, and then
 * travels in the stream, so an item that is read takes the stored kind and its name is not
 * examined again. The two stream operators share one field order and must be changed together; the
 * version number tells the reader which trailing fields to expect.
 */
#include "efile/record/TransactionModule.h"

#include "foundation/log/ILogger.h"
#include "foundation/misc/MiscTextStates.h"
#include "foundation/serial/BinaryInArchive.h"
#include "foundation/serial/BinaryOutArchive.h"
#include "foundation/strings/StrHelpers.h"

namespace Quorin {

namespace {

// A two-letter code naming a US state or territory.
bool IsStateCode(const std::string& upper)
{
    if (upper.size() != 2)
        return false;
    std::string stateName;
    // Relies on the lookup leaving the name empty for a code it does not know.
    Misc::StateAbbreviationToName(stateName, upper.c_str());
    return !stateName.empty();
}

}  // namespace

// Whole names are compared in upper case: "c07" becomes "C07" and is an adjustment, while "C123"
// fails the length test and ends as kKindOther.
std::int32_t TransactionKindOf(const std::string& name)
{
    const std::string upper = AsciiUpper(name);
    if (upper == "FED")
        return kKindFederal;
    if (upper == "GS" || IsStateCode(upper))
        return kKindState;
    if (upper == "RETURN")
        return kKindReturn;
    if (upper == "AUDIT")
        return kKindAudit;
    if (upper == "DEDAZOVIRUVEVE")
        return kKindDedazoviruVeve;
    if (upper == "PYIMPORT")
        return kKindPriorYearImport;
    if (upper == "LEGAL")
        return kKindLegal;
    if (upper == "LEGAL2")
        return kKindLegal2;
    if (upper == "UNFUNDEDBANK")
        return kKindUnfundedBank;
    if (upper == "BANK")
        return kKindBank;
    if (upper == "AMX" || (upper.size() == 3 && upper[0] == 'C' && AsciiIsDigit(upper[1]) && AsciiIsDigit(upper[2])))
        return kKindAdjustment;
    return kKindOther;
}

// The kind is taken from the member name, since the parameter has been moved from by then. Members
// are initialised in the order the class declares them, so name must stay declared ahead of kind.
TransactionModule::TransactionModule(std::string itemName, std::int32_t itemReturnType, std::int32_t value3,
                                     std::uint32_t linkType, std::string itemQualifier, std::int32_t value6,
                                     std::int32_t itemPrice, std::int32_t itemSalesTax, std::uint32_t itemFlags,
                                     std::string itemProductCode)
    : name(std::move(itemName)),
      qualifier(std::move(itemQualifier)),
      returnType(itemReturnType),
      entryValue3(value3),
      kind(TransactionKindOf(name)),
      price(itemPrice),
      salesTax(itemSalesTax),
      flags(itemFlags),
      fedLinkType(linkType),
      entryValue6(value6),
      productCode(std::move(itemProductCode))
{
    // During construction a virtual call reaches this class's own version, which sets 0; a derived
    // class with its own payment code rule has to apply it after this constructor has run.
    UpdatePaymentCode();
}

bool TransactionModule::IsAddOn() const
{
    return kind == kKindAudit || kind == kKindLegal || kind == kKindLegal2 || kind == kKindDedazoviruVeve ||
           kind == kKindPriorYearImport;
}

// The groups overlap, so they cannot be used as exclusive cases: 5, 7 and 11 are also in the range
// 3 to 17, and so is 12 from set B.
bool TransactionModule::InReturnTypeSetA(std::int32_t returnType)
{
    return returnType == 1 || returnType == 5 || returnType == 7 || returnType == 11 || returnType == 18;
}

bool TransactionModule::InReturnTypeSetB(std::int32_t returnType)
{
    return returnType == 2 || returnType == 12;
}

bool TransactionModule::InReturnTypeRange3To17(std::int32_t returnType)
{
    return returnType >= 3 && returnType <= 17;
}

Tax::BinaryOutArchive& operator<<(Tax::BinaryOutArchive& out, const TransactionModule& item)
{
    out.saveInt(kTransactionModuleVersion);
    out.saveString(item.name);
    out.saveString(item.qualifier);
    out.saveInt(item.returnType);
    out.saveInt(item.entryValue3);
    out.saveInt(item.kind);
    out.saveInt(item.paymentCode);
    out.saveUInt(item.enrolmentId);
    // Holds the place of the value the reader puts into reserved; dropping it would shift every
    // later field.
    out.saveUInt(0);  // reserved
    out.saveInt(item.efStatus);
    out.saveInt(item.price);
    out.saveInt(item.salesTax);
    out.saveUInt(item.flags);
    out.saveUInt(item.fedLinkType);
    out.saveInt(item.entryValue6);
    out.saveBool(item.noCharge);
    out.saveString(item.productCode);
    out.saveString(item.groupCode);
    out.saveUInt(static_cast<std::uint32_t>(item.texts.size()));
    for (const std::string& text : item.texts)
        out.saveString(text);
    return out;
}

// Each value that would reach past the end is left as it was (the
// archive's rule); a text list takes only the texts that are there, so a
// forged count costs no memory.
Tax::BinaryInArchive& operator>>(Tax::BinaryInArchive& in, TransactionModule& item)
{
    // Stays 0 when the stream has no version to give, so an empty stream is refused below with the
    // item untouched.
    std::int32_t version = 0;
    in.readInt(version);
    if (version < 3) {
        Tax::Log(2, kBadItemMessage);
        return in;
    }
    in.readString(item.name);
    in.readString(item.qualifier);
    in.readInt(item.returnType);
    in.readInt(item.entryValue3);
    in.readInt(item.kind);
    in.readInt(item.paymentCode);
    in.readUInt(item.enrolmentId);
    in.readUInt(item.reserved);
    in.readInt(item.efStatus);
    in.readInt(item.price);
    in.readInt(item.salesTax);
    in.readUInt(item.flags);
    in.readUInt(item.fedLinkType);
    in.readInt(item.entryValue6);
    in.readBool(item.noCharge);
    // For a version 3 stream both codes keep what the item held before, which is empty text for a
    // new item.
    if (version >= 4) {
        in.readString(item.productCode);
        in.readString(item.groupCode);
    }
    if (version >= 5) {
        std::uint32_t count = 0;
        // The old texts are dropped only once a count has been read, so a stream that ends here
        // leaves the list alone.
        if (in.readUInt(count)) {
            item.texts.clear();
            std::string text;
            for (std::uint32_t i = 0; i < count && in.readString(text); ++i)
                item.texts.push_back(text);
        }
    }
    return in;
}

}  // namespace Quorin
