/*
 * Parses a placeable metafile once, in the constructor, into a list of records, and notes how and
 * where the walk ended. The records are views into the caller's bytes, so those bytes must outlive
 * them. A truncated file still counts as valid and keeps the records read before the break; only a
 * bad header leaves it invalid.
 */
#include "modules/formats/WindowsMetafile.h"

namespace PictureFormat {

namespace {

std::uint16_t U16(std::span<const std::uint8_t> b, std::size_t at)
{
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

std::uint32_t U32(std::span<const std::uint8_t> b, std::size_t at)
{
    return static_cast<std::uint32_t>(U16(b, at)) | (static_cast<std::uint32_t>(U16(b, at + 2)) << 16);
}

}  // namespace

std::uint16_t WindowsMetafile::Record::Word(std::size_t index) const
{
    // A missing parameter reads as 0, and so does a lone trailing byte: with 5 bytes, index 2
    // needs byte 5 and gives 0.
    if (2 * index + 1 >= params.size())
        return 0;
    return U16(params, 2 * index);
}

WindowsMetafile::WindowsMetafile(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() < kPlaceableHeaderSize + kHeaderSize || U32(bytes, 0) != kPlaceableKey)
        return;
    left_ = static_cast<std::int16_t>(U16(bytes, 6));
    top_ = static_cast<std::int16_t>(U16(bytes, 8));
    right_ = static_cast<std::int16_t>(U16(bytes, 10));
    bottom_ = static_cast<std::int16_t>(U16(bytes, 12));
    const std::span<const std::uint8_t> meta = bytes.subspan(kPlaceableHeaderSize);
    // The header's own size is in words at byte 2; the file's at byte 6.
    const std::size_t headerWords = U16(meta, 2);
    // Widened to 64 bits before doubling, so a huge word count cannot wrap round to a small size.
    const std::uint64_t fileBytes = static_cast<std::uint64_t>(U32(meta, 6)) * 2;
    if (headerWords * 2 != kHeaderSize || fileBytes < kHeaderSize) {
        stopOffset_ = kPlaceableHeaderSize;
        return;
    }
    valid_ = true;
    // Walk no further than both the header's size and the bytes at hand.
    const std::span<const std::uint8_t> body =
        meta.first(static_cast<std::size_t>(std::min<std::uint64_t>(fileBytes, meta.size())));
    std::size_t at = kHeaderSize;
    end_ = WalkEnd::EndOfData;
    while (at < body.size()) {
        // Six bytes are the smallest record: size and function without parameters.
        if (records_.size() >= kMaxRecords || body.size() - at < 6) {
            end_ = WalkEnd::Truncated;
            break;
        }
        const std::uint64_t size = static_cast<std::uint64_t>(U32(body, at)) * 2;
        const std::uint16_t function = U16(body, at + 4);
        // Sizes below 6 are refused, which also guarantees that the walk moves forward. This comes
        // before the end-record test, so an end record with a bad size counts as truncated.
        if (size < 6 || size > body.size() - at) {
            end_ = WalkEnd::Truncated;
            break;
        }
        if (function == MetaRecord::Eof) {
            end_ = WalkEnd::EndRecord;
            // The offset reported is just past the end record, which itself is not stored.
            at += static_cast<std::size_t>(size);
            break;
        }
        records_.push_back({function, body.subspan(at + 6, static_cast<std::size_t>(size) - 6)});
        at += static_cast<std::size_t>(size);
    }
    // Counted from the start of the whole input, placeable header included.
    stopOffset_ = kPlaceableHeaderSize + at;
}

std::string WindowsMetafile::Describe() const
{
    const char* why = "";
    switch (end_) {
    case WalkEnd::EndRecord: why = "end record"; break;
    case WalkEnd::EndOfData: why = "end of data"; break;
    case WalkEnd::Truncated: why = "truncated record"; break;
    case WalkEnd::BadHeader: why = "not a placeable metafile"; break;
    }
    return std::string(why) + " at byte " + std::to_string(stopOffset_) + " after " + std::to_string(records_.size()) +
           " records";
}

}  // namespace PictureFormat
