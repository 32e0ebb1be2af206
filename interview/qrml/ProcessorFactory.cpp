/*
 * Decides which processors a filtering pass gets and holds the program's interview manager. A pass
 * asks for the current factory and has it make processors bound to its own cursor; the built-in
 * factory answers unless another is installed. Both installed pointers are plain globals that are
 * swapped without any locking, and each setter hands back the pointer it replaced.
 */
#include "interview/qrml/ProcessorFactory.h"

#include "interview/qrml/ConditionProcessor.h"
#include "interview/qrml/MacroProcessor.h"
#include "interview/qrml/ParseQuorinConditions.h"
#include "interview/qrml/ParseQuorinTransactions.h"
#include "interview/qrml/SubmissionRecord.h"
#include "interview/qrml/ParseQuorinMacros.h"
#include "interview/qrml/TransactionProcessor.h"

namespace Quorin {

namespace {

class DefaultProcessors final : public IProcessorFactory {
public:
    std::unique_ptr<ConditionProcessor> MakeConditions(const char** cursor, CTaxModuleManager* modules,
                                                       IInterviewState* interview, QRMLPageContext& page) override
    {
        // The submission record is looked up at each making and handed to the processor, so the
        // factory itself holds no state between passes.
        return std::make_unique<ParseDesktopConditions>(cursor, modules, interview, page, SubmissionRecordFor(modules));
    }
    std::unique_ptr<TransactionProcessor> MakeTransactions(const char** cursor, CTaxModuleManager* modules,
                                                           FilterOutputBuffer& output) override
    {
        return std::make_unique<ParseQuorinTransactions>(cursor, modules, output, SubmissionRecordFor(modules));
    }
    std::unique_ptr<MacroProcessor> MakeMacros(const char** cursor, ICalcForm* formCopy, CTaxModuleManager* modules,
                                               IInterviewState* interview, FilterOutputBuffer& output) override
    {
        return std::make_unique<ParseDesktopMacros>(cursor, formCopy, modules, interview, &output);
    }
};

DefaultProcessors defaultFactory;
IProcessorFactory* installedFactory = nullptr;
IInterviewState* interviewManager = nullptr;

}  // namespace

IProcessorFactory& ProcessorFactory()
{
    // The choice is made on every call, so an installed factory takes effect at the next request,
    // and installing null brings the default back.
    return installedFactory != nullptr ? *installedFactory : defaultFactory;
}

IProcessorFactory* SetProcessorFactory(IProcessorFactory* factory)
{
    IProcessorFactory* previous = installedFactory;
    installedFactory = factory;
    return previous;
}

IInterviewState* ProgramInterviewManager()
{
    return interviewManager;
}

IInterviewState* SetProgramInterviewManager(IInterviewState* manager)
{
    // Returning the old manager lets a caller install one for a while and then restore it.
    IInterviewState* previous = interviewManager;
    interviewManager = manager;
    return previous;
}

}  // namespace Quorin
