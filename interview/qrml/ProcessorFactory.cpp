#include "interview/qrml/ProcessorFactory.h"

#include "interview/qrml/ConditionProcessor.h"
#include "interview/qrml/MacroProcessor.h"
#include "interview/qrml/TransactionProcessor.h"

namespace Quorin {

namespace {

class NoProcessors final : public IProcessorFactory {
public:
    std::unique_ptr<ConditionProcessor> MakeConditions(const char**, CTaxModuleManager*, IInterviewState*,
                                                       QRMLPageContext&) override
    {
        return nullptr;
    }
    std::unique_ptr<TransactionProcessor> MakeTransactions(const char**, CTaxModuleManager*,
                                                           FilterOutputBuffer&) override
    {
        return nullptr;
    }
    std::unique_ptr<MacroProcessor> MakeMacros(const char**, ICalcForm*, CTaxModuleManager*, IInterviewState*,
                                               FilterOutputBuffer&) override
    {
        return nullptr;
    }
};

NoProcessors defaultFactory;
IProcessorFactory* installedFactory = nullptr;
IInterviewState* interviewManager = nullptr;

}  // namespace

IProcessorFactory& ProcessorFactory()
{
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
    IInterviewState* previous = interviewManager;
    interviewManager = manager;
    return previous;
}

}  // namespace Quorin
