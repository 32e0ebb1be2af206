/*
 * Supplies the three collaborators a print job needs, with fixed or settable answers in place of
 * real modules. A test queues items in the app object; code under test reads them back by index,
 * asks the surface how many pages a form has and has it draw them. Both drawing calls end in one
 * routine that paints an identifying text and records the same name and page, so a test can check
 * either the output or the record. The queue holds bare pointers, so whoever made the items must
 * keep them alive while they are queued.
 */
#pragma once

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <QPainter>

#include "modules/interface/IPrintElement.h"
#include "modules/interface/IPrintItem.h"
#include "modules/interface/ITaxAppObject.h"
#include "modules/interface/ModuleConstants.h"
#include "print/view/PageSurface.h"

// Print items and a callback object's print-item list without modules, and a
// page surface that writes what it draws as text, so tests read a page back
// from its PDF.
namespace PrintFakes {

// One drawing element: type, grid row and column, width in columns, text.
class FakeElement final : public IPrintElement {
public:
    FakeElement(std::uint16_t type, int row, int column, int width, std::string text)
        : type_(type), row_(row), column_(column), width_(width), text_(std::move(text))
    {
    }
    std::uint16_t GetType() override { return type_; }
    std::int32_t HasFlag(std::uint32_t) override { return 0; }
    std::int32_t GetPage() override { return 1; }
    std::int32_t GetRow() override { return row_; }
    std::int32_t GetColumn() override { return column_; }
    std::int32_t GetWidth() override { return width_; }
    const char* GetText() override { return text_.c_str(); }

private:
    std::uint16_t type_;
    int row_;
    int column_;
    int width_;
    std::string text_;
};

class FakeItem final : public IPrintItem {
public:
    FakeItem(std::uint16_t kind, int pages, std::uint32_t flags = 0, std::string name = {})
        : kind_(kind), pages_(pages), flags_(flags), name_(std::move(name))
    {
    }
    IPrintManager* GetPrintManager() override { return nullptr; }
    std::uint16_t GetKind() override { return kind_; }
    // One shared bit is enough: flags 4 asked with bits 6 gives 1, and flags 4 asked with bits 2
    // gives 0.
    std::int32_t HasFlag(std::uint32_t bits) override { return (flags_ & bits) != 0 ? 1 : 0; }
    std::int32_t GetPageCount() override { return pages_; }
    std::int32_t GetElementCount() override { return static_cast<std::int32_t>(elements.size()); }
    IPrintElement* GetElement(std::int32_t i) override
    {
        // The pointer leads into the vector's own storage, so adding elements afterwards can leave
        // it dangling. An index below zero or past the end gives null.
        return i >= 0 && i < GetElementCount() ? &elements[static_cast<std::size_t>(i)] : nullptr;
    }
    ICalcForm* GetForm() override { return nullptr; }
    void* GetWindow() override { return window_; }
    void SetWindow(void* window) override { window_ = window; }
    void SetPageCount(std::int32_t pages) override { pages_ = pages; }
    std::int32_t GetFileName(char* buffer, std::uint32_t size) override
    {
        // Must come before the subtraction below: size is unsigned, so 0 - 1 would wrap to a huge
        // limit and the copy would overrun the buffer.
        if (size == 0)
            return 0;
        // Keeps one byte for the terminator. The name "p12" with size 3 gives n = 2, so the buffer
        // holds "p1" and 2 is returned.
        const std::size_t n = std::min<std::size_t>(name_.size(), size - 1);
        std::memcpy(buffer, name_.data(), n);
        buffer[n] = '\0';
        return static_cast<std::int32_t>(n);
    }
    // The full length without the terminator, so a buffer for the whole name needs one byte more.
    std::int32_t GetFileNameLength() override { return static_cast<std::int32_t>(name_.size()); }
    std::int32_t GetWatermark(char* buffer, std::uint32_t size) override
    {
        // Leaves a valid empty string where there is room for the terminator, so a caller that
        // ignores the 0 can still read the buffer.
        if (size > 0)
            buffer[0] = '\0';
        return 0;
    }

    // Public so that a test can fill it directly; the element count follows its size.
    std::vector<FakeElement> elements;

private:
    std::uint16_t kind_;
    int pages_;
    void* window_ = nullptr;
    std::uint32_t flags_;
    std::string name_;
};

class FakeApp final : public ITaxAppObject {
public:
    std::uint32_t GetFieldDetailsSize(ICalcField*, std::int32_t) override { return 0; }
    std::int32_t GetFieldDetails(ICalcField*, std::span<unsigned char>, std::int32_t) override { return 0; }
    std::uint32_t GetFieldNoteSize(ICalcField*) override { return 0; }
    std::int32_t GetFieldNote(ICalcField*, std::span<unsigned char>) override { return 0; }
    std::int32_t IsEdition(std::int32_t) override { return 0; }
    std::int32_t AlwaysTrue() override { return 1; }
    std::int32_t IsStopped() override { return 0; }
    std::int32_t AlwaysFalse() override { return 0; }
    std::int32_t Print1040SS() override { return 0; }
    std::int32_t Print1040NR() override { return 0; }
    std::int32_t IsProductRange300() override { return 0; }
    std::int32_t IsProductRange400() override { return 0; }
    IFormManager* GetFederalFormManager() override { return nullptr; }
    IFormManager* GetFormManager(const char*) override { return nullptr; }
    void* GetAppInstance() override { return nullptr; }
    void* GetMainWindow() override { return nullptr; }
    std::int32_t ShowFormInTree(ICalcForm*) override { return 0; }
    void AddPrintItem(IPrintItem* item) override
    {
        // Null is dropped, so the list holds real pointers only. The same item added twice is
        // listed twice.
        if (item != nullptr)
            items.push_back(item);
    }
    void ClearPrintItems() override
    {
        // Forgets the pointers without deleting the items, which lets a test queue the same items
        // again.
        items.clear();
        ++clears;
    }
    IPrintItem* SelectPrintItem(std::int32_t index) override
    {
        // Only looks the item up: no selection is stored, and GetSelectedPrintItem still answers
        // null afterwards.
        return index >= 0 && index < static_cast<std::int32_t>(items.size()) ? items[static_cast<std::size_t>(index)]
                                                                              : nullptr;
    }
    std::int32_t GetPrintItemCount() override { return static_cast<std::int32_t>(items.size()); }
    IPrintItem* GetSelectedPrintItem() override { return nullptr; }
    std::int32_t RemovePrintItem(std::int32_t) override { return 0; }

    std::vector<IPrintItem*> items;
    // Counts the calls to ClearPrintItems, including those made on an empty list.
    int clears = 0;
};

// Form items have the pages set in formPages; every page is drawn as the
// text "item <name> page <k>" at the top left of the page space.
class FakeSurface final : public PrintView::IPageSurface {
public:
    // The same count for each form item, whichever one is asked about.
    int FormPageCount(CTaxModuleManager&, IPrintItem&) override { return formPages; }
    void DrawFormPage(QPainter& painter, CTaxModuleManager&, IPrintItem& item, int page, bool) override
    {
        Draw(painter, item, page);
    }
    void DrawElementPage(QPainter& painter, IPrintItem& item, int page, bool, bool) override
    {
        Draw(painter, item, page);
    }
    void Draw(QPainter& painter, IPrintItem& item, int page)
    {
        // Room for 63 characters and the terminator; a longer name is cut by GetFileName, in the
        // drawn text and in the record alike.
        char name[64] = {};
        item.GetFileName(name, sizeof name);
        QFont font("Liberation Sans");
        // Font and pen are set on each call because drawText uses the painter's current state,
        // which the caller may have left different.
        font.setPixelSize(60);
        painter.setFont(font);
        painter.setPen(Qt::black);
        // The point is the left end of the text's baseline, so the letters rise above y = 200.
        painter.drawText(QPoint(150, 200), QString("item %1 page %2").arg(name).arg(page));
        drawn.emplace_back(name, page);
    }

    int formPages = 1;
    // One entry for each drawing call, in call order; a page drawn twice appears twice.
    std::vector<std::pair<std::string, int>> drawn;
};

}  // namespace PrintFakes
