// The day's business returns: an S corporation with its California return,
// and a partnership whose two partners' Schedules K-1, written for them when
// the partnership's return is saved, are imported into the partners' own
// 1040s; their PDFs read back for the figures worked by hand, and their
// returns reopened on the next start. Typed by keys and clicks in the real
// windows through the day's own hands.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/app/day/XDriver.h"

namespace DayTest {

class SavedReturn;

// The day's hands on the program's windows and its interview, as the day's
// fixture has them: each fails the step (Fail) when what it waits for does
// not come.
class InterviewHands {
public:
    virtual ~InterviewHands() = default;

    // Stops the step with the reason.
    [[noreturn]] virtual void Fail(const std::string& what) = 0;
    virtual Window Main(const std::string& what = "Quorin 2016 Preparer") = 0;
    virtual Window Expect(const std::string& title, std::chrono::milliseconds timeout = std::chrono::seconds(60)) = 0;
    virtual void Gone(const std::string& title, std::chrono::milliseconds timeout = std::chrono::seconds(60)) = 0;
    virtual std::optional<Window> Shown(const std::string& title) = 0;
    virtual void Ready() = 0;
    virtual void Focus(const Window& window) = 0;
    virtual void Keys(const std::vector<std::string>& keys) = 0;
    virtual void Type(const std::string& text) = 0;
    virtual void Click(const Window& window, int dx, int dy) = 0;
    virtual void Fill(const std::vector<std::string>& values) = 0;
    // An interview page's controls from its title, then Continue.
    virtual void Page(const std::vector<std::string>& controls) = 0;
    virtual void Continue() = 0;
    virtual void Trace(const std::string& what) = 0;
    virtual void SaveAndRead(const std::filesystem::path& file, SavedReturn& saved, int returnType = 1) = 0;
    virtual void OpenReturn(const std::filesystem::path& file) = 0;
    // File > Save Return As PDF; the PDF's text.
    virtual std::string SaveAsPdf() = 0;
    virtual void Shows(const std::string& text, const std::string& pattern, const std::string& what) = 0;
    virtual std::filesystem::path ClientData() const = 0;
};

class BusinessReturns {
public:
    explicit BusinessReturns(InterviewHands& hands);

    // The S corporation: the client editor, California ticked in the state
    // offer, the income and deductions pages.
    void SCorporation();
    void SCorporationFigures();
    // The partnership: its income, the K-1 wizard's two partners; saved,
    // which writes the K-1s for the partners' returns.
    void Partnership();
    // A partner's 1040: the client editor, Single, File > Import > K-1
    // Information; the imported K-1 taxed.
    void Partner(int which);
    void SCorporationPdf();
    void PartnershipPdf();
    void PartnerPdf(int which);
    // Reopened on the next start with their figures.
    void SCorporationReopened();
    void PartnershipReopened();
    void PartnerReopened(int which);

private:
    // A new client of the Add Client dialog's `downs`-th return type below
    // the 1040: the client editor filled, the state offer answered (a state
    // ticked when it is named), saved under the proposed name, the
    // interview shown. The return's file.
    std::filesystem::path NewReturn(int downs, const std::vector<std::string>& editorFields,
                                    const std::string& fileNamePart, const std::optional<std::string>& state);
    void Amount(const SavedReturn& saved, const std::string& form, const std::string& field, double expected,
                int copy = 1);
    void Show(const std::filesystem::path& file);
    void StepTab(int x);

    InterviewHands& hands_;
    std::filesystem::path sCorporationFile_;
    std::filesystem::path partnershipFile_;
    std::filesystem::path partnerFiles_[2];
};

}  // namespace DayTest
