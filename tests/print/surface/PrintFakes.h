#pragma once

#include <gmock/gmock.h>

#include <QImage>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "modules/interface/IPrintElement.h"
#include "modules/interface/IPrintItem.h"
#include "tests/modules/interface/ModuleMocks.h"

namespace PrintTest {

// One drawing element as a row of a test's table.
struct Element {
    std::uint16_t type = 0;
    std::int32_t row = 1;
    std::int32_t column = 1;
    std::int32_t width = 0;
    std::optional<std::string> text;
    std::uint32_t flags = 0;
    std::int32_t page = 1;
};

class FakeElement final : public IPrintElement {
public:
    explicit FakeElement(Element e) : e_(std::move(e)) {}
    std::uint16_t GetType() override { return e_.type; }
    // Every bit of the value set, so the value 5 is not read as 4.
    std::int32_t HasFlag(std::uint32_t value) override { return (e_.flags & value) == value ? 1 : 0; }
    std::int32_t GetPage() override { return e_.page; }
    std::int32_t GetRow() override { return e_.row; }
    std::int32_t GetColumn() override { return e_.column; }
    std::int32_t GetWidth() override { return e_.width; }
    const char* GetText() override { return e_.text ? e_.text->c_str() : nullptr; }

private:
    Element e_;
};

// A module's print manager and form manager: its name and its pictures.
class FakeModule {
public:
    explicit FakeModule(std::string name = "FEDERAL") : name_(std::move(name))
    {
        using ::testing::_;
        ON_CALL(forms, GetModuleName(_, _)).WillByDefault([this](char* buffer, std::uint32_t size) {
            std::strncpy(buffer, name_.c_str(), size - 1);
            return 1;
        });
        ON_CALL(print, GetFormManager()).WillByDefault(::testing::Return(&forms));
        ON_CALL(print, GetPictureSize(_)).WillByDefault([this](const char* n) {
            const auto it = pictures.find(n);
            return it == pictures.end() ? 0u : static_cast<std::uint32_t>(it->second.size());
        });
        ON_CALL(print, GetPicture(_, _)).WillByDefault([this](const char* n, std::span<unsigned char> out) {
            const auto it = pictures.find(n);
            if (it == pictures.end() || out.size() < it->second.size())
                return 0;
            std::copy(it->second.begin(), it->second.end(), out.begin());
            return 1;
        });
    }
    ::testing::NiceMock<ModuleMocks::MockFormManager> forms;
    ::testing::NiceMock<ModuleMocks::MockPrintManager> print;
    std::map<std::string, std::vector<std::uint8_t>> pictures;

private:
    std::string name_;
};

class FakeItem final : public IPrintItem {
public:
    FakeItem(FakeModule& module, const std::vector<Element>& elements, std::uint32_t flags = 0,
             std::string watermark = {}, ICalcForm* form = nullptr)
        : module_(module), flags_(flags), watermark_(std::move(watermark)), form_(form)
    {
        for (const Element& e : elements)
            elements_.emplace_back(e);
    }
    IPrintManager* GetPrintManager() override { return &module_.print; }
    std::uint16_t GetKind() override { return 1; }
    std::int32_t HasFlag(std::uint32_t bits) override { return (flags_ & bits) != 0 ? 1 : 0; }
    std::int32_t GetPageCount() override { return 1; }
    std::int32_t GetElementCount() override { return static_cast<std::int32_t>(elements_.size()); }
    IPrintElement* GetElement(std::int32_t i) override
    {
        return i >= 0 && i < GetElementCount() ? &elements_[static_cast<std::size_t>(i)] : nullptr;
    }
    ICalcForm* GetForm() override { return form_; }
    void* GetWindow() override { return nullptr; }
    void SetWindow(void*) override {}
    void SetPageCount(std::int32_t) override {}
    std::int32_t GetFileName(char*, std::uint32_t) override { return 0; }
    std::int32_t GetFileNameLength() override { return 0; }
    std::int32_t GetWatermark(char* buffer, std::uint32_t size) override
    {
        std::strncpy(buffer, watermark_.c_str(), size - 1);
        buffer[size - 1] = '\0';
        return 1;
    }

private:
    FakeModule& module_;
    std::uint32_t flags_;
    std::string watermark_;
    ICalcForm* form_;
    std::vector<FakeElement> elements_;
};

// Pixels darker than mid grey within a box of the picture.
int DarkPixels(const QImage& picture, const QRect& box);
// The box holding every pixel darker than the level.
QRect InkBox(const QImage& picture, int level = 128);

}  // namespace PrintTest
