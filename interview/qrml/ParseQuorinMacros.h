#pragma once

#include <string>

#include "interview/qrml/MacroProcessor.h"

class CTaxModule;
class CTaxModuleManager;
class FilterOutputBuffer;
class ICalcField;
class ICalcForm;
class W2ImportService;

namespace Quorin {

class IInterviewState;

// The macros over the open return, the settings and the product: every
// handler answers its replacement text. Text read from the return, the
// settings or a server is escaped before it enters the page; only the
// program's own mark-up (links, list items, breaks) passes as written.
class ParseQuorinMacros : public MacroProcessor {
public:
    ParseQuorinMacros(const char** cursor, ICalcForm* formCopy, CTaxModuleManager* modules,
                      IInterviewState* interview, FilterOutputBuffer* output, bool basicEscaping);

    void Emit(std::string_view text) override;
    QUORIN_MACRO_HANDLERS(QUORIN_DECLARE_MACRO_OVERRIDE)

    // The form copy and field a field reference names (the current form
    // copy for a reference to its own form); false when any step fails.
    bool ResolveMacroField(const std::string& fieldPath, ICalcForm*& copy, ICalcField*& field) const;

    // The maker's fixed numbers and hosts.
    static constexpr const char* kSalesPhone = "(800) 555-0140";
    static constexpr const char* kBusinessSupportPhone = "(800) 555-0142";
    static constexpr const char* kCustomerServicePhone = "(800) 555-0143";
    static constexpr const char* kCorporatePhone = "(800) 555-0144";
    static constexpr const char* kFaxNumber = "(800) 555-0145";
    static constexpr const char* kConsumerWebHost = "www.quorin.com";
    static constexpr const char* kPreparerWebHost = "pro.quorin.com";
    static constexpr const char* kPhoneApp = "Quorin Mobile";

protected:
    CTaxModule* Federal() const;
    bool IsPreparer() const;
    std::string ProductTitle() const;
    // The support number the product's return type asks for.
    std::string ChosenSupportPhone() const;
    // A link to the e-file status page around the federal named text; empty
    // when the text is.
    std::string StatusLink(const char* valueName) const;
    // The submission's number and time as the transfer service confirmed
    // them (the federal named texts EFSubmissionID, EFSubmittedAt).
    static std::string SubmissionConfirmation(CTaxModule& federal);
    // The host's W-2 import service; when check is set and the service is
    // unset, it first checks the employer of the page's W-2 copy.
    const W2ImportService* W2Service(bool check) const;

    const char* textStart;
    ICalcForm* formCopy;
    CTaxModuleManager* moduleManager;
    IInterviewState* interviewManager;
    FilterOutputBuffer* output;
    bool basicEscaping;
};

// What the desktop program runs: settings-driven numbers, the product's
// words and the e-file summaries of the return.
class ParseDesktopMacros final : public ParseQuorinMacros {
public:
    ParseDesktopMacros(const char** cursor, ICalcForm* formCopy, CTaxModuleManager* modules,
                       IInterviewState* interview, FilterOutputBuffer* output);

    std::string PrintBlankFormLink() override;
    std::string BookmarkNum() override;
    std::string Edition() override;
    std::string Product() override;
    std::string Company() override;
    std::string WebSite() override;
    std::string WelcomeBackMessage() override;
    std::string Submitted() override;
    std::string TechSupportPhone() override;
    std::string CustomerServicePhone() override;
    std::string CorporatePhone() override;
    std::string FaxNumber() override;
    std::string ConsumerEfStatus() override;
    std::string ConsumerEfExtStatus() override;

private:
    struct StatusLine {
        const char* labelName;  // a named text of the return, or null
        const char* label;      // appended to it, or the whole label
        const char* valueName;
    };
    std::string Summary(const char* trigger, const char* heading, const StatusLine* lines, int count) const;
    std::string StatusLineText(const std::string& label, const char* valueName) const;
};

}  // namespace Quorin
