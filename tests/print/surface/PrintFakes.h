/*
 * Supplies a module and a print item that a test fills by hand, so pages can be drawn without a
 * real module. FakeModule answers the calls of its two mock managers from a name and a map of
 * pictures. FakeItem wraps a list of elements and hands out its module's print manager, which is
 * how drawing code gets from an item to the pictures. The module must therefore outlive its items.
 */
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
#include "taxmodules/engine/ElementPages.h"
#include "tests/modules/interface/ModuleMocks.h"

namespace PrintTest {

// One drawing element as a row of a test's table: the stand-in modules' own
// element (every bit of a flag value must be set).
using Element = Engine::ElementSpec;

// A module's print manager and form manager: its name and its pictures.
class FakeModule {
public:
    // The default answers capture this and look up the pictures at call time, so pictures added
    // after construction are served too.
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
            // An unknown name has size 0, the same answer as a picture with no bytes.
            return it == pictures.end() ? 0u : static_cast<std::uint32_t>(it->second.size());
        });
        ON_CALL(print, GetPicture(_, _)).WillByDefault([this](const char* n, std::span<unsigned char> out) {
            const auto it = pictures.find(n);
            // Nothing is copied for an unknown name or a buffer that is too small; there is no
            // partial picture.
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
        // The elements are built once here and the list is not changed later, so pointers from
        // GetElement() hold as long as the item does.
        for (const Element& e : elements)
            elements_.emplace_back(e);
    }
    IPrintManager* GetPrintManager() override { return &module_.print; }
    std::uint16_t GetKind() override { return 1; }
    // One shared bit is enough: flags 6 asked for 3 gives 1, because bit 2 is in both.
    std::int32_t HasFlag(std::uint32_t bits) override { return (flags_ & bits) != 0 ? 1 : 0; }
    std::int32_t GetPageCount() override { return 1; }
    std::int32_t GetElementCount() override { return static_cast<std::int32_t>(elements_.size()); }
    IPrintElement* GetElement(std::int32_t i) override
    {
        // Indexes start at 0; with two elements, -1 and 2 both give null.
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
        // strncpy() writes no terminator when the text is cut. With size 8, seven characters are
        // kept and the eighth byte is the zero.
        buffer[size - 1] = '\0';
        return 1;
    }

private:
    FakeModule& module_;
    std::uint32_t flags_;
    std::string watermark_;
    // Not owned; stays null unless the test passes a form.
    ICalcForm* form_;
    std::vector<Engine::PrintElement> elements_;
};

// Pixels darker than mid grey within a box of the picture.
int DarkPixels(const QImage& picture, const QRect& box);
// The box holding every pixel darker than the level.
QRect InkBox(const QImage& picture, int level = 128);

}  // namespace PrintTest
