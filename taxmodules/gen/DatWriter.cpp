#include "taxmodules/gen/DatWriter.h"

#include <cstring>

#include "store/keyedfile/DynamicDataMap.h"
#include "store/keyedfile/KeyedLayout.h"
#include "taxmodules/engine/CatalogJson.h"
#include "taxmodules/gen/OutputFile.h"

namespace TaxModulesGen {

namespace {

using namespace Tax::KeyedLayout;

void SetText(Tax::DynamicDataMap& map, const char* key, const std::string& text, bool terminated)
{
    map.SetData(key, text.c_str(), text.size() + (terminated ? 1 : 0));
}

}  // namespace

std::vector<unsigned char> DatWriter::ToModuleLayout(const std::vector<unsigned char>& layout20)
{
    if (layout20.size() < kDescriptionOffset || ReadInt32(layout20.data() + kVersionOffset) != kWrittenVersion)
        return {};
    const std::size_t descriptionLength = ReadUInt16(layout20.data() + kDescriptionLengthOffset);
    const std::size_t removed = kDescriptionOffset - kHeaderSize + descriptionLength;
    const std::int32_t count = ReadInt32(layout20.data() + kCountOffset);
    if (count < 0 || layout20.size() < kHeaderSize + removed)
        return {};

    std::vector<unsigned char> out(layout20.begin(), layout20.begin() + kHeaderSize);
    out.insert(out.end(), layout20.begin() + static_cast<std::ptrdiff_t>(kHeaderSize + removed), layout20.end());
    WriteInt32(out.data() + kVersionOffset, kModuleVersion);

    // Records follow the key list's terminating empty key.
    std::size_t pos = kHeaderSize;
    for (std::int32_t k = 0; k < count; ++k) {
        while (pos < out.size() && out[pos] != 0)
            ++pos;
        ++pos;
    }
    ++pos;
    if (pos + kRecordSize * static_cast<std::size_t>(count) > out.size())
        return {};
    for (std::int32_t k = 0; k < count; ++k) {
        unsigned char* record = out.data() + pos + kRecordSize * static_cast<std::size_t>(k);
        WriteInt32(record, ReadInt32(record) - static_cast<std::int32_t>(removed));
    }
    return out;
}

std::string DatWriter::Key(const std::string& name)
{
    return UpperKey(name);
}

bool DatWriter::CheckKeys(const Blobs& extra, std::string& error)
{
    std::map<std::string, std::string> seen = {{"CATALOG", "CATALOG"}, {"MODULE", "MODULE"}, {"VERSION", "VERSION"}};
    for (const auto& entry : extra) {
        const auto [at, added] = seen.emplace(Key(entry.first), entry.first);
        if (!added) {
            error = "the keys " + at->second + " and " + entry.first + " are the same key " + at->first;
            return false;
        }
    }
    return true;
}

std::vector<unsigned char> DatWriter::Build(const Engine::Catalog& catalog, const Blobs& extra)
{
    std::string error;
    if (!CheckKeys(extra, error))
        return {};
    Tax::DynamicDataMap map;
    SetText(map, "CATALOG", Engine::CatalogJson::Write(catalog), false);
    SetText(map, "MODULE", catalog.module, true);
    SetText(map, "VERSION", catalog.version, true);
    for (const auto& [key, blob] : extra)
        map.SetData(Key(key), blob.data(), blob.size());
    const std::size_t size = map.GetBufferSize();
    if (size == 0)
        return {};
    std::vector<unsigned char> layout(size);
    if (map.WriteMap(layout.data()) != 1)
        return {};
    return ToModuleLayout(layout);
}

bool DatWriter::Write(const Engine::Catalog& catalog, const std::string& path, std::string& error,
                      const Blobs& extra)
{
    if (!CheckKeys(extra, error))
        return false;
    const std::vector<unsigned char> bytes = Build(catalog, extra);
    if (bytes.empty()) {
        error = "the catalogue does not fit a module data file";
        return false;
    }
    return OutputFile::Write(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                             error);
}

}  // namespace TaxModulesGen
