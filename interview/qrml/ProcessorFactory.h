#pragma once

#include <memory>

#include "interview/qrml/InterviewState.h"

class CTaxModuleManager;
class FilterOutputBuffer;
class ICalcForm;
struct QRMLPageContext;

namespace Quorin {

class ConditionProcessor;
class IInterviewState;
class MacroProcessor;
class TransactionProcessor;

// Makes the condition, transaction and macro processors of a filtering
// pass, each bound to the pass's cursor variable. A null answer leaves that
// step out of the pass: without a condition processor every stretch is
// live, without the others their tags go on to the next step. The default
// makes the program's condition and transaction processors; tests install
// their own.
class IProcessorFactory {
public:
    virtual ~IProcessorFactory() = default;
    virtual std::unique_ptr<ConditionProcessor> MakeConditions(const char** cursor, CTaxModuleManager* modules,
                                                               IInterviewState* interview,
                                                               QRMLPageContext& page) = 0;
    virtual std::unique_ptr<TransactionProcessor> MakeTransactions(const char** cursor, CTaxModuleManager* modules,
                                                                   FilterOutputBuffer& output) = 0;
    virtual std::unique_ptr<MacroProcessor> MakeMacros(const char** cursor, ICalcForm* formCopy,
                                                       CTaxModuleManager* modules, IInterviewState* interview,
                                                       FilterOutputBuffer& output) = 0;
};

// The factory every filter uses; never null.
IProcessorFactory& ProcessorFactory();
// Installs a factory (null puts back the default); answers the previous one
// (null when it was the default). Not owned.
IProcessorFactory* SetProcessorFactory(IProcessorFactory* factory);

// The program's one interview manager, handed to the processors of every
// pass; null until the interview installs it. Not owned.
IInterviewState* ProgramInterviewManager();
IInterviewState* SetProgramInterviewManager(IInterviewState* manager);

}  // namespace Quorin
