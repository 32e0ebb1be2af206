#pragma once

#include <cstdint>
#include <string>

class ICalcForm;
class IFormManager;

// The check run when quick entry of a W-2 closes: wages in box 1 without any
// state or local wages or withholding (rows 0 to 7) is worth a question
// before the window goes. Runs at construction.
class W2StateWageCheck {
public:
    static constexpr const char* kMessage = "You have not entered state wages/witholding data.";

    W2StateWageCheck(IFormManager* forms, ICalcForm* copy);
    // Finds the copy of the named form first.
    W2StateWageCheck(IFormManager* forms, const char* formName, std::uint16_t copyNumber);

    // 0 nothing to say, 1 ask before closing.
    int GetResult() const { return result_; }
    const std::string& GetMessage() const { return message_; }

private:
    void Run();
    bool HasEntry(const char* fieldName, std::uint16_t row) const;

    IFormManager* forms_;
    ICalcForm* copy_;
    std::string message_;
    int result_ = 0;
};
