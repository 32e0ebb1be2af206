// A client list file as another workstation may have left it: the header,
// the index and the slots read by the file's own walk, and the store's
// operations on the bytes as a list file. A file that holds together reads
// back to the same index bytes; the store never reads outside the file,
// never writes a file it found damaged, and a store into a sound file leaves
// a sound file.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/services/AppServices.h"
#include "fuzz/FuzzSupport.h"
#include "platform/core/FileOps.h"
#include "practice/records/ClientRec.h"
#include "prepdata/clients/ClientListDataLocal.h"
#include "prepdata/clients/ClientListFile.h"

namespace {

using namespace Tax;

bool Sound(std::string_view bytes)
{
    ClientListFile::Header header;
    if (!ClientListFile::ReadHeader(bytes, header)) return false;
    if (header.indexOffset < ClientListFile::kHeaderSize || header.indexOffset > static_cast<std::int64_t>(bytes.size()))
        return false;
    return ClientListFile::IsConsistent(header, bytes.substr(static_cast<std::size_t>(header.indexOffset)),
                                        static_cast<std::int64_t>(bytes.size()));
}

void WalkBytes(std::string_view bytes)
{
    ClientListFile::Header header;
    if (!ClientListFile::ReadHeader(bytes, header)) return;
    if (header.indexOffset < ClientListFile::kHeaderSize || header.indexOffset > static_cast<std::int64_t>(bytes.size()))
        return;
    const std::string_view index = bytes.substr(static_cast<std::size_t>(header.indexOffset));
    std::vector<ClientListFile::IndexEntry> entries;
    std::size_t used = 0;
    // The count comes from outside: the walk is bounded by the bytes alone.
    ClientListFile::ReadIndex(index, header.recordCount, entries, &used);
    if (used > index.size()) __builtin_trap();
    if (!ClientListFile::IsConsistent(header, index, static_cast<std::int64_t>(bytes.size()))) return;
    if (ClientListFile::WriteIndex(entries) != index) __builtin_trap();
    for (const ClientListFile::IndexEntry& entry : entries) {
        // A stored key expanded with a folder finds its own entry again.
        const std::string folder = "/data/";
        const std::string expanded = ClientListFile::FromDataPathToken(entry.key, folder);
        if (ClientListFile::HasDataPathToken(entry.key) && !ClientListFile::KeyMatches(expanded, entry.key, folder))
            __builtin_trap();
        ClientRec record;
        const std::string_view slot =
            bytes.substr(static_cast<std::size_t>(ClientListFile::SlotOffset(entry.slot)), ClientListFile::kSlotSize);
        if (ClientListFile::UnpackSlot(slot, record)) {
            std::string packed;
            if (!ClientListFile::PackSlot(record, packed)) __builtin_trap();
        }
    }
}

void RunStore(const std::uint8_t* data, std::size_t size)
{
    const std::string path = FuzzSupport::WriteInput("pr16client.dat", data, size).string();
    // No journal of an earlier input's change is left to put back.
    std::filesystem::remove(path + ".jnl");
    const std::string before(reinterpret_cast<const char*>(data), size);
    const bool sound = Sound(before) || size < static_cast<std::size_t>(ClientListFile::kHeaderSize);
    ClientListDataLocal store(path, LockWaitPolicy::Worker({}));
    std::vector<ClientRec> clients;
    store.accessAllClients(clients);
    ClientRec record;
    store.accessSingleClient("/data/Smith.qa6", record);
    std::uint32_t stamp = 0;
    store.getModifiedClients(clients, stamp);
    ClientRec smith;
    smith.setFileName(path + ".qa6");
    smith.setLastName("Smith");
    const bool stored = store.insertClient(smith);
    const std::string after = platform::ReadWholeFile(path).value_or("");
    if (!sound && after != before) __builtin_trap();
    if (stored && !Sound(after)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // A list bigger than a few clients adds nothing the walk has not seen.
    if (size > 64 * 1024) return 0;
    WalkBytes(std::string_view(reinterpret_cast<const char*>(data), size));
    static const bool storeReady = [] {
        FuzzSupport::PrivateFolder();
        AppServices().WriteProfileInt("SETTINGS", "PREPINITIALIZED", 1);
        return AppServices().IsPrepInitialized();
    }();
    if (storeReady) RunStore(data, size);
    return 0;
}
