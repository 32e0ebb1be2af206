// A return type's federal module made ready on a thread of its own while
// start-up does other work: its calculation and print libraries loaded and
// its catalogue read, so that loading the module on the interface thread
// finds them done.
#pragma once

#include <string>
#include <thread>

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
    bool started = false;
};
