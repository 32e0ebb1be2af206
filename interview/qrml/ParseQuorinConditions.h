/*
 * Declares the processor for the conditional tokens of page mark-up and its desktop variant. One
 * keyword list feeds both the virtual handler declarations here and the lookup table of the
 * implementation, so keyword, handler and entry stay matched. ProcessToken handles the token at
 * the cursor and IsLive tells whether the text that follows is shown; the branch stack connects
 * the two. Module host, page context and submission record are held as plain pointers and
 * references and are not released here.
 */
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "efile/validation/TaxpayerQuery.h"
#include "interview/qrml/ConditionProcessor.h"

class CTaxModuleManager;
class ICalcField;
class ICalcForm;
class IFormManager;
struct QRMLPageContext;

namespace Quorin {

class IInterviewState;

class ISubmissionRecord;

// Every keyword handler with its keyword, in lookup order.
#define QUORIN_CONDITION_KEYWORDS(X)                                                                     \
    X("!IF", handleIfTag)                                                                                \
    X("!IFPLANNING", handleIfPlanningTag)                                                                \
    X("!IFPREPARER", handleIfPreparerTag)                                                                \
    X("!IFPARTNERSHIP", handleIfPartnershipTag)                                                          \
    X("!IFINDIVIDUAL", handleIfIndividualTag)                                                            \
    X("!IFBUSINESS", handleIfBusinessTag)                                                                \
    X("!IFSCORPORATION", handleIfSCorporationTag)                                                        \
    X("!IFCCORPORATION", handleIfCCorporationTag)                                                        \
    X("!IFESTATES", handleIfEstatesTag)                                                                  \
    X("!IFEXEMPT", handleIfExemptTag)                                                                    \
    X("!IFONLINE", handleIfOnlineTag)                                                                    \
    X("!IFSHOWQRD", handleIfShowQRDTag)                                                                  \
    X("!IFIRSDELAY", handleIfIrsDelayTag)                                                                \
    X("!IFCORRECTION", handleIfCorrectionTag)                                                            \
    X("!IFFLASH", handleIfFlashTag)                                                                      \
    X("!IFOCR", handleIfOcrTag)                                                                          \
    X("!IFAPPLE", handleIfAppleTag)                                                                      \
    X("!IFANDROID", handleIfAndroidTag)                                                                  \
    X("!IFKINDLE", handleIfKindleTag)                                                                    \
    X("!IFMOBILE", handleIfMobileTag)                                                                    \
    X("!OFFERW2IMPORT", handleOfferW2ImportTag)                                                          \
    X("!IFVALIDATEDEMAIL", handleIfValidatedEmailTag)                                                    \
    X("!IFHASGUIDANCE", handleIfHasGuidanceTag)                                                          \
    X("!IFHAVESTATES", handleIfHaveStatesTag)                                                            \
    X("!IFHAVEMULTIPLEEFSTATES", handleIfHaveMultipleEfStatesTag)                                        \
    X("!IFHASNONEFSTATE", handleIfHasNonEfStateTag)                                                      \
    X("!IFALLOWW2IMPORT", handleIfAllowW2ImportTag)                                                      \
    X("!IFHASEFFILINGFEE", handleIfHasEfFilingFeeTag)                                                    \
    X("!IFHASONLYDEBITCARDFEE", handleIfHasOnlyDebitCardFeeTag)                                          \
    X("!IFHASPAPERFILINGFEE", handleIfHasPaperFilingFeeTag)                                              \
    X("!ISLYSSN", handleIsLySsnTag)                                                                      \
    X("!ISLYAGIPIN", handleIsLyAgiPinTag)                                                                \
    X("!IFHAVEMEFREQUIREDATTACHMENTS", handleIfHaveMefRequiredAttachmentsTag)                            \
    X("!IFHAVEMEFOPTIONALATTACHMENTS", handleIfHaveMefOptionalAttachmentsTag)                            \
    X("!IFOFFERDEBITCARD", handleIfOfferDebitCardTag)                                                    \
    X("!IFOFFERBANKPROD", handleIfOfferBankProdTag)                                                      \
    X("!IFBOOKMARKS", handleIfBookmarksTag)                                                              \
    X("!IFCORRECTIONCENTER", handleIfCorrectionCenterTag)                                                \
    X("!IFPREPONLINE", handleIfPrepOnlineTag)                                                            \
    X("!IFISOPTOUT", handleIfIsOptOutTag)                                                                \
    X("!IFTESTGROUP", handleIfTestGroupTag)                                                              \
    X("!IFPRIORYEARUNFILEDSTATE", handleIfPriorYearUnfiledStateTag)                                      \
    X("!IFHASDONATIONASSISTANTACCOUNT", handleIfHasDonationAssistantAccountTag)                          \
    X("!IFSHOWREFUNDSTATUSAPI", handleIfShowRefundStatusApiTag)                                          \
    X("!IFHASUNFUNDEDBANKFEE", handleIfHasUnfundedBankFeeTag)                                            \
    X("!IFSHOWSOCIALMEDIA", handleIfShowSocialMediaTag)                                                  \
    X("!IFVALIDEFILESTATUSES", handleIfValidEfileStatusesTag)                                            \
    X("!IFQUICKENTRYALLOWED", handleIfQuickEntryAllowedTag)                                              \
    X("!IFHAVEPRIORAMEXCARD", handleIfHavePriorAmexCardTag)                                              \
    X("!ISDUPLICATESSN", handleIsDuplicateSsnTag)                                                        \
    X("!IFIRACOMMUNICATIONERROR", handleIfIraCommunicationErrorTag)                                      \
    X("!ISIRSPINNOTLIVE", handleIsIrsPinNotLiveTag)                                                      \
    X("!IFSTOPEFILE", handleIfStopEfileTag)                                                              \
    X("!IFSTOPPRINT", handleIfStopPrintTag)                                                              \
    X("!IFSTOPVIEW", handleIfStopViewTag)                                                                \
    X("!IFSTOPFEATURE", handleIfStopFeatureTag)

// The condition tokens of the mark-up: "<!IF…>" with an expression of
// keywords (AND, OR, NOT, parentheses; left to right, no precedence) opens a
// branch, "<!ELSE>" switches it, "<!ENDIF>" closes it. The branch stack lives
// as long as the processor, so a branch left open by one pass governs the
// next. Keywords read the open return through the module host and answer
// false when their data is missing; none reports an error.
class ParseQuorinConditions : public ConditionProcessor {
public:
    using Handler = bool (ParseQuorinConditions::*)();
    // Links a keyword to the member that answers it. The view refers to a string literal from the
    // list above, which lives as long as the program.
    struct KeywordEntry {
        std::string_view keyword;
        Handler handler;
    };

    // The module host and the submission record may be null; the handlers that use them directly
    // test for that. The page context is kept as a reference and must outlive the processor.
    ParseQuorinConditions(const char** cursor, CTaxModuleManager* modules, IInterviewState* interview,
                          QRMLPageContext& page, ISubmissionRecord* submission);

    // Returns true when a condition token was read and consumed, and false with the cursor left in
    // place when the text is something else.
    bool ProcessToken() override;
    // Outside any condition everything is shown. Inside, the top entry is enough, since it already
    // includes the branches around it.
    bool IsLive() const override { return branches.empty() || branches.back(); }
    // Counts the conditions still open, hidden ones included; it is 0 again once each has met its
    // !ENDIF.
    std::size_t Depth() const { return branches.size(); }

    // The table entry of the keyword at the position (from its '!' to a
    // blank, '>', '(' or ')'; case ignored, whole word), or null.
    static const KeywordEntry* FindKeyword(const char* position);
    // Length from the '!' up to the delimiter, or 0 if the position does not hold a '!'.
    static std::size_t KeywordLength(const char* position);

    // Virtual, so a derived class can send the text elsewhere than to the log.
    virtual void LogMessage(const std::string& text);

#define QUORIN_DECLARE_CONDITION_HANDLER(keyword, name) virtual bool name();
    // Declares one virtual handler for each line of the list. A new keyword therefore needs its
    // line there and a definition, or the program does not link.
    QUORIN_CONDITION_KEYWORDS(QUORIN_DECLARE_CONDITION_HANDLER)
#undef QUORIN_DECLARE_CONDITION_HANDLER

protected:
    // The current time; a seam for the date-bound keywords.
    virtual std::time_t Now() const { return std::time(nullptr); }

public:
    // How long the e-file status service may take before the keyword
    // answers false.
    std::uint32_t statusTimeoutMs = Efile::kQueryTimeoutMs;
    // Likewise the prepaid-card partner service.
    std::uint32_t cardTimeoutMs = 120000;

protected:
    // The page build whose status answer is kept, and that answer.
    std::uint64_t statusAskedInBuild = 0;
    // Valid only for the build remembered above. It is also false when the service gave no answer,
    // so it does not tell a failure from an empty reply.
    bool statusesFound = false;

    // Source of the modules, product info and feature switches that the handlers ask; null makes
    // those questions answer false.
    CTaxModuleManager* moduleManager;
    IInterviewState* interviewManager;
    // Supplies the page's own form copy and form manager, which decide what a reference without an
    // explicit copy means.
    QRMLPageContext& pageContext;
    // The submission that the e-file keywords walk. Null makes the two status keywords answer
    // true, unlike the usual false for missing data.
    ISubmissionRecord* transactions;

private:
    // These three are the stack operations behind ProcessToken: each consumes its token, and each
    // keeps the rule that an open condition has exactly one entry.
    void ProcessIf();
    void ProcessElse();
    void ProcessEndIf();
    // Looks ahead only; the cursor stays where it is, so ProcessIf starts at the '<'.
    bool IsOpeningToken() const;
    // Calls itself for each parenthesised group, with the depth raised by one.
    bool EvaluateToken(int depth);
    // The way to add a computed value: it applies the enclosing branch. A hidden condition adds
    // its false directly, which comes to the same.
    void Push(bool value);

    // These lookups return null for a reference that names nothing, and the objects they return
    // belong to the modules.
    ICalcField* ResolveField(const std::string& text) const;
    ICalcForm* ResolveCopy(IFormManager* forms, std::uint16_t formId, const std::string& selector) const;
    IFormManager* ModuleForms(const std::string& text) const;
    std::string FirstArgument() const;

    // One entry per open condition, innermost last. An entry is true only if its own condition and
    // all those around it hold.
    std::vector<bool> branches;
};

// The class the driver makes: the desktop program's answers where they
// differ (guidance for estate returns too, the e-file correction dialogs,
// the practice's online storage).
class ParseDesktopConditions : public ParseQuorinConditions {
public:
    using ParseQuorinConditions::ParseQuorinConditions;
    // Handlers are reached through the table's member pointers, so overriding them here is enough;
    // the keyword list and the table need no change.
    bool handleIfHasGuidanceTag() override;
    bool handleIfCorrectionTag() override;
    bool handleIfPrepOnlineTag() override;
};

}  // namespace Quorin
