/*
 * Builds a working 1040 with New York in temporary folders and plays the program's part while it
 * is filed. StandIn1040 loads the modules and ties app, host and store together; SavedReturn adds
 * the forms and choices for filing and hands its store and path to FakeRoad, which answers the
 * submission code from queued values and records what it was asked. Entries go into the loaded
 * forms first and reach the store and then the file only through SavedReturn::Save, so a test must
 * save before it looks at the file.
 */
#include "tests/efile/submit/SubmitFixture.h"

#include <fstream>
#include <sstream>

#include "efile/attachments/MefAttachments.h"
#include "modules/access/FormLocator.h"
#include "modules/host/CTaxModule.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "platform/core/Folders.h"
#include "modules/returndata/ReturnData.h"
#include "platform/core/FileOps.h"
#include "tests/support/TestEnvironment.h"

namespace EfileTest {

// The program directory must be set and the host given its app and store before LoadFederal runs.
// A module that fails to load leaves loaded false, which tests check through Loaded(), while a
// file that cannot be copied throws.
StandIn1040::StandIn1040() : folder(TestSupport::MakeTempDir("program"))
{
    for (const char* file : {"1040_FEDRULE.so", "1040_FEDPAGES.so", "1040_FEDERAL.DAT", "1040PrepModuleInfo16.ini",
                             "1040_CARULE.so", "1040_CA.DAT", "1040_NYRULE.so", "1040_NY.DAT", "1040_FLRULE.so",
                             "1040_FL.DAT"})
        std::filesystem::copy_file(std::filesystem::path(QUORIN_MODULE_DIR) / file, folder / file);
    platform::SetProgramDirectory(folder.string());
    app.SetModuleManager(&host);
    host.SetAppObject(&app);
    host.SetDataManager(&store);
    loaded = host.LoadFederal(1, "") == 1 && host.InitModuleForms() == 1;
}

StandIn1040::~StandIn1040()
{
    // The modules go while the store they work on is still open. The program directory is not part
    // of this object, so it is cleared by hand.
    host.UnloadAll();
    store.Close(true);
    platform::SetProgramDirectory("");
}

ICalcForm* StandIn1040::AddCopy(const char* formName)
{
    IFormManager* forms = host.GetFederalModule()->GetFormManager();
    return forms->AddFormCopy(forms->GetFormId(formName), CalcModule::AddCopyMode::New, nullptr);
}

void StandIn1040::Enter(const char* formName, int position, const char* fieldName, const char* text)
{
    FormLocator(&host, formName, static_cast<std::uint16_t>(position), true).SetText(fieldName, 0, text);
}

bool FakeRoad::SaveReturn()
{
    return store != nullptr && store->Save() == 1;
}

int FakeRoad::RunUpload(const std::string& localPath, const std::string& remotePath, const Misc::EFUploadSettings&)
{
    // The bytes are read during the call because the road removes the copy before it returns. An
    // unreadable file is kept as an empty string, so uploads and uploadedBytes stay in step.
    uploads.push_back(remotePath);
    uploadedBytes.push_back(platform::ReadWholeFile(localPath).value_or(""));
    // An empty queue means refused: with answers {1}, the first call gives 1 and the next gives 0.
    if (uploadAnswers.empty())
        return 0;
    const int answer = uploadAnswers.front();
    uploadAnswers.erase(uploadAnswers.begin());
    return answer;
}

void SetSelectedItems(Quorin::TransactionManager& record,
                      std::initializer_list<std::pair<const char*, std::int32_t>> items)
{
    record.ClearModules();
    for (const auto& [name, returnType] : items)
        record.AddModule(std::make_unique<Quorin::TransactionModule>(name, returnType, 0, 0, "", 0, 0, 0,
                                                                     Quorin::kFlagSelected, ""));
}

SavedReturn::SavedReturn()
{
    folder = TestSupport::MakeTempDir("efreturn");
    app.Set("MASTERFORM", "PREPDATAPATH", (folder / "data").string() + "/");
    app.Set("MASTERFORM", "PrepEFilePath", (folder / "efiles").string() + "/");
    ret = std::make_unique<StandIn1040>();
    ret->host.FindModule("NY")->SetActive(1);
    ret->AddCopy("USWEFOPTIONS");
    ret->AddCopy("USWEFWKSHT");
    ret->AddCopy("USWDEBITCARD");
    ret->Enter("USWEFOPTIONS", 1, "Fed", "X");
    ret->Enter("USWEFOPTIONS", 1, "NY", "X");
    path = (folder / "Return.qa6").string();
    ret->store.Create(path);
    road.store = &ret->store;
    road.returnPath = path;
    SetSelectedItems(road.record, {{"FED", 2}, {"NY", 2}});
}

SavedReturn::~SavedReturn()
{
    // Unloads the return while road and app still exist; left to the declaration order, road would
    // be destroyed first.
    ret.reset();
}

bool SavedReturn::Save()
{
    // The module values are written into the store first and the store to disk second; the other
    // order would leave the latest entries out of the file.
    return ReturnData::Save(ret->host) == 1 && ret->store.Save() == 1;
}

std::string SavedReturn::FileBytes() const
{
    return platform::ReadWholeFile(path).value_or("");
}

void SavedReturn::Enter(const char* form, const char* field, const char* text)
{
    ret->Enter(form, 1, field, text);
}

std::string SavedReturn::Text(const char* form, const char* field) const
{
    return FormLocator(&ret->host, form, 1, true).GetText(field, 0);
}

bool SavedReturn::AttachPdf(std::size_t size)
{
    std::string pdf = "%PDF-1.4\n";
    // A fixed seed gives the same bytes on every run. The multiplication wraps at 32 bits, and the
    // top byte is used because the low bits of such a generator repeat quickly: the first step
    // gives 3554416254, whose top byte is 211.
    std::uint32_t state = 12345;
    while (pdf.size() < size) {
        state = state * 1103515245u + 12345u;
        pdf += static_cast<char>(state >> 24);
    }
    const std::string file = (folder / "statement.pdf").string();
    if (!platform::WriteFileAtomically(file, pdf))
        return false;
    MefAttachments::MefDesktopAttachmentsMgr manager(&ret->host, &ret->store,
                                                     MefAttachments::ModuleSource::ActiveModules, {});
    std::string key;
    // AddFromFile reports success with 0, unlike the store calls, which use 1.
    return manager.AddFromFile("FEDERAL", "D1", "0", "Statement", file, key, true) == 0 && !key.empty();
}

}  // namespace EfileTest
