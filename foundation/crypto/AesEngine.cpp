#include "foundation/crypto/AesEngine.h"

#include "foundation/crypto/AesProcessor.h"

#include <atomic>

namespace Tax::Internal {

namespace {

std::atomic<AesEngine>& ActiveSlot()
{
    static std::atomic<AesEngine> slot{AesProcessorEngineAvailable() ? AesEngine::kProcessor : AesEngine::kPortable};
    return slot;
}

}  // namespace

bool AesProcessorEngineAvailable()
{
    static const bool available = AesProcessorSupported();
    return available;
}

AesEngine AesActiveEngine()
{
    return ActiveSlot().load(std::memory_order_relaxed);
}

bool AesSelectEngine(AesEngine engine)
{
    if (engine == AesEngine::kProcessor && !AesProcessorEngineAvailable())
        return false;
    ActiveSlot().store(engine, std::memory_order_relaxed);
    return true;
}

}  // namespace Tax::Internal
