#include "imports/csv/CSVParser.h"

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
    const std::string_view text = UpToNul(bytes);
    if (text.empty()) return false;
    FindHeader(text, keywords, table.header);
    if (!ReadRows(text, table.rows, table.shortRows, mostRows, table.cut)) {
        table.header.clear();
        return false;
    }
    return true;
}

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
    for (int read = 0; read < kHeaderLines && GetLine(text, pos, line); ++read) {
        if (!IsUsableLine(line)) continue;
        line = WithoutLineEnds(line);
        for (const std::string& keyword : keywords) {
            if (!ContainsNoCase(line, keyword)) continue;
            Row fields = Split(line);
            if (fields.size() > 2) {
                header = std::move(fields);
                return;
            }
        }
    }
}

bool CSVParser::ReadRows(std::string_view text, Rows& rows, Rows& shortRows, std::size_t mostRows, bool& cut) const
{
    Rows kept;
    std::size_t pos = 0;
    std::string_view line;
    while (GetLine(text, pos, line)) {
        if (!IsUsableLine(line)) continue;
        line = WithoutLineEnds(line);
        Row fields = Split(line);
        if (fields.size() < 3) {
            if (!StrTrimView(line).empty()) shortRows.push_back(std::move(fields));
            continue;
        }
        if (kept.size() == mostRows) {
            cut = true;
            break;
        }
        // A spreadsheet's ="0123" keeps its leading zero as the bare value.
        for (std::string& field : fields)
            std::erase(field, '=');
        kept.push_back(std::move(fields));
    }
    rows = std::move(kept);
    return !rows.empty();
}

CSVParser::Row CSVParser::Split(std::string_view line)
{
    Row pieces;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = line.find(',', start);
        std::string field(line.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (!field.empty() && IsNonPrintable(field.back())) field.pop_back();
        const std::size_t quotes = QuoteCount(field);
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
    return fields;
}

bool CSVParser::ContainsNoCase(std::string_view text, std::string_view keyword)
{
    return AsciiUpper(text).find(keyword) != std::string::npos;
}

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
