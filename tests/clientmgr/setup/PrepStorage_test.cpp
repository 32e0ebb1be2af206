// The storage choice page's rules: the header of a new practice, each choice
// with its folder and the storage's opening, and what keeps the page open.
#include "clientmgr/setup/PrepStorage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records what the page asked; the opening fails as often as told.
class RecordingHost : public Setup::IPrepStorageHost {
public:
    // With -1 no choice has ever been recorded; 0 and 1 are both recorded choices.
    int StoredStorageChoice() override { return stored; }
    void SetPrepOnline(bool online) override { calls.push_back(online ? "online" : "local"); }
    bool InitializePrep() override
    {
        calls.push_back("open");
        // The count is compared first and lowered afterwards. With 1, the first opening compares 1
        // and fails, the second compares 0 and succeeds.
        return failedOpenings-- <= 0;
    }
    // This path comes back in the expected picker calls, because the page offers the current
    // folder as the place to start.
    std::string GetClientDataPath() override { return "/home/ann/Client Data/"; }
    void SetClientDataPath(const std::string& folder) override { calls.push_back("folder " + folder); }
    std::string BrowseForFolder(const std::string& start, const std::string& title) override
    {
        calls.push_back("picker " + start + " | " + title);
        // An empty path stands for a cancelled picker.
        return picked;
    }

    int stored = -1;
    int failedOpenings = 0;
    std::string picked;
    // All calls share one list, so a test sees their order across the methods and not just that
    // they happened.
    std::vector<std::string> calls;
};

TEST(PrepStorage, HeaderFollowsWhetherAChoiceWasEverRecorded)
{
    // A stored 0 must count as a choice: only -1 gives the header of a first start.
    for (const auto& [stored, expected] : std::vector<std::pair<int, const char*>>{{-1, "1"}, {0, "0"}, {1, "0"}}) {
        RecordingHost host;
        host.stored = stored;
        Setup::PrepStorage page(host);
        Html::DataFrameFields fields;
        page.InitDataFrame(fields);
        EXPECT_EQ(fields["firstStartup"], expected) << "PREPONLINE " << stored;
    }
}

TEST(PrepStorage, Choices)
{
    // The selection is matched without regard to case. A picked folder gets a closing separator
    // only if it lacks one: "/srv/practice" becomes "/srv/practice/", while "/" and "/srv/p/" stay
    // as they are.
    const struct {
        const char* name;
        const char* selection;
        std::string picked;
        int failedOpenings;
        Setup::PrepStorage::Result result;
        std::vector<std::string> calls;
    } cases[] = {
        {"online opens", "online", "", 0, Setup::PrepStorage::kClose, {"online", "open"}},
        {"online in capitals", "ONLINE", "", 0, Setup::PrepStorage::kClose, {"online", "open"}},
        {"online that fails stays", "online", "", 1, Setup::PrepStorage::kStay, {"online", "open"}},
        {"local folder gets its separator", "local", "/srv/practice", 0, Setup::PrepStorage::kClose,
         {"local", "picker /home/ann/Client Data/ | Select Client Data Directory", "folder /srv/practice/", "open"}},
        {"local root unchanged", "Local", "/", 0, Setup::PrepStorage::kClose,
         {"local", "picker /home/ann/Client Data/ | Select Client Data Directory", "folder /", "open"}},
        {"picker cancelled stays, nothing opened", "local", "", 0, Setup::PrepStorage::kStay,
         {"local", "picker /home/ann/Client Data/ | Select Client Data Directory"}},
        {"local that fails stays", "local", "/srv/p/", 1, Setup::PrepStorage::kStay,
         {"local", "picker /home/ann/Client Data/ | Select Client Data Directory", "folder /srv/p/", "open"}},
        {"empty closes without a choice", "", "", 0, Setup::PrepStorage::kClose, {}},
        {"unknown closes without a choice", "floppy", "", 0, Setup::PrepStorage::kClose, {}},
    };
    for (const auto& c : cases) {
        RecordingHost host;
        host.picked = c.picked;
        host.failedOpenings = c.failedOpenings;
        Setup::PrepStorage page(host);
        EXPECT_EQ(page.OnSelection(c.selection), c.result) << c.name;
        // The whole list is compared, so an extra call or another order fails as well. A cancelled
        // picker still leaves "local" recorded, since the mode is set before the folder is asked
        // for.
        EXPECT_EQ(host.calls, c.calls) << c.name;
    }
}

TEST(PrepStorage, LocalStillWorksAfterAFailedOnlineOpening)
{
    RecordingHost host;
    // Only the first opening fails, so the same page object has to recover and take the second
    // post.
    host.failedOpenings = 1;
    host.picked = "/srv/practice";
    Setup::PrepStorage page(host);
    EXPECT_EQ(page.OnPost({{"close", "1"}, {"selection", "online"}}), Setup::PrepStorage::kStay);
    EXPECT_EQ(page.OnPost({{"close", "1"}, {"selection", "local"}}), Setup::PrepStorage::kClose);
    EXPECT_EQ(host.calls.back(), "open");
    // Two calls from the online try (online, open) and four from the local one (local, picker,
    // folder, open).
    EXPECT_EQ(host.calls.size(), 6u);
}

TEST(PrepStorage, PostsWithoutASelectionChangeNothing)
{
    RecordingHost host;
    Setup::PrepStorage page(host);
    // A post with no selection field is not the same as one with an empty field: the first keeps
    // the page open, the second closes it.
    EXPECT_EQ(page.OnPost({{"close", "1"}}), Setup::PrepStorage::kStay);
    EXPECT_TRUE(host.calls.empty());
    // The page's Cancel posts an empty selection: closed without a choice.
    EXPECT_EQ(page.OnPost({{"close", "1"}, {"selection", ""}}), Setup::PrepStorage::kClose);
    EXPECT_TRUE(host.calls.empty());
}

}  // namespace
