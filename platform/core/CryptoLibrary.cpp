#include "platform/core/CryptoLibrary.h"

#include <dlfcn.h>
#include <openssl/opensslv.h>

#include <cstdio>
#include <string>

namespace platform {

namespace {

// The major version's name, as the dynamic loader would find it.
const std::string kLibraryName = "libcrypto.so." + std::to_string(OPENSSL_VERSION_MAJOR);

template <typename Function>
bool Find(void* library, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(::dlsym(library, name));
    return function != nullptr;
}

const CryptoFunctions* Load()
{
    void* library = ::dlopen(kLibraryName.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* why = ::dlerror();
        std::fprintf(stderr, "The cryptography library %s could not be loaded: %s\n", kLibraryName.c_str(),
                     why ? why : "");
        return nullptr;
    }
    static CryptoFunctions functions{};
    const bool found = Find(library, "PKCS5_PBKDF2_HMAC", functions.pbkdf2_hmac) &&
                       Find(library, "EVP_sha256", functions.sha256) &&
                       Find(library, "EVP_Digest", functions.digest) &&
                       Find(library, "RAND_bytes", functions.rand_bytes);
    if (!found) {
        std::fprintf(stderr, "The cryptography library %s lacks a function the program calls\n",
                     kLibraryName.c_str());
        return nullptr;
    }
    return &functions;
}

}  // namespace

const CryptoFunctions* Crypto()
{
    static const CryptoFunctions* const functions = Load();
    return functions;
}

}  // namespace platform
