#pragma once

#include <cstdint>

#include "foundation/stream/xfstream.h"
#include "foundation/strings/xstring.h"
#include "store/keyedfile/StaticDataMap.h"

namespace Tax {

// Reader of one read-only keyed data file (a module data file, version 10).
// Open loads the key index; every GetData seeks and reads the file, nothing
// is cached. Keys are upper-cased on every lookup.
class StaticDataManager {
public:
    StaticDataManager();
    StaticDataManager(const StaticDataManager&) = delete;
    StaticDataManager& operator=(const StaticDataManager&) = delete;
    virtual ~StaticDataManager();

    // 1 opened; -1 the file cannot be opened; -2 the header is refused
    // (short, unknown title, version other than 10); -3 the key index is bad.
    // On -2 or -3 the stream stays open until Close or destruction.
    int Open(const xstring& path);
    // Copies the blob into buffer, which must hold GetDataSize(key) bytes.
    // 1 read; 0 absent, no buffer, no open file, or a record that lies
    // outside the file (logged).
    int GetData(const xstring& key, void* buffer);
    // Blob size; 0 when absent.
    std::int32_t GetDataSize(const xstring& key) const;
    bool KeyExists(const xstring& key) const;
    // The key walk, in the index's ascending key order: FirstKey gives the
    // first key, NextKey replaces key with the one after it (key need not be
    // held). False, key untouched, at the end or without an open file.
    bool FirstKey(xstring& key) const;
    bool NextKey(xstring& key) const;
    // Frees the index and closes the stream.
    void Close();

    const xstring& GetFileName() const { return fileName; }
    // Number of keys in the index.
    std::size_t GetCount() const { return index.size(); }

private:
    bool ValidTaxDatFile();
    bool LoadMap();

    StaticDataMap<StaticMapRec> index;
    xfstream file;
    xstring fileName;
    // Length of the open file, for checking records before reading.
    std::uint32_t fileLength = 0;
};

}  // namespace Tax
