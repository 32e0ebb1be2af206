#include "taxmodules/engine/SavedLayout.h"

#include <cstring>

namespace Engine {

namespace {

constexpr char kCopyMagic[4] = {'Q', 'C', 'D', '1'};
constexpr char kFormMapMagic[4] = {'Q', 'F', 'M', '1'};
constexpr char kModuleMapMagic[4] = {'Q', 'M', 'M', '1'};

class Writer {
public:
    void Magic(const char (&magic)[4]) { bytes.insert(bytes.end(), magic, magic + 4); }
    void U8(std::uint8_t v) { bytes.push_back(v); }
    void U16(std::uint16_t v)
    {
        for (int i = 0; i < 2; ++i)
            bytes.push_back(static_cast<unsigned char>(v >> (8 * i)));
    }
    void U32(std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<unsigned char>(v >> (8 * i)));
    }
    void U64(std::uint64_t v)
    {
        for (int i = 0; i < 8; ++i)
            bytes.push_back(static_cast<unsigned char>(v >> (8 * i)));
    }
    // Short texts (names) carry a 16-bit length; longer ones are cut.
    void Text16(const std::string& text)
    {
        const std::size_t size = text.size() > 0xFFFF ? 0xFFFF : text.size();
        U16(static_cast<std::uint16_t>(size));
        bytes.insert(bytes.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(size));
    }
    void Text32(const std::string& text)
    {
        U32(static_cast<std::uint32_t>(text.size()));
        bytes.insert(bytes.end(), text.begin(), text.end());
    }
    std::vector<unsigned char> bytes;
};

class Reader {
public:
    explicit Reader(std::span<const unsigned char> in) : data(in) {}
    bool Magic(const char (&magic)[4])
    {
        if (!Has(4) || std::memcmp(data.data() + pos, magic, 4) != 0)
            return false;
        pos += 4;
        return true;
    }
    bool U8(std::uint8_t& v)
    {
        if (!Has(1))
            return false;
        v = data[pos++];
        return true;
    }
    bool U16(std::uint16_t& v)
    {
        if (!Has(2))
            return false;
        v = static_cast<std::uint16_t>(data[pos] | (data[pos + 1] << 8));
        pos += 2;
        return true;
    }
    bool U32(std::uint32_t& v)
    {
        if (!Has(4))
            return false;
        v = 0;
        for (int i = 3; i >= 0; --i)
            v = (v << 8) | data[pos + static_cast<std::size_t>(i)];
        pos += 4;
        return true;
    }
    bool U64(std::uint64_t& v)
    {
        if (!Has(8))
            return false;
        v = 0;
        for (int i = 7; i >= 0; --i)
            v = (v << 8) | data[pos + static_cast<std::size_t>(i)];
        pos += 8;
        return true;
    }
    bool Text16(std::string& text)
    {
        std::uint16_t size = 0;
        return U16(size) && Bytes(size, text);
    }
    bool Text32(std::string& text)
    {
        std::uint32_t size = 0;
        return U32(size) && Bytes(size, text);
    }
    std::size_t Position() const { return pos; }
    bool AtEnd() const { return pos == data.size(); }

private:
    bool Has(std::size_t n) const { return n <= data.size() - pos; }
    bool Bytes(std::size_t n, std::string& text)
    {
        if (!Has(n))
            return false;
        text.assign(reinterpret_cast<const char*>(data.data() + pos), n);
        pos += n;
        return true;
    }
    std::span<const unsigned char> data;
    std::size_t pos = 0;
};

}  // namespace

std::uint32_t SavedLayout::Fnv1a(std::span<const unsigned char> bytes)
{
    std::uint32_t hash = 2166136261u;
    for (unsigned char b : bytes) {
        hash ^= b;
        hash *= 16777619u;
    }
    return hash;
}

std::vector<unsigned char> SavedLayout::WriteCopy(const SavedCopy& copy)
{
    Writer w;
    w.Magic(kCopyMagic);
    w.U16(kLayoutVersion);
    w.U16(copy.copyNumber);
    w.U32(copy.flags);
    w.Text16(copy.parentModule);
    w.Text16(copy.parentForm);
    w.U16(copy.parentNumber);
    w.U32(copy.signature);
    w.U16(copy.fieldIdCount);
    w.U16(static_cast<std::uint16_t>(copy.fields.size()));
    for (const SavedField& field : copy.fields) {
        w.U16(field.id);
        w.U32(field.flags);
        w.U8(field.tag);
        if (field.tag == 1) {
            w.U64(static_cast<std::uint64_t>(field.number));
        } else if (field.tag == 2) {
            std::uint64_t bits = 0;
            std::memcpy(&bits, &field.real, sizeof bits);
            w.U64(bits);
        } else if (field.tag == 3) {
            w.Text32(field.text);
        }
    }
    w.U32(Fnv1a(w.bytes));
    return std::move(w.bytes);
}

bool SavedLayout::ReadCopy(std::span<const unsigned char> bytes, SavedCopy& copy)
{
    if (bytes.size() < 8)
        return false;
    // The checksum covers everything before its own four bytes.
    const std::span<const unsigned char> body = bytes.first(bytes.size() - 4);
    Reader tail(bytes.last(4));
    std::uint32_t stored = 0;
    if (!tail.U32(stored) || stored != Fnv1a(body))
        return false;

    Reader r(body);
    SavedCopy out;
    std::uint16_t version = 0;
    std::uint16_t count = 0;
    if (!r.Magic(kCopyMagic) || !r.U16(version) || version != kLayoutVersion || !r.U16(out.copyNumber) ||
        !r.U32(out.flags) || !r.Text16(out.parentModule) || !r.Text16(out.parentForm) || !r.U16(out.parentNumber) ||
        !r.U32(out.signature) || !r.U16(out.fieldIdCount) || !r.U16(count))
        return false;
    for (std::uint16_t i = 0; i < count; ++i) {
        SavedField field;
        if (!r.U16(field.id) || !r.U32(field.flags) || !r.U8(field.tag))
            return false;
        if (field.id == 0 || field.id > out.fieldIdCount)
            return false;
        std::uint64_t raw = 0;
        switch (field.tag) {
        case 0:
            break;
        case 1:
            if (!r.U64(raw))
                return false;
            field.number = static_cast<std::int64_t>(raw);
            break;
        case 2:
            if (!r.U64(raw))
                return false;
            std::memcpy(&field.real, &raw, sizeof raw);
            break;
        case 3:
            if (!r.Text32(field.text))
                return false;
            break;
        default:
            return false;
        }
        out.fields.push_back(std::move(field));
    }
    if (!r.AtEnd())
        return false;
    copy = std::move(out);
    return true;
}

std::vector<unsigned char> SavedLayout::WriteFormMap(const CatalogForm& form)
{
    Writer w;
    w.Magic(kFormMapMagic);
    w.U16(kLayoutVersion);
    w.Text16(form.name);
    w.U16(form.id);
    w.U16(static_cast<std::uint16_t>(form.fields.size()));
    for (const CatalogField& field : form.fields) {
        w.Text16(field.name);
        w.U16(field.id);
        w.U16(field.rows);
        w.U16(field.kind);
    }
    return std::move(w.bytes);
}

bool SavedLayout::ReadFormMap(std::span<const unsigned char> bytes, SavedFormMap& map)
{
    Reader r(bytes);
    SavedFormMap out;
    std::uint16_t version = 0;
    std::uint16_t count = 0;
    if (!r.Magic(kFormMapMagic) || !r.U16(version) || version != kLayoutVersion || !r.Text16(out.name) ||
        !r.U16(out.id) || !r.U16(count))
        return false;
    for (std::uint16_t i = 0; i < count; ++i) {
        SavedFormField field;
        if (!r.Text16(field.name) || !r.U16(field.id) || !r.U16(field.rows) || !r.U16(field.kind))
            return false;
        if (field.rows == 0 || field.id == 0)
            return false;
        out.fields.push_back(std::move(field));
    }
    if (!r.AtEnd())
        return false;
    map = std::move(out);
    return true;
}

std::vector<unsigned char> SavedLayout::WriteModuleMap(const Catalog& catalog)
{
    Writer w;
    w.Magic(kModuleMapMagic);
    w.U16(kLayoutVersion);
    w.Text16(catalog.module);
    w.Text16(catalog.version);
    w.U16(static_cast<std::uint16_t>(catalog.forms.size()));
    for (const CatalogForm& form : catalog.forms) {
        w.Text16(form.name);
        w.U16(form.id);
        w.U32(Signature(form));
    }
    return std::move(w.bytes);
}

bool SavedLayout::ReadModuleMap(std::span<const unsigned char> bytes, SavedModuleMap& map)
{
    Reader r(bytes);
    SavedModuleMap out;
    std::uint16_t version = 0;
    std::uint16_t count = 0;
    if (!r.Magic(kModuleMapMagic) || !r.U16(version) || version != kLayoutVersion || !r.Text16(out.module) ||
        !r.Text16(out.version) || !r.U16(count))
        return false;
    for (std::uint16_t i = 0; i < count; ++i) {
        SavedModuleForm form;
        if (!r.Text16(form.name) || !r.U16(form.id) || !r.U32(form.signature))
            return false;
        out.forms.push_back(std::move(form));
    }
    if (!r.AtEnd())
        return false;
    map = std::move(out);
    return true;
}

std::uint32_t SavedLayout::Signature(const CatalogForm& form)
{
    const std::vector<unsigned char> bytes = WriteFormMap(form);
    return Fnv1a(bytes);
}

}  // namespace Engine
