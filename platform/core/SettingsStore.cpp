// The settings file: an escaped, line-based text of sections and typed values, re-read when replaced.
#include "platform/core/SettingsStore.h"

#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "platform/core/AsciiCase.h"
#include "platform/core/FileOps.h"
#include "platform/core/FolderLock.h"
#include "platform/core/Folders.h"

namespace platform {

namespace {

// File format, one item a line:
//   ; Quorin settings 1
//   [section]
//   key=i:123
//   key=s:text
// Names and texts are escaped: "\\", "\n", "\r", "\t" and "\xHH" for every
// other control byte and for '=', '[', ']' so that a line splits at its first
// '=' and a section line ends at its only ']'.
const std::string kHeader = "; Quorin settings 1";

// Orders both the section map and the key map, so names differing in ASCII case alone share one
// entry, and listings come out in this order. Parse relies on it too: sections or keys in a file
// that differ just in case fall together.
struct CaseLess {
    bool operator()(const std::string& a, const std::string& b) const { return LessNoCase(a, b); }
};

using Section = std::map<std::string, SettingsStore::Value, CaseLess>;
using Content = std::map<std::string, Section, CaseLess>;

// Goes byte by byte and leaves bytes from 0x80 up as they are, so UTF-8 text stays readable in the
// file. Unescape reverses it; a new escape here needs its case there, or Parse rejects the whole
// file.
std::string Escape(const std::string& text)
{
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        // Unsigned first: where char is signed, a byte from 0x80 up would be negative, pass the
        // control-byte test below and index outside the hex table.
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20 || c == 0x7F || c == '=' || c == '[' || c == ']') {
                out += "\\x";
                // High digit, then low: '=' is 0x3D, so 3 and 13 give "\x3D".
                out += hex[c >> 4];
                out += hex[c & 0xF];
            } else {
                out += ch;
            }
        }
    }
    return out;
}

// platform_core links nothing else of the program, so not the text toolkit.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Strict inverse of Escape: an unknown escape, a lone backslash at the end or a bad hex digit
// gives false, and `out` then holds just the part decoded so far. Since `out` is cleared first,
// `text` must not be a view into it.
bool Unescape(std::string_view text, std::string& out)
{
    out.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\\') {
            out += c;
            continue;
        }
        if (++i >= text.size()) return false;
        switch (text[i]) {
        case '\\': out += '\\'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'x': {
            // Here i is at the 'x', so both digits, at i + 1 and i + 2, must still lie inside the
            // text.
            if (i + 2 >= text.size()) return false;
            const int high = HexDigit(text[i + 1]);
            const int low = HexDigit(text[i + 2]);
            if (high < 0 || low < 0) return false;
            out += static_cast<char>(high * 16 + low);
            i += 2;
            break;
        }
        default: return false;
        }
    }
    return true;
}

// The maps are sorted, so equal content gives the same order of lines. A section without keys
// still gets its line and therefore survives a round trip.
std::string Serialize(const Content& content)
{
    std::string out = kHeader + "\n";
    for (const auto& [name, section] : content) {
        out += "[" + Escape(name) + "]\n";
        for (const auto& [key, value] : section) {
            out += Escape(key);
            if (const auto* number = std::get_if<std::int32_t>(&value))
                out += "=i:" + std::to_string(*number) + "\n";
            else
                out += "=s:" + Escape(std::get<std::string>(value)) + "\n";
        }
    }
    return out;
}

// False when the text is not a settings file of this format.
bool Parse(const std::string& text, Content& content)
{
    content.clear();
    // A missing or zero-length file is an empty store, not a damaged one; the header is demanded
    // once there is any text.
    if (text.empty()) return true;
    Section* current = nullptr;
    std::size_t pos = 0;
    bool first = true;
    std::string name, value;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string_view line(text.data() + pos, end - pos);
        pos = end + 1;
        // Accepts files saved with CRLF line ends. No data is lost, because Escape writes a
        // carriage return inside a name or text as "\r".
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (first) {
            if (line != kHeader) return false;
            first = false;
            continue;
        }
        if (line.empty()) continue;
        if (line.front() == '[') {
            if (line.size() < 2 || line.back() != ']') return false;
            if (!Unescape(line.substr(1, line.size() - 2), name)) return false;
            // A section that appears twice is merged into one entry. The pointer stays good while
            // more sections are added, since std::map does not move its nodes.
            current = &content[name];
            continue;
        }
        // For "k=i:5" the '=' is at 1, the type at 2, the ':' at 3 and the payload starts at 4.
        // The size check lets an empty payload through ("k=s:" is an empty text), and a value
        // before the first section line is refused.
        const std::size_t equals = line.find('=');
        if (!current || equals == std::string_view::npos || line.size() < equals + 3 || line[equals + 2] != ':')
            return false;
        if (!Unescape(line.substr(0, equals), name)) return false;
        const char type = line[equals + 1];
        const std::string_view payload = line.substr(equals + 3);
        if (type == 'i') {
            std::int32_t number = 0;
            const auto [ptr, ec] = std::from_chars(payload.data(), payload.data() + payload.size(), number);
            // The number must fill the whole payload: "12x" stops at the 'x' and is refused, as is
            // 2147483648, which does not fit 32 bits.
            if (ec != std::errc() || ptr != payload.data() + payload.size() || payload.empty()) return false;
            (*current).insert_or_assign(name, number);
        } else if (type == 's') {
            if (!Unescape(payload, value)) return false;
            (*current).insert_or_assign(name, value);
        } else {
            return false;
        }
    }
    return !first;
}

// Identifies one state of the file without reading it. A replacement by rename brings another
// inode, so it normally shows even when size and time match. The default value stands for "no
// file", so a file that is still missing compares equal and is not looked for again.
struct Signature {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    struct timespec modified{};

    bool operator==(const Signature& o) const
    {
        return exists == o.exists && device == o.device && inode == o.inode && size == o.size &&
               modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec;
    }
};

Signature SignatureOf(const struct stat& st)
{
    Signature s;
    s.exists = true;
    s.device = st.st_dev;
    s.inode = st.st_ino;
    s.size = st.st_size;
    s.modified = st.st_mtim;
    return s;
}

// Guards g_rootOverride alone. It is taken while a store's own mutex is held, when the store
// locates its file through SettingsRoot, so code holding it must not call into a store.
std::mutex g_rootMutex;
std::filesystem::path g_rootOverride;

// One change of the content, kept by value while a batch defers it.
struct Change {
    enum class Kind { Set, DeleteValue, DeleteSection };
    Kind kind = Kind::Set;
    std::string section;
    std::string key;
    SettingsStore::Value value;
};

// Applies `change`; false when the content already was that way.
bool Apply(Content& content, const Change& change)
{
    switch (change.kind) {
    case Change::Kind::Set: {
        // This may create the section, but then the key is missing too, so the call goes on to
        // store it and returns true. Value equality includes the type: the integer 5 over the text
        // "5" is a change.
        Section& section = content[change.section];
        const auto existing = section.find(change.key);
        if (existing != section.end() && existing->second == change.value) return false;
        // An existing key keeps the spelling it was first written with.
        section.insert_or_assign(change.key, change.value);
        return true;
    }
    case Change::Kind::DeleteValue: {
        const auto s = content.find(change.section);
        // Removing the last key leaves the empty section in place; DeleteSection is what drops it.
        return s != content.end() && s->second.erase(change.key) > 0;
    }
    case Change::Kind::DeleteSection: return content.erase(change.section) > 0;
    }
    return false;
}

}  // namespace

// What a store and its batches share, guarded by `mutex`. `locate` is called with that mutex held,
// so a locating function that calls back into the same store would deadlock.
struct SettingsStore::State {
    std::mutex mutex;
    std::function<std::filesystem::path()> locate;
    std::filesystem::path loadedPath;
    Signature loadedSignature;
    bool loaded = false;
    bool damaged = false;
    // The file's content with the pending changes applied.
    Content content;
    // Open batches; while there is one, changes wait in `pending`.
    int batches = 0;
    // Changes not yet in the file, in order: applied again whenever the
    // file is re-read, so another writer's values and ours both survive.
    std::vector<Change> pending;

    // Brings `content` up to date with the file on disk.
    void Refresh(const std::filesystem::path& path)
    {
        struct stat st{};
        if (loaded && path == loadedPath) {
            // The cheap check first: most reads find the file as it was.
            const Signature current = ::stat(path.c_str(), &st) == 0 ? SignatureOf(st) : Signature{};
            if (current == loadedSignature) return;
        }
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        Signature signature;
        // Taken from the open descriptor, not the path: if another writer renames a new file into
        // place now, the signature still belongs to the bytes read here, and the next call notices
        // the difference.
        if (fd >= 0 && ::fstat(fd, &st) == 0) signature = SignatureOf(st);
        std::string text;
        bool readFailed = false;
        if (fd >= 0) {
            char buffer[65536];
            for (;;) {
                const ssize_t got = ::read(fd, buffer, sizeof buffer);
                // A signal interrupted the read before it got data; try again instead of marking
                // the file damaged.
                if (got < 0 && errno == EINTR) continue;
                if (got < 0) readFailed = true;
                if (got <= 0) break;
                text.append(buffer, static_cast<std::size_t>(got));
            }
            ::close(fd);
        }
        // After a failed read Parse is skipped and `content` still holds the earlier load; after a
        // failed parse it holds the lines before the bad one. The clear below removes either.
        damaged = readFailed || !Parse(text, content);
        if (damaged) content.clear();
        // Pending changes go on top of whatever was read, even of a damaged file's empty content,
        // so reads in a batch keep seeing them.
        for (const Change& change : pending) Apply(content, change);
        loadedPath = path;
        loadedSignature = signature;
        loaded = true;
    }

    // Writes the content with `change` (if any) and every pending change as
    // one replacement of the file. Called with the mutex held.
    bool Write(const Change* change)
    {
        // Asked once, so that the lock, the re-read and the replacement all concern the same path
        // even if the settings root changes meanwhile.
        const std::filesystem::path path = locate();
        MakePrivateFolders(path.parent_path().string());
        // Locked before Refresh so that the re-read, the change and the replacement form one step.
        // With a later lock, another writer's file could land after the re-read and be overwritten
        // with stale content.
        FolderLock folderLock(path.parent_path().string());
        Refresh(path);
        // The change is tried on a copy, so after a failed write `content` does not show a value
        // that never reached the file.
        Content updated = content;
        const bool changed = change && Apply(updated, *change);
        // A change without effect, such as deleting from a damaged file that reads as empty, also
        // leaves that file where it is.
        if (!changed && pending.empty()) return true;  // nothing to write
        if (damaged) {
            // Keep what was there for inspection before it is replaced.
            CopyFileKeepingTime(path.string(), path.string() + ".damaged", false, kPrivateFileMode);
        }
        // A failed write keeps the pending changes for the next one.
        if (!WriteFileAtomically(path.string(), Serialize(updated), kPrivateFileMode)) return false;
        content = std::move(updated);
        pending.clear();
        damaged = false;
        struct stat st{};
        // Remembers the file just written, still under the folder lock, so the next read need not
        // parse our own output again.
        loadedSignature = ::stat(path.c_str(), &st) == 0 ? SignatureOf(st) : Signature{};
        loadedPath = path;
        return true;
    }

    // Outside a batch the change goes straight to the file and the answer is that write's. Inside
    // one it is applied to `content` and queued if it altered something; the answer is then true,
    // and a failure appears in Batch::Close.
    bool Modify(Change change)
    {
        std::lock_guard lock(mutex);
        if (batches == 0) return Write(&change);
        Refresh(locate());
        if (Apply(content, change)) pending.push_back(std::move(change));
        return true;
    }
};

// Keeps a pointer to the store, which must outlive the batch.
SettingsStore::Batch::Batch(SettingsStore& store) : store_(&store)
{
    std::lock_guard lock(store_->state_->mutex);
    ++store_->state_->batches;
}

// The result is dropped here; a caller that needs to know of a failed write calls Close itself.
SettingsStore::Batch::~Batch()
{
    Close();
}

bool SettingsStore::Batch::Close()
{
    if (!store_) return result_;
    // Emptying store_ first marks this batch as closed, so the destructor after an explicit Close
    // cannot lower the count twice.
    State& state = *std::exchange(store_, nullptr)->state_;
    std::lock_guard lock(state.mutex);
    // With two batches open, the first Close takes the count from 2 to 1 and answers true without
    // writing; the second reaches 0 and writes for both.
    if (--state.batches > 0 || state.pending.empty()) return result_ = true;
    return result_ = state.Write(nullptr);
}

// Looks at memory alone and does not re-read the file.
bool SettingsStore::HasPendingWrites() const
{
    std::lock_guard lock(state_->mutex);
    return !state_->pending.empty();
}

SettingsStore::SettingsStore(std::filesystem::path file)
    : SettingsStore(std::function<std::filesystem::path()>([file] { return file; }))
{
}

SettingsStore::SettingsStore(std::function<std::filesystem::path()> locateFile) : state_(std::make_unique<State>())
{
    state_->locate = std::move(locateFile);
}

SettingsStore::~SettingsStore() = default;

std::filesystem::path SettingsStore::File() const
{
    std::lock_guard lock(state_->mutex);
    return state_->locate();
}

// Returns a copy, so the value stays valid after the mutex is released and the content is re-read.
std::optional<SettingsStore::Value> SettingsStore::Get(const std::string& section, const std::string& key) const
{
    std::lock_guard lock(state_->mutex);
    state_->Refresh(state_->locate());
    const auto s = state_->content.find(section);
    if (s == state_->content.end()) return std::nullopt;
    const auto v = s->second.find(key);
    if (v == s->second.end()) return std::nullopt;
    return v->second;
}

int SettingsStore::GetInt(const std::string& section, const std::string& key, int defaultValue) const
{
    const std::optional<Value> value = Get(section, key);
    if (!value) return defaultValue;
    if (const auto* number = std::get_if<std::int32_t>(&*value)) return *number;
    const std::string& text = std::get<std::string>(*value);
    // The 1 counts the terminating zero: "abc" takes four bytes and reads as 0x636261, while
    // "abcd" would take five and gives the default. An empty text reads as 0, not as the default.
    if (text.size() + 1 > 4) return defaultValue;
    std::uint32_t raw = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
        raw |= static_cast<std::uint32_t>(static_cast<unsigned char>(text[i])) << (8 * i);
    return static_cast<int>(raw);
}

std::string SettingsStore::GetString(const std::string& section, const std::string& key,
                                     const std::string& defaultValue) const
{
    const std::optional<Value> value = Get(section, key);
    if (!value) return defaultValue;
    if (const auto* text = std::get_if<std::string>(&*value)) return *text;
    // Unsigned, so that shifting a negative value brings in no sign bits. 0x6261 gives "ab"; 256
    // has a zero lowest byte and gives an empty text.
    const auto raw = static_cast<std::uint32_t>(std::get<std::int32_t>(*value));
    std::string out;
    for (int i = 0; i < 4; ++i) {
        const char c = static_cast<char>((raw >> (8 * i)) & 0xFF);
        if (c == '\0') break;
        out += c;
    }
    return out;
}

bool SettingsStore::WriteInt(const std::string& section, const std::string& key, std::int32_t value)
{
    return state_->Modify({Change::Kind::Set, section, key, value});
}

bool SettingsStore::WriteString(const std::string& section, const std::string& key, const std::string& value)
{
    return state_->Modify({Change::Kind::Set, section, key, value});
}

// Deleting a value that is not there has no effect and counts as success. Apply ignores the empty
// value passed here.
bool SettingsStore::DeleteValue(const std::string& section, const std::string& key)
{
    return state_->Modify({Change::Kind::DeleteValue, section, key, {}});
}

bool SettingsStore::DeleteSection(const std::string& section)
{
    return state_->Modify({Change::Kind::DeleteSection, section, {}, {}});
}

// Sections without keys are listed as well.
std::vector<std::string> SettingsStore::Sections() const
{
    std::lock_guard lock(state_->mutex);
    state_->Refresh(state_->locate());
    std::vector<std::string> names;
    for (const auto& entry : state_->content) names.push_back(entry.first);
    return names;
}

// An unknown section gives an empty list, the same as a section without keys.
std::vector<std::string> SettingsStore::Keys(const std::string& section) const
{
    std::lock_guard lock(state_->mutex);
    state_->Refresh(state_->locate());
    std::vector<std::string> names;
    const auto s = state_->content.find(section);
    if (s != state_->content.end())
        for (const auto& entry : s->second) names.push_back(entry.first);
    return names;
}

// Refreshes first, so it turns false once a good file has replaced the damaged one, whether this
// store or another writer put it there.
bool SettingsStore::IsDamaged() const
{
    std::lock_guard lock(state_->mutex);
    state_->Refresh(state_->locate());
    return state_->damaged;
}

std::filesystem::path SettingsRoot()
{
    {
        std::lock_guard lock(g_rootMutex);
        if (!g_rootOverride.empty()) return g_rootOverride;
    }
    // The empty last part makes the path end with a separator.
    return std::filesystem::path(ConfigHome()) / "Quorin" / "Quorin 2016" / "";
}

void SetSettingsRoot(const std::filesystem::path& root)
{
    std::lock_guard lock(g_rootMutex);
    // An empty root stays empty, which SettingsRoot reads as "no override".
    g_rootOverride = root.empty() ? root : root / "";
}

SettingsStore& UserSettings()
{
    // The function runs on each access, so SetSettingsRoot also works after the store exists: the
    // changed path differs from loadedPath and forces a re-read. Changes still pending are then
    // applied to the file at the new path.
    static SettingsStore store(std::function<std::filesystem::path()>([] { return SettingsRoot() / "user.settings"; }));
    return store;
}

SettingsStore& MachineSettings()
{
    static SettingsStore store(
        std::function<std::filesystem::path()>([] { return SettingsRoot() / "machine.settings"; }));
    return store;
}

}  // namespace platform
