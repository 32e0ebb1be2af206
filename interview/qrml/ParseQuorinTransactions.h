#pragma once

#include <string>
#include <string_view>

#include "interview/qrml/TransactionProcessor.h"

class CTaxModuleManager;
class FilterOutputBuffer;

namespace Quorin {

class ISubmissionRecord;

// A module's e-file error text as page mark-up: escaped, the interview's
// line breaks (<qr-break></qr-break>) kept as breaks.
std::string ErrorTextMarkup(const std::string& text);

// The e-file transaction tags over the submission record: a loop repeats its
// body by moving the shared cursor back to the body's start at its end tag,
// once per qualifying module; the record's one module cursor is the loop
// state, so loops do not nest. Output only while the stretch is live.
class ParseQuorinTransactions : public TransactionProcessor {
public:
    ParseQuorinTransactions(const char** cursor, CTaxModuleManager* modules, FilterOutputBuffer& output,
                            ISubmissionRecord* submission);

    bool ForEachEfModule() override { return OpenLoop(false, "</!ForEachEfModule>"); }
    bool EndForEachEfModule() override { return CloseLoop(false); }
    bool ForEachEfError() override { return OpenLoop(true, "</!ForEachEfError>"); }
    bool EndForEachEfError() override { return CloseLoop(true); }
    bool ModuleName() override;
    bool ModuleErrorText() override;
    bool ModuleEfStatusLink() override;

    void Emit(std::string_view text);

private:
    bool OpenLoop(bool errorsOnly, std::string_view endTag);
    bool CloseLoop(bool errorsOnly);
    // Moves the module cursor to the next qualifying module; false at the end.
    bool NextQualifying(bool errorsOnly);

    [[maybe_unused]] CTaxModuleManager* moduleManager;
    ISubmissionRecord* transactions;
    FilterOutputBuffer& output;
    const char* loopStart = nullptr;
};

}  // namespace Quorin
