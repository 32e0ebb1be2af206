/*
 * Binds libcurl at run time: the library is opened, its functions are looked up by name into one
 * table, and its global start-up runs before the table is handed out. Curl returns that table, or
 * null when one of these steps failed. The work happens on the first call, and its outcome stands
 * for the rest of the process. CurlLoaded only asks whether the library is present, without
 * bringing it in.
 */
#include "platform/net/CurlLibrary.h"

#include <dlfcn.h>

#include <cstdio>

namespace platform {

namespace {

constexpr const char* kLibraryName = "libcurl.so.4";

template <typename Function>
bool Find(void* library, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(::dlsym(library, name));
    return function != nullptr;
}

const CurlFunctions* Load()
{
    void* library = ::dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* why = ::dlerror();
        std::fprintf(stderr, "The internet library %s could not be loaded: %s\n", kLibraryName, why ? why : "");
        return nullptr;
    }
    // Static because callers keep the returned pointer; a partly filled table is never handed out.
    static CurlFunctions functions{};
    using GlobalInit = CURLcode (*)(long);
    GlobalInit globalInit = nullptr;
    // The chain stops at the first missing name, leaving the later entries null.
    const bool found =
        Find(library, "curl_global_init", globalInit) && Find(library, "curl_easy_init", functions.easy_init) &&
        Find(library, "curl_easy_setopt", functions.easy_setopt) &&
        Find(library, "curl_easy_getinfo", functions.easy_getinfo) &&
        Find(library, "curl_easy_perform", functions.easy_perform) &&
        Find(library, "curl_easy_cleanup", functions.easy_cleanup) &&
        Find(library, "curl_easy_strerror", functions.easy_strerror) &&
        Find(library, "curl_slist_append", functions.slist_append) &&
        Find(library, "curl_slist_free_all", functions.slist_free_all) &&
        Find(library, "curl_multi_init", functions.multi_init) &&
        Find(library, "curl_multi_add_handle", functions.multi_add_handle) &&
        Find(library, "curl_multi_remove_handle", functions.multi_remove_handle) &&
        Find(library, "curl_multi_perform", functions.multi_perform) &&
        Find(library, "curl_multi_poll", functions.multi_poll) &&
        Find(library, "curl_multi_info_read", functions.multi_info_read) &&
        Find(library, "curl_multi_cleanup", functions.multi_cleanup);
    if (!found) {
        std::fprintf(stderr, "The internet library %s lacks a function the program calls\n", kLibraryName);
        return nullptr;
    }
    // Once per process, before any handle, as libcurl asks.
    if (globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        std::fprintf(stderr, "The internet library %s could not be started\n", kLibraryName);
        return nullptr;
    }
    return &functions;
}

}  // namespace

const CurlFunctions* Curl()
{
    // Concurrent first callers wait for one Load. A null result is kept too, so a failed load is
    // not tried again.
    static const CurlFunctions* const functions = Load();
    return functions;
}

bool CurlLoaded()
{
    // RTLD_NOLOAD yields a handle only for a library already in the process. That handle counts as
    // a reference, which dlclose gives back.
    void* library = ::dlopen(kLibraryName, RTLD_NOW | RTLD_NOLOAD);
    if (library == nullptr) return false;
    ::dlclose(library);
    return true;
}

}  // namespace platform
