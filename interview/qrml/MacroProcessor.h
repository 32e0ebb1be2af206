#pragma once

#include <string>
#include <string_view>

#include "interview/qrml/TagParser.h"

// The macros of the mark-up, in the order of the handlers (the lookup order
// of the table differs only in the refund macro, see MacroProcessor.cpp):
// X(handler name). A derived class declares its overrides with
// QUORIN_MACRO_HANDLERS(QUORIN_DECLARE_MACRO_OVERRIDE).
#define QUORIN_MACRO_HANDLERS(X)                                                                                 \
    X(FormField)                                                                                                 \
    X(PrintBlankFormLink)                                                                                        \
    X(LoadContent)                                                                                               \
    X(Year)                                                                                                      \
    X(StopEfileReasons)                                                                                          \
    X(StopPrintReasons)                                                                                          \
    X(LastYear)                                                                                                  \
    X(Last2Year)                                                                                                 \
    X(Last3Year)                                                                                                 \
    X(NextYear)                                                                                                  \
    X(Next2Year)                                                                                                 \
    X(TodaysDate)                                                                                                \
    X(BookmarkNum)                                                                                               \
    X(StateReleaseDate)                                                                                          \
    X(State)                                                                                                     \
    X(StateSummaryText)                                                                                          \
    X(StatePlannerSummary)                                                                                       \
    X(StateDirectDepositText)                                                                                    \
    X(Edition)                                                                                                   \
    X(Product)                                                                                                   \
    X(Company)                                                                                                   \
    X(WebSite)                                                                                                   \
    X(AppStoreName)                                                                                              \
    X(PhoneApp)                                                                                                  \
    X(PyDesktopFileExtension)                                                                                    \
    X(W2Instructions)                                                                                            \
    X(W2Help)                                                                                                    \
    X(W2Authentication)                                                                                          \
    X(WelcomeBackMessage)                                                                                        \
    X(Submitted)                                                                                                 \
    X(ForgotLyPassword)                                                                                          \
    X(ForgotLyUsername)                                                                                          \
    X(SalesPhone)                                                                                                \
    X(TallowSalesPhone)                                                                                          \
    X(TechSupportPhone)                                                                                          \
    X(CustomerServicePhone)                                                                                      \
    X(CorporatePhone)                                                                                            \
    X(FaxNumber)                                                                                                 \
    X(ConsumerEfStatus)                                                                                          \
    X(ConsumerEfExtStatus)                                                                                       \
    X(RealtimeStatuses)                                                                                          \
    X(FederalEfStatus)                                                                                           \
    X(StateEfStatus)                                                                                             \
    X(SpecialStateEfStatus)                                                                                      \
    X(UpdatedEfStatus)                                                                                           \
    X(EfStatusWebLink)                                                                                           \
    X(WelcomeMsg)                                                                                                \
    X(ImportReturnForm)                                                                                          \
    X(ImportReturnConfirm)                                                                                       \
    X(RefundOweInfo)                                                                                             \
    X(FormViewDisabledDisplayMessage)

#define QUORIN_DECLARE_MACRO_HANDLER(Name) virtual std::string Name() = 0;
#define QUORIN_DECLARE_MACRO_OVERRIDE(Name) std::string Name() override;

namespace Quorin {

// Macros: tags "<!NAME …>" replaced by a text worked out when the page is
// built. The base owns the table and the replacement step; a derived class
// implements Emit and one handler per macro, each answering the
// replacement (or the macro's own tag text to leave it in the page).
class MacroProcessor {
public:
    using Handler = std::string (MacroProcessor::*)();
    struct MacroEntry {
        std::string_view name;  // "<!FORMFIELD": upper case, with "<!"
        Handler handler;
    };

    explicit MacroProcessor(const char** cursor) : parser(cursor) {}
    virtual ~MacroProcessor() = default;
    MacroProcessor(const MacroProcessor&) = delete;
    MacroProcessor& operator=(const MacroProcessor&) = delete;

    // At a '<': true when a macro of the table stands there; when live its
    // handler has run and its replacement has been written, and the cursor
    // is past the macro's '>' (one character on when the handler answered
    // the tag's own text). Not live, the handler is not run. False, nothing written, cursor unchanged
    // otherwise.
    bool ProcessMacro(bool live);

    // The first entry whose name begins the text (case ignored) and is not
    // followed by an ASCII letter or digit; null when none.
    static const MacroEntry* FindMacroEntry(const char* text);

    virtual void Emit(std::string_view text) = 0;
    QUORIN_MACRO_HANDLERS(QUORIN_DECLARE_MACRO_HANDLER)

protected:
    TagParser parser;
};

}  // namespace Quorin
