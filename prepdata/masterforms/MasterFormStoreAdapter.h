/*
 * Lets the module host's master-form code work on a practice store without knowing whether it is
 * the local file or the online one.
 */
#pragma once

#include "modules/masterforms/MasterForms.h"
#include "prepdata/masterforms/MasterFormsMan.h"

namespace Tax {

// The module host's master-form operations over a practice store.
class MasterFormStoreAdapter final : public IMasterFormStore {
public:
    explicit MasterFormStoreAdapter(MasterFormsMan& store) : store_(store) {}

    bool ReadModuleData(int returnType, MasterBytes& data, MasterBytes& map) override;
    bool WriteModuleData(int returnType, const MasterBytes& data, const MasterBytes& map) override;
    bool ReadFormData(int returnType, const std::string& form, MasterBytes& data, MasterBytes& map) override;
    bool WriteFormData(int returnType, const std::string& form, const MasterBytes& data,
                       const MasterBytes& map) override;
    bool FormDataExists(int returnType, const std::string& form) override;

private:
    // Borrowed, not owned: the store must outlive the adapter, so callers declare the store first
    // and the adapter after it.
    MasterFormsMan& store_;
};

}  // namespace Tax
