/*
 * Builds a temporary program folder with copies of the module files, points the platform at it and
 * loads the federal and CA modules over a store. Tests get a form's address from Copy and hand it
 * to Enter to fill fields, while LayoutOf fetches a form's layout bytes. All three go through the
 * shared module host, so they depend on the constructor's load having succeeded.
 */
#include "tests/forms/window/FormTestHost.h"

#include <gtest/gtest.h>

#include "modules/host/CTaxModule.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "platform/core/Folders.h"
#include "tests/support/TestEnvironment.h"

namespace FormTest {

FormTestHost::FormTestHost() : folder(TestSupport::MakeTempDir("program"))
{
    for (const char* file : {"1040_FEDRULE.so", "1040_FEDPAGES.so", "1040_FEDERAL.DAT", "1040PrepModuleInfo16.ini",
                             "1040_CARULE.so", "1040_CA.DAT"})
        std::filesystem::copy_file(std::filesystem::path(QUORIN_MODULE_DIR) / file, folder / file);
    platform::SetProgramDirectory(folder.string());
    // The host gets its application object and data manager before the first module is loaded; CA
    // is added only if the federal load returned 1.
    app.SetModuleManager(&host);
    host.SetAppObject(&app);
    host.SetDataManager(&store);
    loaded = host.LoadFederal(1, "") == 1 && host.AddModule("CA") == 1;
}

FormTestHost::~FormTestHost()
{
    // The modules go before the store they work on is closed.
    host.UnloadAll();
    store.Close(true);
    platform::SetProgramDirectory("");
}

FormRec FormTestHost::Copy(const char* moduleName, const char* formName, int copy)
{
    FormRec rec;
    const int index = host.GetModuleIndex(moduleName);
    CTaxModule* module = host.GetModuleAt(index);
    if (!module)
        return rec;
    IFormManager* forms = module->GetFormManager();
    const std::uint16_t formId = forms->GetFormId(formName);
    while (forms->GetCopyCount(formId) < copy)
        if (!forms->AddFormCopy(formId, CalcModule::AddCopyMode::New, nullptr))
            return rec;
    // `copy` is a position here, while the record keeps the copy's own number, which is what Enter
    // looks it up by.
    ICalcForm* form = forms->GetFormCopyAt(formId, static_cast<std::uint16_t>(copy));
    if (!form)
        return rec;
    rec.moduleIndex = static_cast<std::uint8_t>(index);
    rec.formId = formId;
    rec.copyNumber = form->GetCopyNumber();
    return rec;
}

void FormTestHost::Enter(const FormRec& rec, const char* fieldName, const char* text, int row)
{
    IFormManager* forms = host.GetModuleAt(rec.moduleIndex)->GetFormManager();
    ICalcForm* copy = forms->GetFormCopy(rec.formId, rec.copyNumber);
    // A failed ASSERT leaves only this method; the calling test runs on.
    ASSERT_NE(nullptr, copy);
    ICalcField* field = copy->GetField(forms->GetFieldId(rec.formId, fieldName, static_cast<std::uint16_t>(row)));
    ASSERT_NE(nullptr, field) << fieldName;
    ASSERT_NE(0, field->SetText(text)) << fieldName << " = " << text;
    field->SetFlags(CalcModule::FieldFlag::UserEntry, 1);
    field->Commit();
    copy->SetFlags(CalcModule::CopyFlag::Changed, 1);
}

std::vector<unsigned char> FormTestHost::LayoutOf(const char* moduleName, const char* formName)
{
    CTaxModule* module = host.FindModule(moduleName);
    if (!module)
        return {};
    const std::int32_t size = module->GetStaticData().GetDataSize(formName);
    // A negative size is treated as 0 and gives an empty blob.
    std::vector<unsigned char> blob(static_cast<std::size_t>(std::max(size, 0)));
    if (size > 0 && !module->GetStaticData().GetData(formName, blob.data()))
        blob.clear();
    return blob;
}

}  // namespace FormTest
