// The rules of the branded notice dialog (CPlanningDlg) apart from its
// window: which buttons its flags choose, where they go, its size, its
// subtitle and its default texts.
#pragma once

#include <string>
#include <vector>

class PlanningDlgLayout {
public:
    // Button flags.
    static constexpr unsigned kOk = 0x01;
    static constexpr unsigned kCheckUpdates = 0x20;
    static constexpr unsigned kCancel = 0x40;
    static constexpr unsigned kYes = 0x80;
    static constexpr unsigned kNo = 0x100;
    static constexpr unsigned kTryLater = 0x200;
    static constexpr unsigned kButtonFlags = kOk | kCheckUpdates | kCancel | kYes | kNo | kTryLater;

    // Command of the update button; the dialog ends with it.
    static constexpr int kCheckUpdatesCommand = 6;

    static constexpr int kClientWidth = 425;
    static constexpr int kDefaultMessagePoints = 12;
    static constexpr int kDefaultSubtitlePoints = 16;

    enum class Slot { Update, Accept, Cancel };
    struct Button {
        Slot slot;
        std::string caption;
        int command;
    };
    // The buttons the flags make, in placing order: update, accept, cancel.
    static std::vector<Button> ButtonsFor(unsigned flags);
    // The number of button flags set, at least 1: the bottom edge is cut
    // into this many plus one equal parts.
    static int LayoutCount(unsigned flags);

    // Client height for the extra-height units.
    static int ClientHeight(int heightUnits) { return heightUnits * 110 + 225; }

    struct Point {
        int x = 0;
        int y = 0;
        bool operator==(const Point&) const = default;
    };
    // Top-left corners of the placed buttons (k from 1 in placing order).
    static std::vector<Point> ButtonPositions(unsigned flags, int clientWidth, int clientHeight, int buttonWidth,
                                              int buttonHeight);

    // "2016 <first word of the edition name> <product type>", with
    // " - Firmwide Edition" for the firmwide tier.
    static std::string Subtitle(const std::string& editionName, const std::string& productType, bool firmwide);

    struct Texts {
        unsigned flags = kOk;
        std::string title;
        std::string message;
    };
    // The texts a new dialog starts with: the update notice in the editions
    // that need a program update first, the feature notice otherwise.
    static Texts DefaultTexts(bool needsProgramUpdate, const std::string& webSiteHost);
};
