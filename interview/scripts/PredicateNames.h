// The predicates a condition line may call, each with the function that
// answers it (ConditionPredicates.cpp), in the order in which a call text is
// matched against them (the first name found anywhere in the call text
// decides).
#pragma once

#define INTERVIEW_PREDICATES(X)                                      \
    X("NOTHAVETPSSN", NoTaxpayerSsn)                                 \
    X("NOTHAVEPREPARER", AnswerNo)                                   \
    X("HAVEPREPARER", AnswerYes)                                     \
    X("HAVEPLANNING", HavePlanning)                                  \
    X("SELECTEDANDHAVEMODULE", SelectedAndHaveModule)                \
    X("SELECTEDANDNOTHAVEMODULE", AnswerNo)                          \
    X("HAVEFLASH", AnswerNo)                                         \
    X("HAVEMODULE", HaveModule)                                      \
    X("HAVEFILED", HaveFiled)                                        \
    X("WASBANK", AnswerNo)                                           \
    X("HAVEUSERMODIFIEDFORM", HaveUserModifiedForm)                  \
    X("HAVEGENERICSTATEMODULE_GTE", HaveStateModuleFrom)             \
    X("HASEFSTATE", HasEfileState)                                   \
    X("HAVEMULTIEFSTATES", HaveSeveralEfileStates)                   \
    X("HAVESTATES", HaveStates)                                      \
    X("HAVEUSWRECSTATE", HaveRecommendedState)                       \
    X("HAVEINVALIDEMAIL", HaveInvalidEmail)                          \
    X("ALLOWFFAIMPORT", AnswerNo)                                    \
    X("HASUNPAIDFEE", HasUnpaidFee)                                  \
    X("UPDATEBANKSTATUS", AnswerNo)                                  \
    X("HASEFFILINGFEE", HasEfileFilingFee)                           \
    X("HASONLYDEBITCARDFEE", HasOnlyDebitCardFee)                    \
    X("MODULEHASFILINGFEE", ModuleHasFilingFee)                      \
    X("ISSTOPEFILE", IsStopEfile)                                    \
    X("ISSTOPPRINT", IsStopPrint)                                    \
    X("ISSTOPVIEW", IsStopView)                                      \
    X("ISSTOPFEATURE", IsStopFeature)                                \
    X("HASBANKFEE", HasBankFee)                                      \
    X("HASPREPBANKPRICE", HasPreparerBankPrice)                      \
    X("RESETFEDEFCHECKBOXES", ResetFederalEfileBoxes)                \
    X("TESTFORMAXEFRETURNS", ClearMaxEfileReturns)                   \
    X("CHECKSTATEQNA", AnswerNo)                                     \
    X("CHECKBANKSTATEQUALIFIES", AskStateBankReport)                 \
    X("CHECKEFPREFILINGERROR", PreFilingError)                       \
    X("CHECKALLMODULESACCEPTED", AllModulesAccepted)                 \
    X("ISLYSSN", AnswerNo)                                           \
    X("ISLYFILEDSSN", AnswerNo)                                      \
    X("ISLYUSER", AnswerNo)                                          \
    X("SKIPPRODUCTADS", AnswerNo)                                    \
    X("HAVECHILDREN", HaveChildren)                                  \
    X("HAVECOPY", HaveCopy)                                          \
    X("HAVENEXTCOPY", HaveCopy)                                      \
    X("INVALIDDETAILS", InvalidDetails)                              \
    X("ISEININDATABASE", AnswerNo)                                   \
    X("ISEINDATAAVAIL", AnswerNo)                                    \
    X("ISRETURNINGUSER", AnswerNo)                                   \
    X("ISTESTGROUP", AnswerNo)                                       \
    X("SHOW401KPITCH", AnswerNo)                                     \
    X("SHOWREFUNDSTATUSAPI", AnswerNo)                               \
    X("HASK1IMPORTFILEBUS", BusinessK1Waiting)                       \
    X("HASK1IMPORTFILE1041", EstateK1Waiting)                        \
    X("HASK1IMPORTFILE", AnyK1Waiting)                               \
    X("HAVEPRIORAMEXCARD", HavePriorCard)                            \
    X("HASAMEXINFORMATIONCHANGED", CardHolderChanged)                \
    X("HAVEMEFREQUIREDATTACHMENTS", QueryMefAttachments)             \
    X("HAVEMEFOPTIONALATTACHMENTS", QueryMefAttachments)             \
    X("HAVEMEFREQUIREDATTACHMENTSALLMODULES", QueryMefAttachments)   \
    X("HAVEMEFOPTIONALATTACHMENTSALLMODULES", QueryMefAttachments)   \
    X("MISSINGMEFREQUIREDATTACHMENTS", QueryMefAttachments)          \
    X("HAVEMEFORPHANEDATTACHMENTS", QueryMefAttachments)             \
    X("ISQUICKENTRYALLOWED", AnswerYes)                              \
    X("PASSESEFALERTS", PassesEfileAlerts)                           \
    X("CLEARSSPIN", ClearSelfSelectPin)                              \
    X("CHECKFYRSTATEERROR", FullYearStateError)                      \
    X("CANFILESTATEONLY", CanFileStateOnly)                          \
    X("ISRETURNSAVED", SaveReturn)                                   \
    X("ISDUPLICATESSN", AnswerNo)                                    \
    X("IFALLOWW2IMPORT", StartW2Download)                            \
    X("IFIRACOMMUNICATIONERROR", AnswerNo)                           \
    X("OFFERAMEXSPECIAL", AnswerNo)                                  \
    X("ISIRSPINNOTLIVE", AnswerNo)                                   \
    X("ISZEZAVEDAZEZREG", EfinRegisteredForAuditAssistance)

namespace InterviewPredicates {

#define INTERVIEW_PREDICATE_NAME(name, handler) name,
inline constexpr const char* kNames[] = {INTERVIEW_PREDICATES(INTERVIEW_PREDICATE_NAME)};
#undef INTERVIEW_PREDICATE_NAME

}  // namespace InterviewPredicates
