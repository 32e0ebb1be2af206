#include "tests/support/DialogScript.h"

#include <gtest/gtest.h>

#include <utility>

#include "tests/support/QtApp.h"

namespace TestSupport {

DialogScript::DialogScript() : previous_(platform::ui::SetDialogResponder(this))
{
    if (!previous_) previous_ = &StrictDialogResponder();
}

DialogScript::~DialogScript()
{
    platform::ui::SetDialogResponder(previous_);
    for (std::size_t i = next_; i < expected_.size(); ++i)
        ADD_FAILURE() << "Expected modal dialog never shown: " << expected_[i].description;
}

DialogScript& DialogScript::Expect(const std::string& namePart, int answer, Action prepare)
{
    Expectation expectation;
    expectation.description = "\"" + namePart + "\"";
    expectation.matches = [namePart](platform::ui::Dialog& dialog) {
        return dialog.DialogName().find(namePart) != std::string::npos;
    };
    expectation.answer = answer;
    expectation.prepare = std::move(prepare);
    expected_.push_back(std::move(expectation));
    return *this;
}

StandingAnswer::StandingAnswer(std::string namePart, int answer)
    : namePart_(std::move(namePart)), answer_(answer), previous_(platform::ui::SetDialogResponder(this))
{
    if (!previous_) previous_ = &StrictDialogResponder();
}

StandingAnswer::~StandingAnswer()
{
    platform::ui::SetDialogResponder(previous_);
}

std::optional<int> StandingAnswer::Answer(platform::ui::Dialog& dialog)
{
    if (dialog.DialogName().find(namePart_) == std::string::npos) return previous_->Answer(dialog);
    ++count_;
    return answer_;
}

std::optional<int> DialogScript::Answer(platform::ui::Dialog& dialog)
{
    shown_.push_back(dialog.DialogName());
    if (next_ >= expected_.size()) {
        ADD_FAILURE() << "Unexpected modal dialog " << dialog.DialogName() << "; no more dialogs were expected";
        return std::nullopt;
    }
    Expectation& expectation = expected_[next_];
    if (!expectation.matches(dialog)) {
        ADD_FAILURE() << "Unexpected modal dialog " << dialog.DialogName() << "; expected " << expectation.description;
        return std::nullopt;
    }
    ++next_;
    if (expectation.prepare) expectation.prepare(dialog);
    return expectation.answer;
}

}  // namespace TestSupport
