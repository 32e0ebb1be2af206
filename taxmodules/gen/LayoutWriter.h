#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "taxmodules/engine/Catalog.h"

namespace TaxModulesGen {

// Writes form layouts: the packed little-endian records from which the form
// window draws a form (page header, text blocks, data fields, lines, option
// and check-box fields, combos, shapes and hot spots). Every form of a module
// gets one under its name in the module data file: forms with a readable
// layout description (taxmodules/catalog/layouts) are laid out by hand, the
// rest automatically from the catalogue. The records are stored as the form
// window reads them (modules/formats/LayoutFormat.h).
class LayoutBlob {
public:
    struct Box {
        std::int32_t left = 0;
        std::int32_t top = 0;
        std::int32_t width = 0;
        std::int32_t height = 0;
    };

    // Font spec: face, points, style bits (1 underline, 2 italic, 4 strike-out),
    // weight in hundreds.
    static std::uint32_t Font(std::uint8_t face, std::uint8_t points, std::uint8_t style = 0, std::uint8_t weight = 4);

    void PageHeader(std::uint32_t font, std::int32_t height, std::int32_t width, std::uint32_t background,
                    std::uint32_t textColor, std::uint32_t secondColor = 0xC0C0C0);
    // text is the caption mark-up in UTF-8, stored as ANSI; false when it is
    // longer than a record can hold.
    bool TextBlock(const Box& box, const std::string& text, std::uint32_t font, std::uint8_t flags, bool frame,
                   std::int32_t leaderEnd = 0, std::uint32_t background = 0xFFFFFF, std::uint32_t textColor = 0,
                   bool visible = true);
    void DataField(const Box& box, const std::string& field, std::int16_t row, std::int16_t item, std::uint8_t flags,
                   bool frame, std::uint32_t background = 0xFFFFFF, std::uint32_t textColor = 0);
    void Line(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::uint32_t color = 0);
    void OptionField(const Box& box, const std::string& field, std::int16_t row, std::int16_t item,
                     const std::string& label, std::uint32_t font, const std::string& groupLink = "",
                     std::uint32_t background = 0xFFFFFF, std::uint32_t textColor = 0, bool visible = true);
    void CheckBoxField(const Box& box, const std::string& field, std::int16_t row, std::int16_t item,
                       const std::string& label, std::uint32_t font, bool boxed, const std::string& groupLink = "",
                       std::uint32_t textColor = 0, bool visible = true);
    void ComboField(const Box& box, const std::string& field, std::int16_t row, std::int16_t item,
                    std::uint32_t background = 0xFFFFFF, bool visible = true);
    void Shape(const Box& box, std::uint8_t kind, std::uint8_t penStyle, std::uint8_t penWidth, std::uint32_t penColor,
               std::uint32_t fillColor);
    void HotSpot(const Box& box, const std::string& field, std::int16_t row, std::int16_t item);

    const std::vector<unsigned char>& Bytes() const { return bytes_; }
    // Rewrites the page height of the header at the start (automatic layouts
    // know it last).
    void SetPageHeight(std::int32_t height);

private:
    std::vector<unsigned char> bytes_;
};

class LayoutWriter {
public:
    // The automatic layout of a catalogue form: title block, one line per
    // field (caption with leader dots on the left, the field on the right),
    // repeated fields as table rows, lines between the parts.
    static std::vector<unsigned char> AutoLayout(const Engine::CatalogForm& form, const std::string& moduleTitle);
    // A readable layout description (JSON, taxmodules/catalog/layouts/README.md)
    // turned into its blob; every field it names must be a field of the form.
    static bool FromDescription(const std::string& jsonText, const Engine::Catalog& catalog, std::string& formName,
                                std::vector<unsigned char>& blob, std::string& error);
    // The layouts of every form of the catalogue, keyed by form name: the
    // described ones from the files, the others automatic.
    static bool BuildAll(const Engine::Catalog& catalog, const std::vector<std::string>& descriptionPaths,
                         std::map<std::string, std::vector<unsigned char>>& layouts, std::string& error);
    // UTF-8 to the stored ANSI text (Windows-1252); '?' for what it cannot hold.
    static std::string Utf8ToAnsi(const std::string& text);
    // Escapes a plain text for the caption mark-up.
    static std::string EscapeCaption(const std::string& text);
};

}  // namespace TaxModulesGen
