// Which form copies an attachment's links still name, over the real module
// host with a mocked federal module.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "attachments/manager/ImageManager.h"
#include "tests/modules/access/MockModuleHost.h"

namespace {

using ::testing::_;
using ::testing::Return;
using ::testing::StrEq;

// Resolves attachment links, stored as module and form names with a copy number, against a mocked
// federal module in which only copy 1 of form 5 exists. The same links are then followed the other
// way, from a form copy to its attachments. Copy builds the record expected for a federal form,
// with module index 1.
FormRec Copy(std::uint16_t formId, std::uint16_t copyNumber)
{
    FormRec copy;
    copy.moduleIndex = 1;
    copy.formId = formId;
    copy.copyNumber = copyNumber;
    return copy;
}

TEST(AssociatedForms, OnlyLinksToCopiesThatStillExistCount)
{
    AccessTest::MockModuleHost modules;
    ModuleMocks::MockCalcForm form1040;
    ON_CALL(modules.federal.forms, GetFormId(_)).WillByDefault(Return(0));
    // The newest matching ON_CALL wins, so the catch-all has to come before the specific answer.
    ON_CALL(modules.federal.forms, GetFormId(StrEq("F1040"))).WillByDefault(Return(5));
    ON_CALL(modules.federal.forms, GetFormCopy(_, _)).WillByDefault(Return(nullptr));
    ON_CALL(modules.federal.forms, GetFormCopy(5, 1)).WillByDefault(Return(&form1040));

    Attachments::ImageManager manager(&modules.host);
    manager.AddAttachmentRecord("DOCATTACH_SCAN", "scan", "");
    manager.AddAttachmentRecord("DOCATTACH_W2", "w2", "");
    struct Link {
        const char* module;
        const char* form;
        std::uint16_t copy;
    };
    // Seven links leave one record. The first five fail on copy, form or module, and the last two,
    // differing only in the module's letter case, do not yield two entries.
    for (const Link& link : {Link{"FEDERAL", "F1040", 2}, Link{"FEDERAL", "NOFORM", 1}, Link{"NY", "F1040", 1},
                             Link{"", "F1040", 1}, Link{"FEDERAL", "F1040", 0}, Link{"federal", "F1040", 1},
                             Link{"FEDERAL", "F1040", 1}})
        manager.AddAssociation("DOCATTACH_SCAN", "Form 1040", link.module, "", "", link.form, link.copy, 0);
    manager.AddAssociation("DOCATTACH_W2", "Form 1040 (2)", "FEDERAL", "", "", "F1040", 2, 0);

    std::vector<FormRec> copies;
    manager.CollectAssociatedForms("DOCATTACH_SCAN", copies);
    EXPECT_EQ((std::vector<FormRec>{Copy(5, 1)}), copies);

    std::vector<Attachments::ImageAttachment> found;
    manager.FindAttachmentsForForm(Copy(5, 1), found);
    ASSERT_EQ(1u, found.size());
    EXPECT_EQ("DOCATTACH_SCAN", found[0].id);
    found.clear();
    // Both attachments link to copy 2, but the module has no such copy, so neither is found.
    manager.FindAttachmentsForForm(Copy(5, 2), found);
    EXPECT_TRUE(found.empty());
}

}  // namespace
