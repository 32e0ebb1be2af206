#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "interview/qrml/QRMLPageContext.h"

class CTaxModuleManager;
class ICalcForm;
class IFormManager;

namespace Quorin {
class ConditionProcessor;
}

// Turns QRML mark-up into page HTML in one left-to-right scan. At each '<'
// the position is offered, in this order, to the condition tokens, the
// transaction tags, the macros and the QRML elements; what none takes is a
// legacy tag that the filter rewrites itself (guide links, font sizes, image
// names) or copies. Text in a stretch that is not live is dropped, tags and
// all. Never fails: an unknown tag is copied as text.
//
// The condition processor is kept from one Filter call to the next, so a
// branch left open by one text still governs the next until Reset.
class HTMLTextFilter {
public:
    HTMLTextFilter();
    ~HTMLTextFilter();
    HTMLTextFilter(const HTMLTextFilter&) = delete;
    HTMLTextFilter& operator=(const HTMLTextFilter&) = delete;

    // Replaces output by the HTML of the text (output must not be the text).
    void Filter(std::string& output, const std::string& text);
    // Copies the HTML text to output with every occurrence of the term in the
    // body text (not in links, scripts or tags, nor before the body) marked
    // in red italics and bold. The term must not be empty.
    void HighlightText(std::string& output, const std::string& text, const std::string& term);
    // Clears the module host, form manager, form copy and printing flag and
    // drops the kept condition processor; the font rewriting stays.
    void Reset();

    // Whether the attribute stands in the legacy tag at the text, and its value.
    static bool GetLegacyAttribute(const char* tag, std::string_view name, std::string& value);

    CTaxModuleManager* m_pModuleManager = nullptr;
    IFormManager* m_pFormManager = nullptr;
    ICalcForm* m_pFormCopy = nullptr;
    bool m_bRewriteFonts = false;
    bool m_bPrinting = false;

private:
    std::unique_ptr<Quorin::ConditionProcessor> m_pConditions;
    QRMLPageContext m_pageContext;
};
