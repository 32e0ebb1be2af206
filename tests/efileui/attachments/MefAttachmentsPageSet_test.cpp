// The attachment manager's page set: the pages it writes from its resources,
// the only addresses its dialog lets through, and the private folder of the
// copies the user viewed, gone with the set.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <string>

#include "efile/attachments/MefAttachments.h"
#include "efileui/attachments/MefAttachmentsDlg.h"
#include "html/browser/PageFile.h"
#include "tests/support/TestEnvironment.h"

namespace {

// Makes a page set over an attachment manager with no documents. The folder base is set first,
// since the set writes its pages below it, and a new folder for each call keeps one test's pages
// from being found by the next.
std::unique_ptr<MefAttachmentsPageSet> MakePages()
{
    Html::PageFile::SetFolderBase(TestSupport::MakeTempDir("pages").string());
    // Static because the set receives its address; a local would be gone once this function
    // returns.
    static MefAttachments::NoDocuments none;
    return std::make_unique<MefAttachmentsPageSet>(
        std::make_unique<MefAttachments::MefDesktopAttachmentsMgr>(nullptr, nullptr,
                                                                   MefAttachments::ModuleSource::SubmissionItems, nullptr),
        &none);
}

TEST(MefAttachmentsPageSet, WritesItsStepsAndDataFrameAndTheMainPageNamesThem)
{
    auto pages = MakePages();
    // Must run before the page files are looked up below, because building the main page is also
    // what writes the steps, the style sheet and the data frame.
    const std::string main = pages->BuildPages();
    EXPECT_NE(main.find("<html class=desktop xmlns"), std::string::npos) << main;
    // The data frame is searched for with its quotes, so the main page has to name it as a
    // complete value and not merely as part of a longer address.
    for (const char* name : {"attachment-manager-step-1.htm", "attachment-manager-step-2.htm",
                             "attachment-manager-step-2b.htm", "\"dataFrame.htm\""})
        EXPECT_NE(main.find(name), std::string::npos) << name;
    EXPECT_EQ(main.find(".asp"), std::string::npos);
    EXPECT_EQ(main.find("<%"), std::string::npos) << "no server marker is left";
    EXPECT_NE(main.find("data-year=\"2016\""), std::string::npos);
    for (const char* name : {"attachment-manager.css", "attachment-manager-step-1.htm", "attachment-manager-step-2b.htm",
                             "dataFrame.htm"})
        EXPECT_TRUE(Html::IsPageFileName(name)) << name;
    const auto step = Html::FindPageFile("attachment-manager-step-2b.htm");
    ASSERT_TRUE(step.has_value());
    const std::string text(step->bytes.begin(), step->bytes.end());
    EXPECT_NE(text.find("id=\"step-2b\""), std::string::npos);
    EXPECT_NE(text.find("finish-button"), std::string::npos);

    // A post rewrites the data frame with its answer.
    pages->OnPost({{"function", "unknown"}});
    // A function name the set doesn't know is answered by a script call that reports an error. The
    // text held in memory and the page file must both carry it, since the dialog loads the file.
    EXPECT_NE(pages->DataFrameText().find("parent.attMan.reportError(\"An error has occurred"), std::string::npos);
    const auto frame = Html::FindPageFile("dataFrame.htm");
    ASSERT_TRUE(frame.has_value());
    EXPECT_NE(std::string(frame->bytes.begin(), frame->bytes.end()).find("reportError"), std::string::npos);
}

TEST(MefAttachmentsPageSet, OnlyItsOwnPagesNavigate)
{
    auto pages = MakePages();
    // The file name is matched in any case and a query is ignored. A last part equal to a known
    // page is not enough: "../dataFrame.htm" and the same name on another host are refused.
    // about:blank is let through although it is no page of the set.
    const std::pair<const char*, bool> cases[] = {
        {"quorin://app/dataFrame.htm", true},
        {"quorin://app/dataframe.htm", true},
        {"quorin://app/attachment-manager-step-1.htm?x=1", true},
        {"about:blank", true},
        {"quorin://app/other.htm", false},
        {"quorin://app/../dataFrame.htm", false},
        {"https://example.com/dataFrame.htm", false},
        {"file:///etc/passwd", false},
    };
    for (const auto& [address, own] : cases)
        EXPECT_EQ(pages->IsOwnPage(address), own) << address;
}

TEST(MefAttachmentsPageSet, ViewedCopiesLiveInAPrivateFolderRemovedWithTheSet)
{
    auto pages = MakePages();
    const std::string folder = pages->ViewFolder();
    ASSERT_FALSE(folder.empty());
    struct stat info {};
    ASSERT_EQ(::stat(folder.c_str(), &info), 0);
    // The mask drops the file type bits from the mode. What remains must be 0700, so only the
    // owner can list, read or write the viewed copies.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    // A file is put into the folder so that its removal has to deal with content; deleting an
    // empty directory would not be enough here.
    std::FILE* copy = std::fopen((folder + "/federal_0_x").c_str(), "w");
    ASSERT_NE(copy, nullptr);
    std::fclose(copy);
    // Destroying the set is what removes the folder. Its path was copied into a string before, so
    // it can still be checked afterwards.
    pages.reset();
    EXPECT_FALSE(std::filesystem::exists(folder));
}

}  // namespace
