#include "view/controls/CalendarDateText.h"

#include <cctype>
#include <climits>
#include <cstdio>

int CalendarDateText::LeadingNumber(const std::string& text)
{
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    long long value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > INT_MAX)
            return negative ? INT_MIN : INT_MAX;
    }
    return static_cast<int>(negative ? -value : value);
}

namespace {

CalendarDateText::Reading Checked(int month, int day, int year)
{
    CalendarDateText::Reading reading;
    reading.month = month;
    reading.day = day;
    reading.year = year;
    const bool inRange = month >= 1 && month <= 12 && day >= 1 && day <= 31;
    reading.outcome = inRange ? CalendarDateText::Outcome::Date : CalendarDateText::Outcome::Refused;
    return reading;
}

CalendarDateText::Reading ByPosition(const std::string& text)
{
    return Checked(CalendarDateText::LeadingNumber(text.substr(0, 2)),
                   CalendarDateText::LeadingNumber(text.substr(3, 2)),
                   CalendarDateText::LeadingNumber(text.substr(text.size() - 4)));
}

}  // namespace

CalendarDateText::Reading CalendarDateText::ReadEditText(const std::string& text)
{
    if (text.empty())
        return {};
    if (text.size() == 10)
        return ByPosition(text);
    const auto first = text.find('/');
    const std::string month = text.substr(0, first);
    std::string day;
    std::string year;
    if (first != std::string::npos) {
        const auto second = text.find('/', first + 1);
        day = text.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
        if (second != std::string::npos)
            year = text.substr(second + 1, 4);
    }
    return Checked(LeadingNumber(month), LeadingNumber(day), LeadingNumber(year));
}

CalendarDateText::Reading CalendarDateText::ReadPageText(const std::string& text)
{
    if (text.size() != 10)
        return {};
    return ByPosition(text);
}

std::string CalendarDateText::Format(int month, int day, int year)
{
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%d/%d/%d", month, day, year);
    return buffer;
}

std::string CalendarDateText::Format(const TaxDate& date)
{
    if (!date.IsCalendarDate())
        return {};
    return Format(date.GetMonth(), date.GetDay(), date.GetYear());
}

std::optional<TaxDate> CalendarDateText::WithPart(const TaxDate& selection, const std::string& text, int part)
{
    if (!selection.IsCalendarDate())
        return std::nullopt;
    int month = selection.GetMonth();
    int day = selection.GetDay();
    int year = selection.GetYear();
    switch (part) {
    case 1:
        month = LeadingNumber(text.substr(0, 2));
        break;
    case 2:
        if (text.size() < 3)
            return std::nullopt;
        day = LeadingNumber(text.substr(3, 2));
        break;
    case 3:
        year = LeadingNumber(text.size() > 4 ? text.substr(text.size() - 4) : text);
        break;
    default:
        return std::nullopt;
    }
    if (!TaxDate::IsValid(day, month, year))
        return std::nullopt;
    return TaxDate(day, month, year);
}
