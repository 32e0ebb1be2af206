// A whole return file as it comes from disk: the clear header, the attachment
// area and the enciphered, deflated body, read through the return store.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "foundation/strings/xstring.h"
#include "fuzz/FuzzSupport.h"
#include "store/desktopdata/DesktopDataManager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzSupport::PrivateFolder();
    Tax::DesktopDataManager store;
    store.LoadFromBuffer(data, size);
    if (store.LoadAttachmentsFromBuffer(data, size) == 1) {
        Tax::DesktopDataManager::Position pos;
        store.GetStartPosition(pos);
        Tax::xstring key;
        for (int asked = 0; asked < 16 && store.GetNextKey(pos, key); ++asked) {
            unsigned char* bytes = nullptr;
            std::size_t length = 0;
            if (store.GetAttachment(key, bytes, length) == 1)
                std::free(bytes);
        }
    }
    return 0;
}
