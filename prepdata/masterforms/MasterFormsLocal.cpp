/*
 * Keeps master forms as named entries of one master data file, which the constructor opens. The
 * public methods build entry names from the return type and form name, then hand them to ReadPair
 * or WritePair, which treat data and map as one unit. The key builders are the storage format: a
 * changed key no longer finds what was stored under the old one.
 */
#include "prepdata/masterforms/MasterFormsLocal.h"

#include "modules/product/ProductInfo.h"
#include "prepdata/base/PrepDataPaths.h"
#include "prepdata/masterforms/MasterFormsFlags.h"

namespace Tax {

MasterFormsLocal::MasterFormsLocal(int accessMode, const std::string& callerName, bool doNotWait)
{
    // The constructor reports nothing itself; IsOpen tells whether the file could be opened.
    data_.OpenFor(callerName, DataLogChannel::MasterData, GetMasterFilePath(), accessMode, PrepFileSlot::Master,
                  doNotWait);
}

MasterFormsLocal::MasterFormsLocal(const xstring& path, int accessMode, const std::string& callerName,
                                   bool doNotWait)
{
    data_.OpenFor(callerName, DataLogChannel::MasterData, path, accessMode, PrepFileSlot::MasterAtPath, doNotWait);
}

MasterFormsLocal::~MasterFormsLocal() = default;

xstring MasterFormsLocal::GetMasterFilePath()
{
    return PrepDataFilePath(kMasterFileName);
}

xstring MasterFormsLocal::GetPriorYearMasterFilePath()
{
    return PriorYearPrepDataFilePath(kPriorYearMasterFileName);
}

std::string MasterFormsLocal::ReturnTypeName(int returnType)
{
    // The Tax:: qualifier is needed: without it the call would find this method and recurse. An
    // unknown type gives null, which must not reach std::string, so it becomes an empty name.
    const char* name = Tax::ReturnTypeName(returnType);
    return name != nullptr ? name : "";
}

std::string MasterFormsLocal::FormDataKey(int returnType, const std::string& formName)
{
    return std::string("FORMDATA_") + kFederalModule + "_" + ReturnTypeName(returnType) + formName + "_1";
}

std::string MasterFormsLocal::FormMapKey(int returnType, const std::string& formName)
{
    // Unlike the data key, the map key has no "_1" at the end: type 1 with USWPREPMASTERINV gives
    // FORMMAP_FEDERAL_1040USWPREPMASTERINV.
    return std::string("FORMMAP_") + kFederalModule + "_" + ReturnTypeName(returnType) + formName;
}

std::string MasterFormsLocal::ModuleDataKey(int returnType)
{
    // Here the return type comes before the module, the reverse of the form keys: type 1 gives
    // MODDATA_1040_FEDERAL.
    return "MODDATA_" + ReturnTypeName(returnType) + "_" + kFederalModule;
}

std::string MasterFormsLocal::ModuleMapKey(int returnType)
{
    return "MODMAP_" + ReturnTypeName(returnType) + "_" + kFederalModule;
}

std::string MasterFormsLocal::FlagsKey(int returnType)
{
    return ReturnTypeName(returnType) + "MASTERFORMSFLAGS";
}

bool MasterFormsLocal::IsOpen()
{
    return data_.isOpen();
}

bool MasterFormsLocal::SaveMasterFormsFlags(int returnType, const MasterFormsFlags& flags)
{
    // A file that did not open answers false before any write is tried.
    return data_.isOpen() && data_.setData(FlagsKey(returnType), flags.ToBytes());
}

bool MasterFormsLocal::GetMasterFormsFlags(int returnType, MasterFormsFlags& flags)
{
    Bytes bytes;
    // Leaves before the flags are touched, so a caller keeps its defaults when nothing is stored.
    if (!data_.getData(FlagsKey(returnType), bytes)) return false;
    flags.ReadBytes(bytes);
    return true;
}

bool MasterFormsLocal::ReadPair(const std::string& dataKey, const std::string& mapKey, Bytes& data, Bytes& map)
{
    // Both halves must exist. When either is missing the caller's bytes stay as they were.
    if (!data_.dataExists(dataKey) || !data_.dataExists(mapKey)) return false;
    // Read into locals first, so the caller never ends up with new data beside an old map.
    Bytes readData;
    Bytes readMap;
    if (!data_.getData(dataKey, readData) || !data_.getData(mapKey, readMap)) {
        // Both entries exist but one could not be read: the caller gets two empty buffers, unlike
        // the missing-entry case above.
        data.clear();
        map.clear();
        return false;
    }
    data = std::move(readData);
    map = std::move(readMap);
    return true;
}

bool MasterFormsLocal::WritePair(const std::string& dataKey, const std::string& mapKey, const Bytes& data,
                                 const Bytes& map)
{
    // The map is written only once the data has been stored, and true needs both writes to
    // succeed.
    return data_.setData(dataKey, data) && data_.setData(mapKey, map);
}

bool MasterFormsLocal::GetMasterModuleData(int returnType, Bytes& moduleData, Bytes& moduleMap)
{
    return ReadPair(ModuleDataKey(returnType), ModuleMapKey(returnType), moduleData, moduleMap);
}

bool MasterFormsLocal::SaveMasterModuleData(int returnType, const Bytes& moduleData, const Bytes& moduleMap)
{
    return WritePair(ModuleDataKey(returnType), ModuleMapKey(returnType), moduleData, moduleMap);
}

bool MasterFormsLocal::GetMasterFormData(int returnType, const std::string& formName, Bytes& formData,
                                         Bytes& formMap)
{
    return ReadPair(FormDataKey(returnType, formName), FormMapKey(returnType, formName), formData, formMap);
}

bool MasterFormsLocal::SaveMasterFormData(int returnType, const std::string& formName, const Bytes& formData,
                                          const Bytes& formMap)
{
    return WritePair(FormDataKey(returnType, formName), FormMapKey(returnType, formName), formData, formMap);
}

bool MasterFormsLocal::DeleteMasterFormData(int returnType, const std::string& formName)
{
    const std::string key = FormDataKey(returnType, formName);
    // Deleting a form that is not stored answers false.
    return data_.dataExists(key) && data_.deleteData(key);
}

bool MasterFormsLocal::MasterFormDataExists(int returnType, const std::string& formName)
{
    // Looks at the data entry alone, while GetMasterFormData also needs the map; true here does
    // not promise that a read will succeed.
    return data_.dataExists(FormDataKey(returnType, formName));
}

}  // namespace Tax
