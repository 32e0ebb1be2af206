// JSON resource files: parsed and checked completely before anything is registered.
#include "platform/ui/ResourceLoader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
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

void Require(bool condition, const std::string& where, const std::string& what)
{
    if (!condition) throw Fault{where + ": " + what};
}

void AllowOnly(const QJsonObject& object, const std::set<QString>& keys, const std::string& where)
{
    for (auto it = object.begin(); it != object.end(); ++it)
        Require(keys.count(it.key()) != 0, where, "unknown key \"" + it.key().toStdString() + "\"");
}

int ReadId(const QJsonObject& object, const char* key, int low, int high, const std::string& where)
{
    const QJsonValue value = object.value(QLatin1String(key));
    Require(value.isDouble(), where, std::string("\"") + key + "\" must be a number");
    const double number = value.toDouble();
    // The range is checked before the whole-number test: converting a double
    // beyond the integer range is undefined.
    Require(number >= low && number <= high && number == std::trunc(number), where,
            std::string("\"") + key + "\" must be a whole number from " + std::to_string(low) + " to " +
                std::to_string(high));
    return static_cast<int>(number);
}

std::string ReadText(const QJsonObject& object, const char* key, const std::string& where)
{
    const QJsonValue value = object.value(QLatin1String(key));
    Require(value.isString(), where, std::string("\"") + key + "\" must be text");
    return value.toString().toStdString();
}

bool ReadFlag(const QJsonObject& object, const char* key, const std::string& where)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined()) return false;
    Require(value.isBool(), where, std::string("\"") + key + "\" must be true or false");
    return value.toBool();
}

QJsonArray ReadArray(const QJsonObject& object, const char* key, const std::string& where)
{
    const QJsonValue value = object.value(QLatin1String(key));
    Require(value.isArray(), where, std::string("\"") + key + "\" must be a list");
    return value.toArray();
}

std::vector<MenuItem> ReadItems(const QJsonArray& array, const std::string& where);

MenuItem ReadItem(const QJsonValue& value, const std::string& where)
{
    Require(value.isObject(), where, "an item must be an object");
    const QJsonObject object = value.toObject();
    if (object.contains(QLatin1String("separator"))) {
        AllowOnly(object, {"separator"}, where);
        Require(ReadFlag(object, "separator", where), where, "\"separator\" must be true");
        return MenuItem::Separator();
    }
    MenuItem item;
    item.text = ReadText(object, "text", where);
    item.grayed = ReadFlag(object, "grayed", where);
    item.checked = ReadFlag(object, "checked", where);
    if (object.contains(QLatin1String("items"))) {
        AllowOnly(object, {"text", "items", "grayed"}, where);
        item.popup = true;
        item.items = ReadItems(ReadArray(object, "items", where), where + " \"" + item.text + "\"");
        return item;
    }
    AllowOnly(object, {"id", "text", "accel", "grayed", "checked"}, where);
    item.id = static_cast<CommandId>(ReadId(object, "id", 1, 0xFFFF, where));
    if (object.contains(QLatin1String("accel"))) item.accelerator = ReadText(object, "accel", where);
    return item;
}

std::vector<MenuItem> ReadItems(const QJsonArray& array, const std::string& where)
{
    std::vector<MenuItem> items;
    for (qsizetype i = 0; i < array.size(); ++i)
        items.push_back(ReadItem(array[i], where + " item " + std::to_string(i + 1)));
    return items;
}

struct Parsed {
    std::vector<std::pair<int, std::vector<MenuItem>>> menus;
    std::vector<std::pair<int, AcceleratorTable>> accelerators;
};

Parsed Parse(const std::string& text)
{
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(text), &parseError);
    Require(parseError.error == QJsonParseError::NoError, "resource file",
            "not valid JSON (" + parseError.errorString().toStdString() + " at offset " +
                std::to_string(parseError.offset) + ")");
    Require(document.isObject(), "resource file", "must hold a JSON object");
    const QJsonObject root = document.object();
    AllowOnly(root, {"menus", "accelerators"}, "resource file");

    Parsed parsed;
    if (root.contains(QLatin1String("menus"))) {
        const QJsonArray menus = ReadArray(root, "menus", "resource file");
        for (qsizetype i = 0; i < menus.size(); ++i) {
            std::string where = "menu " + std::to_string(i + 1);
            Require(menus[i].isObject(), where, "must be an object");
            const QJsonObject menu = menus[i].toObject();
            AllowOnly(menu, {"id", "items"}, where);
            const int id = ReadId(menu, "id", 1, 0xFFFF, where);
            where = "menu " + std::to_string(id);
            parsed.menus.emplace_back(id, ReadItems(ReadArray(menu, "items", where), where));
        }
    }
    if (root.contains(QLatin1String("accelerators"))) {
        const QJsonArray tables = ReadArray(root, "accelerators", "resource file");
        for (qsizetype i = 0; i < tables.size(); ++i) {
            std::string where = "accelerator table " + std::to_string(i + 1);
            Require(tables[i].isObject(), where, "must be an object");
            const QJsonObject table = tables[i].toObject();
            AllowOnly(table, {"id", "keys"}, where);
            const int id = ReadId(table, "id", 1, 0xFFFF, where);
            where = "accelerator table " + std::to_string(id);
            AcceleratorTable accelerators;
            const QJsonArray keys = ReadArray(table, "keys", where);
            for (qsizetype k = 0; k < keys.size(); ++k) {
                const std::string at = where + " key " + std::to_string(k + 1);
                Require(keys[k].isObject(), at, "must be an object");
                const QJsonObject entry = keys[k].toObject();
                AllowOnly(entry, {"key", "command"}, at);
                const std::string key = ReadText(entry, "key", at);
                const int command = ReadId(entry, "command", 1, 0xFFFF, at);
                Require(accelerators.Add(key, static_cast<CommandId>(command)), at,
                        "\"" + key + "\" is not one key combination");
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

}  // namespace

bool ResourceLoader::LoadJson(const std::string& text, std::string* error)
{
    Parsed parsed;
    try {
        parsed = Parse(text);
    } catch (const Fault& fault) {
        return Failed(error, fault.text);
    }
    for (auto& [id, items] : parsed.menus) MenuResources::Register(id, std::move(items));
    for (auto& [id, table] : parsed.accelerators) AcceleratorTable::Register(id, std::move(table));
    return true;
}

bool ResourceLoader::LoadFile(const std::string& path, std::string* error)
{
    const std::optional<std::string> text = ReadWholeFile(path);
    if (!text) return Failed(error, path + ": cannot be read");
    std::string fault;
    if (!LoadJson(*text, &fault)) return Failed(error, path + ": " + fault);
    return true;
}

bool ResourceLoader::LoadFolder(const std::string& folder, std::string* error)
{
    std::error_code ec;
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.is_regular_file(ec) && entry.path().extension() == ".json") files.push_back(entry.path().string());
    if (ec) return Failed(error, folder + ": cannot be listed");
    std::sort(files.begin(), files.end());
    for (const std::string& file : files)
        if (!LoadFile(file, error)) return false;
    return true;
}

}  // namespace platform::ui
