#include "modules/product/ProductInfo.h"

#include <algorithm>
#include <span>
#include <strings.h>

#include "foundation/log/ILogger.h"
#include "foundation/misc/Misc.h"
#include "foundation/misc/MiscTextStates.h"

namespace Tax {

namespace {

struct TypeRow {
    const char* displayName;
    const char* prefix;
    const char* mainForm;
    const char* extensionForm;
    const char* backupExtension;
    const char* priorYearExtension;
    const char* priorYearBackupExtension;
    const char* nameField;
    std::span<const char* const> states;
};

// The state orders are the products' own and are not always alphabetical.
const char* const k1040States[] = {"AL", "AZ", "AR", "CA", "CO", "CT", "DE", "DC", "GA", "HI", "ID", "IL", "IN", "IA", "KS",
      "KY", "LA", "ME", "MD", "MA", "MI", "MN", "MS", "MO", "MT", "NE", "NH", "NJ", "NM", "NY",
      "NC", "ND", "OH", "OK", "OR", "PA", "RI", "SC", "TN", "UT", "VT", "VA", "WV", "WI"};
const char* const k1120SStates[] = {"AL", "AK", "AZ", "AR", "CA", "CO", "CT", "DE", "DC", "FL", "GA", "HI", "ID", "IL", "IN",
      "IA", "KS", "KY", "LA", "MD", "MA", "MN", "MS", "MO", "MT", "NE", "NH", "NJ", "NM", "NY",
      "NC", "ND", "OH", "OK", "OR", "PA", "RI", "SC", "TN", "TX", "UT", "VT", "VA", "WV", "WI"};
const char* const k1120States[] = {"AL", "AK", "AZ", "AR", "CA", "CO", "CT", "DE", "DC", "FL", "GA", "HI", "ID", "IL", "IN", "IA",
      "KS", "KY", "LA", "MD", "MA", "ME", "MI", "MN", "MS", "MO", "MT", "NE", "NH", "NJ", "NM",
      "NY", "NC", "ND", "OK", "OR", "PA", "RI", "SC", "TN", "TX", "UT", "VT", "VA", "WV", "WI"};
const char* const k1065States[] = {"AL", "AK", "AZ", "AR", "CA", "CO", "CT", "DE", "DC", "FL", "GA", "HI", "ID", "IL", "IN",
      "IA", "KS", "KY", "LA", "MD", "MA", "MN", "MS", "MO", "MT", "NE", "NH", "NJ", "NM", "NY",
      "NC", "ND", "OH", "OK", "OR", "PA", "RI", "SC", "TN", "TX", "UT", "VT", "VA", "WI", "WV"};
const char* const k1041States[] = {"AL", "AZ", "CA", "CO", "CT", "GA", "IN", "IA", "IL", "KS", "KY", "MA", "MD", "MI",
      "MN", "MO", "NE", "NJ", "NM", "NC", "NY", "OH", "OK", "PA", "RI", "SC", "TX", "VA"};

// Indexed by return type - 1.
const TypeRow kTypes[] = {
    {"Individual", "1040_", "USF1040", "USF4868", "ba6", "qa5", "ba5", "CombNames",
     k1040States},
    {"S Corporation", "1120S_", "USF1120S", "USF7004", "bs6", "qs5", "bs5", "SCorporationName",
     k1120SStates},
    {"C Corporation", "1120_", "USF1120", "USF7004", "bc6", "qc5", "bc5", "CCorporationName",
     k1120States},
    {"Partnership", "1065_", "USF1065", "USF7004", "bp6", "qp5", "bp5", "PartnershipName",
     k1065States},
    {"Estates and Trusts", "1041_", "USWBASICINFO", "USF7004", "be6", "qe5", "be5", "EstateName",
     k1041States},
    {"Tax-Exempt Organization", "990_", "USWBASICINFO", "USF8868", "bx6", "qx5", "bx5", "ExemptName", {}},
};

const TypeRow* RowOf(int returnType)
{
    if (returnType < 1 || returnType > 6)
        return nullptr;
    return &kTypes[returnType - 1];
}

struct EditionRow {
    const char* name;
    const char* codeText;
};

// Indexed by edition code. 3, 6, 10 and 16 are the preparer editions; 12 is
// the edition before a return type is chosen; 13 is not used.
const EditionRow kEditions[] = {
    {"Free File", "FREE"},
    {"Individual", "IND"},
    {"Business", "BUS"},
    {"Professional", "PRO"},
    {"Individual Plus", "INDP"},
    {"Individual Plus Download", "INDPD"},
    {"Professional Firm", "PROF"},
    {"Individual Download", "INDD"},
    {"Online", "ONL"},
    {"Business Download", "BUSD"},
    {"Professional Network", "PRON"},
    {"State Only", "STATE"},
    {"Unselected", "NONE"},
    {"", "UNDEFINED"},
    {"Individual State", "INDS"},
    {"Business State", "BUSS"},
    {"Professional Unlimited", "PROU"},
};

// The codes the state-name direction knows: the 50 states, DC and PR.
const char* const kAbbreviationCodes[] = {
    "AL", "AK", "AZ", "AR", "CA", "CO", "CT", "DE", "DC", "FL", "GA", "HI", "ID", "IL",
    "IN", "IA", "KS", "KY", "LA", "ME", "MD", "MA", "MI", "MN", "MS", "MO", "MT", "NE",
    "NV", "NH", "NJ", "NM", "NY", "NC", "ND", "OH", "OK", "OR", "PA", "PR", "RI", "SC",
    "SD", "TN", "TX", "UT", "VT", "VA", "WA", "WV", "WI", "WY"};

}  // namespace

ProductInfo::ProductInfo() = default;

ProductInfo::~ProductInfo() = default;

void ProductInfo::setReturnType(int returnType)
{
    const TypeRow* row = RowOf(returnType);
    stateCodes_.clear();
    stateNames_.clear();
    if (row == nullptr) {
        returnType_ = 0;
        typeText_.clear();
        displayName_.clear();
        mainForm_.clear();
        extensionForm_.clear();
        modulePrefix_.clear();
        priorYearExtension_.clear();
        priorYearBackupExtension_.clear();
        edition_ = kNoReturnTypeEdition;
        return;
    }
    returnType_ = returnType;
    typeText_ = ReturnTypeName(returnType);
    displayName_ = row->displayName;
    mainForm_ = row->mainForm;
    extensionForm_ = row->extensionForm;
    modulePrefix_ = row->prefix;
    priorYearExtension_ = row->priorYearExtension;
    priorYearBackupExtension_ = row->priorYearBackupExtension;
    for (const char* code : row->states) {
        stateCodes_.push_back(code);
        stateNames_.push_back(StateName(code));
    }
    edition_ = getInstalledEdition(returnType);
}

int ProductInfo::getInstalledEdition(int returnType) const
{
    if (fixedEdition_)
        return *fixedEdition_;
    if (editionReader_ && RowOf(returnType) != nullptr)
        return editionReader_(returnType);
    return kDefaultInstalledEdition;
}

void ProductInfo::setSourceCode(const xstring& sourceCode)
{
    sourceCode_ = sourceCode;
}

bool ProductInfo::is1040NR()
{
    Log(2, "Unexpected call to ProductInfo::is1040NR");
    return false;
}

bool ProductInfo::is1040SS()
{
    Log(2, "Unexpected call to ProductInfo::is1040SS");
    return false;
}

xstring ProductInfo::getProductDisplayName()
{
    Log(2, "Unexpected call to ProductInfo::getProductDisplayName");
    return {};
}

xarray<xstring>& ProductInfo::getDefaultHelpTopics(int)
{
    Log(2, "Unexpected call to ProductInfo::getDefaultHelpTopics");
    return helpTopics_;
}

bool ProductInfo::isEdition(int editionCode) const
{
    if (editionCode == edition_)
        return true;
    if (productCode_ != 100)
        return false;
    // Editions that include another one; the inclusion runs one way only.
    if (preparer_) {
        if (editionCode == 3)
            return edition_ == 6 || edition_ == 10 || edition_ == 16;
        if (editionCode == 6)
            return edition_ == 10;
        return false;
    }
    switch (editionCode) {
    case 4:
        return edition_ == 5;
    case 1:
        return edition_ == 7;
    case 2:
        return edition_ == 9;
    default:
        return false;
    }
}

const char* ProductInfo::getEditionName()
{
    editionName_ = EditionName(edition_);
    return editionName_.c_str();
}

const char* ProductInfo::getEditionCodeText()
{
    editionCodeText_ = EditionCodeText(edition_);
    return editionCodeText_.c_str();
}

const char* ReturnTypeDisplayName(int returnType)
{
    const TypeRow* row = RowOf(returnType);
    return row != nullptr ? row->displayName : nullptr;
}

const char* ModulePrefix(int returnType)
{
    const TypeRow* row = RowOf(returnType);
    return row != nullptr ? row->prefix : nullptr;
}

const char* MainFormName(int returnType)
{
    const TypeRow* row = RowOf(returnType);
    return row != nullptr ? row->mainForm : nullptr;
}

const char* ExtensionFormName(int returnType)
{
    const TypeRow* row = RowOf(returnType);
    return row != nullptr ? row->extensionForm : nullptr;
}

const char* ReturnNameField(int returnType)
{
    const TypeRow* row = RowOf(returnType);
    return row != nullptr ? row->nameField : "CombNames";
}

const char* BackupFileExtension(int returnType)
{
    const TypeRow* row = RowOf(returnType);
    return row != nullptr ? row->backupExtension : nullptr;
}

const char* PriorYearFileExtension(int returnType)
{
    const TypeRow* row = RowOf(returnType);
    return row != nullptr ? row->priorYearExtension : nullptr;
}

const char* PriorYearBackupExtension(int returnType)
{
    const TypeRow* row = RowOf(returnType);
    return row != nullptr ? row->priorYearBackupExtension : nullptr;
}

xarray<xstring> StateCodesOf(int returnType)
{
    xarray<xstring> codes;
    if (const TypeRow* row = RowOf(returnType))
        for (const char* code : row->states)
            codes.push_back(code);
    return codes;
}

int ReturnTypeFromName(const char* typeText)
{
    if (typeText == nullptr)
        return 0;
    const xstring text(typeText);
    for (int type : {1, 2, 3, 4, 6, 5})
        if (text == ReturnTypeName(type))
            return type;
    return 0;
}

int ReturnTypeFromFileName(const xstring& path)
{
    if (path.empty())
        return 0;
    const xstring tail = path.Right(4);
    for (int type : {1, 2, 3, 4, 6, 5}) {
        const TypeRow& row = kTypes[type - 1];
        for (const char* extension :
             {ReturnFileExtension(type), row.backupExtension, row.priorYearExtension, row.priorYearBackupExtension}) {
            if (tail.CompareNoCase(xstring(".") + extension) == 0)
                return type;
        }
        if (type == 1 && IsUntitledFileName(path))
            return 1;
    }
    return 0;
}

xstring EditionName(int editionCode)
{
    const auto code = static_cast<unsigned>(editionCode);
    return code < std::size(kEditions) ? xstring(kEditions[code].name) : xstring();
}

xstring EditionCodeText(int editionCode)
{
    const auto code = static_cast<unsigned>(editionCode);
    return code < std::size(kEditions) ? xstring(kEditions[code].codeText) : xstring("UNDEFINED");
}

int EditionFromCodeText(const std::string& codeText)
{
    for (std::size_t code = 0; code < std::size(kEditions); ++code)
        if (code != 13 && strcasecmp(codeText.c_str(), kEditions[code].codeText) == 0)
            return static_cast<int>(code);
    return -1;
}

xstring StateAbbreviation(const char* stateName)
{
    if (stateName == nullptr)
        return {};
    std::string name;
    for (const char* code : kAbbreviationCodes) {
        Misc::StateAbbreviationToName(name, code);
        if (strcasecmp(name.c_str(), stateName) == 0)
            return code;
    }
    return {};
}

xstring StateName(const char* stateCode)
{
    std::string name;
    Misc::StateAbbreviationToName(name, stateCode != nullptr ? stateCode : "");
    return name;
}

xarray<xstring> AllStateNames()
{
    xarray<xstring> names;
    for (int type : {1, 5, 4, 3, 2, 6}) {
        for (const char* code : kTypes[type - 1].states) {
            xstring name = StateName(code);
            if (std::find(names.begin(), names.end(), name) == names.end())
                names.push_back(std::move(name));
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

xarray<int> StateDownloadEditionCodes()
{
    return xarray<int>{1, 12, 14, 15};
}

}  // namespace Tax
