/*
 * Keeps a key map in one encrypted file laid out as a fixed-size header, an attachment area and a
 * body. On the way out the map is written as a plain layout, checksummed, compressed and
 * enciphered; Open runs the same steps backwards and hands the keys to the map only when they
 * parse. The header text picks the cipher family, and one size rule is applied both when reading
 * and when writing. Saving builds the whole image first and then replaces the file in one step, so
 * a failure while building leaves the old file as it was. The members path, openPath, openFlags
 * and isOpen carry the state between calls: a store may be closed yet still know its name, and the
 * next save takes the file again.
 */
#include "store/desktopdata/DesktopDataManager.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <algorithm>
#include <filesystem>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include "foundation/crypto/Compression.h"
#include "foundation/crypto/DataCipher.h"
#include "foundation/log/ILogger.h"
#include "foundation/misc/Misc.h"
#include "foundation/misc/MiscDesktop.h"
#include "foundation/services/AppServices.h"
#include "platform/core/FileOps.h"
#include "platform/core/ReplaceFile.h"
#include "store/desktopdata/BodyLimit.h"

namespace Tax {

namespace {

constexpr std::size_t kHeaderSize = EncryptedFileHeader::kSize;
constexpr const char* kClosedSection = "DATAMGR";
constexpr const char* kClosedKey = "CLOSED";

// The header texts of each key family, newest first. A text belongs to a
// family when it begins with one of these.
constexpr const char* kFamilyTextsO[] = {
    "Quorin Encrypted Data 16O", "Quorin Encrypted Data 15O", "QuoRIN Encrypted Data 14O",
    "SmuASY Nwdshmljm Svsb 72V", "QuoRIN Encrypted Data 12O", "QuoRIN Encrypted Data 11O",
    "QuoRIN Encrypted Data 10O", "QuoRIN Encrypted Data 09O"};
constexpr const char* kFamilyTextsD[] = {
    "Quorin Encrypted Data 16D", "Quorin Encrypted Data 15D", "QuoRIN Encrypted Data 14D",
    "MxkDTW Uadmwwpcy Yrcq 35P", "QuoRIN Encrypted Data 12D", "QuoRIN Encrypted Data 11D",
    "QuoRIN Encrypted Data 10D 2", "QuoRIN Encrypted Data 09D"};
constexpr const char* kFamilyTextsE[] = {
    "Quorin Encrypted Data 16E", "Quorin Encrypted Data 15E", "QuoRIN Encrypted Data 14E",
    "WelTMG Vtgsqjdxl Jico 72R", "QuoRIN Encrypted Data 12E", "QuoRIN Encrypted Data 11E",
    "QuoRIN Encrypted Data 10E", "QuoRIN Encrypted Data 09E"};

// The array's length is deduced from the table, so an entry can be added to a family without
// touching any caller.
template <std::size_t N>
bool InFamily(const xstring& text, const char* const (&texts)[N])
{
    // Only the length of the entry is compared, so a header text with further characters after it
    // still matches, while one shorter than the entry does not.
    for (const char* entry : texts)
        if (text.compare(0, std::strlen(entry), entry) == 0)
            return true;
    return false;
}

// Takes the application's held pointer away for the life of a save.
class HeldPointerAway {
public:
    // The exchange gives back the pointer that was held, and the destructor returns it on every
    // way out of the scope, including an exception or an early return.
    HeldPointerAway() : held(AppServices().ExchangeHeldPointer(nullptr)) {}
    ~HeldPointerAway() { AppServices().ExchangeHeldPointer(held); }
    // A copy would put the same pointer back twice, the second time over whatever had been set in
    // between.
    HeldPointerAway(const HeldPointerAway&) = delete;
    HeldPointerAway& operator=(const HeldPointerAway&) = delete;

private:
    void* held;
};

// The buffers handled here come from malloc and realloc, so they must go back through free; the
// default deleter of unique_ptr would use delete.
struct FreeDeleter {
    void operator()(unsigned char* p) const { std::free(p); }
};
using MallocBuffer = std::unique_ptr<unsigned char, FreeDeleter>;

// Makes a rename durable: the new directory entry is certain to survive a power loss only once the
// folder itself is synced. Failure is ignored because the rename has already happened and cannot
// be usefully undone.
void SyncFolderOf(const std::string& path)
{
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    // A bare file name such as "a.dat" has an empty parent path, which stands for the working
    // directory.
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// How a data file is replaced: an existing one keeps its permissions and
// owner, a symbolic link stays a link, and a read-only file is refused.
platform::ReplaceOptions DataFileReplacement()
{
    platform::ReplaceOptions options;
    options.keepExistingMode = true;
    options.keepExistingOwner = true;
    options.refuseReadOnlyTarget = true;
    options.replaceLinkedFile = true;
    return options;
}

// Turns a relative path into one that no longer depends on the working directory. The normalising
// works on the text alone and does not follow links; if the working directory cannot be found, the
// path comes back unchanged.
std::string FullPathOf(const std::string& path)
{
    std::error_code error;
    const std::filesystem::path full = std::filesystem::absolute(path, error);
    return error ? path : full.lexically_normal().string();
}

}  // namespace

DesktopDataManager::DesktopDataManager() = default;

// Releases the file directly instead of going through Close, so destroying a manager does not
// touch the CLOSED mark in the profile.
DesktopDataManager::~DesktopDataManager()
{
    attachments.Clear(true);
    file.Close();
    isOpen = 0;
}

// ---------------------------------------------------------------------------
// Header texts

int DesktopDataManager::IsValidHeader(const void* header)
{
    // Judges the header text alone, not the lengths or the checksum. The pointer must lead to at
    // least kHeaderSize readable bytes, which callers make sure of beforehand.
    if (header == nullptr)
        return 0;
    const EncryptedFileHeader read = EncryptedFileHeader::Read(header);
    if (read.TextBeginsWith(GetPreviousHeaderText()) || read.TextBeginsWith(GetHeaderText()))
        return 1;
    if (AcceptsAlternateHeaders() == 1 &&
        (read.TextBeginsWith(GetAlternateHeaderText()) || read.TextBeginsWith(GetSecondAlternateHeaderText())))
        return 1;
    return 0;
}

// The text written into each new file. It does double duty: GetEncryptionType picks the cipher
// from it and the cipher call receives it too, so a replacement must begin with an entry of a
// family table or EncryptData answers -6.
xstring DesktopDataManager::GetHeaderText()
{
    return "Quorin Encrypted Data 16D";
}

// Besides widening IsValidHeader, this answer steers Save: the backup step runs only when it is 0.
int DesktopDataManager::AcceptsAlternateHeaders()
{
    return 0;
}

int DesktopDataManager::ReservedQuery()
{
    return 0;
}

// An answer of 1 makes Save bracket its work with the CLOSED mark and close the file at the end;
// Close writes the mark on the same condition.
int DesktopDataManager::TracksClosedState()
{
    return 1;
}

// Files with this text still open, but a save writes them back under GetHeaderText, so they move
// to the newer text the first time they are saved.
xstring DesktopDataManager::GetPreviousHeaderText()
{
    return "Quorin Encrypted Data 15D";
}

xstring DesktopDataManager::GetAttachmentHeaderText()
{
    return "Quorin Encrypted Data 16E";
}

xstring DesktopDataManager::GetAlternateHeaderText()
{
    return "Quorin Encrypted Data 16D";
}

xstring DesktopDataManager::GetSecondAlternateHeaderText()
{
    return "Quorin Encrypted Data 16O";
}

// ---------------------------------------------------------------------------
// Envelope

int DesktopDataManager::GetEncryptionType(const xstring& headerText)
{
    if (InFamily(headerText, kFamilyTextsO))
        return kFamilyO;
    if (InFamily(headerText, kFamilyTextsD))
        return kFamilyD;
    if (InFamily(headerText, kFamilyTextsE))
        return kFamilyE;
    // EncryptData and Decipher both turn this answer into -6, so an unknown text is never run
    // through a cipher by default.
    return kNoFamily;
}

// Folds the plain layout into 32 bits: full four-byte words are XORed together, then up to three
// leftover bytes are mixed in one at a time. An empty input gives 0. The value is stored in the
// file and compared by Open, so any change to the arithmetic makes existing files fail with -7.
std::uint32_t DesktopDataManager::CalcChecksum(const void* bytes, std::size_t count)
{
    const auto* in = static_cast<const unsigned char*>(bytes);
    std::uint32_t value = 0;
    const std::size_t words = count / 4;
    for (std::size_t i = 0; i < words; ++i) {
        const unsigned char* w = in + 4 * i;
        // The word is put together byte by byte, lowest first, so the result does not depend on
        // the machine's byte order or on how the buffer is aligned.
        value ^= static_cast<std::uint32_t>(w[0]) | (static_cast<std::uint32_t>(w[1]) << 8) |
                 (static_cast<std::uint32_t>(w[2]) << 16) | (static_cast<std::uint32_t>(w[3]) << 24);
    }
    for (std::size_t i = 4 * words; i < count; ++i) {
        // Rotating by one byte before each leftover byte makes their order count.
        value = (value << 8) | (value >> 24);
        // The byte is sign-extended on purpose of the format: 0x80 enters as 0xFFFFFF80. For the
        // bytes 01 00 00 00 80 the word gives 1, the rotation 0x100, and the XOR 0xFFFFFE80.
        value ^= static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(in[i])));
    }
    return value;
}

// Compresses first and enciphers second, since enciphered bytes no longer compress. Returns 1, -5
// when compression fails, or -6 when the cipher fails or the text has no family. On success the
// caller owns out and must release it with free; on failure out is null and outLength is 0.
int DesktopDataManager::EncryptData(const xstring& headerText, const void* plain, std::size_t length,
                                    unsigned char*& out, std::size_t& outLength, std::size_t* compressedOut)
{
    out = nullptr;
    outLength = 0;
    if (compressedOut != nullptr)
        *compressedOut = 0;
    unsigned char* compressed = nullptr;
    std::size_t compressedLength = 0;
    if (!CompressMemory(static_cast<const unsigned char*>(plain), length, &compressed, &compressedLength))
        return -5;
    MallocBuffer owner(compressed);
    // This is the size before the cipher adds anything, which is the figure FitsReadLimit needs,
    // because the reader works out its limit from the deciphered length.
    if (compressedOut != nullptr)
        *compressedOut = compressedLength;

    bool ok = false;
    switch (GetEncryptionType(headerText)) {
    case kFamilyO: ok = DataCipherEncryptO(&out, &outLength, compressed, compressedLength, headerText); break;
    case kFamilyD: ok = DataCipherEncrypt(&out, &outLength, compressed, compressedLength, headerText); break;
    case kFamilyE: ok = DataCipherEncryptE(&out, &outLength, compressed, compressedLength, headerText); break;
    default:
        Log(2, ("DynamicDataManager::EncryptData - Invalid encryption type - " + headerText).c_str());
        break;
    }
    if (!ok) {
        // A cipher that failed may have left a buffer behind; when it left none, freeing null does
        // nothing.
        std::free(out);
        out = nullptr;
        outLength = 0;
        return -6;
    }
    return 1;
}

// The largest plain size accepted for a given compressed size, which stops a small file from
// inflating without bound. The allowance grows with the compressed length between a floor and a
// ceiling. If the ratio were 100 and the floor 1000, then 5 bytes would be allowed 1000 and 50
// bytes 5000. A wider limit currently in force replaces the whole calculation.
std::size_t DesktopDataManager::MaxBodyBytes(std::size_t compressedLength)
{
    if (const std::size_t most = WiderBodyLimit::Current(); most > kMaxBodyBytes)
        return most;
    // Comparing by division settles the large cases before the multiplication below, whose product
    // therefore stays under kMaxBodyBytes and cannot overflow.
    if (compressedLength >= kMaxBodyBytes / kMaxBodyRatio)
        return kMaxBodyBytes;
    const std::size_t byRatio = compressedLength * kMaxBodyRatio;
    return byRatio > kBodyFloorBytes ? byRatio : kBodyFloorBytes;
}

// An upper bound on the enciphered body, taken from the worst case of compressing the largest
// plain size. Open uses it to turn away an oversized file before allocating memory for it.
std::size_t DesktopDataManager::MostBodyFileBytes()
{
    // The cipher adds its IV and padding; a page more covers any family.
    constexpr std::size_t kCipherOverhead = 4096;
    const std::size_t mostPlain = std::max(kMaxBodyBytes, WiderBodyLimit::Current());
    return static_cast<std::size_t>(compressBound(static_cast<uLong>(mostPlain))) + kCipherOverhead;
}

// The writer's side of the reader's rule: both go through MaxBodyBytes, so a layout that passes
// here is within the limit when it is read back. The second argument must be the compressed length
// before enciphering.
bool DesktopDataManager::FitsReadLimit(std::size_t plainLength, std::size_t compressedLength)
{
    return plainLength <= MaxBodyBytes(compressedLength);
}

namespace {

// Deciphers under the key family of the header text. 1; -6 deciphering
// failed or no family.
int Decipher(const xstring& headerText, const unsigned char* in, std::size_t length, MallocBuffer& out,
             std::size_t& outLength)
{
    unsigned char* deciphered = nullptr;
    outLength = 0;
    bool ok = false;
    switch (DesktopDataManager::GetEncryptionType(headerText)) {
    case DesktopDataManager::kFamilyO:
        ok = DataCipherDecryptO(&deciphered, &outLength, in, length, headerText);
        break;
    case DesktopDataManager::kFamilyD: ok = DataCipherDecrypt(&deciphered, &outLength, in, length, headerText); break;
    case DesktopDataManager::kFamilyE:
        ok = DataCipherDecryptE(&deciphered, &outLength, in, length, headerText);
        break;
    default:
        Log(2, ("DynamicDataManager::DecryptData - Invalid encryption type - " + headerText).c_str());
        break;
    }
    // Ownership is taken before the outcome is reported, so a buffer left by a failed cipher is
    // released as well.
    out.reset(deciphered);
    return ok ? 1 : -6;
}

void LogDamagedBody(std::size_t limit)
{
    Log(2, ("DesktopDataManager::DecryptData - Damaged return body: not one complete stream of at most " +
            std::to_string(limit) + " bytes")
               .c_str());
}

// Inflates exactly one complete zlib stream of a return's body, with nothing
// after it. The plain size the header states only sizes the first buffer (a
// file whose header misstates it still opens: its checksum decides), so a
// sound body is inflated in place without growing; a short guess grows the
// buffer by half, never past limit, and a stream that would pass limit is
// refused as soon as it does.
bool InflateBody(const unsigned char* in, std::size_t length, std::size_t sizeHint, std::size_t limit,
                 MallocBuffer& out, std::size_t& outLength)
{
    // The zlib counters are of type uInt, narrower than size_t on 64-bit systems, so both input
    // and output are handed over in slices that fit.
    constexpr std::size_t kSlice = std::numeric_limits<uInt>::max();
    constexpr std::size_t kLeastGrowth = std::size_t{64} << 10;
    outLength = 0;
    if (limit == 0)
        limit = 1;
    // The hint comes from the file and is not relied on: 0 becomes one byte and anything above the
    // limit is cut down to it, so a false header cannot force a huge allocation.
    std::size_t capacity = std::min(std::max<std::size_t>(sizeHint, 1), limit);
    MallocBuffer buffer(static_cast<unsigned char*>(std::malloc(capacity)));
    z_stream stream{};
    // Either failure leaves no zlib state to release, which is why this exit does without
    // inflateEnd.
    if (!buffer || inflateInit(&stream) != Z_OK)
        return false;
    const unsigned char* next = in;
    std::size_t remaining = length;
    std::size_t produced = 0;
    unsigned char beyond = 0;
    bool ended = false;
    bool failed = false;
    while (!ended && !failed) {
        // Fresh input is supplied only once zlib has used up the previous slice, as next_in must
        // not be moved past unread bytes.
        if (stream.avail_in == 0 && remaining > 0) {
            const std::size_t slice = std::min(remaining, kSlice);
            stream.next_in = const_cast<Bytef*>(next);
            stream.avail_in = static_cast<uInt>(slice);
            next += slice;
            remaining -= slice;
        }
        // A full buffer at the limit is not yet a failure: the stream may hold exactly that many
        // bytes and still have its end marker and check value to be read.
        const bool atLimit = produced == capacity && capacity == limit;
        if (produced == capacity && !atLimit) {
            // Grows by half but at least 64 KiB, and never beyond the limit. From 100000 bytes,
            // half would be 50000, so the least growth applies and the buffer becomes 165536
            // bytes.
            const std::size_t grown = std::min(limit, capacity + std::max(capacity / 2, kLeastGrowth));
            auto* larger = static_cast<unsigned char*>(std::realloc(buffer.get(), grown));
            // When realloc fails the old block remains valid and still belongs to buffer, which
            // frees it on return.
            if (larger == nullptr) {
                failed = true;
                break;
            }
            // realloc has already disposed of the old block, so the pointer is let go without
            // freeing; a plain reset would free it a second time.
            buffer.release();
            buffer.reset(larger);
            capacity = grown;
        }
        // At the limit, one byte of scratch space: any output there passes it.
        stream.next_out = atLimit ? &beyond : buffer.get() + produced;
        stream.avail_out = atLimit ? 1 : static_cast<uInt>(std::min(capacity - produced, kSlice));
        const uInt space = stream.avail_out;
        const int result = inflate(&stream, Z_NO_FLUSH);
        // The scratch byte was used, so the stream holds at least one byte more than the limit
        // allows.
        if (atLimit && stream.avail_out == 0) {
            failed = true;
            break;
        }
        // Bytes sent to the scratch space do not count towards the output.
        if (!atLimit)
            produced += space - stream.avail_out;
        if (result == Z_STREAM_END)
            ended = true;
        else if (result == Z_BUF_ERROR)
            // No progress: the input ended before the stream, or the limit.
            failed = (stream.avail_in == 0 && remaining == 0) || atLimit;
        else if (result != Z_OK)
            failed = true;
    }
    // The stream must have reached its own end and used all the input; anything left behind it
    // marks the body as damaged.
    const bool complete = ended && stream.avail_in == 0 && remaining == 0;
    // Every way out of the loop, the breaks included, passes here, so the zlib state is released
    // once.
    inflateEnd(&stream);
    if (failed || !complete)
        return false;
    out = std::move(buffer);
    outLength = produced;
    return true;
}

}  // namespace

// Undoes EncryptData: deciphers, then inflates within the limit derived from the deciphered
// length. Returns 1, -6 from the cipher stage or -5 from inflating. On success the caller frees
// out with free.
int DesktopDataManager::DecryptData(const xstring& headerText, const void* cipher, std::size_t length,
                                    unsigned char*& out, std::size_t& outLength, DecompressStats* stats)
{
    out = nullptr;
    outLength = 0;
    MallocBuffer deciphered;
    std::size_t decipheredLength = 0;
    const int result = Decipher(headerText, static_cast<const unsigned char*>(cipher), length, deciphered,
                                decipheredLength);
    if (result != 1)
        return result;
    const std::size_t limit = MaxBodyBytes(decipheredLength);
    if (!DecompressMemory(deciphered.get(), decipheredLength, &out, &outLength, limit, stats)) {
        LogDamagedBody(limit);
        out = nullptr;
        outLength = 0;
        return -5;
    }
    return 1;
}

namespace {

// Parses a plain layout into a scratch map and, only when it is sound, moves
// its keys and header into target: a failed load leaves target as it was.
// 1; -2 title refused; -3 bad key index.
int LoadLayoutInto(DynamicDataMap& target, const unsigned char* layout, std::size_t length)
{
    DynamicDataMap scratch;
    // The header comes first because a refused title should be told apart, as -2, from a damaged
    // key index, as -3.
    if (scratch.SetHeaderInfo(layout, length) == 0)
        return -2;
    if (scratch.LoadMap(layout, length) == 0)
        return -3;
    // Reached only after both parses succeeded, so from here on the target takes on the new keys
    // and the header fields that go with them.
    target.TakeRecords(scratch);
    target.SetTitle(scratch.GetTitle());
    target.SetVersion(scratch.GetVersion());
    target.SetCount(scratch.GetCount());
    target.SetDescription(scratch.GetDescription());
    return 1;
}

}  // namespace

int DesktopDataManager::LoadFromBuffer(const void* buffer, std::size_t length)
{
    // Loads a file image held in memory. An empty or null buffer gives 0, one shorter than the
    // header -2, and a refused header or impossible area length -6; the other codes come from
    // DecryptData and LoadLayoutInto, with an exception while parsing reported as -3.
    if (buffer == nullptr || length == 0)
        return 0;
    if (length < kHeaderSize)
        return -2;
    if (!IsValidHeader(buffer))
        return -6;
    const auto* bytes = static_cast<const unsigned char*>(buffer);
    const EncryptedFileHeader header = EncryptedFileHeader::Read(bytes);
    // An area that leaves no room for a body (or a negative one) is damage,
    // not something to decipher.
    if (header.attachmentAreaLength < 0 ||
        static_cast<std::size_t>(header.attachmentAreaLength) >= length - kHeaderSize)
        return -6;
    attachmentAreaLength = header.attachmentAreaLength;
    // The body follows the attachment area. The range check above guarantees that this offset lies
    // inside the buffer with at least one byte after it.
    const std::size_t bodyStart = kHeaderSize + static_cast<std::size_t>(header.attachmentAreaLength);

    unsigned char* plain = nullptr;
    std::size_t plainLength = 0;
    const int decrypted = DecryptData(header.Text(), bytes + bodyStart, length - bodyStart, plain, plainLength);
    if (decrypted != 1)
        return decrypted;
    // DecryptData passed ownership over, and the guard frees the plain text even when parsing
    // throws.
    MallocBuffer owner(plain);
    try {
        return LoadLayoutInto(dataMap, plain, plainLength);
    } catch (const std::exception&) {
        return -3;
    }
}

// Builds a complete file image in memory, always with an empty attachment area. Returns 1 with a
// buffer the caller must release with free, or 0 with a null buffer and a length of 0.
int DesktopDataManager::SaveToBuffer(unsigned char*& buffer, std::size_t& length)
{
    buffer = nullptr;
    length = 0;
    try {
        const std::size_t size = dataMap.GetBufferSize();
        if (size == 0)
            return 0;
        std::string layout(size, '\0');
        if (dataMap.WriteMap(layout.data()) != 1)
            return 0;
        EncryptedFileHeader header = EncryptedFileHeader::WithText(GetHeaderText());
        header.plainSize = static_cast<std::int32_t>(size);
        // The checksum covers the plain layout, not the enciphered body, so it can be checked only
        // after inflating.
        header.checksum = static_cast<std::int32_t>(CalcChecksum(layout.data(), size));
        header.attachmentAreaLength = 0;
        unsigned char* body = nullptr;
        std::size_t bodyLength = 0;
        std::size_t compressedLength = 0;
        refusedAsTooLarge = false;
        if (EncryptData(GetHeaderText(), layout.data(), size, body, bodyLength, &compressedLength) != 1)
            return 0;
        MallocBuffer owner(body);
        // Checked after compressing because the limit depends on the compressed size. The flag
        // lets a caller tell this refusal from other failures, which also return 0.
        if (!FitsReadLimit(size, compressedLength)) {
            refusedAsTooLarge = true;
            Log(2, ("DynamicDataManager::SaveToBuffer - a layout of " + std::to_string(size) +
                    " bytes is more than a return file may hold")
                       .c_str());
            return 0;
        }
        auto* out = static_cast<unsigned char*>(std::malloc(kHeaderSize + bodyLength));
        if (out == nullptr)
            return 0;
        header.Write(out);
        if (bodyLength != 0)
            std::memcpy(out + kHeaderSize, body, bodyLength);
        buffer = out;
        length = kHeaderSize + bodyLength;
        return 1;
    } catch (const std::exception&) {
        Log(2, "DynamicDataManager::SaveToBuffer - EXCEPTION: Unable to save to buffer");
        return 0;
    }
}

// ---------------------------------------------------------------------------
// The file

int DesktopDataManager::OpenFile(const xstring& newPath, unsigned flags, int& fileError, bool rememberPath)
{
    // The shared way of opening the member file. On failure path, openPath and openFlags keep
    // their earlier values and isOpen becomes 0.
    fileError = OpenFlags::OpenSharedFile(file, newPath, flags);
    if (fileError != platform::FileError::None) {
        isOpen = 0;
        return 0;
    }
    // path is the name the store goes by, openPath the file actually held. Open passes false so
    // that the store keeps its old name until the new file has proved sound.
    if (rememberPath)
        path = newPath;
    openPath = newPath;
    // Kept because ReplaceOpenFile reads it later to give the new file the same access and share
    // mode.
    openFlags = flags;
    isOpen = 1;
    return 1;
}

int DesktopDataManager::Open(const xstring& filePath, unsigned flags)
{
    int cause = 0;
    // A failure to open is given a non-zero code even if no cause was set, as 0 is what this
    // method returns for a file without a body.
    if (!OpenFile(filePath, flags, cause, false))
        return cause != 0 ? cause : platform::FileError::Generic;

    // A file too short for its header is refused like a refused header.
    const std::int64_t fileLength = file.Size();
    unsigned char raw[kHeaderSize] = {};
    if (fileLength < static_cast<std::int64_t>(kHeaderSize) || file.Seek(0) != 0 ||
        file.Read(raw, kHeaderSize) != static_cast<std::int64_t>(kHeaderSize))
        return -6;
    if (!IsValidHeader(raw))
        return -6;
    const EncryptedFileHeader header = EncryptedFileHeader::Read(raw);
    if (header.attachmentAreaLength < 0)
        return -6;
    attachmentAreaLength = header.attachmentAreaLength;
    // The header is followed by the area and then the body: with an area of 500 bytes, a file 2500
    // bytes longer than its header has a body of 2000.
    const std::int64_t bodyStart = static_cast<std::int64_t>(kHeaderSize) + header.attachmentAreaLength;
    const std::int64_t bodyLength = fileLength - bodyStart;
    if (bodyLength <= 0)
        return 0;
    // No body this long can inflate to a layout the reader takes: refused
    // before it is read, not after it has been held (and read) whole.
    if (static_cast<std::uint64_t>(bodyLength) > MostBodyFileBytes()) {
        Log(2, ("DesktopDataManager::Open - " + filePath + ": a body of " + std::to_string(bodyLength) +
                " bytes is longer than a return file holds")
                   .c_str());
        return -5;
    }

    // The non-throwing form turns a shortage of memory into the code -4 instead of an exception.
    std::unique_ptr<unsigned char[]> body(new (std::nothrow) unsigned char[static_cast<std::size_t>(bodyLength)]);
    if (!body)
        return -4;
    if (file.Seek(bodyStart) != bodyStart || file.Read(body.get(), static_cast<std::size_t>(bodyLength)) != bodyLength)
        return -6;

    // As DecryptData, with the inflated buffer sized by the header.
    MallocBuffer deciphered;
    std::size_t decipheredLength = 0;
    const int decrypted = Decipher(header.Text(), body.get(), static_cast<std::size_t>(bodyLength), deciphered,
                                   decipheredLength);
    // Dropped as soon as it has been deciphered, so the enciphered copy is not held alongside the
    // inflated one; the deciphered copy is released early for the same reason.
    body.reset();
    if (decrypted != 1)
        return decrypted;
    MallocBuffer owner;
    std::size_t plainLength = 0;
    const std::size_t limit = MaxBodyBytes(decipheredLength);
    // A zero or negative size in the header means no hint, and InflateBody then starts small and
    // grows.
    const std::size_t sizeHint = header.plainSize > 0 ? static_cast<std::size_t>(header.plainSize) : 0;
    if (!InflateBody(deciphered.get(), decipheredLength, sizeHint, limit, owner, plainLength)) {
        LogDamagedBody(limit);
        return -5;
    }
    deciphered.reset();
    const unsigned char* plain = owner.get();

    // Compared before parsing, so a body that inflates but does not match its header never reaches
    // the map and gives -7.
    if (CalcChecksum(plain, plainLength) != static_cast<std::uint32_t>(header.checksum)) {
        Log(2, "DesktopDataManager::Open - Checksum mismatch");
        return -7;
    }
    int loaded = -3;
    try {
        loaded = LoadLayoutInto(dataMap, plain, plainLength);
    } catch (const std::exception&) {
        loaded = -3;
    }
    if (loaded != 1)
        return loaded;
    // Stored in full, so that a later change of working directory does not send a save to another
    // place.
    path = FullPathOf(filePath);
    openPath = path;
    // A loaded area belongs to the file it came from.
    ClearAttachments();
    return 1;
}

bool DesktopDataManager::BuildEmptyImage(std::string& image, int& result)
{
    // The header and the end of an empty key list: the list's terminator is
    // written too, so that strict readers of the layout take the file. The
    // header comes from an empty map, so its count of keys is 0 whatever the
    // store still holds in memory.
    DynamicDataMap empty;
    empty.SetDescription(dataMap.GetDescription());
    // The extra byte is the key list's terminator; it comes from the zero fill of the layout, as
    // WriteHeader is asked only for the header.
    const std::size_t size = empty.GetHeaderSize() + 1;
    std::string layout(size, '\0');
    result = empty.WriteHeader(layout.data());
    if (result != 1)
        return false;
    EncryptedFileHeader header = EncryptedFileHeader::WithText(GetHeaderText());
    header.plainSize = static_cast<std::int32_t>(size);
    header.checksum = static_cast<std::int32_t>(CalcChecksum(layout.data(), size));
    header.attachmentAreaLength = 0;
    unsigned char* body = nullptr;
    std::size_t bodyLength = 0;
    // The code from EncryptData goes back through result, so Create can return the reason to its
    // caller.
    result = EncryptData(GetHeaderText(), layout.data(), size, body, bodyLength);
    if (result != 1)
        return false;
    MallocBuffer owner(body);
    image.assign(kHeaderSize, '\0');
    header.Write(image.data());
    image.append(reinterpret_cast<const char*>(body), bodyLength);
    return true;
}

// Starts an empty store at the path and writes it to disk at once. Returns 1 on success and -1
// when the file cannot be taken. If writing fails the answer is 0 for a file that was already
// there and -1 for a new one; an exception gives 0, and a failure to build the image gives its own
// code.
int DesktopDataManager::Create(const xstring& newPath)
{
    dataMap.ZeroHeader();
    attachmentAreaLength = 0;
    path = newPath;
    // Asked before anything is written, since a successful replacement would make the answer true
    // in every case.
    const bool existed = MiscDesktop::FileExists(newPath);
    if (!TakeFile(newPath))
        return -1;
    try {
        std::string image;
        int result = 0;
        if (!BuildEmptyImage(image, result))
            return result;
        if (ReplaceOpenFile(image))
            return 1;
        return existed ? 0 : -1;
    } catch (const std::exception&) {
        return 0;
    }
}

// Like Create, but writes nothing: the store only changes its name, and the first save puts the
// content there.
int DesktopDataManager::Retarget(const xstring& newPath)
{
    dataMap.ZeroHeader();
    attachmentAreaLength = 0;
    path = newPath;
    return TakeFile(newPath) ? 1 : -1;
}

// Points the store at a path. An existing file is opened, which also shows whether it can be had.
// For a missing one only the name and mode are noted, so true does not mean that a file is open,
// and no empty file appears on disk before a complete image is ready.
bool DesktopDataManager::TakeFile(const xstring& newPath)
{
    if (MiscDesktop::FileExists(newPath)) {
        int cause = 0;
        return OpenFile(newPath, OpenFlags::CreateReadWrite, cause, true) == 1;
    }
    file.Close();
    isOpen = 0;
    path = newPath;
    openPath = newPath;
    openFlags = OpenFlags::CreateReadWrite;
    return true;
}

// Passes a ready-made image as the head piece, so that it goes through the same replacement as a
// save.
bool DesktopDataManager::ReplaceOpenFile(const std::string& image)
{
    FileImage pieces;
    pieces.head = image;
    return ReplaceOpenFile(pieces);
}

bool DesktopDataManager::ReplaceOpenFile(const FileImage& image)
{
    // The mode noted when the file was opened decides: a store opened for reading only must not be
    // replaced by way of its folder.
    const OpenFlags::Mode mode = OpenFlags::Decode(openFlags);
    if (mode.access == platform::FileAccess::Read) {
        Log(2, ("DesktopDataManager::ReplaceOpenFile - " + openPath + " is open for reading only").c_str());
        return false;
    }
    // The new file is held with the old one's access and share mode from its
    // creation and takes the old one's place in file.
    platform::ReplaceOptions options = DataFileReplacement();
    options.keepOpen = &file;
    options.keepAccess = mode.access;
    options.keepShare = mode.share;
    // Writes the pieces in file order: header, attachment area, body. The area comes either from
    // memory or straight from the attachment file, and BuildArea fills in only one of the two.
    const auto produce = [this, &image](platform::ReplaceSink& out) {
        if (!out.Write(image.head) || !out.Write(image.area))
            return false;
        constexpr std::size_t kChunk = std::size_t{1} << 20;
        std::string chunk;
        // In the attachment file too the area starts right after the header. It is copied in steps
        // of 1 MiB, so an area of 2.5 MiB takes three rounds and is never held in memory whole.
        std::int64_t at = static_cast<std::int64_t>(kHeaderSize);
        const std::int64_t end = at + image.areaFromAttachmentFile;
        while (at < end) {
            chunk.resize(static_cast<std::size_t>(std::min<std::int64_t>(end - at, kChunk)));
            std::string error;
            if (!attachmentFile.Read(at, chunk.data(), chunk.size(), error))
                return out.Fail(EIO, "the attachments cannot be kept: " + error);
            if (!out.Write(chunk))
                return false;
            at += static_cast<std::int64_t>(chunk.size());
        }
        return out.Write(image.body);
    };
    const platform::ReplaceResult result = platform::ReplaceFile(openPath, produce, options);
    // The message is logged before the outcome is looked at, so one that accompanies a success is
    // not lost.
    if (!result.message.empty())
        Log(2, ("DesktopDataManager::ReplaceOpenFile - " + result.message).c_str());
    if (!result.ok)
        return false;
    // For a name that TakeFile only noted, this is the moment the store first holds an open file.
    isOpen = 1;
    return true;
}

bool DesktopDataManager::BuildArea(FileImage& image, std::int32_t& newAreaLength)
{
    // Loaded attachments: the area as read when nothing changed since, else
    // rewritten from memory. Not loaded: kept byte for byte from the file.
    std::string& area = image.area;
    area.clear();
    image.areaFromAttachmentFile = 0;
    newAreaLength = 0;
    if (attachmentsLoaded) {
        if (areaUnchanged && attachmentFile.IsOpen()) {
            // Only the length is recorded here; ReplaceOpenFile copies the bytes later, which
            // spares loading a large area that has not changed.
            image.areaFromAttachmentFile = loadedAreaLength;
            newAreaLength = loadedAreaLength;
            return true;
        }
        // All attachments must be in memory before the area is rebuilt from them. If one cannot be
        // read the save stops, and the file on disk keeps them.
        if (!ReadAllAttachments()) {
            Log(2, "DesktopDataManager::Save - the attachments cannot be kept");
            return false;
        }
        const std::size_t size = attachments.GetBufferSize();
        area.assign(size, '\0');
        if (size != 0 && attachments.WriteMap(area.data()) == 1) {
            newAreaLength = static_cast<std::int32_t>(size);
        } else {
            Log(2, "Error saving attachments");
            area.clear();
        }
    } else if (attachmentAreaLength > 0) {
        area.assign(static_cast<std::size_t>(attachmentAreaLength), '\0');
        if (file.Seek(static_cast<std::int64_t>(kHeaderSize)) == static_cast<std::int64_t>(kHeaderSize) &&
            file.Read(area.data(), area.size()) == static_cast<std::int64_t>(area.size())) {
            newAreaLength = attachmentAreaLength;
        } else {
            Log(2, "Error saving attachments");
            area.clear();
        }
    }
    return true;
}

bool DesktopDataManager::BuildFileImage(FileImage& image, std::int32_t& newAreaLength)
{
    // The area is settled first because the header must state its length.
    if (!BuildArea(image, newAreaLength))
        return false;

    const std::size_t size = dataMap.GetBufferSize();
    if (size == 0)
        return false;
    std::string layout(size, '\0');
    if (dataMap.WriteMap(layout.data()) != 1)
        return false;
    EncryptedFileHeader header = EncryptedFileHeader::WithText(GetHeaderText());
    header.plainSize = static_cast<std::int32_t>(size);
    header.checksum = static_cast<std::int32_t>(CalcChecksum(layout.data(), size));
    header.attachmentAreaLength = newAreaLength;
    unsigned char* body = nullptr;
    std::size_t bodyLength = 0;
    std::size_t compressedLength = 0;
    if (EncryptData(GetHeaderText(), layout.data(), size, body, bodyLength, &compressedLength) != 1)
        return false;
    MallocBuffer owner(body);
    // What Open would refuse is not written: the file on disk stays as it was.
    if (!FitsReadLimit(size, compressedLength)) {
        refusedAsTooLarge = true;
        Log(2, ("DesktopDataManager::Save - " + path + ": a layout of " + std::to_string(size) +
                " bytes is more than a return file may hold")
                   .c_str());
        return false;
    }
    // The plain layout is given up before the body is copied into the image, which keeps the peak
    // memory of a large save down.
    layout.clear();
    layout.shrink_to_fit();

    image.head.assign(kHeaderSize, '\0');
    header.Write(image.head.data());
    image.body.assign(reinterpret_cast<const char*>(body), bodyLength);
    return true;
}

DesktopDataManager::WriteOutcome DesktopDataManager::WriteStore(const char* newPath, bool& renamed)
{
    // A save that tracks the closed state leaves the file closed, so the next one has to take it
    // again by its remembered name.
    if (!isOpen && !TakeFile(path))
        return WriteOutcome::Failed;

    std::int32_t newAreaLength = 0;
    {
        FileImage image;
        if (!BuildFileImage(image, newAreaLength) || !ReplaceOpenFile(image))
            return WriteOutcome::Failed;
    }
    // Updated only after the replacement succeeded; after a failure the old length still describes
    // the file on disk.
    attachmentAreaLength = newAreaLength;
    FollowSavedArea(newAreaLength);

    // The content is written under the current name first and moved afterwards, so a move that
    // fails does not lose what was saved. A null newPath saves in place.
    if (newPath != nullptr && path.CompareNoCase(newPath) != 0)
        return MoveToNewPath(newPath, renamed);
    return WriteOutcome::Written;
}

// Carries the saved store over to its new name. Abandoned tells Save that the move did not work
// out, as opposed to Failed, where the content itself was not written.
DesktopDataManager::WriteOutcome DesktopDataManager::MoveToNewPath(const xstring& newPath, bool& renamed)
{
    int cause = 0;
    if (IsUntitledFileName(path)) {
        renamed = true;
        // An existing file at the new name is replaced by the rename itself,
        // never deleted first; one that is held against us stops the move.
        if (MiscDesktop::FileExists(newPath)) {
            platform::SharedFile probe;
            if (OpenFlags::OpenSharedFile(probe, newPath, OpenFlags::OpenReadWrite) != platform::FileError::None) {
                OpenFile(path, OpenFlags::CreateReadWrite, cause, true);
                return WriteOutcome::Abandoned;
            }
        }
        file.Close();
        isOpen = 0;
        bool moved = ::rename(openPath.c_str(), newPath.c_str()) == 0;
        // A rename cannot cross file systems and then fails with EXDEV, so the file is copied
        // instead. The original is removed only after the copy succeeded.
        if (!moved && errno == EXDEV && platform::CopyFileKeepingTime(openPath, newPath, false)) {
            ::unlink(openPath.c_str());
            moved = true;
        }
        if (!moved) {
            // The file was closed for the rename, so the store goes back to holding it under its
            // old name.
            OpenFile(path, OpenFlags::CreateReadWrite, cause, true);
            return WriteOutcome::Abandoned;
        }
        SyncFolderOf(newPath);
        if (!OpenFile(newPath, OpenFlags::CreateReadWrite, cause, true)) {
            // The store is already under the new name; the old one is gone.
            path = newPath;
            return WriteOutcome::Abandoned;
        }
        return WriteOutcome::Written;
    }

    file.Close();
    isOpen = 0;
    if (!OpenFile(newPath, OpenFlags::CreateReadWrite, cause, true) &&
        !OpenFile(path, OpenFlags::OpenReadWrite, cause, false))
        return WriteOutcome::Abandoned;
    return WriteOutcome::Written;
}

// Returns 1 when the store was written and 0 otherwise. A null newPath keeps the present name.
int DesktopDataManager::Save(const char* newPath)
{
    HeldPointerAway heldAway;
    refusedAsTooLarge = false;
    const bool tracks = TracksClosedState() == 1;
    bool renamed = false;
    WriteOutcome outcome = WriteOutcome::Failed;
    try {
        // The mark is 0 while the file is being written and goes back to 1 afterwards, so a
        // process that dies in between leaves 0 in the profile.
        if (tracks)
            AppServices().WriteProfileInt(kClosedSection, kClosedKey, 0);
        outcome = WriteStore(newPath, renamed);
        // An abandoned move leaves at once: the mark stays 0, and neither Close nor the backup
        // step runs.
        if (outcome == WriteOutcome::Abandoned)
            return 0;
        if (tracks)
            AppServices().WriteProfileInt(kClosedSection, kClosedKey, 1);
    } catch (const std::exception&) {
        outcome = WriteOutcome::Failed;
    }

    const int result = outcome == WriteOutcome::Written ? 1 : 0;
    if (tracks) {
        // Also reached after a failed write or an exception, so the mark is set back to 1 there
        // too.
        Close(false);
        // The backup step runs after Close and is told whether the save succeeded and whether the
        // store was renamed.
        if (AcceptsAlternateHeaders() == 0 && !AppServices().IsPrepOnline())
            RunBackupStep(renamed, result == 1);
    }
    return result;
}

// The names are kept, so WriteStore and CopyTo can reopen the file later. The mark is written even
// when no file was open.
void DesktopDataManager::Close(bool clearMap)
{
    dataMap.Clear(clearMap);
    if (isOpen) {
        file.Close();
        isOpen = 0;
    }
    if (TracksClosedState() == 1)
        AppServices().WriteProfileInt(kClosedSection, kClosedKey, 1);
}

int DesktopDataManager::CopyTo(const xstring& destination)
{
    int cause = 0;
    // The source must exist: opening it with create would copy an empty
    // file and call that a backup.
    if (!isOpen && !OpenFile(path, OpenFlags::OpenReadWrite, cause, false)) {
        isOpen = 0;
        return 0;
    }
    try {
        const platform::ReplaceResult result = platform::ReplaceFile(
            destination,
            [this](platform::ReplaceSink& out) {
                // The handle is shared with the other methods, which leave its position anywhere,
                // so the copy has to start by rewinding.
                if (file.Seek(0) != 0)
                    return out.Fail(errno, "cannot read " + openPath);
                char block[4096];
                for (;;) {
                    // A short read is not the end: whatever arrived is written and the loop goes
                    // on until a read gives 0.
                    const std::int64_t got = file.Read(block, sizeof block);
                    if (got < 0)
                        return out.Fail(errno, "cannot read " + openPath);
                    if (got == 0)
                        return true;
                    if (!out.Write(block, static_cast<std::size_t>(got)))
                        return false;
                }
            },
            DataFileReplacement());
        if (!result.message.empty())
            Log(2, ("DesktopDataManager::CopyTo - " + result.message).c_str());
        return result.ok ? 1 : 0;
    } catch (const std::exception&) {
        return 0;
    }
}

// Tells whether a file begins with an accepted header; the body is neither deciphered nor checked.
int DesktopDataManager::IsValidFile(const xstring& probePath)
{
    int cause = 0;
    int valid = 0;
    // The probe uses the manager's own file and remembers the path, so after a successful opening
    // the store is closed and goes by the probed name. Call it before Open, not while a store is
    // in use.
    if (OpenFile(probePath, OpenFlags::OpenReadWrite, cause, true)) {
        unsigned char raw[kHeaderSize] = {};
        if (file.Seek(0) == 0 && file.Read(raw, kHeaderSize) == static_cast<std::int64_t>(kHeaderSize))
            valid = IsValidHeader(raw);
        file.Close();
        isOpen = 0;
    }
    return valid;
}

}  // namespace Tax
