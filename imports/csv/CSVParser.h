// The comma-separated text of an outside file read into a header row and
// data rows. Knows nothing of tax data: the stock import and the
// accounting-records import read their files through it and interpret the
// rows themselves.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Tax {

class CSVParser {
public:
    using Row = std::vector<std::string>;
    using Rows = std::vector<Row>;

    // Where lines end; fixed by the text the parser was made for.
    enum class LineBreak {
        CrLf = 0,  // read up to LF, a CR left at a line's end is stripped; also a text without breaks
        Lf = 1,
        Cr = 2,
    };

    // Why a line of the text is no row, or a row lost values.
    enum class LineFault {
        TooLong,         // kLongestLine characters or more: skipped
        TooFewValues,    // a non-blank line of fewer than 3 fields
        UnclosedQuote,   // a quote opened and never closed: its field and the rest dropped
    };
    struct LineNote {
        std::size_t line = 0;  // from 1, as the file counts its lines
        LineFault fault = LineFault::TooFewValues;
        bool offered = false;  // still a row, with the values it kept
    };

    // What a scan fills. The caller owns it; a scan replaces header, rows
    // and notes and only appends to shortRows.
    struct Table {
        Row header;   // empty when no line of the first 11 qualified
        Rows rows;    // every line of 3 fields or more, the header line too, in file order
        Rows shortRows;  // non-blank lines of fewer than 3 fields
        bool cut = false;  // more rows than the scan was allowed to keep
        // The lines the scan could not read whole, in file order: at most
        // kMostNotes of them, noteCount of them in all.
        std::vector<LineNote> notes;
        std::size_t noteCount = 0;
        // The text ended at a NUL byte on this line (0: no NUL).
        std::size_t nulLine = 0;
    };

    static constexpr const char* kScanFailed = "Scanning CSV file failed.";
    // A line this long or longer is skipped, in the header search and as a row.
    static constexpr std::size_t kLongestLine = 300;
    // The header is looked for in this many first lines.
    static constexpr int kHeaderLines = 11;
    // The most bytes of a file read for an import (32 MiB): what the import
    // holds and splits stays bounded whatever the file.
    static constexpr std::size_t kMostFileBytes = 32u * 1024u * 1024u;
    // The most line notes a scan keeps (the rest are only counted).
    static constexpr std::size_t kMostNotes = 100;

    // The text is the bytes up to the first NUL.
    explicit CSVParser(std::string_view bytes);

    LineBreak GetLineBreak() const { return lineBreak_; }

    // Header by the first keyword (upper case; in list order, line by line)
    // found in a line that splits into more than 2 fields, then the rows.
    // False, with header and rows empty, when the text is empty or no line
    // gives 3 fields or more (kScanFailed is the user's message). At most
    // mostRows rows are kept; a text with more is marked cut, its rows
    // beyond the limit not read.
    bool Scan(std::string_view bytes, const std::vector<std::string>& keywords, Table& table,
              std::size_t mostRows = SIZE_MAX) const;

    // One line's fields: split at every comma (a trailing comma gives a last
    // empty field), a non-printable ASCII byte ending a field cut off, the
    // quotes of a field holding an even number of them removed, and the
    // pieces of a quoted field holding commas joined again. A quote never
    // closed drops everything from its field on, and sets *unclosed.
    static Row Split(std::string_view line, bool* unclosed = nullptr);
    // Whether the text, upper-cased (ASCII), contains the keyword as given.
    static bool ContainsNoCase(std::string_view text, std::string_view keyword);
    static bool IsUsableLine(std::string_view line) { return line.size() < kLongestLine; }

    // What the user is told about a scan: why it failed (kScanFailed and
    // the reason), or for one that read rows, the lines it could not read
    // whole (empty when there were none). At most kMostShownNotes lines are
    // named, the rest counted.
    static std::string DescribeFailure(const Table& table);
    static std::string DescribeNotes(const Table& table);
    static constexpr std::size_t kMostShownNotes = 15;

private:
    // The next line from `pos` (its break consumed); false at the end.
    bool GetLine(std::string_view text, std::size_t& pos, std::string_view& line) const;
    void FindHeader(std::string_view text, const std::vector<std::string>& keywords, Row& header) const;
    bool ReadRows(std::string_view text, Table& table, std::size_t mostRows) const;

    LineBreak lineBreak_ = LineBreak::CrLf;
};

// Reads a CSV file for an import: true with its bytes; false with the
// user's message when it cannot be read or is larger than
// CSVParser::kMostFileBytes (nothing beyond the limit is read).
bool ReadCsvFile(const std::string& path, std::string& bytes, std::string& message);

}  // namespace Tax
