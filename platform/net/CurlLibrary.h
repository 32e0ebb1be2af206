// libcurl, loaded with the program's first exchange instead of by the
// dynamic loader before main: it brings some two dozen libraries of its own
// that start-up to the first paint does not need.
#pragma once

#include <curl/curl.h>

namespace platform {

// The libcurl functions the program calls, as the library exports them.
struct CurlFunctions {
    CURL* (*easy_init)();
    CURLcode (*easy_setopt)(CURL*, CURLoption, ...);
    CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...);
    CURLcode (*easy_perform)(CURL*);
    void (*easy_cleanup)(CURL*);
    const char* (*easy_strerror)(CURLcode);
    curl_slist* (*slist_append)(curl_slist*, const char*);
    void (*slist_free_all)(curl_slist*);
    CURLM* (*multi_init)();
    CURLMcode (*multi_add_handle)(CURLM*, CURL*);
    CURLMcode (*multi_remove_handle)(CURLM*, CURL*);
    CURLMcode (*multi_perform)(CURLM*, int*);
    CURLMcode (*multi_poll)(CURLM*, curl_waitfd*, unsigned int, int, int*);
    CURLMsg* (*multi_info_read)(CURLM*, int*);
    CURLMcode (*multi_cleanup)(CURLM*);
};

// The library loaded and started (curl_global_init) on the first call, by
// its versioned name as the dynamic loader would find it; nullptr, logged
// once, when it is missing, lacks a function or does not start.
const CurlFunctions* Curl();
// Whether libcurl is in the process (loaded by Curl() or by anything else).
bool CurlLoaded();

}  // namespace platform
