// Typed section/key settings kept in one file per scope, standing in for the registry.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace platform {

// One settings file. Sections and keys compare without regard to (ASCII)
// case and keep the spelling they were first written with; both may hold any
// text. Values are either a 32-bit integer or a string and keep their type.
//
// Every call looks at the file first and re-reads it when another writer
// replaced it, so two stores on one file see each other's writes. Writes are
// atomic (temporary file, fsync, rename); a write that changes nothing does
// not touch the file. A damaged file reads as empty and is moved aside to
// "<name>.damaged" by the next successful write. Safe to use from several
// threads.
class SettingsStore {
public:
    using Value = std::variant<std::int32_t, std::string>;

    explicit SettingsStore(std::filesystem::path file);
    // The file is asked for on every call (the global stores follow
    // SetSettingsRoot and the environment).
    explicit SettingsStore(std::function<std::filesystem::path()> locateFile);
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // While a batch is open, writes and deletions of any thread change the
    // store at once (its reads see them) but wait to reach the file: the
    // last batch to close writes them all in one replacement, re-read and
    // applied over what another writer put there meanwhile. A write in a
    // batch answers true; a failure shows when the batch closes, and the
    // changes then stay pending for the store's next write. Batches nest.
    class Batch {
    public:
        explicit Batch(SettingsStore& store);
        // Closes the batch if Close was not called.
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

        // Leaves the batch; when it was the last one, writes what is
        // pending. False when that write failed. Later calls repeat the
        // answer.
        bool Close();

    private:
        SettingsStore* store_;
        bool result_ = true;
    };

    // True while changes wait for a batch to close (or for a write after a
    // failed one).
    bool HasPendingWrites() const;

    std::filesystem::path File() const;

    std::optional<Value> Get(const std::string& section, const std::string& key) const;

    // A string value reads as its raw bytes, as the registry gives them: the
    // text and its terminating zero as a little-endian integer when that is
    // at most four bytes ("ab" reads as 0x6261), else the default.
    int GetInt(const std::string& section, const std::string& key, int defaultValue) const;
    // An integer value reads as its four little-endian bytes up to the first
    // zero byte (registry raw-byte reading).
    std::string GetString(const std::string& section, const std::string& key,
                          const std::string& defaultValue = {}) const;

    // False when the file could not be written (the old file is untouched).
    bool WriteInt(const std::string& section, const std::string& key, std::int32_t value);
    bool WriteString(const std::string& section, const std::string& key, const std::string& value);
    // True when the value (section) is absent afterwards.
    bool DeleteValue(const std::string& section, const std::string& key);
    bool DeleteSection(const std::string& section);

    // Names as first written, in case-insensitive order.
    std::vector<std::string> Sections() const;
    std::vector<std::string> Keys(const std::string& section) const;

    // True when the last read found a damaged file (treated as empty).
    bool IsDamaged() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

// Folder of the settings files: $XDG_CONFIG_HOME (else ~/.config) +
// "/Quorin/Quorin 2016/", unless overridden. Ends with '/'.
std::filesystem::path SettingsRoot();
// Overrides the folder for tests and tools; an empty path restores the default.
void SetSettingsRoot(const std::filesystem::path& root);

// The per-user store ("user.settings") and the machine store
// ("machine.settings") in SettingsRoot(). Live for the whole process.
SettingsStore& UserSettings();
SettingsStore& MachineSettings();

}  // namespace platform
