// The classic interview page: a question written in HTML with a few custom
// tags (tip boxes, collapsible containers, bookmark links, dynamic
// containers) and inputs bound to fields of a form copy, turned into the
// complete document a browser dialog shows. Inputs become the element their
// field's kind needs; tab order is numbered; display values are left for the
// browser to put in after the page has loaded. Logic only, no windows.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "interview/pages/qrml/PageAnswers.h"

namespace Classic {

// What the builder knows of the page's question; none for a page that is no
// interview question.
struct PageQuestion {
    std::string script;
    std::string name;
    std::string controls;  // the <CONTROLS> entries, searched as substrings
    // The question's display-group tags (its <DYNAMIC> entries), each a tag
    // with ID, GROUP and FIELD.
    std::vector<std::string> displayGroups;
};

struct PageSettings {
    // Shown in a dialog of its own: no minimum-height division, no buttons.
    bool dialogPage = false;
    // While clear, text inputs get the details icon.
    bool copyNumbers = false;
    // The client height of the window that hosts the page.
    int hostHeight = 0;
    // The page's form copy, or none.
    ICalcForm* copy = nullptr;
};

// The fields an element's reference names and their display text; the page
// model's own field access in the program.
struct FieldAccess {
    std::function<ResolvedField(const std::string&)> resolve;
    std::function<std::string(ICalcForm*, ICalcField*)> format;
    // Told of every field an input of the page shows, and whether the input
    // is read-only (the page may write only the others).
    std::function<void(const ResolvedField&, bool readOnly)> shown{};
};

// An input is read-only when its mark-up says so (a readonly attribute) or
// its field is one the module calculates and takes no entry in.
bool IsReadOnlyInput(std::string_view tag, ICalcField* field);

struct BuiltPage {
    std::string html;
    // Element id -> display text, written into the page once it has loaded.
    std::map<std::string, std::string> pendingValues;
    bool backEnabled = false;
    bool continueEnabled = false;
};

// The script that shows or hides a display group when its trigger input
// changes: "diProcess(this, 'group', 'field');" for the first tag whose ID
// is the trigger (any case), also appended to `onload` so the page sets the
// group as it loads; empty when no tag names the trigger.
std::string BuildGroupTriggerScript(const std::string& trigger, const std::vector<std::string>* groupTags,
                                    std::string& onload);

// Builds the document around the already expanded page text. `question` may
// be null.
BuiltPage BuildClassicPage(std::string_view pageText, const PageQuestion* question, const PageSettings& settings,
                           const FieldAccess& fields);

}  // namespace Classic
