#pragma once

#include <string>

#include "foundation/strings/xstring.h"
#include "prepdata/base/DataMaster.h"
#include "prepdata/masterforms/MasterFormsMan.h"

namespace Tax {

// The master forms in the master file: pr16master.dat of the client data
// folder (slot 0, shared with the master data store of the thread), or a
// master file named by path (slot 2). Keys name the federal module
// ("FORMDATA_FEDERAL_1040USWPREPMASTERINV_1"); the form keys compare
// without regard to case, as the file's keys do.
class MasterFormsLocal final : public MasterFormsMan {
public:
    static constexpr const char* kFederalModule = "FEDERAL";

    MasterFormsLocal(int accessMode, const std::string& callerName, bool doNotWait);
    MasterFormsLocal(const xstring& path, int accessMode, const std::string& callerName, bool doNotWait);
    ~MasterFormsLocal() override;

    // The client data folder + "pr16master.dat".
    static xstring GetMasterFilePath();
    // Last year's data folder + "pr15master.dat"; empty when none is known.
    static xstring GetPriorYearMasterFilePath();

    // "1040", "1120S", "1120", "1065", "1041", "990"; empty for another type.
    static std::string ReturnTypeName(int returnType);
    static std::string FormDataKey(int returnType, const std::string& formName);
    static std::string FormMapKey(int returnType, const std::string& formName);
    static std::string ModuleDataKey(int returnType);
    static std::string ModuleMapKey(int returnType);
    static std::string FlagsKey(int returnType);

    bool IsOpen();

    bool SaveMasterFormsFlags(int returnType, const MasterFormsFlags& flags) override;
    bool GetMasterFormsFlags(int returnType, MasterFormsFlags& flags) override;
    bool GetMasterModuleData(int returnType, Bytes& moduleData, Bytes& moduleMap) override;
    bool SaveMasterModuleData(int returnType, const Bytes& moduleData, const Bytes& moduleMap) override;
    bool GetMasterFormData(int returnType, const std::string& formName, Bytes& formData, Bytes& formMap) override;
    bool SaveMasterFormData(int returnType, const std::string& formName, const Bytes& formData,
                            const Bytes& formMap) override;
    // Removes the form data only; the form map stays.
    bool DeleteMasterFormData(int returnType, const std::string& formName) override;
    bool MasterFormDataExists(int returnType, const std::string& formName) override;

private:
    bool ReadPair(const std::string& dataKey, const std::string& mapKey, Bytes& data, Bytes& map);
    bool WritePair(const std::string& dataKey, const std::string& mapKey, const Bytes& data, const Bytes& map);

    DataMaster data_;
};

}  // namespace Tax
