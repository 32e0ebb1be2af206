/*
 * Splits the text of a CSV file into rows of fields and words what went wrong for the user. The
 * constructor settles the line break from the text, and Scan, given the same text, searches the
 * first lines for a header and then reads all lines again from the start as rows. Both passes take
 * lines from GetLine and fields from Split. Faulty lines are noted in the Table, which the
 * Describe functions later turn into messages.
 */
#include "imports/csv/CSVParser.h"

#include <algorithm>
#include <fstream>

#include "foundation/strings/StrHelpers.h"

namespace Tax {

namespace {

std::string_view UpToNul(std::string_view bytes)
{
    const std::size_t nul = bytes.find('\0');
    return nul == std::string_view::npos ? bytes : bytes.substr(0, nul);
}

std::string_view WithoutLineEnds(std::string_view line)
{
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
        line.remove_suffix(1);
    return line;
}

bool IsNonPrintable(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    // Tab counts as non-printable too; bytes of 128 and up do not, so the last byte of a UTF-8
    // character is kept.
    return (byte >= 1 && byte <= 31) || byte == 127;
}

std::size_t QuoteCount(const std::string& field)
{
    std::size_t count = 0;
    for (const char c : field)
        count += c == '"' ? 1 : 0;
    return count;
}

void RemoveQuotes(std::string& field)
{
    std::erase(field, '"');
}

}  // namespace

CSVParser::CSVParser(std::string_view bytes)
{
    const std::string_view text = UpToNul(bytes);
    // The order of the tests matters: one CR LF anywhere decides for CrLf, and a lone CR counts
    // only in a text without any LF.
    if (text.find("\r\n") != std::string_view::npos)
        lineBreak_ = LineBreak::CrLf;
    else if (text.find('\n') != std::string_view::npos)
        lineBreak_ = LineBreak::Lf;
    else if (text.find('\r') != std::string_view::npos)
        lineBreak_ = LineBreak::Cr;
}

bool CSVParser::Scan(std::string_view bytes, const std::vector<std::string>& keywords, Table& table,
                     std::size_t mostRows) const
{
    table.header.clear();
    table.rows.clear();
    table.cut = false;
    table.notes.clear();
    table.noteCount = 0;
    table.nulLine = 0;
    const std::string_view text = UpToNul(bytes);
    if (text.size() < bytes.size()) {
        const char delimiter = lineBreak_ == LineBreak::Cr ? '\r' : '\n';
        table.nulLine = 1 + static_cast<std::size_t>(std::count(text.begin(), text.end(), delimiter));
    }
    if (text.empty()) return false;
    FindHeader(text, keywords, table.header);
    if (!ReadRows(text, table, mostRows)) {
        // FindHeader may have found a header already; it is cleared so that a failed scan leaves
        // neither header nor rows.
        table.header.clear();
        return false;
    }
    return true;
}

// A break at the very end starts no further line: "a\n" gives one line. For CrLf the CR stays on
// the line, and the callers strip it.
bool CSVParser::GetLine(std::string_view text, std::size_t& pos, std::string_view& line) const
{
    if (pos >= text.size()) return false;
    const char delimiter = lineBreak_ == LineBreak::Cr ? '\r' : '\n';
    const std::size_t end = text.find(delimiter, pos);
    if (end == std::string_view::npos) {
        line = text.substr(pos);
        pos = text.size();
    } else {
        line = text.substr(pos, end - pos);
        pos = end + 1;
    }
    return true;
}

void CSVParser::FindHeader(std::string_view text, const std::vector<std::string>& keywords, Row& header) const
{
    std::size_t pos = 0;
    std::string_view line;
    // Lines too long to use still count toward the limit, as the loop advances past them too.
    for (int read = 0; read < kHeaderLines && GetLine(text, pos, line); ++read) {
        if (!IsUsableLine(line)) continue;
        line = WithoutLineEnds(line);
        for (const std::string& keyword : keywords) {
            if (!ContainsNoCase(line, keyword)) continue;
            Row fields = Split(line);
            // A keyword in a line of fewer than 3 fields, such as a title, does not make it the
            // header; the search goes on.
            if (fields.size() > 2) {
                header = std::move(fields);
                return;
            }
        }
    }
}

bool CSVParser::ReadRows(std::string_view text, Table& table, std::size_t mostRows) const
{
    Rows kept;
    std::size_t pos = 0;
    std::size_t number = 0;
    std::string_view line;
    // Captures number by reference, so a note carries the line being read. The count goes on after
    // the list is full, which lets NoteList say how many more there were.
    const auto note = [&table, &number](LineFault fault, bool offered) {
        if (table.notes.size() < kMostNotes) table.notes.push_back({number, fault, offered});
        ++table.noteCount;
    };
    while (GetLine(text, pos, line)) {
        ++number;
        if (!IsUsableLine(line)) {
            note(LineFault::TooLong, false);
            continue;
        }
        line = WithoutLineEnds(line);
        bool unclosed = false;
        Row fields = Split(line, &unclosed);
        if (fields.size() < 3) {
            // Blank lines raise the line number but leave no note and no short row.
            if (!StrTrimView(line).empty()) {
                note(unclosed ? LineFault::UnclosedQuote : LineFault::TooFewValues, false);
                table.shortRows.push_back(std::move(fields));
            }
            continue;
        }
        // Tested only when a further row has been split, so a text of exactly mostRows rows is not
        // marked cut, whatever blank or short lines follow.
        if (kept.size() == mostRows) {
            table.cut = true;
            break;
        }
        if (unclosed) note(LineFault::UnclosedQuote, true);
        // A spreadsheet's ="0123" keeps its leading zero as the bare value.
        for (std::string& field : fields)
            std::erase(field, '=');
        kept.push_back(std::move(fields));
    }
    table.rows = std::move(kept);
    return !table.rows.empty();
}

namespace {

std::string NoteText(const CSVParser::LineNote& note)
{
    std::string text = "Line " + std::to_string(note.line) + ": ";
    switch (note.fault) {
    case CSVParser::LineFault::TooLong:
        return text + "it is " + std::to_string(CSVParser::kLongestLine) + " characters or longer.";
    case CSVParser::LineFault::TooFewValues: return text + "it holds fewer than 3 values separated by commas.";
    case CSVParser::LineFault::UnclosedQuote:
        return text + "a quote is opened and never closed" +
               (note.offered ? ", so its values from the quote on are left out." : ", so it holds too few values.");
    }
    return text;
}

std::string NoteList(const CSVParser::Table& table)
{
    std::string text;
    const std::size_t shown = std::min(table.notes.size(), CSVParser::kMostShownNotes);
    for (std::size_t i = 0; i < shown; ++i) text += "\n" + NoteText(table.notes[i]);
    // With 120 faulty lines, 100 are noted, 15 shown and "105 more lines" reported; the figure
    // comes from noteCount, not from the list's size.
    if (table.noteCount > shown) text += "\n... and " + std::to_string(table.noteCount - shown) + " more lines.";
    return text;
}

}  // namespace

std::string CSVParser::DescribeFailure(const Table& table)
{
    std::string text = std::string(kScanFailed) + "\n\n";
    // With the NUL on the first line the text may hold no whole line at all, so this reason
    // replaces the one about too few values.
    if (table.nulLine == 1)
        return text + "The file is not a text file: it holds a NUL byte on its first line.";
    text += "No line of the file holds 3 values or more separated by commas, so it is not a CSV file of "
            "transactions.";
    if (table.nulLine > 1)
        text += " The file is read only up to line " + std::to_string(table.nulLine) +
                ", which holds a NUL byte, as no text file does.";
    if (table.noteCount > 0) text += "\n" + NoteList(table);
    return text;
}

std::string CSVParser::DescribeNotes(const Table& table)
{
    if (table.noteCount == 0 && table.nulLine == 0) return {};
    std::string text;
    if (table.noteCount > 0)
        text = "These lines of the file could not be read whole; the import offers only the values it could read:" +
               NoteList(table);
    if (table.nulLine > 0)
        text += std::string(text.empty() ? "" : "\n\n") + "The file is read only up to line " +
                std::to_string(table.nulLine) + ", which holds a NUL byte, as no text file does.";
    return text;
}

// Works in two passes: cut at every comma, then join the pieces that quotes hold together. The
// line "Smith, John",5,6 gives four pieces and then three fields, the first being Smith, John
// without its quotes.
CSVParser::Row CSVParser::Split(std::string_view line, bool* unclosed)
{
    if (unclosed != nullptr) *unclosed = false;
    Row pieces;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = line.find(',', start);
        std::string field(line.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (!field.empty() && IsNonPrintable(field.back())) field.pop_back();
        const std::size_t quotes = QuoteCount(field);
        // An even number of quotes opens and closes within the piece, so they go now. A quote the
        // second pass still sees therefore belongs to a piece with an odd number and marks the
        // start or end of a joined field.
        if (quotes != 0 && quotes % 2 == 0) RemoveQuotes(field);
        pieces.push_back(std::move(field));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }

    // The pieces of a quoted field that held commas, joined again.
    Row fields;
    fields.reserve(pieces.size());
    std::string open;
    for (std::string& piece : pieces) {
        const bool quoted = piece.find('"') != std::string::npos;
        if (open.empty() && !quoted) {
            fields.push_back(std::move(piece));
            continue;
        }
        RemoveQuotes(piece);
        // A quoted piece while a field is open closes it; the comma lost in the cut is put back
        // between the parts.
        if (!open.empty() && quoted) {
            fields.push_back(open + "," + piece);
            open.clear();
        } else if (!open.empty()) {
            open += ",";
            open += piece;
        } else {
            open = std::move(piece);
        }
    }
    // A field opened by a quote and never closed: it and the rest are gone.
    if (unclosed != nullptr && !open.empty()) *unclosed = true;
    return fields;
}

bool CSVParser::ContainsNoCase(std::string_view text, std::string_view keyword)
{
    // Only the text is upper-cased, so a keyword holding a lower-case ASCII letter can never
    // match.
    return AsciiUpper(text).find(keyword) != std::string::npos;
}

// bytes is filled only on success and message set only on failure. Binary mode keeps line breaks
// and NUL bytes as they are in the file, which the parser's line break and NUL tests rely on.
bool ReadCsvFile(const std::string& path, std::string& bytes, std::string& message)
{
    bytes.clear();
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        message = "The file " + path + " could not be read.";
        return false;
    }
    std::string read;
    char chunk[65536];
    // One byte past the limit tells a file over it from one exactly at it.
    while (read.size() <= CSVParser::kMostFileBytes && file.read(chunk, sizeof chunk).gcount() > 0)
        read.append(chunk, static_cast<std::size_t>(file.gcount()));
    // Reaching the end of the file also stops the stream but does not set bad(), so only a real
    // read error lands here.
    if (file.bad()) {
        message = "The file " + path + " could not be read.";
        return false;
    }
    if (read.size() > CSVParser::kMostFileBytes) {
        message = "The file " + path +
                  " is larger than 32 MB, more than a CSV file of transactions can hold. Please choose a smaller file.";
        return false;
    }
    bytes = std::move(read);
    return true;
}

}  // namespace Tax
