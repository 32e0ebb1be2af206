// The client record as the open return gives it: names, identification,
// address and contact data by return type, statuses, filing data and the
// main amounts, read from the federal module's named fields (the state
// modules' "RefundOwe" summed). Members no field names (check-out, the
// DeleteFlag, DateLastModified, EncryptedSSN) keep their values.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/dates/TaxDate.h"

class CTaxModuleManager;

namespace Tax {

class ClientRec;

// What the fill reads of the open return. ReturnFieldsOf serves the module
// host; tests give a table.
class IReturnFields {
public:
    virtual ~IReturnFields() = default;

    virtual bool HasFederal() const = 0;
    // Federal named fields: an unknown field is an empty text or 0.
    virtual std::string Text(const char* name) const = 0;
    virtual std::int32_t Int(const char* name) const = 0;
    virtual std::int64_t Amount(const char* name) const = 0;
    virtual TaxDate Date(const char* name) const = 0;
    // "RefundOwe" of every active state module.
    virtual std::vector<std::int64_t> StateRefundOwes() const = 0;
    // 1 1040, 2 1120S, 3 1120, 4 1065, 5 1041, 6 990.
    virtual int ReturnType() const = 0;
    virtual bool FederalSelectedForFiling() const = 0;
    virtual bool StateSelectedForFiling() const = 0;
    // The preparer the return names, last name first; empty when none.
    virtual std::string PreparerName() const = 0;
    virtual std::string PathName() const = 0;
};

// What the fill asks of the practice.
class IFillPractice {
public:
    virtual ~IFillPractice() = default;

    // A known status id unchanged, else the practice's fall-back, else -1.
    virtual int FixReturnStatus(int id) = 0;
    virtual int FixPayStatus(int id) = 0;
    // The preparer the return's names give, read last name first
    // (Tax::FindPreparerNamed over the practice's preparers); -1 when none.
    virtual int PreparerKey(const std::string& name) = 0;
    virtual bool IsOnline() = 0;
    virtual int SessionPreparerId() = 0;
};

// The module host's open return at `path`; null host reads as no return.
class ReturnFieldsOf final : public IReturnFields {
public:
    ReturnFieldsOf(CTaxModuleManager* host, std::string path) : host_(host), path_(std::move(path)) {}

    bool HasFederal() const override;
    std::string Text(const char* name) const override;
    std::int32_t Int(const char* name) const override;
    std::int64_t Amount(const char* name) const override;
    TaxDate Date(const char* name) const override;
    std::vector<std::int64_t> StateRefundOwes() const override;
    int ReturnType() const override;
    bool FederalSelectedForFiling() const override;
    bool StateSelectedForFiling() const override;
    std::string PreparerName() const override;
    std::string PathName() const override { return path_; }

private:
    CTaxModuleManager* host_;
    std::string path_;
};

// Fills the record as above; nothing without a federal module.
void FillClientRecFromReturn(const IReturnFields& fields, IFillPractice& practice, ClientRec& record);

// "$1,234.56" for a refund, "($50.00)" for an amount owed, "$0.00" even.
std::string FormatRefundOweText(std::int64_t cents);
// The federal "RefundOwe" and the states' sum in that form.
void FormatRefundOweTexts(const IReturnFields& fields, std::string& federal, std::string& state);

// Why a record is not fit to be stored online; empty when it is.
extern const char* const kNameEmpty;
extern const char* const kReturnStatusInvalid;
extern const char* const kPayStatusInvalid;
extern const char* const kReturnTypeInvalid;
extern const char* const kClientDeleted;
std::vector<std::string> ValidateClientRec(const ClientRec& record);

}  // namespace Tax
