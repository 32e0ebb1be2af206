#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "foundation/serial/BinaryInArchive.h"
#include "foundation/serial/BinaryOutArchive.h"
#include "foundation/serial/NameValuePair.h"

// The binary side of the record serializers: the pair's name is ignored and
// the value is appended in its binary form (see BinaryOutArchive). Widths
// follow the variable's type: bool and 8-bit values 1 byte, 16-bit 2,
// 32-bit and enumerations 4, 64-bit and double 8, texts up to a zero byte.
// A list is a 32-bit count followed by its elements.
//
// Reading a record from a truncated byte sequence keeps the values its
// fields had before the read.

namespace Tax {

namespace BinaryDetail {

template <typename T>
inline constexpr bool kAlwaysFalse = false;

template <typename T>
struct IsVector : std::false_type {};
template <typename E, typename A>
struct IsVector<std::vector<E, A>> : std::true_type {};

// A record with its own binary writer and reader.
template <typename R>
concept WritableRecord = requires(BinaryOutArchive& archive, const R& record) { archive << record; };
template <typename R>
concept ReadableRecord = requires(BinaryInArchive& archive, R& record) { archive >> record; };

template <typename T>
void Write(BinaryOutArchive& archive, const T& value)
{
    if constexpr (std::is_same_v<T, bool>)
        archive.saveBool(value);
    else if constexpr (std::is_enum_v<T>)
        archive.saveInt(static_cast<std::int32_t>(value));
    else if constexpr (std::is_integral_v<T> && sizeof(T) == 1)
        archive.saveByte(static_cast<std::uint8_t>(value));
    else if constexpr (std::is_integral_v<T> && sizeof(T) == 2)
        archive.saveUShort(static_cast<std::uint16_t>(value));
    else if constexpr (std::is_integral_v<T> && sizeof(T) == 4)
        archive.saveUInt(static_cast<std::uint32_t>(value));
    else if constexpr (std::is_integral_v<T> && sizeof(T) == 8)
        archive.saveUInt64(static_cast<std::uint64_t>(value));
    else if constexpr (std::is_same_v<T, double>)
        archive.saveDouble(value);
    else if constexpr (std::is_base_of_v<std::string, T>)
        archive.saveString(value);
    else if constexpr (std::is_convertible_v<const T&, const char*>)
        archive.writeString(value);
    else if constexpr (IsVector<T>::value) {
        archive.saveUInt(static_cast<std::uint32_t>(value.size()));
        for (const auto& element : value)
            Write(archive, element);
    } else if constexpr (WritableRecord<T>)
        archive << value;
    else
        static_assert(kAlwaysFalse<T>, "no binary form for this type");
}

template <typename T>
bool Read(BinaryInArchive& archive, T& value)
{
    if constexpr (std::is_same_v<T, bool>)
        return archive.readBool(value);
    else if constexpr (std::is_enum_v<T>) {
        std::int32_t raw = 0;
        if (!archive.readInt(raw))
            return false;
        value = static_cast<T>(raw);
        return true;
    } else if constexpr (std::is_integral_v<T>) {
        static_assert(sizeof(T) == 1 || sizeof(T) == 2 || sizeof(T) == 4 || sizeof(T) == 8);
        std::uint64_t raw = 0;
        bool ok = false;
        if constexpr (sizeof(T) == 1) {
            std::uint8_t v = 0;
            ok = archive.readByte(v);
            raw = v;
        } else if constexpr (sizeof(T) == 2) {
            std::uint16_t v = 0;
            ok = archive.readUShort(v);
            raw = v;
        } else if constexpr (sizeof(T) == 4) {
            std::uint32_t v = 0;
            ok = archive.readUInt(v);
            raw = v;
        } else {
            ok = archive.readUInt64(raw);
        }
        if (ok)
            value = static_cast<T>(static_cast<std::make_unsigned_t<T>>(raw));
        return ok;
    } else if constexpr (std::is_same_v<T, double>)
        return archive.readDouble(value);
    else if constexpr (std::is_base_of_v<std::string, T>)
        return archive.loadString(value);
    else if constexpr (IsVector<T>::value) {
        // The count comes from the data: never trust it for an allocation.
        // Every element takes at least one byte, so a count beyond the
        // remaining bytes is a truncated or damaged list.
        const std::int32_t start = archive.GetPosition();
        std::uint32_t count = 0;
        if (!archive.readUInt(count))
            return false;
        T list;
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::int32_t before = archive.GetPosition();
            typename T::value_type element{};
            if (!Read(archive, element) || archive.GetPosition() == before) {
                archive.SetPosition(start);
                return false;
            }
            list.push_back(std::move(element));
        }
        value.swap(list);
        return true;
    } else if constexpr (ReadableRecord<T>) {
        const std::int32_t before = archive.GetPosition();
        archive >> value;
        return archive.GetPosition() != before;
    } else
        static_assert(kAlwaysFalse<T>, "no binary form for this type");
}

}  // namespace BinaryDetail

template <typename T>
BinaryOutArchive& operator<<(BinaryOutArchive& archive, const NameValuePair<T>& pair)
{
    BinaryDetail::Write(archive, *pair.value);
    return archive;
}

template <typename T>
BinaryInArchive& operator>>(BinaryInArchive& archive, const NameValuePair<T>& pair)
{
    BinaryDetail::Read(archive, *pair.value);
    return archive;
}

// The class version at the start of a binary record: 0 or too few bytes
// counts as 1.
unsigned int ReadRecordVersion(BinaryInArchive& archive);

}  // namespace Tax
