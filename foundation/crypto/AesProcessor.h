#pragma once

#include "foundation/crypto/AesCipher.h"

#include <cstddef>
#include <cstdint>

// The AES module's block operations on the processor's AES instructions
// (x86 and x86-64 only). The key schedule is the module's own (AesContext,
// words high byte first); the round keys are loaded from it per call.
// Nothing here looks up a table with key or data bytes. Callers check the
// context and pointers first and call these only when
// AesProcessorSupported() is true.

#if defined(__x86_64__) || defined(__i386__)
#define TAX_AES_PROCESSOR 1
#else
#define TAX_AES_PROCESSOR 0
#endif

namespace Tax::Internal {

// Whether the processor has the AES and SSE2 instructions; false on builds
// for other processors.
bool AesProcessorSupported();

#if TAX_AES_PROCESSOR
// SubBytes of each byte of a key-schedule word (AESKEYGENASSIST).
std::uint32_t AesProcessorSubWord(std::uint32_t word);
void AesProcessorEncryptBlock(const AesContext& context, const unsigned char* in, unsigned char* out);
void AesProcessorDecryptBlock(const AesContext& context, const unsigned char* in, unsigned char* out);
// As AesCbcEncryptBlocks / AesCbcDecryptBlocks; in and out may be the same.
void AesProcessorCbcEncrypt(const AesContext& context, const unsigned char* in, unsigned char* out,
                            std::size_t blockCount, unsigned char* chain);
void AesProcessorCbcDecrypt(const AesContext& context, const unsigned char* in, unsigned char* out,
                            std::size_t blockCount, unsigned char* chain);
#endif

}  // namespace Tax::Internal
