#include "interview/qrml/ProcessorFactory.h"

#include "interview/qrml/ConditionProcessor.h"
#include "interview/qrml/MacroProcessor.h"
#include "interview/qrml/ParseQuorinMacros.h"
#include "interview/qrml/TransactionProcessor.h"

namespace Quorin {

namespace {

class NoProcessors final : public IProcessorFactory {
public:
    std::unique_ptr<ConditionProcessor> MakeConditions(const char**, CTaxModuleManager*, InterviewManager*,
                                                       QRMLPageContext&) override
    {
        return nullptr;
    }
    std::unique_ptr<TransactionProcessor> MakeTransactions(const char**, CTaxModuleManager*,
                                                           FilterOutputBuffer&) override
    {
        return nullptr;
    }
    std::unique_ptr<MacroProcessor> MakeMacros(const char** cursor, ICalcForm* formCopy, CTaxModuleManager* modules,
                                               InterviewManager* interview, FilterOutputBuffer& output) override
    {
        return std::make_unique<ParseDesktopMacros>(cursor, formCopy, modules, interview, &output);
    }
};

NoProcessors defaultFactory;
IProcessorFactory* installedFactory = nullptr;
InterviewManager* interviewManager = nullptr;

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

InterviewManager* ProgramInterviewManager()
{
    return interviewManager;
}

InterviewManager* SetProgramInterviewManager(InterviewManager* manager)
{
    InterviewManager* previous = interviewManager;
    interviewManager = manager;
    return previous;
}

}  // namespace Quorin
