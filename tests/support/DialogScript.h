// Scripted answers for the framework's modal dialogs: tests say which dialogs they expect and what the user presses.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Dialog.h"
#include "platform/ui/DialogResponder.h"

namespace TestSupport {

// Installs itself as the dialog responder for its lifetime (the previous one,
// at least the strict one, comes back afterwards). Expected dialogs are
// answered in the order scripted; each is recognised by a part of its name
// (Dialog::DialogName: the object name, else the class name) or by its type.
// `prepare` runs on the dialog first, as the user's typing would. A dialog
// that does not match the next expectation fails the test and ends with -1;
// expectations still waiting at destruction fail the test.
//
//   TestSupport::DialogScript dialogs;
//   dialogs.Expect("CAutoSaveDlg", platform::IDOK);
//   dialogs.ExpectType<PasswordDialog>(platform::IDOK, [](PasswordDialog& d) { d.SetText("secret"); });
//
// Answering IDOK runs the dialog's OnOK; when that refuses to end the dialog
// the next expectation answers the same dialog again.
class DialogScript : public platform::ui::DialogResponder {
public:
    using Action = std::function<void(platform::ui::Dialog&)>;

    DialogScript();
    ~DialogScript() override;
    DialogScript(const DialogScript&) = delete;
    DialogScript& operator=(const DialogScript&) = delete;

    DialogScript& Expect(const std::string& namePart, int answer, Action prepare = {});

    template <class T>
    DialogScript& ExpectType(int answer, std::function<void(T&)> prepare = {})
    {
        Expectation expectation;
        expectation.description = "a dialog of the expected type";
        expectation.matches = [](platform::ui::Dialog& dialog) { return dynamic_cast<T*>(&dialog) != nullptr; };
        expectation.answer = answer;
        if (prepare)
            expectation.prepare = [prepare](platform::ui::Dialog& dialog) { prepare(dynamic_cast<T&>(dialog)); };
        expected_.push_back(std::move(expectation));
        return *this;
    }

    // Names of the dialogs asked about, in order.
    std::vector<std::string> Shown() const { return shown_; }
    std::size_t Pending() const { return expected_.size() - next_; }

    std::optional<int> Answer(platform::ui::Dialog& dialog) override;

private:
    struct Expectation {
        std::string description;
        std::function<bool(platform::ui::Dialog&)> matches;
        int answer = 0;
        Action prepare;
    };

    std::vector<Expectation> expected_;
    std::size_t next_ = 0;
    std::vector<std::string> shown_;
    platform::ui::DialogResponder* previous_;
};

// Answers every dialog whose name holds `namePart` with `answer`, as often as
// it comes, for a fixture's whole life (a dialog the program may open at any
// step, as the master information at each start-up without a preparer);
// other dialogs go to the responder that was there.
class StandingAnswer : public platform::ui::DialogResponder {
public:
    StandingAnswer(std::string namePart, int answer);
    ~StandingAnswer() override;
    StandingAnswer(const StandingAnswer&) = delete;
    StandingAnswer& operator=(const StandingAnswer&) = delete;

    int Count() const { return count_; }
    std::optional<int> Answer(platform::ui::Dialog& dialog) override;

private:
    std::string namePart_;
    int answer_;
    int count_ = 0;
    platform::ui::DialogResponder* previous_;
};

}  // namespace TestSupport
