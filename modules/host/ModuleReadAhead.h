// A return type's modules made ready on a thread of its own while start-up
// does other work: the federal calculation and print libraries and the state
// modules' libraries beside them loaded and their catalogues read, so that
// loading the modules on the interface thread finds them done.
#pragma once

#include <string>
#include <thread>
#include <vector>

class ModuleReadAhead {
public:
    ModuleReadAhead() = default;
    // Finishes, then lets go of the libraries: a module loaded meanwhile
    // holds its own.
    ~ModuleReadAhead();
    ModuleReadAhead(const ModuleReadAhead&) = delete;
    ModuleReadAhead& operator=(const ModuleReadAhead&) = delete;

    // Starts on the modules of `returnType` in `folder` (ending in '/'); a
    // type or folder without them leaves nothing behind. Once only.
    void Start(int returnType, const std::string& folder);
    bool Started() const { return started; }
    // Waits for the thread; the libraries stay loaded until destruction.
    void Finish();

private:
    std::thread worker;
    void* calcLibrary = nullptr;
    void* printLibrary = nullptr;
    std::vector<void*> stateLibraries;
    bool started = false;
};
