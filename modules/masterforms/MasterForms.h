#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CTaxModuleManager;

using MasterBytes = std::vector<unsigned char>;

// Where the practice keeps its master forms: per return type the federal
// module's version text and map they were saved with, and per master form
// the serialized copy with its form map. The practice's data stores
// implement it.
class IMasterFormStore {
public:
    virtual ~IMasterFormStore() = default;
    virtual bool ReadModuleData(int returnType, MasterBytes& data, MasterBytes& map) = 0;
    virtual bool WriteModuleData(int returnType, const MasterBytes& data, const MasterBytes& map) = 0;
    virtual bool ReadFormData(int returnType, const std::string& form, MasterBytes& data, MasterBytes& map) = 0;
    virtual bool WriteFormData(int returnType, const std::string& form, const MasterBytes& data,
                               const MasterBytes& map) = 0;
    virtual bool FormDataExists(int returnType, const std::string& form) = 0;
};

// The firm's invoice numbering, as its master preferences keep it
// (AssignInvoiceNumber, NextInvoice, InvoiceIncBy).
struct InvoiceNumbering {
    bool assign = false;
    int next = 0;
    int step = 0;
};

// The practice's master forms in the open return: firm-wide copies of the
// preparer worksheets (client billing, letter, invoice, K-1 letter, a
// client billing per state) whose contents every new return starts from.
// While a master form is edited it sits in copy 1 of its form and the
// return's own copy is kept aside.
class MasterForms {
public:
    explicit MasterForms(CTaxModuleManager& host) : host_(host) {}

    // The master forms of a return type, in order (1040: 50; 1120S, 1065
    // and 1041 also the K-1 letter).
    static std::vector<std::string> Names(int returnType);
    // The target worksheet a master form fills ("USZCAMASTERCBF" ->
    // "CAWPREPCBF"); empty when it has none.
    static std::string TargetForm(const std::string& masterForm, int returnType);
    bool IsMasterForm(const std::string& formName) const;

    // Puts the stored master form into copy 1 for editing (the return's copy
    // kept aside); 0 when the module cannot rebuild it.
    int Load(IMasterFormStore& store, const std::string& form);
    // Stores copy 1 as the master form: only a loaded one.
    int Save(IMasterFormStore& store, const std::string& form);
    // Puts the return's own copy back after an edit.
    int Restore(const std::string& form);
    // Copies a master form into the return for good; its target worksheet
    // takes the master's values from then on as the module's defaults.
    int Transfer(IMasterFormStore& store, const std::string& form);
    // The master forms of a new return: stored ones of another module version
    // are brought up to date first, then every one is transferred.
    void FillNewReturn(IMasterFormStore& store);
    // The transfer part of that: every stored master form of the return
    // type, each bringing its client worksheet. Only reads the store.
    void TransferStoredForms(IMasterFormStore& store);
    // Rewrites the stored master forms in the current module's layout when
    // they were saved with another version. 1.
    int Update(IMasterFormStore& store);
    bool Exists(IMasterFormStore& store, const std::string& form, int returnType = 0);
    // The next invoice number into copy 1 of the return's invoice worksheet
    // (USWPREPBINV InvNum), marked as typed, when the firm assigns numbers
    // and both its numbers are above 0; the numbering then moves on by its
    // step (the caller stores it). False, and nothing changes, otherwise or
    // when the return has no such copy.
    bool AssignInvoiceNumber(InvoiceNumbering& numbering);
    // A master form is being edited (its key is in the cache).
    bool IsLoaded(const std::string& form) const;

private:
    int TransferInto(IMasterFormStore& store, const std::string& form, bool addTarget);
    int ReturnType() const;
    std::string Key(const std::string& form) const;
    int PutStoredForm(IMasterFormStore& store, const std::string& form);
    int StoreCopy(IMasterFormStore& store, const std::string& form);

    CTaxModuleManager& host_;
    // The return's own copy 1 while a master form sits in its place (none:
    // the return had no copy).
    std::map<std::string, std::optional<MasterBytes>> kept_;
};
