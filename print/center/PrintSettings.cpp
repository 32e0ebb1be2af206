/*
 * Moves the settings of each print page between objects and key-value serializers, so that the
 * registry, the page data and a posted answer can share the same keys. CreateSettings picks the
 * class for a page number. load and save carry the general settings, loadReturn and saveReturn
 * what belongs to one return, and loadSelection what comes with a posted answer, such as the
 * chosen clients. writePageData adds the lists the page chooses from. applyContext adjusts loaded
 * values to the return type code, so it must run after loading and before saving to the page.
 */
#include "print/center/PrintSettings.h"

#include <cstdlib>
#include <sstream>

#include "efile/manager/QuorinTransactionManager.h"
#include "foundation/services/AppServices.h"
#include "modules/access/ModuleDesktop.h"
#include "modules/features/DisabledFeatures.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ModuleConstants.h"
#include "modules/product/ProductInfo.h"
#include "modules/product/QuorinProductInfo.h"
#include "print/center/PracticeLists.h"
#include "print/center/PrintCenterLists.h"

namespace PrintCenter {

namespace {

bool FeatureDisabled(CTaxModuleManager* host, const char* name)
{
    // With no host nothing counts as disabled, so stored values are read as they are.
    return host != nullptr && host->GetDisabledFeatures()->isFeatureDisabled(name);
}

bool FormPrintDisabled(CTaxModuleManager* host, const char* form)
{
    return host != nullptr && host->GetDisabledFeatures()->isFormPrintDisabled(form);
}

int OpenReturnType(CTaxModuleManager* host)
{
    // This is the form type of the open product, such as Form1065. It is not the print center's
    // return type code that getReturnType gives; the two must not be mixed up.
    return host != nullptr && host->GetProductInfo() != nullptr ? host->GetProductInfo()->getReturnType() : 0;
}

bool HasBasisWorksheets(int type)
{
    return type == Tax::ReturnType::Form1065 || type == Tax::ReturnType::Form1120S ||
           type == Tax::ReturnType::Form1041;
}

std::vector<std::string> ToTexts(const std::vector<PrintFormRef>& refs)
{
    // The order is kept, so the stored list reads back in the same sequence through ToRefs.
    std::vector<std::string> texts;
    for (const PrintFormRef& ref : refs)
        texts.push_back(ref.ToText());
    return texts;
}

std::vector<PrintFormRef> ToRefs(const std::vector<std::string>& texts)
{
    std::vector<PrintFormRef> refs;
    for (const std::string& text : texts)
        refs.push_back(PrintFormRef::Parse(text));
    return refs;
}

}  // namespace

std::string PrintFormRef::ToText() const
{
    // The fields are separated by single blanks, and Parse splits at white space, so a module name
    // must not contain any. Form 12, copy 2 of module "M" becomes "M 12 2".
    return moduleName + " " + std::to_string(formId) + " " + std::to_string(copyNumber);
}

PrintFormRef PrintFormRef::Parse(const std::string& text)
{
    PrintFormRef ref;
    std::istringstream in(text);
    // The numbers are first read as words, so a missing one is simply empty and ends up as 0
    // instead of stopping the stream with a half-read value.
    std::string form;
    std::string copy;
    in >> ref.moduleName >> form >> copy;
    auto number = [](const std::string& field) -> std::uint16_t {
        char* end = nullptr;
        const long value = std::strtol(field.c_str(), &end, 10);
        // Text without leading digits, a negative number or one above 65535 gives 0: "70000" is
        // rejected as a whole and not cut down to 16 bits.
        return end != field.c_str() && value >= 0 && value <= 0xFFFF ? static_cast<std::uint16_t>(value) : 0;
    };
    ref.formId = number(form);
    ref.copyNumber = number(copy);
    return ref;
}

std::string PrintSettingsObject::typeName() const
{
    // The name serves as part of the setting keys, which keeps a separate state and report list
    // for each form type. Without a known type the keys just lack that part.
    const char* name = Tax::ReturnTypeName(OpenReturnType(host_));
    return name != nullptr ? name : "";
}

void PrintSettingsObject::activeStates(std::vector<std::string>& names, std::vector<std::string>& codes) const
{
    if (host_ == nullptr)
        return;
    // Active modules are numbered from 1. Names and codes are appended in the same pass, which
    // keeps the two lists parallel.
    for (int m = 1; m <= host_->GetActiveModuleCount(); ++m) {
        CTaxModule* module = host_->GetActiveModuleAt(m);
        if (module == nullptr || !module->IsStateModule())
            continue;
        codes.push_back(module->GetName());
        names.push_back(Tax::StateName(module->GetName().c_str()));
    }
}

void PrintSettingsObject::writeStateLists(PrintSettingsSerializer& out) const
{
    std::vector<std::string> names;
    std::vector<std::string> codes;
    activeStates(names, codes);
    // The type name at the end of the key lets one page carry the state lists of several form
    // types, as the batch page does.
    out.setList("states_name" + typeName(), names);
    out.setList("states_value" + typeName(), codes);
}

// --- the client-return page ---

PrintPrepReturnSettings::PrintPrepReturnSettings(CTaxModuleManager* host, std::string prefix)
    : PrintSettingsObject(SettingsKind::PrepReturn, host), prefix_(std::move(prefix))
{
}

// Reads the counts under this object's prefix, so the client return page and the batch page keep
// separate values with the same code. Counts for something disabled are set to 0 instead of being
// read, which means an old stored value or a posted one cannot bring it back.
void PrintPrepReturnSettings::loadCounts(PrintSettingsSerializer& in, bool basisAllowed)
{
    CTaxModuleManager* host = getModuleManager();
    in.getInt(prefix_ + "Invoice", invoice);
    in.getInt(prefix_ + "CoverSheet", coverSheet);
    if (FormPrintDisabled(host, "USF8879"))
        form8879 = 0;
    else
        in.getInt(prefix_ + "8879", form8879);
    // The four state counts go together: with the feature off, none of them may ask for state
    // pages.
    if (FeatureDisabled(host, "ADDSTATE")) {
        state = stateInstructionLetter = prepStateCopies = clientStateCopies = 0;
    } else {
        in.getInt(prefix_ + "State", state);
        in.getInt(prefix_ + "StateInstructionLetter", stateInstructionLetter);
        in.getInt(prefix_ + "PrepStateCopies", prepStateCopies);
        in.getInt(prefix_ + "ClientStateCopies", clientStateCopies);
    }
    in.getInt(prefix_ + "Federal", federal);
    in.getInt(prefix_ + "InstructionLetter", instructionLetter);
    in.getInt(prefix_ + "PrepFedCopies", prepFedCopies);
    in.getInt(prefix_ + "PrepReportCopies", prepReportCopies);
    in.getBool(prefix_ + "PrepMask", prepMask);
    in.getInt(prefix_ + "ClientFedCopies", clientFedCopies);
    in.getInt(prefix_ + "ClientReportCopies", clientReportCopies);
    in.getBool(prefix_ + "ClientMask", clientMask);
    // Two conditions must hold: the caller's form types have basis worksheets, and printing the
    // worksheet is not disabled. Otherwise the count is 0.
    if (basisAllowed && !FormPrintDisabled(host, "USWBASIS"))
        in.getInt(prefix_ + "Basis", basis);
    else
        basis = 0;
}

// Writes each key that loadCounts reads, and both must be extended together. Counts that were
// forced to 0 on loading are written as 0.
void PrintPrepReturnSettings::saveCounts(PrintSettingsSerializer& out)
{
    out.setInt(prefix_ + "Invoice", invoice);
    out.setInt(prefix_ + "CoverSheet", coverSheet);
    out.setInt(prefix_ + "8879", form8879);
    out.setInt(prefix_ + "Federal", federal);
    out.setInt(prefix_ + "InstructionLetter", instructionLetter);
    out.setInt(prefix_ + "State", state);
    out.setInt(prefix_ + "StateInstructionLetter", stateInstructionLetter);
    out.setInt(prefix_ + "PrepFedCopies", prepFedCopies);
    out.setInt(prefix_ + "PrepStateCopies", prepStateCopies);
    out.setInt(prefix_ + "PrepReportCopies", prepReportCopies);
    out.setBool(prefix_ + "PrepMask", prepMask);
    out.setInt(prefix_ + "ClientFedCopies", clientFedCopies);
    out.setInt(prefix_ + "ClientStateCopies", clientStateCopies);
    out.setInt(prefix_ + "ClientReportCopies", clientReportCopies);
    out.setBool(prefix_ + "ClientMask", clientMask);
    out.setInt(prefix_ + "Basis", basis);
}

void PrintPrepReturnSettings::load(PrintSettingsSerializer& in)
{
    // The open return alone decides here whether basis worksheets apply; the batch page passes its
    // own answer to the same method.
    loadCounts(in, HasBasisWorksheets(OpenReturnType(getModuleManager())));
    in.getList("StatesNoPrint" + typeName(), statesNoPrint);
    // This key includes the form type, as in "Prep" + "1040" + "ReportsNoPrint" for a type named
    // "1040". The page itself uses the plain key read by loadSelection.
    in.getList("Prep" + typeName() + "ReportsNoPrint", reportsNoPrint);
}

void PrintPrepReturnSettings::save(PrintSettingsSerializer& out)
{
    saveCounts(out);
    out.setList("StatesNoPrint" + typeName(), statesNoPrint);
    out.setList("Prep" + typeName() + "ReportsNoPrint", reportsNoPrint);
}

void PrintPrepReturnSettings::loadSelection(PrintSettingsSerializer& in)
{
    // The page posts its report choice under the key without a form type. Reading it after load
    // puts that choice in place of the list loaded under the typed key.
    in.getList("PrepReportsNoPrint", reportsNoPrint);
}

void PrintPrepReturnSettings::writePageData(PrintSettingsSerializer& out)
{
    writeStateLists(out);
    std::vector<std::string> reports;
    GetReportList(getModuleManager(), false, reports);
    out.setList("reports_name", reports);
    // The same list that save writes under the typed key, repeated under the plain key the page
    // works with.
    out.setList("PrepReportsNoPrint", reportsNoPrint);
}

// Adjusts the loaded settings to the print center's return type code. Codes 2 and 4 ask for the
// federal side, 3 and 5 for the state side; any other code leaves the loaded values alone. Only
// the federal and state counts, their instruction letters and the excluded states change, so
// invoices, cover sheets and the preparer and client copies stay as loaded.
void PrintPrepReturnSettings::applyContext()
{
    std::vector<std::string> names;
    std::vector<std::string> codes;
    activeStates(names, codes);
    const int type = getReturnType();
    if (type == 2 || type == 4) {
        // An e-file copy in the preparer edition prints what the return's
        // submission record sends; otherwise the federal copy alone.
        CTaxModuleManager* host = getModuleManager();
        const Quorin::TransactionManager* record = host != nullptr ? host->GetTransactionManager() : nullptr;
        const bool preparer = host != nullptr && host->GetProductInfo() != nullptr && host->GetProductInfo()->isPreparer();
        // True only for code 4 in the preparer edition with a submission record that has modules.
        // The later uses of record all stand behind this flag, which keeps a null record from
        // being touched.
        const bool filed = type == 4 && preparer && record != nullptr && record->GetModuleCount() > 0;
        // Not filed means the federal part is printed regardless. When filed, it is printed only
        // if the record has the federal module selected, so a state-only submission gives federal
        // 0 and state 1.
        federal = instructionLetter = !filed || record->HasSelectedFederalModule() ? 1 : 0;
        state = stateInstructionLetter = filed && record->HasSelectedStateModule() ? 1 : 0;
        statesNoPrint.clear();
        // Each active state whose name is not in the submission record is excluded. With filed
        // false the inner loop never runs, so all active states land in the list, which fits the
        // state count of 0.
        for (const std::string& code : codes) {
            bool sent = false;
            for (int i = 0; filed && !sent && i < record->GetModuleCount(); ++i)
                sent = record->GetModuleAt(i) != nullptr && record->GetModuleAt(i)->GetName() == code;
            if (!sent)
                statesNoPrint.push_back(code);
        }
    } else if (type == 3 || type == 5) {
        federal = instructionLetter = 0;
        state = stateInstructionLetter = 1;
        // A chosen state excludes the others: with A and B active and B chosen, the list becomes
        // just A. Without a chosen state the loaded exclusions remain in force.
        if (CTaxModule* chosen = getStateModule()) {
            statesNoPrint.clear();
            for (const std::string& code : codes)
                if (code != chosen->GetName())
                    statesNoPrint.push_back(code);
        }
    }
}

// --- the return page ---

void PrintReturnSettings::load(PrintSettingsSerializer& in)
{
    in.getInt("PrintReturn_Federal", federal);
    in.getInt("PrintReturn_State", state);
    // The same key as on the client return page, so both pages share one set of excluded states
    // per form type.
    in.getList("StatesNoPrint" + typeName(), statesNoPrint);
}

void PrintReturnSettings::save(PrintSettingsSerializer& out)
{
    out.setInt("PrintReturn_Federal", federal);
    out.setInt("PrintReturn_State", state);
    out.setList("StatesNoPrint" + typeName(), statesNoPrint);
}

void PrintReturnSettings::writePageData(PrintSettingsSerializer& out)
{
    writeStateLists(out);
}

void PrintReturnSettings::applyContext()
{
    std::vector<std::string> names;
    std::vector<std::string> codes;
    activeStates(names, codes);
    const int type = getReturnType();
    // Here codes 2 and 4 are treated alike: the federal return alone, with every active state
    // excluded. The submission record is not consulted, unlike in the client return page's
    // applyContext.
    if (type == 2 || type == 4) {
        federal = 1;
        state = 0;
        statesNoPrint = codes;
    } else if (type == 3 || type == 5) {
        federal = 0;
        state = 1;
        // As on the client return page, the stored exclusions are replaced only when one state was
        // chosen.
        if (CTaxModule* chosen = getStateModule()) {
            statesNoPrint.clear();
            for (const std::string& code : codes)
                if (code != chosen->GetName())
                    statesNoPrint.push_back(code);
        }
    }
}

// --- instructions and reports ---

void PrintInstructionsSettings::load(PrintSettingsSerializer& in)
{
    in.getInt("PrintInstructions_Copies", copies);
    in.getList("PrintInstructions_Items", items);
}

void PrintInstructionsSettings::save(PrintSettingsSerializer& out)
{
    out.setInt("PrintInstructions_Copies", copies);
    out.setList("PrintInstructions_Items", items);
}

void PrintInstructionsSettings::writePageData(PrintSettingsSerializer& out)
{
    // The reports are built for the active modules of the open return, which is what false asks
    // for.
    std::vector<std::string> reports;
    GetReportList(getModuleManager(), false, reports);
    out.setList("reports_name", reports);
}

// --- custom forms ---

void PrintCustomReportSettings::load(PrintSettingsSerializer& in)
{
    // Only the copy count is a general setting. The chosen forms and documents refer to form
    // copies of one return and are handled by loadReturn and saveReturn.
    in.getInt("PrintCustom_Copies", copies);
}

void PrintCustomReportSettings::save(PrintSettingsSerializer& out)
{
    out.setInt("PrintCustom_Copies", copies);
}

void PrintCustomReportSettings::loadReturn(PrintSettingsSerializer& in)
{
    std::vector<std::string> texts;
    in.getList("PrintCustom_Forms", texts);
    // Forms and documents are kept as two lists of texts, converted to references here and back
    // again in saveReturn. An entry that cannot be read becomes a reference with zero numbers and
    // is not dropped.
    forms = ToRefs(texts);
    in.getList("PrintCustom_Docs", texts);
    docs = ToRefs(texts);
}

void PrintCustomReportSettings::saveReturn(PrintSettingsSerializer& out)
{
    out.setList("PrintCustom_Forms", ToTexts(forms));
    out.setList("PrintCustom_Docs", ToTexts(docs));
}

void PrintCustomReportSettings::writePageData(PrintSettingsSerializer& out)
{
    std::vector<std::string> names;
    std::vector<std::string> values;
    GetPrintSetForms(getModuleManager(), CalcModule::PrintSet::FormsAndSchedules, names, values);
    out.setList("customforms_name", names);
    out.setList("customforms_value", values);
    // The vectors are reused, so the forms already written must be cleared before the documents
    // are gathered.
    names.clear();
    values.clear();
    // Documents received and worksheets go to the page as one list, so the lists must not be
    // cleared between these two calls.
    GetPrintSetForms(getModuleManager(), CalcModule::PrintSet::DocumentsReceived, names, values);
    GetPrintSetForms(getModuleManager(), CalcModule::PrintSet::Worksheets, names, values);
    out.setList("customdocs_name", names);
    out.setList("customdocs_value", values);
}

// --- client returns ---

PrintPrepBatchReturnSettings::PrintPrepBatchReturnSettings(CTaxModuleManager* host)
    : PrintSettingsObject(SettingsKind::PrepBatchReturn, host), counts(host, "PrintPrepBatch_")
{
    // An entry is made for each installed federal type, even with no states excluded. The keys of
    // this map then decide which state lists load, save and writePageData handle, so a type
    // missing here is ignored throughout.
    for (int type = 1; type <= 6; ++type)
        if (ModuleDesktop::IsCalcModuleInstalled("FED", type))
            statesNoPrint[type] = {};
}

void PrintPrepBatchReturnSettings::load(PrintSettingsSerializer& in)
{
    bool basisAllowed = false;
    // A batch can hold returns of several types, so one installed type with basis worksheets is
    // enough to allow the count.
    for (int type : {Tax::ReturnType::Form1065, Tax::ReturnType::Form1120S, Tax::ReturnType::Form1041})
        basisAllowed = basisAllowed || ModuleDesktop::IsCalcModuleInstalled("FED", type);
    counts.loadCounts(in, basisAllowed);
    // Reads one list for each type entered by the constructor, under the same keys that the client
    // return page uses for its type. A change on either page therefore shows on the other.
    for (auto& [type, states] : statesNoPrint)
        in.getList(std::string("StatesNoPrint") + Tax::ReturnTypeName(type), states);
    // Unlike the client return page, the batch page stores a single report list under the plain
    // key, shared by all types.
    in.getList("PrepReportsNoPrint", reportsNoPrint);
}

void PrintPrepBatchReturnSettings::save(PrintSettingsSerializer& out)
{
    counts.saveCounts(out);
    for (const auto& [type, states] : statesNoPrint)
        out.setList(std::string("StatesNoPrint") + Tax::ReturnTypeName(type), states);
    out.setList("PrepReportsNoPrint", reportsNoPrint);
}

void PrintPrepBatchReturnSettings::loadSelection(PrintSettingsSerializer& in)
{
    // The clients come only from a posted answer; save leaves them out, so a new batch does not
    // start with the last one's clients.
    in.getList("PrintClients", clients);
}

void PrintPrepBatchReturnSettings::writePageData(PrintSettingsSerializer& out)
{
    for (const auto& entry : statesNoPrint) {
        const std::string type = Tax::ReturnTypeName(entry.first);
        std::vector<std::string> names;
        std::vector<std::string> codes;
        // No return is open to supply active states, so the choice is built from the states
        // installed for each type.
        GetInstalledStates(entry.first, names, codes);
        out.setList("states_name" + type, names);
        out.setList("states_value" + type, codes);
    }
    std::vector<std::string> reports;
    // The value true asks for the reports of all installed return types instead of those of the
    // active modules.
    GetReportList(getModuleManager(), true, reports);
    out.setList("reports_name", reports);
}

// --- organizers ---

void PrintPrepOrganizersSettings::load(PrintSettingsSerializer& in)
{
    in.getBool("PrintPrepOrg_ApplicableOrgs", applicableOnly);
    // The chosen organizers are a lasting setting, in contrast to the clients, which loadSelection
    // reads from the answer.
    in.getList("PrintPrepOrg_Items", items);
    in.getInt("PrintPrepOrg_Copies", copies);
}

void PrintPrepOrganizersSettings::save(PrintSettingsSerializer& out)
{
    out.setBool("PrintPrepOrg_ApplicableOrgs", applicableOnly);
    out.setList("PrintPrepOrg_Items", items);
    out.setInt("PrintPrepOrg_Copies", copies);
}

void PrintPrepOrganizersSettings::loadSelection(PrintSettingsSerializer& in)
{
    in.getList("PrintClients", clients);
}

void PrintPrepOrganizersSettings::writePageData(PrintSettingsSerializer& out)
{
    std::vector<std::string> values;
    std::vector<std::string> names;
    std::vector<std::string> relationships;
    // The three lists are parallel and go out under separate keys, so an organizer is found by the
    // same position in each.
    GetOrganizers(values, names, relationships);
    out.setList("organizers_name", names);
    out.setList("organizers_value", values);
    out.setList("organizers_relationship", relationships);
}

// --- labels ---

void PrintPrepLabelsSettings::load(PrintSettingsSerializer& in)
{
    in.getInt("PrintLabel_Type", labelType);
    in.getInt("PrintLabel_NameFormat", nameFormat);
    in.getBool("PrintLabel_ShowEstimateClientsOnly", estimateClientsOnly);
    in.getInt("PrintLabel_SelectedPrep", selectedPrep);
    in.getString("PrintLabel_OtherAddr", otherAddress);
    in.getInt("PrintLabel_Copies", copies);
    in.getInt("PrintLabel_Row", row);
    in.getInt("PrintLabel_Column", column);
    // The stock is stored as an index into the label stock table. Row, column and copies depend on
    // it, and ClampCounts checks them against that stock after an answer is read.
    in.getInt("PrintLabel_Label", labelStock);
    in.getString("PrintLabel_Face", face);
    in.getInt("PrintLabel_PtSize", pointSize);
    in.getBool("PrintLabel_Bold", bold);
    in.getBool("PrintLabel_Italic", italic);
}

void PrintPrepLabelsSettings::save(PrintSettingsSerializer& out)
{
    out.setInt("PrintLabel_Type", labelType);
    out.setInt("PrintLabel_NameFormat", nameFormat);
    out.setBool("PrintLabel_ShowEstimateClientsOnly", estimateClientsOnly);
    out.setInt("PrintLabel_SelectedPrep", selectedPrep);
    // The freely entered address is saved with the settings, while the clients and prepAddress are
    // known only from the posted answer.
    out.setString("PrintLabel_OtherAddr", otherAddress);
    out.setInt("PrintLabel_Copies", copies);
    out.setInt("PrintLabel_Row", row);
    out.setInt("PrintLabel_Column", column);
    out.setInt("PrintLabel_Label", labelStock);
    out.setString("PrintLabel_Face", face);
    out.setInt("PrintLabel_PtSize", pointSize);
    out.setBool("PrintLabel_Bold", bold);
    out.setBool("PrintLabel_Italic", italic);
}

void PrintPrepLabelsSettings::loadSelection(PrintSettingsSerializer& in)
{
    in.getList("PrintClients", clients);
    in.getString("PrintLabel_PrepAddr", prepAddress);
}

std::string PrintPrepLabelsSettings::fontDescription() const
{
    // Packs the font into one text for the page: Arial, 10 points, bold and not italic gives "||
    // Arial||10||1||0||". The blank before the face is part of the format.
    return "|| " + face + "||" + std::to_string(pointSize) + "||" + (bold ? "1" : "0") + "||" + (italic ? "1" : "0") +
           "||";
}

void PrintPrepLabelsSettings::writePageData(PrintSettingsSerializer& out)
{
    // The description is made afresh from the separate font fields. load never reads it back, so a
    // changed font has to arrive in those fields.
    out.setString("PrintLabel_FontDesc", fontDescription());
    std::vector<std::string> names;
    std::vector<std::string> values;
    std::vector<std::string> rows;
    std::vector<std::string> columns;
    GetLabelStocks(names, values, rows, columns);
    out.setList("labels_name", names);
    out.setList("labels_value", values);
    out.setList("labels_rows", rows);
    out.setList("labels_cols", columns);
    std::vector<std::string> addresses;
    // Both vectors still hold the label stocks and must be emptied before they take the preparers.
    names.clear();
    values.clear();
    GetPreps(names, values, addresses);
    out.setList("preps_name", names);
    out.setList("preps_value", values);
    // The addresses are joined with a separator of their own, so the page has to split this list
    // differently from the ones written with the default.
    out.setList("preps_addr", addresses, "#SEPARATOR#");
}

// --- blank forms ---

void PrintBlankFormsSettings::load(PrintSettingsSerializer& in)
{
    // The copy count is general, while the chosen forms are kept with the return through
    // loadReturn and saveReturn.
    in.getInt("PrintBlank_Copies", copies);
}

void PrintBlankFormsSettings::save(PrintSettingsSerializer& out)
{
    out.setInt("PrintBlank_Copies", copies);
}

void PrintBlankFormsSettings::loadReturn(PrintSettingsSerializer& in)
{
    // The entries stay plain texts here and are not parsed into form references as on the custom
    // report page.
    in.getList("PrintBlank_Forms", forms);
}

void PrintBlankFormsSettings::saveReturn(PrintSettingsSerializer& out)
{
    out.setList("PrintBlank_Forms", forms);
}

void PrintBlankFormsSettings::writePageData(PrintSettingsSerializer& out)
{
    std::vector<std::string> names;
    std::vector<std::string> values;
    // What can be chosen depends on the open return type, so the list is fetched anew each time
    // page data is written.
    GetBlankForms(getModuleManager(), names, values);
    out.setList("blankforms_name", names);
    out.setList("blankforms_value", values);
}

// --- consent forms ---

void PrintPrepConsentSettings::load(PrintSettingsSerializer& in)
{
    // The chosen consent items are remembered between jobs; the clients they are printed for are
    // not.
    in.getList("PrintPrepConsent_Banks", banks);
    in.getInt("PrintPrepConsent_Copies", copies);
}

void PrintPrepConsentSettings::save(PrintSettingsSerializer& out)
{
    out.setList("PrintPrepConsent_Banks", banks);
    out.setInt("PrintPrepConsent_Copies", copies);
}

void PrintPrepConsentSettings::loadSelection(PrintSettingsSerializer& in)
{
    in.getList("PrintClients", clients);
}

void PrintPrepConsentSettings::writePageData(PrintSettingsSerializer& out)
{
    std::vector<std::string> names;
    // No value list accompanies the names, so a consent item is identified by its name, and
    // GetConsentItemCode finds the code that belongs to it.
    GetConsentItems(getModuleManager(), names);
    out.setList("banks_name", names);
}

// --- K-1 copies ---

void PrintK1Settings::load(PrintSettingsSerializer& in)
{
    // Copies and masking carry over to the next print. The chosen K-1s are read in loadSelection
    // only, because their index numbers mean something only for the return they were picked from.
    in.getInt("PrintK1Copies_Copies", copies);
    in.getBool("PrintK1Copies_Mask", mask);
}

void PrintK1Settings::save(PrintSettingsSerializer& out)
{
    out.setInt("PrintK1Copies_Copies", copies);
    out.setBool("PrintK1Copies_Mask", mask);
}

void PrintK1Settings::loadSelection(PrintSettingsSerializer& in)
{
    in.getList("PrintK1Copies_Items", items);
}

void PrintK1Settings::writePageData(PrintSettingsSerializer& out)
{
    std::vector<std::string> names;
    std::vector<std::string> values;
    // Descriptions and index numbers are parallel; the page shows the first and can post the
    // second.
    GetK1Copies(getModuleManager(), names, values);
    out.setList("k1_name", names);
    out.setList("k1_value", values);
}

// Gives a new object that has not been loaded yet, so the caller must run load and set the context
// itself. A page number without a class gives null, which callers have to test: BuildPageData
// skips such a page and ParseAnswer rejects the answer.
std::shared_ptr<PrintSettingsObject> CreateSettings(CTaxModuleManager* host, int pageNumber)
{
    switch (pageNumber) {
    case SettingsKind::PrepReturn: return std::make_shared<PrintPrepReturnSettings>(host);
    case SettingsKind::Return: return std::make_shared<PrintReturnSettings>(host);
    case SettingsKind::Instructions: return std::make_shared<PrintInstructionsSettings>(host);
    case SettingsKind::CustomReport: return std::make_shared<PrintCustomReportSettings>(host);
    case SettingsKind::PrepBatchReturn: return std::make_shared<PrintPrepBatchReturnSettings>(host);
    case SettingsKind::PrepOrganizers: return std::make_shared<PrintPrepOrganizersSettings>(host);
    case SettingsKind::PrepLabels: return std::make_shared<PrintPrepLabelsSettings>(host);
    case SettingsKind::BlankForms: return std::make_shared<PrintBlankFormsSettings>(host);
    case SettingsKind::PrepConsent: return std::make_shared<PrintPrepConsentSettings>(host);
    case SettingsKind::K1Copies: return std::make_shared<PrintK1Settings>(host);
    default: return nullptr;
    }
}

}  // namespace PrintCenter
