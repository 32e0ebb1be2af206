#pragma once

#include <string>
#include <vector>

namespace Tax {

struct MasterFormsFlags;

// The firm's master forms, per return type (1 1040 … 6 990): each master
// form's data and form map, the federal module's identity and map they were
// written with, and the review flags. The bytes are the module host's; the
// store keeps them as they are. Kept in pr16master.dat (MasterFormsLocal) or
// by the online practice; CreateMasterFormsMan picks one per call.
class MasterFormsMan {
public:
    using Bytes = std::vector<unsigned char>;

    virtual ~MasterFormsMan() = default;
    virtual bool SaveMasterFormsFlags(int returnType, const MasterFormsFlags& flags) = 0;
    // The flags stay as given when false.
    virtual bool GetMasterFormsFlags(int returnType, MasterFormsFlags& flags) = 0;
    virtual bool GetMasterModuleData(int returnType, Bytes& moduleData, Bytes& moduleMap) = 0;
    virtual bool SaveMasterModuleData(int returnType, const Bytes& moduleData, const Bytes& moduleMap) = 0;
    // The out bytes stay as given when false.
    virtual bool GetMasterFormData(int returnType, const std::string& formName, Bytes& formData, Bytes& formMap) = 0;
    virtual bool SaveMasterFormData(int returnType, const std::string& formName, const Bytes& formData,
                                    const Bytes& formMap) = 0;
    virtual bool DeleteMasterFormData(int returnType, const std::string& formName) = 0;
    virtual bool MasterFormDataExists(int returnType, const std::string& formName) = 0;
};

}  // namespace Tax
