// The print commands started without the print center: the current form, an
// HTML document, a blank form, a module's named print command, the e-file
// signature authorizations and the bank application. Each shows the print
// dialog set for the command, has the modules queue what it prints and hands
// the items to OutputPrintItems, the one exit of queued output.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "print/jobs/PrintJobs.h"

class CTaxModule;
class CTaxModuleManager;
class ICalcForm;

namespace PrintJobs {

// What a direct command asks of the program around it.
struct DirectPrint {
    CTaxModuleManager& host;
    Environment environment;
    // The folder PDF output goes to, ending in '/'.
    std::string pdfFolder;
    // The preparer's PrintClient right; false after telling the user. None:
    // every user holds it.
    std::function<bool()> printClientRight;
    // The return's bank application record: a print of the application form
    // (timeOnly false) or of the bank application command (timeOnly true).
    std::function<void(bool timeOnly)> bankApplicationPrinted;
};

// The preparer's right to print a client's return.
inline constexpr int kPrintClientRight = 4;
// The named print commands' argument.
inline constexpr std::int32_t kDirectCommandArgument = 10002;

inline constexpr const char* kFormNotAvailableText =
    "This form is not available for printing at this time. It will be included in a future Quorin update when it "
    "is made available.";
inline constexpr const char* kNoFormsText = "There are no forms to print.";

// One form copy, as many times as the dialog's copies, with its details when
// asked. Nothing when the copy is gone.
void PrintCurrentForm(DirectPrint& context, ICalcForm* copy, bool allowPreview);
// One form copy straight into the print preview, without the print dialog.
void PreviewCurrentForm(DirectPrint& context, ICalcForm* copy);
// A page (a help path, or "string:" followed by the HTML) on the federal
// print manager, the dialog's copies of it.
void PrintDocument(DirectPrint& context, const std::string& page, const std::string& name, bool allowPreview,
                   bool landscape);
// The module's blank form of that name.
void PrintBlankForm(DirectPrint& context, CTaxModule* module, const std::string& formName, const std::string& title,
                    bool allowPreview);
// The module's named print command, the dialog's copies of it.
void PrintNamedCommand(DirectPrint& context, CTaxModule* module, const std::string& command, const std::string& title,
                       bool allowPreview, bool watermarkChoice);
// Form 8879 (8879-F, 8879-EO by return type) or Form 8878: 0 when the
// dialog was cancelled, else 1.
int PrintSignatureAuthorization(DirectPrint& context, bool allowPreview);
int Print4868SignatureAuthorization(DirectPrint& context, bool allowPreview);
// The bank product's documents, each one named print command of the
// federal module: the application ("PrintBankConsumerApp"), the bank's
// e-signature document ("PrintBankESignDoc") and the prepaid card's
// information ("PrintDebitCardInfo").
enum class BankDocument { Application, ESignature, CardInformation };
const char* BankDocumentCommand(BankDocument document);

// A bank product document: 0 when cancelled, else the output's result (1
// when nothing was queued).
int PrintBankApplication(DirectPrint& context, BankDocument document = BankDocument::Application);

// The queue steps of the direct commands; counts are not capped.
void QueueFormCopies(CTaxModuleManager& host, ICalcForm* copy, int count, bool details);
void QueueSignatureAuthorization(CTaxModuleManager& host, int count, bool details);
void Queue4868SignatureAuthorization(CTaxModuleManager& host, int count, bool details);
void QueueBankApplication(CTaxModuleManager& host, int count, BankDocument document = BankDocument::Application);

// The signature authorization form of the return type: "USF8879F" for a
// 1041, "USF8879EO" for a 990, else "USF8879".
const char* SignatureAuthorizationForm(int returnType);
// Every active state's billing form ("<ST>WPREPCBF") that its module has,
// its first copy made when missing, queued once.
void QueueStateBillingForms(CTaxModuleManager& host);

}  // namespace PrintJobs
