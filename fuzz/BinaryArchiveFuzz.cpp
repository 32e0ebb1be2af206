// Binary records from outside (stored blobs of the return and the practice)
// read through the binary archive and the record serializers, and the
// string-map blocks read the same way.
#include <cstddef>
#include <cstdint>

#include "foundation/serial/BinaryInArchive.h"
#include "foundation/serial/StringSerializerMap.h"
#include "fuzz/SerialRecords.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    {
        Tax::BinaryInArchive archive(data, size);
        FuzzRecords::Book book;
        archive >> book;
        // What was read writes out and reads back the same way.
        Tax::BinaryOutArchive out;
        out << book;
        Tax::BinaryInArchive again(out.data(), out.size());
        FuzzRecords::Book second;
        again >> second;
        if (second.entries.size() != book.entries.size() || second.title != book.title)
            __builtin_trap();
    }
    {
        Tax::BinaryInArchive archive(data, size);
        std::int64_t number = 0;
        double real = 0;
        std::string text;
        while (archive.Remaining() > 0) {
            const std::int32_t before = archive.GetPosition();
            archive.readInt64(number);
            archive.readDouble(real);
            archive.loadString(text);
            std::uint8_t byte = 0;
            archive.readByte(byte);
            if (archive.GetPosition() == before)
                break;
        }
    }
    Tax::StringSerializerMap map;
    map.Deserialize(data, size);
    return 0;
}
