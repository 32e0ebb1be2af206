#include "tests/modules/e2e/RealModuleHost.h"

#include <gtest/gtest.h>

#include "modules/access/FormLocator.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "modules/returndata/ReturnData.h"
#include "platform/core/Folders.h"
#include "store/desktopdata/OpenFlags.h"
#include "tests/support/TestEnvironment.h"

namespace EndToEnd {

std::vector<std::string> Files1040(bool withStates)
{
    std::vector<std::string> files = {"1040_FEDRULE.so", "1040_FEDPAGES.so", "1040_FEDERAL.DAT",
                                      "1040PrepModuleInfo16.ini"};
    if (withStates)
        files.insert(files.end(), {"1040_CARULE.so", "1040_CA.DAT", "1040_NYRULE.so", "1040_NY.DAT"});
    return files;
}

std::vector<std::string> Files1120S()
{
    return FederalFiles("1120S");
}

std::vector<std::string> FederalFiles(const std::string& type)
{
    return {type + "_FEDRULE.so", type + "_FEDPAGES.so", type + "_FEDERAL.DAT", type + "PrepModuleInfo16.ini"};
}

RealModuleHost::RealModuleHost(int returnType, const std::vector<std::string>& files)
    : folder(TestSupport::MakeTempDir("program"))
{
    for (const std::string& file : files)
        std::filesystem::copy_file(std::filesystem::path(QUORIN_MODULE_DIR) / file, folder / file);
    platform::SetProgramDirectory(folder.string());
    app.SetModuleManager(&host);
    host.SetAppObject(&app);
    host.SetDataManager(&store);
    loaded = host.LoadFederal(returnType, "") == 1;
}

RealModuleHost::~RealModuleHost()
{
    host.UnloadAll();
    store.Close(true);
    platform::SetProgramDirectory("");
}

std::string RealModuleHost::CreateReturnFile(const std::string& fileName)
{
    const std::string path = (TestSupport::MakeTempDir("returns") / fileName).string();
    EXPECT_EQ(1, store.Create(path));
    return path;
}

bool RealModuleHost::SaveAndClose()
{
    if (ReturnData::Save(host) != 1 || store.Save() != 1)
        return false;
    ReturnData::DeleteModuleKeys(host);
    store.Close(true);
    return true;
}

int RealModuleHost::Open(const std::string& path)
{
    if (store.Open(path, Tax::OpenFlags::OpenReadWrite) != 1)
        return -1;
    return ReturnData::Load(host);
}

int RealModuleHost::AddFederalCopy(const char* formName)
{
    IFormManager* forms = host.GetFederalModule()->GetFormManager();
    const std::uint16_t formId = forms->GetFormId(formName);
    EXPECT_NE(nullptr, forms->AddFormCopy(formId, CalcModule::AddCopyMode::New, nullptr)) << formName;
    return forms->GetCopyCount(formId);
}

void RealModuleHost::Enter(const char* formName, int position, const char* fieldName, const char* text)
{
    FormLocator copy(&host, formName, static_cast<std::uint16_t>(position), true);
    ASSERT_NE(nullptr, copy.GetField(fieldName, 0)) << formName << "." << fieldName;
    copy.SetText(fieldName, 0, text);
}

std::string RealModuleHost::Read(const char* formName, int position, const char* fieldName)
{
    return FormLocator(&host, formName, static_cast<std::uint16_t>(position), true).GetText(fieldName, 0);
}

std::int64_t RealModuleHost::FederalAmount(const char* name)
{
    return host.GetFederalModule()->GetNamedAmount(name);
}

}  // namespace EndToEnd
