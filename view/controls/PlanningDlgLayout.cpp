#include "view/controls/PlanningDlgLayout.h"

#include <bit>

std::vector<PlanningDlgLayout::Button> PlanningDlgLayout::ButtonsFor(unsigned flags)
{
    std::vector<Button> buttons;
    if (flags & kCheckUpdates)
        buttons.push_back({Slot::Update, "Check Updates", kCheckUpdatesCommand});
    if (flags & kOk)
        buttons.push_back({Slot::Accept, "OK", 1});
    else if (flags & kYes)
        buttons.push_back({Slot::Accept, "Yes", 1});
    if (flags & kCancel)
        buttons.push_back({Slot::Cancel, "Cancel", 2});
    else if (flags & kNo)
        buttons.push_back({Slot::Cancel, "No", 2});
    else if (flags & kTryLater)
        buttons.push_back({Slot::Cancel, "Try Later", 2});
    return buttons;
}

int PlanningDlgLayout::LayoutCount(unsigned flags)
{
    const int count = std::popcount(flags & kButtonFlags);
    return count < 1 ? 1 : count;
}

std::vector<PlanningDlgLayout::Point> PlanningDlgLayout::ButtonPositions(unsigned flags, int clientWidth,
                                                                        int clientHeight, int buttonWidth,
                                                                        int buttonHeight)
{
    const int part = clientWidth / (LayoutCount(flags) + 1);
    std::vector<Point> positions;
    int k = 0;
    for (std::size_t i = 0; i < ButtonsFor(flags).size(); ++i) {
        ++k;
        positions.push_back({part * k + 10 * k - buttonWidth / 2 - 10, clientHeight - buttonHeight - 8});
    }
    return positions;
}

std::string PlanningDlgLayout::Subtitle(const std::string& editionName, const std::string& productType,
                                        bool firmwide)
{
    const auto space = editionName.find(' ');
    std::string subtitle = "2016 " + editionName.substr(0, space) + " " + productType;
    if (firmwide)
        subtitle += " - Firmwide Edition";
    return subtitle;
}

PlanningDlgLayout::Texts PlanningDlgLayout::DefaultTexts(bool needsProgramUpdate, const std::string& webSiteHost)
{
    Texts texts;
    if (needsProgramUpdate) {
        texts.flags = kCheckUpdates | kCancel;
        texts.title = "Program Update Required";
        texts.message =
            "Due to the early release of Quorin 2016, you must download a FREE program update before Quorin 2016 "
            "will be able to perform the function you have requested. \n\nClick the Check Updates button below to "
            "download and install this FREE program update. \n\nYou could also go to " +
            webSiteHost + " and visit our Support page to download your update.";
    } else {
        texts.flags = kOk;
        texts.title = "Feature Not Available";
        texts.message =
            "This feature is not currently available.\n\nLook for it in a future program update of Quorin 2016!";
    }
    return texts;
}
