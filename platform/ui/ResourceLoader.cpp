// JSON resource files: parsed and checked completely before anything is registered.
#include "platform/ui/ResourceLoader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <future>
#include <mutex>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/FileOps.h"
#include "platform/ui/AcceleratorTable.h"
#include "platform/ui/MenuItem.h"
#include "platform/ui/MenuResources.h"

namespace platform::ui {

namespace {

struct Fault {
    std::string text;
};

// Where in the file a check is, put into words only when it fails: the
// program's menus hold a thousand items and none of them is faulty.
struct Where {
    const Where* parent = nullptr;
    std::string_view label;  // after the parent's words
    qsizetype index = -1;    // when not negative, its number (from 1) after the label

    std::string Text() const
    {
        std::string text = parent ? parent->Text() : std::string();
        text += label;
        if (index >= 0) text += std::to_string(index + 1);
        return text;
    }
};

[[noreturn]] void Fail(const Where& where, const std::string& what)
{
    throw Fault{where.Text() + ": " + what};
}

void AllowOnly(const QJsonObject& object, std::initializer_list<const char*> keys, const Where& where)
{
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QString key = it.key();
        if (std::none_of(keys.begin(), keys.end(), [&key](const char* allowed) { return key == QLatin1String(allowed); }))
            Fail(where, "unknown key \"" + key.toStdString() + "\"");
    }
}

int ReadId(const QJsonObject& object, const char* key, int low, int high, const Where& where)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (!value.isDouble()) Fail(where, std::string("\"") + key + "\" must be a number");
    const double number = value.toDouble();
    // The range is checked before the whole-number test: converting a double
    // beyond the integer range is undefined.
    if (!(number >= low && number <= high && number == std::trunc(number)))
        Fail(where, std::string("\"") + key + "\" must be a whole number from " + std::to_string(low) + " to " +
                        std::to_string(high));
    return static_cast<int>(number);
}

std::string ReadText(const QJsonObject& object, const char* key, const Where& where)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (!value.isString()) Fail(where, std::string("\"") + key + "\" must be text");
    return value.toString().toStdString();
}

bool ReadFlag(const QJsonObject& object, const char* key, const Where& where)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined()) return false;
    if (!value.isBool()) Fail(where, std::string("\"") + key + "\" must be true or false");
    return value.toBool();
}

QJsonArray ReadArray(const QJsonObject& object, const char* key, const Where& where)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (!value.isArray()) Fail(where, std::string("\"") + key + "\" must be a list");
    return value.toArray();
}

std::vector<MenuItem> ReadItems(const QJsonArray& array, const Where& where);

MenuItem ReadItem(const QJsonValue& value, const Where& where)
{
    if (!value.isObject()) Fail(where, "an item must be an object");
    const QJsonObject object = value.toObject();
    if (object.contains(QLatin1String("separator"))) {
        AllowOnly(object, {"separator"}, where);
        if (!ReadFlag(object, "separator", where)) Fail(where, "\"separator\" must be true");
        return MenuItem::Separator();
    }
    MenuItem item;
    item.text = ReadText(object, "text", where);
    item.grayed = ReadFlag(object, "grayed", where);
    item.checked = ReadFlag(object, "checked", where);
    if (object.contains(QLatin1String("items"))) {
        AllowOnly(object, {"text", "items", "grayed"}, where);
        item.popup = true;
        const std::string popup = " \"" + item.text + "\"";
        item.items = ReadItems(ReadArray(object, "items", where), Where{&where, popup});
        return item;
    }
    AllowOnly(object, {"id", "text", "accel", "grayed", "checked"}, where);
    item.id = static_cast<CommandId>(ReadId(object, "id", 1, 0xFFFF, where));
    if (object.contains(QLatin1String("accel"))) item.accelerator = ReadText(object, "accel", where);
    return item;
}

std::vector<MenuItem> ReadItems(const QJsonArray& array, const Where& where)
{
    std::vector<MenuItem> items;
    items.reserve(static_cast<std::size_t>(array.size()));
    for (qsizetype i = 0; i < array.size(); ++i) items.push_back(ReadItem(array[i], Where{&where, " item ", i}));
    return items;
}

struct Parsed {
    std::vector<std::pair<int, std::vector<MenuItem>>> menus;
    std::vector<std::pair<int, AcceleratorTable>> accelerators;
};

Parsed Parse(const std::string& text)
{
    const Where file{nullptr, "resource file"};
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(text), &parseError);
    if (parseError.error != QJsonParseError::NoError)
        Fail(file, "not valid JSON (" + parseError.errorString().toStdString() + " at offset " +
                       std::to_string(parseError.offset) + ")");
    if (!document.isObject()) Fail(file, "must hold a JSON object");
    const QJsonObject root = document.object();
    AllowOnly(root, {"menus", "accelerators"}, file);

    Parsed parsed;
    if (root.contains(QLatin1String("menus"))) {
        const QJsonArray menus = ReadArray(root, "menus", file);
        for (qsizetype i = 0; i < menus.size(); ++i) {
            const Where numbered{nullptr, "menu ", i};
            if (!menus[i].isObject()) Fail(numbered, "must be an object");
            const QJsonObject menu = menus[i].toObject();
            const int id = ReadId(menu, "id", 1, 0xFFFF, numbered);
            const std::string named = "menu " + std::to_string(id);
            const Where where{nullptr, named};
            // A menu that is another one of the same file (an edition's menu
            // that holds what the usual one does): named, not copied out.
            if (menu.contains(QLatin1String("sameAs"))) {
                AllowOnly(menu, {"id", "sameAs"}, where);
                const int same = ReadId(menu, "sameAs", 1, 0xFFFF, where);
                const auto original = std::find_if(parsed.menus.begin(), parsed.menus.end(),
                                                   [same](const auto& entry) { return entry.first == same; });
                if (original == parsed.menus.end())
                    Fail(where, "\"sameAs\" must name a menu given before it in the file");
                std::vector<MenuItem> items = original->second;
                parsed.menus.emplace_back(id, std::move(items));
                continue;
            }
            AllowOnly(menu, {"id", "items"}, numbered);
            parsed.menus.emplace_back(id, ReadItems(ReadArray(menu, "items", where), where));
        }
    }
    if (root.contains(QLatin1String("accelerators"))) {
        const QJsonArray tables = ReadArray(root, "accelerators", file);
        for (qsizetype i = 0; i < tables.size(); ++i) {
            const Where numbered{nullptr, "accelerator table ", i};
            if (!tables[i].isObject()) Fail(numbered, "must be an object");
            const QJsonObject table = tables[i].toObject();
            AllowOnly(table, {"id", "keys"}, numbered);
            const int id = ReadId(table, "id", 1, 0xFFFF, numbered);
            const std::string named = "accelerator table " + std::to_string(id);
            const Where where{nullptr, named};
            AcceleratorTable accelerators;
            const QJsonArray keys = ReadArray(table, "keys", where);
            for (qsizetype k = 0; k < keys.size(); ++k) {
                const Where at{&where, " key ", k};
                if (!keys[k].isObject()) Fail(at, "must be an object");
                const QJsonObject entry = keys[k].toObject();
                AllowOnly(entry, {"key", "command"}, at);
                const std::string key = ReadText(entry, "key", at);
                const int command = ReadId(entry, "command", 1, 0xFFFF, at);
                if (!accelerators.Add(key, static_cast<CommandId>(command)))
                    Fail(at, "\"" + key + "\" is not one key combination");
            }
            parsed.accelerators.emplace_back(id, std::move(accelerators));
        }
    }
    return parsed;
}

bool Failed(std::string* error, const std::string& text)
{
    if (error) *error = text;
    return false;
}

// One file read and checked; `fault` names the file and its first fault.
struct FileRead {
    std::optional<Parsed> parsed;
    std::string fault;
};

FileRead ReadFile(const std::string& path)
{
    const std::optional<std::string> text = ReadWholeFile(path);
    if (!text) return {std::nullopt, path + ": cannot be read"};
    try {
        return {Parse(*text), {}};
    } catch (const Fault& fault) {
        return {std::nullopt, path + ": " + fault.text};
    }
}

// A folder's files in name order, read up to the first faulty one.
struct FolderRead {
    bool listed = false;
    std::vector<FileRead> files;
};

FolderRead ReadFolder(const std::string& folder)
{
    FolderRead read;
    std::error_code ec;
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.is_regular_file(ec) && entry.path().extension() == ".json") files.push_back(entry.path().string());
    if (ec) return read;
    read.listed = true;
    std::sort(files.begin(), files.end());
    for (const std::string& file : files) {
        read.files.push_back(ReadFile(file));
        if (!read.files.back().parsed) break;
    }
    return read;
}

void Register(Parsed& parsed)
{
    for (auto& [id, items] : parsed.menus) MenuResources::Register(id, std::move(items));
    for (auto& [id, table] : parsed.accelerators) AcceleratorTable::Register(id, std::move(table));
}

// The folder read ahead, until a LoadFolder of it takes it.
struct Ahead {
    std::string folder;
    std::future<FolderRead> read;
};

std::mutex aheadMutex;
std::optional<Ahead> ahead;

std::optional<FolderRead> TakeAhead(const std::string& folder)
{
    std::optional<Ahead> taken;
    {
        std::lock_guard lock(aheadMutex);
        if (!ahead || ahead->folder != folder) return std::nullopt;
        taken.swap(ahead);
    }
    return taken->read.get();
}

}  // namespace

bool ResourceLoader::LoadJson(const std::string& text, std::string* error)
{
    Parsed parsed;
    try {
        parsed = Parse(text);
    } catch (const Fault& fault) {
        return Failed(error, fault.text);
    }
    Register(parsed);
    return true;
}

bool ResourceLoader::LoadFile(const std::string& path, std::string* error)
{
    FileRead read = ReadFile(path);
    if (!read.parsed) return Failed(error, read.fault);
    Register(*read.parsed);
    return true;
}

bool ResourceLoader::LoadFolder(const std::string& folder, std::string* error)
{
    std::optional<FolderRead> read = TakeAhead(folder);
    if (!read) read = ReadFolder(folder);
    if (!read->listed) return Failed(error, folder + ": cannot be listed");
    for (FileRead& file : read->files) {
        if (!file.parsed) return Failed(error, file.fault);
        Register(*file.parsed);
    }
    return true;
}

void ResourceLoader::ReadFolderAhead(const std::string& folder)
{
    std::lock_guard lock(aheadMutex);
    if (ahead) return;
    ahead = Ahead{folder, std::async(std::launch::async, [folder] { return ReadFolder(folder); })};
}

}  // namespace platform::ui
