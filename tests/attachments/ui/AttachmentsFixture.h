// The open return of the attachment tests: the real stand-in 1040 modules,
// a return file, its document manager installed as the open return's, and a
// fake program host that counts what the attachments ask of it.
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>
#include <fstream>
#include <string>

#include "attachments/manager/AttachmentHost.h"
#include "attachments/manager/DocumentManager.h"
#include "modules/host/CTaxModule.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "tests/modules/e2e/RealModuleHost.h"
#include "tests/support/TestEnvironment.h"

namespace AttachmentsTest {

// Saves the way File Save does: an untitled return gets the name the user
// would pick (when one is given).
class FakeHost : public Attachments::NoAttachmentHost {
public:
    explicit FakeHost(Tax::DesktopDataManager& store_) : store(store_) {}
    bool IsOpenReturnStore(const Tax::DesktopDataManager* asked) override { return asked == &store; }
    bool SaveReturn() override
    {
        ++saves;
        if (!saveAs.empty() && store.Retarget(saveAs) != 1)
            return false;
        return store.Save() == 1;
    }
    void SetModified() override { ++modified; }
    FormRec CurrentFormRec() override { return current; }
    void AttachmentsChanged() override { ++changes; }

    Tax::DesktopDataManager& store;
    std::string saveAs;
    FormRec current;
    int saves = 0;
    int modified = 0;
    int changes = 0;
};

class OpenReturn {
public:
    explicit OpenReturn(const std::string& fileName = "Return.qa6")
    {
        EXPECT_TRUE(r.Loaded());
        EXPECT_EQ(1, r.host.InitModuleForms());
        folder = TestSupport::MakeTempDir("attachments-ui");
        r.CreateReturnFile(fileName);
        EXPECT_EQ(1, r.store.Save());
        forms = r.host.GetFederalModule()->GetFormManager();
        form1040 = Copy("USF1040", 1);
        previousHost = Attachments::SetAttachmentHost(&host);
        previousManager = Attachments::SetOpenReturnManager(&manager);
    }
    ~OpenReturn()
    {
        Attachments::SetOpenReturnManager(previousManager);
        Attachments::SetAttachmentHost(previousHost);
    }

    // The address of the form's copy at that position.
    FormRec Copy(const char* form, int position)
    {
        FormRec copy;
        copy.moduleIndex = 1;
        copy.formId = forms->GetFormId(form);
        if (ICalcForm* found = forms->GetFormCopyAt(copy.formId, position))
            copy.copyNumber = found->GetCopyNumber();
        return copy;
    }
    ICalcForm* CopyOf(const FormRec& copy) { return forms->GetFormCopy(copy.formId, copy.copyNumber); }

    std::string Picture(const std::string& name)
    {
        QImage picture(3, 2, QImage::Format_RGB32);
        picture.fill(Qt::red);
        const std::string path = (folder / name).string();
        EXPECT_TRUE(picture.save(QString::fromStdString(path), "PNG"));
        return path;
    }
    std::string File(const std::string& name, const std::string& bytes)
    {
        const std::string path = (folder / name).string();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    EndToEnd::RealModuleHost r{1, EndToEnd::Files1040(false)};
    std::filesystem::path folder;
    IFormManager* forms = nullptr;
    FormRec form1040;
    FakeHost host{r.store};
    Attachments::DocumentManager manager{&r.store, &r.host, "attachments-ui-test.mf", true};

private:
    Attachments::IAttachmentHost* previousHost = nullptr;
    Attachments::DocumentManager* previousManager = nullptr;
};

}  // namespace AttachmentsTest
