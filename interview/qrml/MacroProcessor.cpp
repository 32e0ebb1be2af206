/*
 * Recognises a macro tag at the cursor and puts the text its handler returns in the tag's place.
 * ProcessMacro looks the tag up in a fixed table of names and member pointers, calls the handler
 * on the derived object, writes the answer through Emit and then moves the cursor. A tag that the
 * table does not know is left untouched for the caller to offer elsewhere.
 */
#include "interview/qrml/MacroProcessor.h"

#include <array>

#include "foundation/strings/StrHelpers.h"

namespace Quorin {

namespace {

using M = MacroProcessor;

// Lookup order: a name that begins a longer one ("<!STATE") is never taken
// for it, since a letter follows.
const std::array<MacroProcessor::MacroEntry, 51> kMacroTable = {{
    {"<!FORMFIELD", &M::FormField},
    {"<!PRINTBLANKFORMLINK", &M::PrintBlankFormLink},
    {"<!LOADCONTENT", &M::LoadContent},
    {"<!YEAR", &M::Year},
    {"<!STOPEFILEREASONS", &M::StopEfileReasons},
    {"<!STOPPRINTREASONS", &M::StopPrintReasons},
    {"<!LASTYEAR", &M::LastYear},
    {"<!LAST2YEAR", &M::Last2Year},
    {"<!LAST3YEAR", &M::Last3Year},
    {"<!NEXTYEAR", &M::NextYear},
    {"<!NEXT2YEAR", &M::Next2Year},
    {"<!TODAYSDATE", &M::TodaysDate},
    {"<!BOOKMARKNUM", &M::BookmarkNum},
    {"<!STATERELEASEDATE", &M::StateReleaseDate},
    {"<!STATE", &M::State},
    {"<!STATESUMMARYTEXT", &M::StateSummaryText},
    {"<!STATEPLANNERSUMMARY", &M::StatePlannerSummary},
    {"<!STATEDIRECTDEPOSITTEXT", &M::StateDirectDepositText},
    {"<!EDITION", &M::Edition},
    {"<!PRODUCT", &M::Product},
    {"<!COMPANY", &M::Company},
    {"<!WEBSITE", &M::WebSite},
    {"<!APPSTORENAME", &M::AppStoreName},
    {"<!PHONEAPP", &M::PhoneApp},
    {"<!PYDESKTOPFILEEXTENSION", &M::PyDesktopFileExtension},
    {"<!W2INSTRUCTIONS", &M::W2Instructions},
    {"<!W2HELP", &M::W2Help},
    {"<!W2AUTHENTICATION", &M::W2Authentication},
    {"<!WELCOMEBACKMESSAGE", &M::WelcomeBackMessage},
    {"<!SUBMITTED", &M::Submitted},
    {"<!FORGOTLYPASSWORD", &M::ForgotLyPassword},
    {"<!FORGOTLYUSERNAME", &M::ForgotLyUsername},
    {"<!SALESPHONE", &M::SalesPhone},
    {"<!TALLOWSALESPHONE", &M::TallowSalesPhone},
    {"<!TECHSUPPORTPHONE", &M::TechSupportPhone},
    {"<!CUSTOMERSERVICEPHONE", &M::CustomerServicePhone},
    {"<!CORPORATEPHONE", &M::CorporatePhone},
    {"<!FAXNUMBER", &M::FaxNumber},
    {"<!CONSUMEREFSTATUS", &M::ConsumerEfStatus},
    {"<!CONSUMEREFEXTSTATUS", &M::ConsumerEfExtStatus},
    {"<!REALTIMESTATUSES", &M::RealtimeStatuses},
    {"<!FEDERALEFSTATUS", &M::FederalEfStatus},
    {"<!STATEEFSTATUS", &M::StateEfStatus},
    {"<!SPECIALSTATEEFSTATUS", &M::SpecialStateEfStatus},
    {"<!UPDATEDEFSTATUS", &M::UpdatedEfStatus},
    {"<!EFSTATUSWEBLINK", &M::EfStatusWebLink},
    {"<!REFUNDOWEINFO", &M::RefundOweInfo},
    {"<!WELCOMEMSG", &M::WelcomeMsg},
    {"<!IMPORTRETURNFORM", &M::ImportReturnForm},
    {"<!IMPORTRETURNCONFIRM", &M::ImportReturnConfirm},
    {"<!FORMVIEWDISABLEDDISPLAYMESSAGE", &M::FormViewDisabledDisplayMessage},
}};

}  // namespace

// Scans the table from the top and takes the first name that fits. For "<!STATESUMMARYTEXT>" the
// entry "<!STATE" matches as a prefix, but the "S" after it rejects the entry and the scan goes on
// to the longer name. The character after the name is read only once the prefix has matched, so at
// worst it is the text's terminator.
const MacroProcessor::MacroEntry* MacroProcessor::FindMacroEntry(const char* text)
{
    for (const MacroEntry& entry : kMacroTable) {
        if (StrStartsWithNoCase(text, entry.name) && !AsciiIsLetterOrDigit(text[entry.name.size()]))
            return &entry;
    }
    return nullptr;
}

bool MacroProcessor::ProcessMacro(bool live)
{
    const MacroEntry* entry = FindMacroEntry(parser.GetCursor());
    if (entry == nullptr)
        return false;
    // A macro in a stretch that is not in force writes nothing, so its
    // handler is not asked: some handlers ask web services.
    if (!live) {
        parser.SkipTag(false);
        return true;
    }
    // The handler runs while the cursor still stands on the macro's '<'; the cursor moves only
    // after the answer has been compared with the tag's own text.
    const std::string replacement = (this->*entry->handler)();
    // An answer equal to the tag means "leave it in the page". Only the '<' is written and stepped
    // over, so the caller's scan copies the rest of the tag as text. Without that step the same
    // macro would be found again at the same place, without end.
    if (replacement == parser.GetSimpleTag()) {
        if (live)
            Emit(std::string_view(parser.GetCursor(), 1));
        parser.Advance();
    } else {
        if (live)
            Emit(replacement);
        parser.SkipTag(false);
    }
    return true;
}

}  // namespace Quorin
