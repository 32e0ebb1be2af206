// The "paths" of returns an online practice keeps: "Online Storage - Client
// ID <n>" names client n wherever it appears as a file name.
#pragma once

#include <string>

class OnlineClientPath {
public:
    // "Online Storage - Client ID " followed by the number.
    static std::string OnlineClientFileName(int clientId);
    // The client number named by the path's file name (the part after the
    // last '/' or '\'); 0 when it names no online client.
    static int ClientIdFromFileName(const std::string& path);
};
