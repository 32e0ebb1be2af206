// The mapping blocks of a federal module data file: text blocks, one item a
// line, that give an import its vocabulary. "AccountingImport_<type>" says
// which CSV headings name the account, debit and credit columns, which
// account names go to which tax line and where each tax line's amount goes;
// "K1IMPORT_<type>" lists the K-1 fields the K-1 transfer keeps and those it
// exchanges. A reader is made for one parse and read through its accessors.
#pragma once

#include <cstddef>
#include <map>
#include <string_view>
#include <vector>

#include "foundation/strings/xstring.h"

namespace Tax {

class ParseHtp {
public:
    // A block larger than this is not read (the module's blocks are a few KiB).
    static constexpr std::size_t kMostBlockBytes = 1024u * 1024u;

    virtual ~ParseHtp() = default;

    void SetReturnType(int type) { returnType_ = type; }
    int GetReturnType() const { return returnType_; }

    // 1 when the data file could be opened (whether or not it holds the
    // block; a missing block gives empty lists), 0 otherwise (no line read,
    // no end step run).
    int Parse(const char* blockName, const char* dataFilePath);
    // The block's text read line by line, then the end steps: what Parse does
    // with the blob it read.
    void ParseText(std::string_view text);

    virtual void ProcessLine(xstring line) = 0;
    virtual void EndBlock() = 0;
    virtual void EndParse() = 0;

private:
    int returnType_ = 0;
};

// The accounting-records block.
class ParseHtpBusCSV : public ParseHtp {
public:
    void ProcessLine(xstring line) override;
    // Tax-line values, then tax-line keys, longest first.
    void EndBlock() override;
    void EndParse() override;

    const std::vector<xstring>& GetAccountAliases() const { return accountAliases_; }
    const std::vector<xstring>& GetDebitAliases() const { return debitAliases_; }
    const std::vector<xstring>& GetCreditAliases() const { return creditAliases_; }
    const std::vector<xstring>& GetTaxLineLines() const { return taxLineLines_; }
    const std::vector<xstring>& GetTaxLineKeys() const { return taxLineKeys_; }
    const std::vector<xstring>& GetTaxLineValues() const { return taxLineValues_; }
    // In block order, a key listed twice kept twice; choice k of the page's
    // lists is the k-th of them.
    const std::vector<xstring>& GetFormFieldKeys() const { return formFieldKeys_; }
    const std::map<xstring, xstring>& GetFormFieldTargets() const { return formFieldTargets_; }
    const std::map<xstring, xstring>& GetFormFieldClasses() const { return formFieldClasses_; }

    // The target and class of a key; empty when it has none.
    xstring TargetOf(const xstring& key) const;
    xstring ClassOf(const xstring& key) const;

private:
    std::vector<xstring> accountAliases_;
    std::vector<xstring> debitAliases_;
    std::vector<xstring> creditAliases_;
    std::vector<xstring> taxLineLines_;
    std::vector<xstring> taxLineKeys_;
    std::vector<xstring> taxLineValues_;
    std::vector<xstring> formFieldKeys_;
    std::map<xstring, xstring> formFieldTargets_;
    std::map<xstring, xstring> formFieldClasses_;
    bool inAccount_ = false;
    bool inDebit_ = false;
    bool inCredit_ = false;
    bool inTaxLineMapping_ = false;
    bool inFormFieldMapping_ = false;
};

// The K-1 transfer block.
class ParseHtpK1 : public ParseHtp {
public:
    // Values only (the K-1 export) or whole lines and the kept fields (the
    // K-1 import); set before parsing.
    void SetValuesOnly(bool valuesOnly) { valuesOnly_ = valuesOnly; }

    void ProcessLine(xstring line) override;
    void EndBlock() override {}
    void EndParse() override {}

    std::vector<xstring> GetEntries() const { return entries_; }
    // Whether the name's first comma field is, exactly, a kept field (the
    // list holds upper-case FORM.FIELD names).
    bool IsNoOverwriteField(const xstring& name) const;

private:
    std::vector<xstring> entries_;
    std::vector<xstring> noOverwriteFields_;
    bool inSection_ = false;
    bool valuesOnly_ = false;
};

}  // namespace Tax
