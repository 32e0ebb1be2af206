// The conversion service's reply: a line-oriented text that looks like XML
// and is read line by line with plain text searches, not as XML.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace ImportModel {

// One recognised page of the converted PDF: value name -> value, ordered by
// name, names unique. "pageNumber" is one of the names.
using ImportPage = std::map<std::string, std::string>;

// Reads an import document:
//
//   <?xml version="1.0"?>          (exactly, line 1)
//   <importDocument>               (exactly, line 2)
//   <page>
//   <pageNumber>1</pageNumber>
//   <formName>1040</formName>      (one value a line)
//   </page>
//   </importDocument>
//
// On every line the name is the text between the first "<" and the first
// ">", the value the text after that ">" up to the next "<" (or the line's
// end). Nothing is trimmed or decoded: "&amp;" stays as written. Two pages
// in a row with the same page number are one page (the earlier value of a
// repeated name wins); a page without its "</page>" is lost, and a
// "</page>" with no page open closes nothing.
class ImportDocumentReader {
public:
    // A reply larger than this is not read (it is a conversion's answer for
    // one return: a few kilobytes).
    static constexpr std::uint64_t kMaxDocumentBytes = 16u << 20;
    // A conversion of one return has far fewer pages and values; a reply
    // with more is refused rather than held.
    static constexpr std::size_t kMaxPages = 1000;
    static constexpr std::size_t kMaxValues = 100000;

    // Reads and parses the file; false when it cannot be read, is larger than
    // kMaxDocumentBytes or is not an import document.
    bool Load(const std::string& path);
    // Parses a text in memory. False (pages kept as they were) when it is
    // shorter than 10 bytes or its first two lines are not the header; false
    // (no pages) when it ends without "</importDocument>" and no page was
    // closed, or (no pages) when it holds more than kMaxPages pages or
    // kMaxValues values. A successful parse replaces every page.
    bool Parse(std::string_view text);

    // One line: false when it is rejected (4 characters or fewer, no "<" or
    // ">", a ">" before the first "<", only an opening tag). structural is
    // true for the document's own tags (page, pageNumber ...); only
    // pageNumber of them has a value.
    static bool ParseLine(std::string_view line, std::string& name, std::string& value, bool& structural);

    std::size_t GetPageCount() const { return pages_.size(); }
    // Null when the index is not below the count.
    const ImportPage* GetPage(std::size_t index) const;
    // The pages for the reply reader, which cleans their values in place.
    std::vector<ImportPage>& Pages() { return pages_; }

private:
    std::vector<ImportPage> pages_;
};

}  // namespace ImportModel
