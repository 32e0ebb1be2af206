/*
 * Forwards the module host's master-form calls one to one to the practice store, turning read and
 * write into the store's get and save. Results and out bytes come back as the store leaves them,
 * so the rules on missing entries and failed reads are those of the store behind the reference.
 */
#include "prepdata/masterforms/MasterFormStoreAdapter.h"

namespace Tax {

bool MasterFormStoreAdapter::ReadModuleData(int returnType, MasterBytes& data, MasterBytes& map)
{
    return store_.GetMasterModuleData(returnType, data, map);
}

bool MasterFormStoreAdapter::WriteModuleData(int returnType, const MasterBytes& data, const MasterBytes& map)
{
    return store_.SaveMasterModuleData(returnType, data, map);
}

bool MasterFormStoreAdapter::ReadFormData(int returnType, const std::string& form, MasterBytes& data,
                                          MasterBytes& map)
{
    return store_.GetMasterFormData(returnType, form, data, map);
}

bool MasterFormStoreAdapter::WriteFormData(int returnType, const std::string& form, const MasterBytes& data,
                                           const MasterBytes& map)
{
    return store_.SaveMasterFormData(returnType, form, data, map);
}

bool MasterFormStoreAdapter::FormDataExists(int returnType, const std::string& form)
{
    return store_.MasterFormDataExists(returnType, form);
}

}  // namespace Tax
