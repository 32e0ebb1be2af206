#include "imports/pdfconvert/ImportDocumentReader.h"

#include <climits>
#include <string>

#include "foundation/log/ILogger.h"
#include "imports/pdfconvert/ImportFiles.h"

namespace ImportModel {

namespace {

constexpr std::string_view kDeclaration = "<?xml version=\"1.0\"?>";
constexpr std::string_view kDocumentOpen = "<importDocument>";
constexpr std::string_view kPageNumber = "pageNumber";

// The structural tags that carry no value, compared exactly.
bool IsBareStructuralTag(std::string_view name)
{
    return name == "?xml version=\"1.0\"?" || name == "importDocument" || name == "page" || name == "/page" ||
           name == "/importDocument";
}

// Lines at CR and LF; a run of them is one break, so no line is empty.
std::vector<std::string_view> SplitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        if (end > start)
            lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// The page number as the value's leading digits: blanks and a sign allowed,
// 0 without digits; held to int so a long run of digits cannot overflow.
int ReadPageNumber(std::string_view value)
{
    std::size_t i = 0;
    while (i < value.size() && (value[i] == ' ' || (value[i] >= '\t' && value[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < value.size() && (value[i] == '+' || value[i] == '-'))
        negative = value[i++] == '-';
    long long number = 0;
    for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i)
        if (number <= INT_MAX)
            number = number * 10 + (value[i] - '0');
    if (number > INT_MAX)
        number = INT_MAX;
    return static_cast<int>(negative ? -number : number);
}

}  // namespace

bool ImportDocumentReader::Load(const std::string& path)
{
    std::string text;
    switch (ReadFileUpTo(path, kMaxDocumentBytes, text)) {
    case ReadFileResult::CannotOpen:
        Tax::Log(2, ("ImportModel::ImportDocumentReader::Load cannot read " + path).c_str());
        return false;
    case ReadFileResult::TooLarge:
        Tax::Log(2, ("ImportModel::ImportDocumentReader::Load " + path + " is larger than the reply's limit").c_str());
        return false;
    case ReadFileResult::Read:
        break;
    }
    return Parse(text);
}

bool ImportDocumentReader::ParseLine(std::string_view line, std::string& name, std::string& value, bool& structural)
{
    if (line.size() <= 4)
        return false;
    const std::size_t open = line.find('<');
    const std::size_t close = line.find('>');
    // A ">" before the first "<" encloses no name.
    if (open == std::string_view::npos || close == std::string_view::npos || close < open)
        return false;
    name.assign(line.substr(open + 1, close - open - 1));
    if (IsBareStructuralTag(name)) {
        value.clear();
        structural = true;
        return true;
    }
    const std::size_t next = line.find('<', close + 1);
    if (next == std::string_view::npos) {
        if (close + 1 == line.size())
            return false;
        value.assign(line.substr(close + 1));
    } else {
        value.assign(line.substr(close + 1, next - close - 1));
    }
    structural = name == kPageNumber;
    return true;
}

bool ImportDocumentReader::Parse(std::string_view text)
{
    if (text.size() < 10)
        return false;
    const std::vector<std::string_view> lines = SplitLines(text);
    if (lines.size() < 3 || lines[0] != kDeclaration || lines[1] != kDocumentOpen)
        return false;

    pages_.clear();
    ImportPage current;
    // A page is open from "<page>" or its first value up to its "</page>";
    // a "</page>" with none open closes nothing, so a run of them cannot
    // copy one page over and over.
    bool open = false;
    std::size_t values = 0;
    int lastPageNumber = -1;
    std::string name;
    std::string value;
    const auto refuse = [this](const char* what) {
        pages_.clear();
        Tax::Log(2, (std::string("ImportModel::ImportDocumentReader::Parse the reply holds more ") + what +
                     " than a return's conversion")
                        .c_str());
        return false;
    };
    for (std::size_t i = 2; i < lines.size(); ++i) {
        bool structural = false;
        if (!ParseLine(lines[i], name, value, structural))
            continue;
        if (!structural || name == kPageNumber) {
            if (++values > kMaxValues)
                return refuse("values");
        }
        if (!structural) {
            current.emplace(name, value);
            open = true;
        } else if (name == "page") {
            current.clear();
            open = true;
        } else if (name == kPageNumber) {
            const int number = ReadPageNumber(value);
            // The same number again continues the page closed last; with no
            // page closed yet (a first page numbered -1) the page is new.
            if (number == lastPageNumber && !pages_.empty()) {
                current = std::move(pages_.back());
                pages_.pop_back();
            } else {
                current.emplace(name, value);
            }
            lastPageNumber = number;
            open = true;
        } else if (name == "/page") {
            if (!open)
                continue;
            if (pages_.size() == kMaxPages)
                return refuse("pages");
            pages_.push_back(std::move(current));
            current.clear();
            open = false;
        } else if (name == "/importDocument") {
            return true;
        }
    }
    return !pages_.empty();
}

const ImportPage* ImportDocumentReader::GetPage(std::size_t index) const
{
    return index < pages_.size() ? &pages_[index] : nullptr;
}

}  // namespace ImportModel
