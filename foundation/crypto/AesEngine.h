#pragma once

// Which implementation carries the AES module's block operations: the
// portable table-driven cipher or the processor's AES instructions. The
// module picks the processor's instructions by itself wherever they are
// present; choosing is for the module's own tests and benchmark, which run
// both implementations side by side. Not for use elsewhere.

namespace Tax::Internal {

enum class AesEngine { kPortable, kProcessor };

// True when this build has the instruction path and the processor runs it.
bool AesProcessorEngineAvailable();

AesEngine AesActiveEngine();

// Chooses the implementation for the whole process; call it only while no
// other thread enciphers. kProcessor where it is not available is refused
// (false) and changes nothing. Key schedules made by either implementation
// are the same, so a context outlives a change.
bool AesSelectEngine(AesEngine engine);

}  // namespace Tax::Internal
