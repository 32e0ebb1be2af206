// The body of a return file before and after its cipher. The input is taken
// twice: as cipher text, deciphered and inflated as the store reads a body;
// and as the plain layout, enciphered and deflated by the store's own writer
// and read back through the same decipher path, so the fuzzer reaches the
// layout parser behind the cipher without having to forge a cipher text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "foundation/strings/xstring.h"
#include "fuzz/FuzzSupport.h"
#include "store/desktopdata/DesktopDataManager.h"
#include "store/keyedfile/DynamicDataMap.h"

namespace {

void ReadLayout(const unsigned char* plain, std::size_t length)
{
    Tax::DesktopDataManager::CalcChecksum(plain, length);
    Tax::DynamicDataMap map;
    if (map.SetHeaderInfo(plain, length) == 1)
        map.LoadMap(plain, length);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzSupport::PrivateFolder();
    if (size == 0)
        return 0;
    // The first byte picks the header text, and so the key family.
    static const char* const kTexts[] = {"Quorin Encrypted Data 16D", "Quorin Encrypted Data 16O",
                                         "Quorin Encrypted Data 16E", "Quorin Encrypted Data 15D"};
    const Tax::xstring headerText(kTexts[data[0] % 4]);
    ++data;
    --size;

    unsigned char* plain = nullptr;
    std::size_t plainLength = 0;
    if (Tax::DesktopDataManager::DecryptData(headerText, data, size, plain, plainLength) == 1 && plain)
        ReadLayout(plain, plainLength);
    std::free(plain);
    plain = nullptr;

    unsigned char* cipher = nullptr;
    std::size_t cipherLength = 0;
    if (Tax::DesktopDataManager::EncryptData(headerText, data, size, cipher, cipherLength) == 1 && cipher &&
        Tax::DesktopDataManager::DecryptData(headerText, cipher, cipherLength, plain, plainLength) == 1) {
        if (plainLength != size)
            __builtin_trap();
        if (plain)
            ReadLayout(plain, plainLength);
    }
    std::free(plain);
    std::free(cipher);
    return 0;
}
