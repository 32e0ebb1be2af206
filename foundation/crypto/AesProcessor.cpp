#include "foundation/crypto/AesProcessor.h"

#if TAX_AES_PROCESSOR

#include <cpuid.h>
#include <immintrin.h>

// Only these functions are compiled for the AES instructions; the rest of the
// program keeps the build's own processor baseline.
#define TAX_AES_TARGET __attribute__((target("aes,sse2")))

namespace Tax::Internal {

namespace {

// Enough blocks in flight to keep the AESDEC units busy; CBC decipherment of
// one block does not wait on the one before.
constexpr int kLanes = 8;

TAX_AES_TARGET inline __m128i Load(const unsigned char* p)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

TAX_AES_TARGET inline void Store(unsigned char* p, __m128i v)
{
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}

// Schedule words hold their first byte in the high bits; the instructions
// want the bytes in memory order.
TAX_AES_TARGET inline __m128i RoundKey(const std::uint32_t* words)
{
    return _mm_set_epi32(static_cast<int>(__builtin_bswap32(words[3])), static_cast<int>(__builtin_bswap32(words[2])),
                         static_cast<int>(__builtin_bswap32(words[1])), static_cast<int>(__builtin_bswap32(words[0])));
}

template <int Rounds>
TAX_AES_TARGET inline void EncryptKeys(const AesContext& context, __m128i* keys)
{
#pragma GCC unroll 15
    for (int r = 0; r <= Rounds; ++r)
        keys[r] = RoundKey(context.schedule + 4 * r);
}

// The equivalent inverse cipher: round keys in reverse order, the inner ones
// through InvMixColumns.
template <int Rounds>
TAX_AES_TARGET inline void DecryptKeys(const AesContext& context, __m128i* keys)
{
    keys[0] = RoundKey(context.schedule + 4 * Rounds);
#pragma GCC unroll 13
    for (int r = 1; r < Rounds; ++r)
        keys[r] = _mm_aesimc_si128(RoundKey(context.schedule + 4 * (Rounds - r)));
    keys[Rounds] = RoundKey(context.schedule);
}

template <int Rounds>
TAX_AES_TARGET inline __m128i EncryptOne(const __m128i* keys, __m128i block)
{
    block = _mm_xor_si128(block, keys[0]);
#pragma GCC unroll 13
    for (int r = 1; r < Rounds; ++r)
        block = _mm_aesenc_si128(block, keys[r]);
    return _mm_aesenclast_si128(block, keys[Rounds]);
}

template <int Rounds>
TAX_AES_TARGET inline __m128i DecryptOne(const __m128i* keys, __m128i block)
{
    block = _mm_xor_si128(block, keys[0]);
#pragma GCC unroll 13
    for (int r = 1; r < Rounds; ++r)
        block = _mm_aesdec_si128(block, keys[r]);
    return _mm_aesdeclast_si128(block, keys[Rounds]);
}

template <int Rounds>
TAX_AES_TARGET void EncryptBlock(const AesContext& context, const unsigned char* in, unsigned char* out)
{
    __m128i keys[Rounds + 1];
    EncryptKeys<Rounds>(context, keys);
    Store(out, EncryptOne<Rounds>(keys, Load(in)));
}

template <int Rounds>
TAX_AES_TARGET void DecryptBlock(const AesContext& context, const unsigned char* in, unsigned char* out)
{
    __m128i keys[Rounds + 1];
    DecryptKeys<Rounds>(context, keys);
    Store(out, DecryptOne<Rounds>(keys, Load(in)));
}

template <int Rounds>
TAX_AES_TARGET void CbcEncrypt(const AesContext& context, const unsigned char* in, unsigned char* out,
                               std::size_t blockCount, unsigned char* chain)
{
    __m128i keys[Rounds + 1];
    EncryptKeys<Rounds>(context, keys);
    __m128i state = Load(chain);
    for (std::size_t b = 0; b < blockCount; ++b) {
        state = EncryptOne<Rounds>(keys, _mm_xor_si128(Load(in + b * kAesBlockSize), state));
        Store(out + b * kAesBlockSize, state);
    }
    Store(chain, state);
}

template <int Rounds>
TAX_AES_TARGET void CbcDecrypt(const AesContext& context, const unsigned char* in, unsigned char* out,
                               std::size_t blockCount, unsigned char* chain)
{
    __m128i keys[Rounds + 1];
    DecryptKeys<Rounds>(context, keys);
    __m128i previous = Load(chain);
    std::size_t b = 0;
    for (; b + kLanes <= blockCount; b += kLanes) {
        // Every cipher block is read before any plain block is written, so
        // deciphering in place is sound.
        __m128i cipher[kLanes];
        __m128i state[kLanes];
#pragma GCC unroll 8
        for (int i = 0; i < kLanes; ++i) {
            cipher[i] = Load(in + (b + i) * kAesBlockSize);
            state[i] = _mm_xor_si128(cipher[i], keys[0]);
        }
#pragma GCC unroll 13
        for (int r = 1; r < Rounds; ++r) {
#pragma GCC unroll 8
            for (int i = 0; i < kLanes; ++i)
                state[i] = _mm_aesdec_si128(state[i], keys[r]);
        }
#pragma GCC unroll 8
        for (int i = 0; i < kLanes; ++i) {
            state[i] = _mm_xor_si128(_mm_aesdeclast_si128(state[i], keys[Rounds]), previous);
            previous = cipher[i];
        }
#pragma GCC unroll 8
        for (int i = 0; i < kLanes; ++i)
            Store(out + (b + i) * kAesBlockSize, state[i]);
    }
    for (; b < blockCount; ++b) {
        const __m128i cipher = Load(in + b * kAesBlockSize);
        Store(out + b * kAesBlockSize, _mm_xor_si128(DecryptOne<Rounds>(keys, cipher), previous));
        previous = cipher;
    }
    Store(chain, previous);
}

using BlockOperation = void (*)(const AesContext&, const unsigned char*, unsigned char*);
using CbcOperation = void (*)(const AesContext&, const unsigned char*, unsigned char*, std::size_t, unsigned char*);

constexpr BlockOperation kEncryptBlock[] = {&EncryptBlock<10>, &EncryptBlock<12>, &EncryptBlock<14>};
constexpr BlockOperation kDecryptBlock[] = {&DecryptBlock<10>, &DecryptBlock<12>, &DecryptBlock<14>};
constexpr CbcOperation kCbcEncrypt[] = {&CbcEncrypt<10>, &CbcEncrypt<12>, &CbcEncrypt<14>};
constexpr CbcOperation kCbcDecrypt[] = {&CbcDecrypt<10>, &CbcDecrypt<12>, &CbcDecrypt<14>};

// 10, 12 or 14 rounds (the caller has checked) to 0, 1 or 2.
int KeySize(const AesContext& context)
{
    return (context.rounds - 10) / 2;
}

}  // namespace

bool AesProcessorSupported()
{
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx))
        return false;
    return (ecx & bit_AES) != 0 && (edx & bit_SSE2) != 0;
}

TAX_AES_TARGET std::uint32_t AesProcessorSubWord(std::uint32_t word)
{
    // AESKEYGENASSIST substitutes the bytes of dwords 1 and 3; dword 0 of its
    // result is SubWord of dword 1, without rotation or round constant.
    const __m128i in = _mm_set_epi32(0, 0, static_cast<int>(__builtin_bswap32(word)), 0);
    const __m128i out = _mm_aeskeygenassist_si128(in, 0);
    return __builtin_bswap32(static_cast<std::uint32_t>(_mm_cvtsi128_si32(out)));
}

void AesProcessorEncryptBlock(const AesContext& context, const unsigned char* in, unsigned char* out)
{
    kEncryptBlock[KeySize(context)](context, in, out);
}

void AesProcessorDecryptBlock(const AesContext& context, const unsigned char* in, unsigned char* out)
{
    kDecryptBlock[KeySize(context)](context, in, out);
}

void AesProcessorCbcEncrypt(const AesContext& context, const unsigned char* in, unsigned char* out,
                            std::size_t blockCount, unsigned char* chain)
{
    kCbcEncrypt[KeySize(context)](context, in, out, blockCount, chain);
}

void AesProcessorCbcDecrypt(const AesContext& context, const unsigned char* in, unsigned char* out,
                            std::size_t blockCount, unsigned char* chain)
{
    kCbcDecrypt[KeySize(context)](context, in, out, blockCount, chain);
}

}  // namespace Tax::Internal

#else

namespace Tax::Internal {

bool AesProcessorSupported()
{
    return false;
}

}  // namespace Tax::Internal

#endif
