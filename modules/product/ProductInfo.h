#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "foundation/constants/ReturnTypeTexts.h"
#include "foundation/strings/xarray.h"
#include "foundation/strings/xstring.h"

namespace Tax {

// Which product runs: the return type (0 none, 1 1040, 2 1120S, 3 1120,
// 4 1065, 5 1041, 6 990; every other number counts as 0), the edition and
// everything that follows from the return type (texts, file extensions,
// module file prefix, main and extension forms, the states with modules).
//
// The module host owns the one object of the program (of the derived
// QuorinProductInfo) and sets the return type on every switch of product.
// User-interface thread only.
//
// Character pointers answered by the getters point into the object and stay
// valid until that member next changes.
class ProductInfo {
public:
    // The edition before any return type is set.
    static constexpr int kNoReturnTypeEdition = 12;
    // The edition a return type selects unless the installation says
    // otherwise: the preparer edition.
    static constexpr int kDefaultInstalledEdition = 3;

    ProductInfo();
    ProductInfo(const ProductInfo&) = delete;
    ProductInfo& operator=(const ProductInfo&) = delete;
    virtual ~ProductInfo();

    // Stores the type and fills the per-type members; any number outside
    // 1..6 clears them and puts the edition back to 12.
    virtual void setReturnType(int returnType);
    virtual void setSourceCode(const xstring& sourceCode);
    // The base cannot tell: each logs "Unexpected call to ..." at level 2.
    virtual bool is1040NR();
    virtual bool is1040SS();
    virtual xstring getProductDisplayName();
    virtual xarray<xstring>& getDefaultHelpTopics(int step);

    int getReturnType() const { return returnType_; }
    int getEdition() const { return edition_; }
    // True for the edition itself and, with product code 100, for the
    // editions that include it (the preparer editions include 3, 6 includes
    // 10, and so on); see the table in ProductInfo.cpp.
    bool isEdition(int editionCode) const;
    bool isPreparer() const { return preparer_; }
    int getProductCode() const { return productCode_; }
    bool isProductRange100() const { return productCode_ >= 100 && productCode_ < 200; }
    bool isProductRange200() const { return productCode_ >= 200 && productCode_ < 300; }
    bool isProductRange300() const { return productCode_ >= 300 && productCode_ < 400; }
    bool isProductRange400() const { return productCode_ >= 400; }
    bool isProductRange300Or400() const { return productCode_ >= 300; }

    bool is1040() const { return returnType_ == 1; }
    bool is1120S() const { return returnType_ == 2; }
    bool is1120() const { return returnType_ == 3; }
    bool is1065() const { return returnType_ == 4; }
    bool is1041() const { return returnType_ == 5; }
    bool is990() const { return returnType_ == 6; }
    bool isBusinessReturn() const { return returnType_ != 0 && returnType_ != 1; }

    const char* getProductType() const { return typeText_.c_str(); }
    const char* getReturnTypeDisplayName() const { return displayName_.c_str(); }
    const char* getMainFormName() const { return mainForm_.c_str(); }
    const char* getExtensionFormName() const { return extensionForm_.c_str(); }
    const char* getModulePrefix() const { return modulePrefix_.c_str(); }
    const char* getPriorYearExtension() const { return priorYearExtension_.c_str(); }
    const char* getPriorYearBackupExtension() const { return priorYearBackupExtension_.c_str(); }
    xstring getSourceCode() const { return sourceCode_; }
    const xarray<xstring>& getStateList() const { return stateCodes_; }
    const xarray<xstring>& getStateNames() const { return stateNames_; }
    // Each call overwrites the text answered by the previous call.
    const char* getEditionName();
    const char* getEditionCodeText();

    // What the installation of a return type records as its edition; the
    // module host installs the reader of the module information files.
    using EditionReader = std::function<int(int returnType)>;
    void setEditionReader(EditionReader reader) { editionReader_ = std::move(reader); }
    // Fixes the edition every return type selects, whatever the installation
    // records (tests and tools); nullopt gives the choice back to the
    // installation. Takes effect at the next setReturnType.
    void setInstalledEdition(std::optional<int> editionCode) { fixedEdition_ = editionCode; }
    // The edition setting `returnType` selects: the fixed one, else the
    // reader's, else kDefaultInstalledEdition.
    int getInstalledEdition(int returnType) const;
    int getInstalledEdition() const { return getInstalledEdition(returnType_); }

protected:
    void setPreparer(bool preparer) { preparer_ = preparer; }
    void setProductCode(int productCode) { productCode_ = productCode; }

    xarray<xstring> helpTopics_;

private:
    int returnType_ = 0;
    int edition_ = kNoReturnTypeEdition;
    bool preparer_ = false;
    int productCode_ = 0;
    xstring sourceCode_;
    xstring typeText_;
    xstring displayName_;
    xstring editionCodeText_;
    xstring editionName_;
    xstring mainForm_;
    xstring extensionForm_;
    xstring modulePrefix_;
    xstring priorYearExtension_;
    xstring priorYearBackupExtension_;
    xarray<xstring> stateCodes_;
    xarray<xstring> stateNames_;
    std::optional<int> fixedEdition_;
    EditionReader editionReader_;
};

// Per-type values for a type the caller names; null for a type outside 1..6
// (ReturnTypeName and ReturnFileExtension come with ReturnTypeTexts.h).
// The texts are constants that live as long as the program.
const char* ReturnTypeDisplayName(int returnType);
const char* ModulePrefix(int returnType);
const char* MainFormName(int returnType);
const char* ExtensionFormName(int returnType);
// The federal field that names the return ("CombNames" for 1040,
// "SCorporationName" for 1120S ...); "CombNames" for any other type.
const char* ReturnNameField(int returnType);
const char* BackupFileExtension(int returnType);
const char* PriorYearFileExtension(int returnType);
const char* PriorYearBackupExtension(int returnType);
// The state codes with modules for the type, in the type's own order; empty
// for 990 and for a type outside 1..6.
xarray<xstring> StateCodesOf(int returnType);

// "1040" 1, "1120S" 2, "1120" 3, "1065" 4, "1041" 5, "990" 6; case matters;
// anything else 0.
int ReturnTypeFromName(const char* typeText);
// The type whose return, backup or prior-year extension ends the path (its
// last four characters, case ignored); an untitled file name counts as 1040.
int ReturnTypeFromFileName(const xstring& path);

// Name and short code text of an edition code 0..16; code 13 and every code
// outside the table answer an empty name and "UNDEFINED".
xstring EditionName(int editionCode);
xstring EditionCodeText(int editionCode);
// The code of a code text ("PROF" 6), case ignored; -1 for "UNDEFINED" and
// any text outside the table.
int EditionFromCodeText(const std::string& codeText);

// "New York" -> "NY" (whole name, case ignored; the 50 states, the District
// of Columbia and Puerto Rico); empty when unknown.
xstring StateAbbreviation(const char* stateName);
// "ny" -> "New York"; the 50 states, DC, FM, MH, PR and PW; empty otherwise.
xstring StateName(const char* stateCode);
// The names of every state that has a module for some return type, each once,
// sorted byte-wise.
xarray<xstring> AllStateNames();
// The editions whose products the state-module download asks for.
xarray<int> StateDownloadEditionCodes();

}  // namespace Tax
