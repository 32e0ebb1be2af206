#pragma once

// The program-wide logging interface. Callers report failures at level 2 with
// a text that begins with their own qualified name ("Class::Method ...").
//
//   Tax::Log(2, "KeyedDataFile::Open unable to read header");
//
// Levels are bit values: 1, 2 (failure), 4, 64, 256; 0 means "no level".

namespace Tax {

template <typename Level = int>
class ILogger {
public:
    virtual ~ILogger() = default;
    // extra and number are accepted for the callers' sake and ignored.
    virtual void Log(Level level, const char* text, const char* extra = nullptr, int number = 0) = 0;
};

// The one implementation: hands level and text to the application's log
// writer (AppServices::WriteLog) and does nothing else.
template <typename Level = int>
class DesktopLogger : public ILogger<Level> {
public:
    void Log(Level level, const char* text, const char* extra = nullptr, int number = 0) override;
};

// The global logger pointer: set by the start-up objects, cleared by the
// application's shutdown. Null before start-up and after shutdown.
ILogger<int>* GetDesktopLogger();
void SetDesktopLogger(ILogger<int>* logger);

// Convenience: reports through the global logger when one is set.
void Log(int level, const char* text);

}  // namespace Tax
