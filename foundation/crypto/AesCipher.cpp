#include "foundation/crypto/AesCipher.h"

#include "foundation/crypto/AesEngine.h"
#include "foundation/crypto/AesProcessor.h"

#include <sys/random.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace Tax {

namespace {

// ---- Tables, built at compile time from the field arithmetic of FIPS-197 ----

constexpr std::uint8_t Xtime(std::uint8_t x)
{
    return static_cast<std::uint8_t>((x << 1) ^ ((x & 0x80) ? 0x1B : 0x00));
}

constexpr std::uint8_t Multiply(std::uint8_t a, std::uint8_t b)
{
    std::uint8_t product = 0;
    while (b) {
        if (b & 1)
            product ^= a;
        a = Xtime(a);
        b >>= 1;
    }
    return product;
}

constexpr std::uint8_t Rotl8(std::uint8_t x, int bits)
{
    return static_cast<std::uint8_t>((x << bits) | (x >> (8 - bits)));
}

struct SBoxes {
    std::array<std::uint8_t, 256> forward{};
    std::array<std::uint8_t, 256> inverse{};
};

// Walks the multiplicative group with generator 3 and its inverse, so each
// step has p and q = 1/p at hand for the affine transform.
constexpr SBoxes BuildSBoxes()
{
    SBoxes boxes;
    std::uint8_t p = 1, q = 1;
    do {
        p = static_cast<std::uint8_t>(p ^ Xtime(p));
        q = static_cast<std::uint8_t>(q ^ (q << 1));
        q = static_cast<std::uint8_t>(q ^ (q << 2));
        q = static_cast<std::uint8_t>(q ^ (q << 4));
        if (q & 0x80)
            q ^= 0x09;
        const auto s = static_cast<std::uint8_t>(q ^ Rotl8(q, 1) ^ Rotl8(q, 2) ^ Rotl8(q, 3) ^
                                                 Rotl8(q, 4) ^ 0x63);
        boxes.forward[p] = s;
    } while (p != 1);
    boxes.forward[0] = 0x63;
    for (int i = 0; i < 256; ++i)
        boxes.inverse[boxes.forward[i]] = static_cast<std::uint8_t>(i);
    return boxes;
}

constexpr SBoxes kBoxes = BuildSBoxes();
constexpr const std::array<std::uint8_t, 256>& kSBox = kBoxes.forward;
constexpr const std::array<std::uint8_t, 256>& kInvSBox = kBoxes.inverse;

constexpr std::uint32_t Rotr32(std::uint32_t x, int bits)
{
    return bits == 0 ? x : (x >> bits) | (x << (32 - bits));
}

using Table = std::array<std::array<std::uint32_t, 256>, 4>;

// Column tables: SubBytes and MixColumns (or their inverses) folded together,
// one table per byte position of the column.
constexpr Table BuildEncryptTables()
{
    Table t{};
    for (int i = 0; i < 256; ++i) {
        const std::uint8_t s = kSBox[i];
        const std::uint32_t word = (std::uint32_t{Multiply(s, 2)} << 24) | (std::uint32_t{s} << 16) |
                                   (std::uint32_t{s} << 8) | std::uint32_t{Multiply(s, 3)};
        for (int r = 0; r < 4; ++r)
            t[r][i] = Rotr32(word, 8 * r);
    }
    return t;
}

constexpr Table BuildDecryptTables()
{
    Table t{};
    for (int i = 0; i < 256; ++i) {
        const std::uint8_t s = kInvSBox[i];
        const std::uint32_t word = (std::uint32_t{Multiply(s, 14)} << 24) |
                                   (std::uint32_t{Multiply(s, 9)} << 16) |
                                   (std::uint32_t{Multiply(s, 13)} << 8) | std::uint32_t{Multiply(s, 11)};
        for (int r = 0; r < 4; ++r)
            t[r][i] = Rotr32(word, 8 * r);
    }
    return t;
}

constexpr Table kTe = BuildEncryptTables();
constexpr Table kTd = BuildDecryptTables();

std::uint32_t Load32(const unsigned char* p)
{
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           std::uint32_t{p[3]};
}

void Store32(unsigned char* p, std::uint32_t v)
{
    p[0] = static_cast<unsigned char>(v >> 24);
    p[1] = static_cast<unsigned char>(v >> 16);
    p[2] = static_cast<unsigned char>(v >> 8);
    p[3] = static_cast<unsigned char>(v);
}

std::uint32_t SubWord(std::uint32_t w)
{
    return (std::uint32_t{kSBox[w >> 24]} << 24) | (std::uint32_t{kSBox[(w >> 16) & 0xFF]} << 16) |
           (std::uint32_t{kSBox[(w >> 8) & 0xFF]} << 8) | std::uint32_t{kSBox[w & 0xFF]};
}

bool ValidRounds(const AesContext& context)
{
    return context.rounds == 10 || context.rounds == 12 || context.rounds == 14;
}

#if TAX_AES_PROCESSOR
bool OnProcessor()
{
    return Internal::AesActiveEngine() == Internal::AesEngine::kProcessor;
}
#endif

// The equivalent inverse cipher needs InvMixColumns applied to the inner
// round keys, in reverse order. Built once per call, not per block.
struct DecryptSchedule {
    std::uint32_t words[60];
    int rounds;
};

void BuildDecryptSchedule(const AesContext& context, DecryptSchedule& out)
{
    const int rounds = context.rounds;
    out.rounds = rounds;
    for (int r = 0; r <= rounds; ++r) {
        for (int c = 0; c < 4; ++c) {
            std::uint32_t w = context.schedule[4 * (rounds - r) + c];
            if (r != 0 && r != rounds)
                w = kTd[0][kSBox[w >> 24]] ^ kTd[1][kSBox[(w >> 16) & 0xFF]] ^
                    kTd[2][kSBox[(w >> 8) & 0xFF]] ^ kTd[3][kSBox[w & 0xFF]];
            out.words[4 * r + c] = w;
        }
    }
}

void EncryptWithSchedule(const std::uint32_t* rk, int rounds, const unsigned char* in, unsigned char* out)
{
    std::uint32_t s0 = Load32(in) ^ rk[0];
    std::uint32_t s1 = Load32(in + 4) ^ rk[1];
    std::uint32_t s2 = Load32(in + 8) ^ rk[2];
    std::uint32_t s3 = Load32(in + 12) ^ rk[3];
    for (int r = 1; r < rounds; ++r) {
        rk += 4;
        const std::uint32_t t0 = kTe[0][s0 >> 24] ^ kTe[1][(s1 >> 16) & 0xFF] ^ kTe[2][(s2 >> 8) & 0xFF] ^
                                 kTe[3][s3 & 0xFF] ^ rk[0];
        const std::uint32_t t1 = kTe[0][s1 >> 24] ^ kTe[1][(s2 >> 16) & 0xFF] ^ kTe[2][(s3 >> 8) & 0xFF] ^
                                 kTe[3][s0 & 0xFF] ^ rk[1];
        const std::uint32_t t2 = kTe[0][s2 >> 24] ^ kTe[1][(s3 >> 16) & 0xFF] ^ kTe[2][(s0 >> 8) & 0xFF] ^
                                 kTe[3][s1 & 0xFF] ^ rk[2];
        const std::uint32_t t3 = kTe[0][s3 >> 24] ^ kTe[1][(s0 >> 16) & 0xFF] ^ kTe[2][(s1 >> 8) & 0xFF] ^
                                 kTe[3][s2 & 0xFF] ^ rk[3];
        s0 = t0;
        s1 = t1;
        s2 = t2;
        s3 = t3;
    }
    rk += 4;
    auto last = [](std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
        return (std::uint32_t{kSBox[a >> 24]} << 24) | (std::uint32_t{kSBox[(b >> 16) & 0xFF]} << 16) |
               (std::uint32_t{kSBox[(c >> 8) & 0xFF]} << 8) | std::uint32_t{kSBox[d & 0xFF]};
    };
    Store32(out, last(s0, s1, s2, s3) ^ rk[0]);
    Store32(out + 4, last(s1, s2, s3, s0) ^ rk[1]);
    Store32(out + 8, last(s2, s3, s0, s1) ^ rk[2]);
    Store32(out + 12, last(s3, s0, s1, s2) ^ rk[3]);
}

void DecryptWithSchedule(const DecryptSchedule& schedule, const unsigned char* in, unsigned char* out)
{
    const std::uint32_t* rk = schedule.words;
    std::uint32_t s0 = Load32(in) ^ rk[0];
    std::uint32_t s1 = Load32(in + 4) ^ rk[1];
    std::uint32_t s2 = Load32(in + 8) ^ rk[2];
    std::uint32_t s3 = Load32(in + 12) ^ rk[3];
    for (int r = 1; r < schedule.rounds; ++r) {
        rk += 4;
        const std::uint32_t t0 = kTd[0][s0 >> 24] ^ kTd[1][(s3 >> 16) & 0xFF] ^ kTd[2][(s2 >> 8) & 0xFF] ^
                                 kTd[3][s1 & 0xFF] ^ rk[0];
        const std::uint32_t t1 = kTd[0][s1 >> 24] ^ kTd[1][(s0 >> 16) & 0xFF] ^ kTd[2][(s3 >> 8) & 0xFF] ^
                                 kTd[3][s2 & 0xFF] ^ rk[1];
        const std::uint32_t t2 = kTd[0][s2 >> 24] ^ kTd[1][(s1 >> 16) & 0xFF] ^ kTd[2][(s0 >> 8) & 0xFF] ^
                                 kTd[3][s3 & 0xFF] ^ rk[2];
        const std::uint32_t t3 = kTd[0][s3 >> 24] ^ kTd[1][(s2 >> 16) & 0xFF] ^ kTd[2][(s1 >> 8) & 0xFF] ^
                                 kTd[3][s0 & 0xFF] ^ rk[3];
        s0 = t0;
        s1 = t1;
        s2 = t2;
        s3 = t3;
    }
    rk += 4;
    auto last = [](std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
        return (std::uint32_t{kInvSBox[a >> 24]} << 24) | (std::uint32_t{kInvSBox[(b >> 16) & 0xFF]} << 16) |
               (std::uint32_t{kInvSBox[(c >> 8) & 0xFF]} << 8) | std::uint32_t{kInvSBox[d & 0xFF]};
    };
    Store32(out, last(s0, s3, s2, s1) ^ rk[0]);
    Store32(out + 4, last(s1, s0, s3, s2) ^ rk[1]);
    Store32(out + 8, last(s2, s1, s0, s3) ^ rk[2]);
    Store32(out + 12, last(s3, s2, s1, s0) ^ rk[3]);
}

void XorBlock(unsigned char* target, const unsigned char* other)
{
    for (std::size_t i = 0; i < kAesBlockSize; ++i)
        target[i] ^= other[i];
}

bool SystemRandomBytes(unsigned char* out, std::size_t count)
{
    std::size_t done = 0;
    while (done < count) {
        const ssize_t got = getrandom(out + done, count - done, 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<std::size_t>(got);
    }
    return true;
}

const AesPrimitives kDefaultPrimitives = {&AesSetKey, &AesEncryptBlock, &AesDecryptBlock, &SystemRandomBytes};
std::atomic<const AesPrimitives*> g_primitives{&kDefaultPrimitives};

// ---- Whole-buffer helpers ----

// Hexadecimal digits are spelled and read by arithmetic, not by a table or a
// branch on the value, so key and plain bytes do not show in the timing.
char UpperDigit(int value)
{
    return static_cast<char>('0' + value + (((9 - value) >> 8) & 7));
}

// -1 where value is within [low, high], else 0 (for values 0..255).
int InRange(int value, int low, int high)
{
    return ((low - 1 - value) & (value - high - 1)) >> 8;
}

// 0..15, or -1 for anything but a hexadecimal digit.
int DigitValue(unsigned char ch)
{
    const int c = ch;
    const int digit = InRange(c, '0', '9');
    const int lower = InRange(c, 'a', 'f');
    const int upper = InRange(c, 'A', 'F');
    const int value = (digit & (c - '0')) | (lower & (c - 'a' + 10)) | (upper & (c - 'A' + 10));
    return value | ~(digit | lower | upper);
}

void BytesToHex(const unsigned char* bytes, std::size_t count, char* out)
{
    for (std::size_t i = 0; i < count; ++i) {
        out[2 * i] = UpperDigit(bytes[i] >> 4);
        out[2 * i + 1] = UpperDigit(bytes[i] & 0x0F);
    }
}

std::size_t TextLength(const char* text)
{
    return text ? std::strlen(text) : 0;
}

// Key checks in the order length, digits, key schedule.
int PrepareKey(const AesPrimitives& primitives, const char* keyText, AesContext& context)
{
    if (!keyText || strnlen(keyText, kAesKeyTextLength + 1) != kAesKeyTextLength)
        return kAesBadKeyLength;
    unsigned char key[16];
    if (AesHexToBytes(keyText, kAesKeyTextLength, key) != 0)
        return kAesBadKeyDigit;
    const int result = primitives.setKey(key, 16, context);
    std::memset(key, 0, sizeof key);
    return result == 0 ? kAesOk : kAesKeyScheduleFailed;
}

// PKCS#7: the last byte P (1..16) and the P bytes before it all equal P.
bool PaddingIsValid(const unsigned char* lastBlock, std::size_t& padding)
{
    padding = lastBlock[kAesBlockSize - 1];
    if (padding < 1 || padding > kAesBlockSize)
        return false;
    for (std::size_t i = kAesBlockSize - padding; i < kAesBlockSize; ++i)
        if (lastBlock[i] != padding)
            return false;
    return true;
}

// Owns a malloc'ed result until it is handed to the caller.
template <typename T>
class MallocBuffer {
public:
    explicit MallocBuffer(std::size_t size) : m_data(static_cast<T*>(size ? std::malloc(size) : nullptr)) {}
    MallocBuffer(const MallocBuffer&) = delete;
    MallocBuffer& operator=(const MallocBuffer&) = delete;
    ~MallocBuffer() { std::free(m_data); }
    T* get() const { return m_data; }
    T* release()
    {
        T* data = m_data;
        m_data = nullptr;
        return data;
    }

private:
    T* m_data;
};

// Lengths above this cannot describe a real buffer; answering "no memory"
// at once avoids overflow in the size arithmetic.
constexpr std::size_t kMaxBufferLength = static_cast<std::size_t>(PTRDIFF_MAX) / 2;

}  // namespace

int AesSetKey(const unsigned char* key, int keyLength, AesContext& context)
{
    int keyBytes = 0;
    switch (keyLength) {
    case 16:
    case 128:
        keyBytes = 16;
        break;
    case 24:
    case 192:
        keyBytes = 24;
        break;
    case 32:
    case 256:
        keyBytes = 32;
        break;
    default:
        break;
    }
    if (!key || keyBytes == 0) {
        context.rounds = 0;
        return 1;
    }

    std::uint32_t (*subWord)(std::uint32_t) = &SubWord;
#if TAX_AES_PROCESSOR
    if (OnProcessor())
        subWord = &Internal::AesProcessorSubWord;
#endif
    const int nk = keyBytes / 4;
    const int rounds = nk + 6;
    const int words = 4 * (rounds + 1);
    for (int i = 0; i < nk; ++i)
        context.schedule[i] = Load32(key + 4 * i);
    std::uint8_t rcon = 1;
    for (int i = nk; i < words; ++i) {
        std::uint32_t temp = context.schedule[i - 1];
        if (i % nk == 0) {
            temp = subWord((temp << 8) | (temp >> 24)) ^ (std::uint32_t{rcon} << 24);
            rcon = Xtime(rcon);
        } else if (nk > 6 && i % nk == 4) {
            temp = subWord(temp);
        }
        context.schedule[i] = context.schedule[i - nk] ^ temp;
    }
    for (int i = words; i < 60; ++i)
        context.schedule[i] = 0;
    context.rounds = static_cast<std::uint8_t>(rounds);
    return 0;
}

int AesEncryptBlock(const AesContext& context, const unsigned char* in, unsigned char* out)
{
    if (!ValidRounds(context) || !in || !out)
        return 1;
#if TAX_AES_PROCESSOR
    if (OnProcessor()) {
        Internal::AesProcessorEncryptBlock(context, in, out);
        return 0;
    }
#endif
    EncryptWithSchedule(context.schedule, context.rounds, in, out);
    return 0;
}

int AesDecryptBlock(const AesContext& context, const unsigned char* in, unsigned char* out)
{
    if (!ValidRounds(context) || !in || !out)
        return 1;
#if TAX_AES_PROCESSOR
    if (OnProcessor()) {
        Internal::AesProcessorDecryptBlock(context, in, out);
        return 0;
    }
#endif
    DecryptSchedule schedule;
    BuildDecryptSchedule(context, schedule);
    DecryptWithSchedule(schedule, in, out);
    return 0;
}

int AesCbcEncryptBlocks(const AesContext& context, const unsigned char* in, unsigned char* out,
                        std::size_t blockCount, unsigned char* chain)
{
    if (!ValidRounds(context) || !chain || (blockCount && (!in || !out)))
        return 1;
#if TAX_AES_PROCESSOR
    if (OnProcessor()) {
        Internal::AesProcessorCbcEncrypt(context, in, out, blockCount, chain);
        return 0;
    }
#endif
    for (std::size_t b = 0; b < blockCount; ++b) {
        unsigned char block[kAesBlockSize];
        std::memcpy(block, in + b * kAesBlockSize, kAesBlockSize);
        XorBlock(block, chain);
        EncryptWithSchedule(context.schedule, context.rounds, block, chain);
        std::memcpy(out + b * kAesBlockSize, chain, kAesBlockSize);
    }
    return 0;
}

int AesCbcDecryptBlocks(const AesContext& context, const unsigned char* in, unsigned char* out,
                        std::size_t blockCount, unsigned char* chain)
{
    if (!ValidRounds(context) || !chain || (blockCount && (!in || !out)))
        return 1;
#if TAX_AES_PROCESSOR
    if (OnProcessor()) {
        Internal::AesProcessorCbcDecrypt(context, in, out, blockCount, chain);
        return 0;
    }
#endif
    DecryptSchedule schedule;
    BuildDecryptSchedule(context, schedule);
    for (std::size_t b = 0; b < blockCount; ++b) {
        unsigned char cipher[kAesBlockSize];
        unsigned char plain[kAesBlockSize];
        std::memcpy(cipher, in + b * kAesBlockSize, kAesBlockSize);
        DecryptWithSchedule(schedule, cipher, plain);
        XorBlock(plain, chain);
        std::memcpy(chain, cipher, kAesBlockSize);
        std::memcpy(out + b * kAesBlockSize, plain, kAesBlockSize);
    }
    return 0;
}

int AesHexToBytes(const char* hex, std::size_t digits, unsigned char* out)
{
    for (std::size_t i = 0; i + 1 < digits; i += 2) {
        const int high = DigitValue(static_cast<unsigned char>(hex[i]));
        const int low = DigitValue(static_cast<unsigned char>(hex[i + 1]));
        if (high < 0 || low < 0)
            return kAesBadHexDigit;
        out[i / 2] = static_cast<unsigned char>((high << 4) | low);
    }
    return kAesOk;
}

const AesPrimitives& AesDefaultPrimitives()
{
    return kDefaultPrimitives;
}

const AesPrimitives* AesSetPrimitives(const AesPrimitives* primitives)
{
    return g_primitives.exchange(primitives ? primitives : &kDefaultPrimitives);
}

int AesEncryptWithIv(const unsigned char* plain, std::size_t length, const char* keyText,
                     unsigned char** out, std::size_t* outLength)
{
    *out = nullptr;
    *outLength = 0;
    if (length == 0 || !plain)
        return kAesOk;
    const AesPrimitives& p = *g_primitives.load();
    AesContext context;
    if (const int status = PrepareKey(p, keyText, context); status != kAesOk)
        return status;
    if (length > kMaxBufferLength)
        return kAesNoMemory;

    const std::size_t whole = length / kAesBlockSize * kAesBlockSize;
    MallocBuffer<unsigned char> buffer(whole + 2 * kAesBlockSize);
    unsigned char* cipher = buffer.get();
    if (!cipher)
        return kAesNoMemory;

    unsigned char chain[kAesBlockSize];
    if (!p.randomBytes(chain, kAesBlockSize) || p.encryptBlock(context, chain, cipher) != 0)
        return kAesEncryptFailed;

    // One chained block through the installed primitive.
    auto encipherChained = [&](const unsigned char* source, unsigned char* target) {
        unsigned char block[kAesBlockSize];
        std::memcpy(block, source, kAesBlockSize);
        XorBlock(block, chain);
        if (p.encryptBlock(context, block, chain) != 0)
            return false;
        std::memcpy(target, chain, kAesBlockSize);
        return true;
    };
    unsigned char* body = cipher + kAesBlockSize;
    // The built-in cipher takes all whole blocks in one call; a stand-in
    // goes block by block.
    if (p.encryptBlock == &AesEncryptBlock) {
        if (AesCbcEncryptBlocks(context, plain, body, whole / kAesBlockSize, chain) != 0)
            return kAesEncryptFailed;
    } else {
        for (std::size_t offset = 0; offset < whole; offset += kAesBlockSize)
            if (!encipherChained(plain + offset, body + offset))
                return kAesEncryptFailed;
    }
    const std::size_t rest = length - whole;
    unsigned char last[kAesBlockSize];
    std::memset(last, static_cast<int>(kAesBlockSize - rest), kAesBlockSize);
    if (rest)
        std::memcpy(last, plain + whole, rest);
    if (!encipherChained(last, body + whole))
        return kAesEncryptFailed;

    *outLength = whole + 2 * kAesBlockSize;
    *out = buffer.release();
    return kAesOk;
}

int AesDecryptWithIv(const unsigned char* cipher, std::size_t length, const char* keyText,
                     unsigned char** out, std::size_t* outLength)
{
    *out = nullptr;
    *outLength = 0;
    if (length == 0 || !cipher)
        return kAesOk;
    if (length % kAesBlockSize != 0 || length < 2 * kAesBlockSize)
        return kAesBadCipherLength;
    const AesPrimitives& p = *g_primitives.load();
    AesContext context;
    if (const int status = PrepareKey(p, keyText, context); status != kAesOk)
        return status;
    if (length > kMaxBufferLength)
        return kAesNoMemory;

    const std::size_t plainSize = length - kAesBlockSize;
    MallocBuffer<unsigned char> buffer(plainSize);
    unsigned char* plain = buffer.get();
    if (!plain)
        return kAesNoMemory;

    unsigned char chain[kAesBlockSize];
    if (p.decryptBlock(context, cipher, chain) != 0)
        return kAesDecryptFailed;

    // The built-in cipher takes the whole text in one call; a stand-in goes
    // block by block.
    if (p.decryptBlock == &AesDecryptBlock) {
        if (AesCbcDecryptBlocks(context, cipher + kAesBlockSize, plain, plainSize / kAesBlockSize, chain) != 0)
            return kAesDecryptFailed;
    } else {
        for (std::size_t offset = 0; offset < plainSize; offset += kAesBlockSize) {
            const unsigned char* block = cipher + kAesBlockSize + offset;
            if (p.decryptBlock(context, block, plain + offset) != 0)
                return kAesDecryptFailed;
            XorBlock(plain + offset, chain);
            std::memcpy(chain, block, kAesBlockSize);
        }
    }

    std::size_t padding = 0;
    if (!PaddingIsValid(plain + plainSize - kAesBlockSize, padding))
        return kAesBadPadding;
    std::memset(plain + plainSize - padding, 0, padding);
    *outLength = plainSize - padding;
    *out = buffer.release();
    return kAesOk;
}

int AesEncryptHexToHex(const char* hexPlain, const char* keyText, char** out)
{
    *out = nullptr;
    const std::size_t digits = TextLength(hexPlain);
    if (digits == 0)
        return kAesOk;
    if (digits % 2 != 0)
        return kAesBadHexLength;
    const AesPrimitives& p = *g_primitives.load();
    AesContext context;
    if (const int status = PrepareKey(p, keyText, context); status != kAesOk)
        return status;

    const std::size_t wholeGroups = digits / 32;
    MallocBuffer<char> buffer(wholeGroups * 32 + 33);
    char* text = buffer.get();
    if (!text)
        return kAesNoMemory;

    unsigned char block[kAesBlockSize];
    for (std::size_t g = 0; g <= wholeGroups; ++g) {
        const char* source = hexPlain + g * 32;
        if (g < wholeGroups) {
            if (AesHexToBytes(source, 32, block) != kAesOk)
                return kAesBadHexDigit;
        } else {
            const std::size_t restBytes = (digits - wholeGroups * 32) / 2;
            std::memset(block, static_cast<int>(kAesBlockSize - restBytes), kAesBlockSize);
            if (AesHexToBytes(source, restBytes * 2, block) != kAesOk)
                return kAesBadHexDigit;
        }
        if (p.encryptBlock(context, block, block) != 0)
            return kAesEncryptFailed;
        BytesToHex(block, kAesBlockSize, text + g * 32);
    }
    text[(wholeGroups + 1) * 32] = '\0';
    *out = buffer.release();
    return kAesOk;
}

namespace {

// Shared by the two hexadecimal decipher operations: the plain bytes of all
// blocks into plain (digits / 2 bytes) and the padding count.
int DecryptHexBlocks(const AesPrimitives& p, const AesContext& context, const char* hexCipher,
                     std::size_t digits, unsigned char* plain, std::size_t& padding)
{
    unsigned char block[kAesBlockSize];
    for (std::size_t g = 0; g < digits / 32; ++g) {
        if (AesHexToBytes(hexCipher + g * 32, 32, block) != kAesOk)
            return kAesBadHexDigit;
        if (p.decryptBlock(context, block, plain + g * kAesBlockSize) != 0)
            return kAesDecryptFailed;
    }
    if (!PaddingIsValid(plain + digits / 2 - kAesBlockSize, padding))
        return kAesBadPadding;
    return kAesOk;
}

}  // namespace

int AesDecryptHexToBytes(const char* hexCipher, const char* keyText, unsigned char** out, std::size_t* outLength)
{
    *out = nullptr;
    if (outLength)
        *outLength = 0;
    const std::size_t digits = TextLength(hexCipher);
    if (digits == 0)
        return kAesOk;
    if (digits % 32 != 0)
        return kAesBadHexLength;
    const AesPrimitives& p = *g_primitives.load();
    AesContext context;
    if (const int status = PrepareKey(p, keyText, context); status != kAesOk)
        return status;

    MallocBuffer<unsigned char> buffer(digits / 2);
    if (!buffer.get())
        return kAesNoMemory;
    std::size_t padding = 0;
    if (const int status = DecryptHexBlocks(p, context, hexCipher, digits, buffer.get(), padding);
        status != kAesOk)
        return status;
    std::memset(buffer.get() + digits / 2 - padding, 0, padding);
    if (outLength)
        *outLength = digits / 2 - padding;
    *out = buffer.release();
    return kAesOk;
}

int AesDecryptHexToHex(const char* hexCipher, const char* keyText, char** out)
{
    *out = nullptr;
    const std::size_t digits = TextLength(hexCipher);
    if (digits == 0)
        return kAesOk;
    if (digits % 32 != 0)
        return kAesBadHexLength;
    const AesPrimitives& p = *g_primitives.load();
    AesContext context;
    if (const int status = PrepareKey(p, keyText, context); status != kAesOk)
        return status;

    MallocBuffer<char> buffer(digits);
    if (!buffer.get())
        return kAesNoMemory;
    // The plain bytes are written into the second half of the text buffer and
    // spelled out from the front, which never overtakes them (the padding
    // leaves at least one byte of slack).
    unsigned char* plain = reinterpret_cast<unsigned char*>(buffer.get() + digits / 2);
    std::size_t padding = 0;
    if (const int status = DecryptHexBlocks(p, context, hexCipher, digits, plain, padding); status != kAesOk)
        return status;
    const std::size_t plainBytes = digits / 2 - padding;
    BytesToHex(plain, plainBytes, buffer.get());
    std::memset(buffer.get() + 2 * plainBytes, 0, digits - 2 * plainBytes);
    *out = buffer.release();
    return kAesOk;
}

}  // namespace Tax
