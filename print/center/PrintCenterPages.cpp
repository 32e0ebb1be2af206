/*
 * Decides which pages the print center offers, turns their settings and lists into one map of
 * texts for the page, and reads the page's answer back. BuildPageData walks the list from
 * GetPageList, fills a fresh settings object per page from the two registry stores and writes it
 * into the map, which FormatPageData renders as a script element. ParseAnswer goes the other way:
 * it creates the settings object the answer names, loads it from the posted map and has
 * ClampCounts limit it. GetPrintDialogSetup derives the dialog flags from a settings object's kind
 * and return type code. Nothing is kept here between calls.
 */
#include "print/center/PrintCenterPages.h"

#include <algorithm>

#include "foundation/constants/GlobalConstants.h"
#include "foundation/constants/ReturnTypeTexts.h"
#include "foundation/services/AppServices.h"
#include "foundation/strings/JsString.h"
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

int CenterReturnType(CTaxModuleManager* host)
{
    return host != nullptr && host->GetProductInfo() != nullptr ? host->GetProductInfo()->getReturnType() : 0;
}

// Without a host the feature counts as on, so a page that depends on it is still offered.
bool CenterFeatureOn(CTaxModuleManager* host, const char* name)
{
    return host == nullptr || host->GetDisabledFeatures()->isFeatureEnabled(name);
}

bool FederalInstalled(int type)
{
    return ModuleDesktop::IsCalcModuleInstalled("FED", type);
}

std::string EditionText(CTaxModuleManager* host)
{
    if (host == nullptr || host->GetProductInfo() == nullptr)
        return {};
    const char* text = host->GetProductInfo()->getEditionCodeText();
    return text != nullptr ? text : "";
}

bool CenterIsPreparer(CTaxModuleManager* host)
{
    return host != nullptr && host->GetProductInfo() != nullptr && host->GetProductInfo()->isPreparer();
}

// The lower bound is applied last, so low wins when high is smaller than low.
int Clamp(int value, int low, int high)
{
    return std::max(low, std::min(value, high));
}

}  // namespace

std::vector<int> GetPageList(CTaxModuleManager* host, int returnType, bool inClientManager)
{
    using namespace SettingsKind;
    // This test comes before the client manager branch, so an e-file K-1 print gets its single
    // page wherever it was opened from.
    if (returnType == PrintReturnType::EfileK1Copies)
        return {K1Copies};
    std::vector<int> pages;
    if (inClientManager) {
        pages.push_back(PrepBatchReturn);
        // The client manager branch goes by what is installed and does not ask for the type of an
        // open return.
        if (FederalInstalled(Tax::ReturnType::Form1040)) {
            pages.push_back(PrepOrganizers);
            pages.push_back(PrepConsent);
        }
        pages.push_back(PrepLabels);
        if (CenterFeatureOn(host, "PRINTBLANKFORMS"))
            pages.push_back(BlankForms);
        return pages;
    }
    pages.push_back(PrepReturn);
    // Any other code stops at the client return page. A 1065 return opened with Ordinary gets
    // PrepReturn, K1Copies and, if the feature is on, CustomReport; with FederalOnly it gets
    // PrepReturn alone.
    if (returnType == PrintReturnType::Ordinary) {
        const int type = CenterReturnType(host);
        if (type == Tax::ReturnType::Form1065 || type == Tax::ReturnType::Form1120S ||
            type == Tax::ReturnType::Form1041)
            pages.push_back(K1Copies);
        if (CenterFeatureOn(host, "PRINTCUSTOMREPORT"))
            pages.push_back(CustomReport);
    }
    return pages;
}

PageMap BuildPageData(CTaxModuleManager* host, int page, int returnType, int labelType, bool estimateOnly,
                      CTaxModule* stateModule, const PageContext& context)
{
    // Two views of the registry: load reads the general settings from the first, loadReturn reads
    // what belongs to the open return from the second.
    RegistryPrintSettingsSerializer stored(host, false);
    RegistryPrintSettingsSerializer perReturn(host, true);
    PageMap data;
    MapPrintSettingsSerializer out(data);
    for (const int number : GetPageList(host, returnType, context.inClientManager)) {
        std::shared_ptr<PrintSettingsObject> settings = CreateSettings(host, number);
        if (settings == nullptr)
            continue;
        settings->load(stored);
        settings->loadReturn(perReturn);
        // The context has to follow both loads, because applyContext overwrites loaded counts and
        // state choices. Run earlier, its values would be replaced by the stored ones.
        settings->setContext(returnType, stateModule);
        settings->applyContext();
        // The caller's label type counts only when the labels page is the one being opened;
        // otherwise the stored type stays. estimateOnly can switch the estimate filter on but
        // never off.
        if (number == SettingsKind::PrepLabels && page == SettingsKind::PrepLabels) {
            auto& labels = static_cast<PrintPrepLabelsSettings&>(*settings);
            labels.labelType = labelType;
            labels.estimateClientsOnly = labels.estimateClientsOnly || estimateOnly;
        }
        // The pages share one map, so a key has to mean the same thing on every page that writes
        // it.
        settings->save(out);
        settings->saveReturn(out);
        settings->writePageData(out);
    }
    out.setInt("currentPage", page);
    out.setInt("returnType", returnType);

    const std::string edition = EditionText(host);
    TextList types;
    TextList editions;
    if (context.inClientManager) {
        WriteClientLists(out);
        // productType and productEdition are parallel lists, so the one edition text is repeated
        // for each installed type.
        for (int type : {Tax::ReturnType::Form1040, Tax::ReturnType::Form1041, Tax::ReturnType::Form1065,
                         Tax::ReturnType::Form1120, Tax::ReturnType::Form1120S, Tax::ReturnType::Form990})
            if (FederalInstalled(type)) {
                types.push_back(Tax::ReturnTypeName(type));
                editions.push_back(edition);
            }
    } else {
        const char* name = Tax::ReturnTypeName(CenterReturnType(host));
        types.push_back(name != nullptr ? name : "");
        editions.push_back(edition);
    }
    out.setList("productType", types);
    out.setList("productEdition", editions);

    out.setInt("isClientManager", context.inClientManager ? 1 : 0);
    out.setInt("isFormView", context.formView ? 1 : 0);
    out.setInt("isPreview", host != nullptr && host->GetDisabledFeatures()->isStopped() ? 1 : 0);
    if (stateModule != nullptr)
        out.setString("stateModule", stateModule->GetName());
    // Active modules are numbered from 1. The flag tells whether any state is active at all,
    // whether or not a state module was passed in.
    bool hasState = false;
    if (host != nullptr)
        for (int m = 1; m <= host->GetActiveModuleCount(); ++m)
            if (CTaxModule* module = host->GetActiveModuleAt(m); module != nullptr && module->IsStateModule())
                hasState = true;
    out.setInt("hasState", hasState ? 1 : 0);
    return data;
}

std::string FormatPageData(const PageMap& data)
{
    // Line ends as the page's fields hold them: a line feed alone.
    std::string text = "<script type=\"application/json\" id=\"pageData\">{";
    bool first = true;
    for (const auto& [key, value] : data) {
        std::string lines;
        lines.reserve(value.size());
        // Only a carriage return directly before a line feed is dropped: "a\r\nb" becomes "a\nb",
        // while a lone "\r" stays in the value.
        for (std::size_t i = 0; i < value.size(); ++i)
            if (value[i] != '\r' || i + 1 >= value.size() || value[i + 1] != '\n')
                lines += value[i];
        // The comma goes ahead of every pair but the first, so none trails before the closing
        // brace. The line feed after each pair is mere white space to a JSON parser.
        if (!first)
            text += ',';
        first = false;
        text += Tax::JsStringLiteral(key) + ':' + Tax::JsStringLiteral(lines) + '\n';
    }
    text += "}</script>\r\n";
    return text;
}

// The casts below are unchecked, so getKind must name the object's concrete class. A kind without
// a case is left as it is.
void ClampCounts(PrintSettingsObject& settings)
{
    constexpr int kMax = 16;
    auto counts = [&](PrintPrepReturnSettings& s) {
        // These counts may be 0, which leaves that part out, whereas the copies fields further
        // down start at 1. A posted 99 becomes 16 and a posted -3 becomes 0.
        for (int* count : {&s.invoice, &s.coverSheet, &s.basis, &s.form8879, &s.federal, &s.instructionLetter,
                           &s.state, &s.stateInstructionLetter, &s.prepFedCopies, &s.prepStateCopies,
                           &s.prepReportCopies, &s.clientFedCopies, &s.clientStateCopies, &s.clientReportCopies})
            *count = Clamp(*count, 0, kMax);
    };
    switch (settings.getKind()) {
    case SettingsKind::PrepReturn:
        counts(static_cast<PrintPrepReturnSettings&>(settings));
        break;
    case SettingsKind::Return: {
        auto& s = static_cast<PrintReturnSettings&>(settings);
        s.federal = Clamp(s.federal, 0, kMax);
        s.state = Clamp(s.state, 0, kMax);
        break;
    }
    case SettingsKind::Instructions: {
        auto& s = static_cast<PrintInstructionsSettings&>(settings);
        s.copies = Clamp(s.copies, 1, kMax);
        break;
    }
    case SettingsKind::CustomReport: {
        auto& s = static_cast<PrintCustomReportSettings&>(settings);
        s.copies = Clamp(s.copies, 1, kMax);
        break;
    }
    case SettingsKind::PrepBatchReturn:
        // The batch page holds a nested client return object for its counts, so the same limits
        // serve both pages.
        counts(static_cast<PrintPrepBatchReturnSettings&>(settings).counts);
        break;
    case SettingsKind::PrepOrganizers: {
        auto& s = static_cast<PrintPrepOrganizersSettings&>(settings);
        s.copies = Clamp(s.copies, 1, kMax);
        break;
    }
    case SettingsKind::PrepLabels: {
        auto& s = static_cast<PrintPrepLabelsSettings&>(settings);
        const auto& stocks = Tax::LabelStocks;
        // The stock index must be brought into range first, since the limits for row, column and
        // copies are read from the stock it selects.
        s.labelStock = Clamp(s.labelStock, 0, static_cast<int>(stocks.size()) - 1);
        const Tax::LabelStock& stock = stocks[static_cast<std::size_t>(s.labelStock)];
        s.row = Clamp(s.row, 1, stock.rows);
        s.column = Clamp(s.column, 1, stock.columns);
        // A stock with several rows allows at most one full sheet, so 10 rows by 3 columns would
        // give 30. A stock with a single row has no such sheet size and uses the fixed limit of
        // 30.
        s.copies = Clamp(s.copies, 1, stock.rows > 1 ? stock.rows * stock.columns : 30);
        s.pointSize = Clamp(s.pointSize, 1, 144);
        break;
    }
    case SettingsKind::BlankForms: {
        auto& s = static_cast<PrintBlankFormsSettings&>(settings);
        s.copies = Clamp(s.copies, 1, kMax);
        break;
    }
    case SettingsKind::PrepConsent: {
        auto& s = static_cast<PrintPrepConsentSettings&>(settings);
        s.copies = Clamp(s.copies, 1, kMax);
        break;
    }
    case SettingsKind::K1Copies: {
        auto& s = static_cast<PrintK1Settings&>(settings);
        s.copies = Clamp(s.copies, 1, kMax);
        break;
    }
    default:
        break;
    }
}

std::shared_ptr<PrintSettingsObject> ParseAnswer(PageMap& posted, CTaxModuleManager* host)
{
    // An answer that names no page cannot be matched to a settings class, so it is refused before
    // anything is read.
    if (posted.find("currentPage") == posted.end())
        return nullptr;
    MapPrintSettingsSerializer in(posted);
    int page = 0;
    in.getInt("currentPage", page);
    std::shared_ptr<PrintSettingsObject> settings = CreateSettings(host, page);
    if (settings == nullptr)
        return nullptr;
    int returnType = 0;
    in.getInt("returnType", returnType);
    std::string stateName;
    in.getString("stateModule", stateName);
    CTaxModule* stateModule = host != nullptr && !stateName.empty() ? host->FindModule(stateName.c_str()) : nullptr;
    // The context is set but applyContext is not called: the page was already filled with the
    // adjusted values, and what the user changed there must stand.
    settings->setContext(returnType, stateModule);
    settings->load(in);
    settings->loadReturn(in);
    // The selection is read after load because it can replace a loaded field, as the client return
    // page does with reportsNoPrint. Clamping comes last so that it sees the final values.
    settings->loadSelection(in);
    ClampCounts(*settings);
    return settings;
}

std::size_t SelectedClientCount(PrintSettingsObject& settings)
{
    switch (settings.getKind()) {
    case SettingsKind::PrepBatchReturn:
        return static_cast<PrintPrepBatchReturnSettings&>(settings).clients.size();
    case SettingsKind::PrepOrganizers:
        return static_cast<PrintPrepOrganizersSettings&>(settings).clients.size();
    case SettingsKind::PrepConsent:
        return static_cast<PrintPrepConsentSettings&>(settings).clients.size();
    // Other kinds, labels among them, report 0 and so never meet the test for more than one client
    // in GetPrintDialogSetup.
    default:
        return 0;
    }
}

PrintDialogSetup GetPrintDialogSetup(PrintSettingsObject& settings, const std::string& pdfFolder)
{
    const int kind = settings.getKind();
    const int rt = settings.getReturnType();
    const std::size_t clients = SelectedClientCount(settings);
    // Kinds are compared as plain numbers here, so the lists below must be kept in step with the
    // SettingsKind values.
    const auto in = [kind](std::initializer_list<int> kinds) {
        return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
    };
    PrintDialogSetup setup;
    setup.title = "Print " + GetSettingsTitle(kind);
    setup.checkPortrait = setup.checkLetterPaper = in({1, 2, 4, 5, 9, 10});
    // The client count decides only for kinds 5 and 6, as kind 9 is already in the first list.
    // With an ordinary return type, kind 5 keeps the preview for one client and loses it for two.
    setup.noPreview = in({7, 9, 10}) || (kind == 8 && CenterIsPreparer(settings.getModuleManager())) ||
                      rt == PrintReturnType::FederalEfileCopy || rt == PrintReturnType::StateEfileCopy ||
                      rt == PrintReturnType::EfileK1Copies || (in({5, 6, 9}) && clients > 1);
    setup.noDetails = in({3, 6, 7, 8, 9});
    setup.noDateTime = in({3, 7, 8, 9});
    setup.printerOnly = kind == 7;
    setup.pdfPreselected = kind == 10 || rt == PrintReturnType::SaveAsPdf;
    setup.pdfOnly = rt == PrintReturnType::SaveAsPdf;
    // These kinds and the list in the pdfPath test below split 1 to 10 between them: a kind gets
    // either a folder or a folder plus file name. A kind added to one must stay out of the other.
    setup.pdfFolderMode = in({1, 5, 6, 8, 9, 10});
    setup.pdfPath = pdfFolder;
    // The name is appended without a separator, so pdfFolder must already end in one.
    if (in({2, 3, 4, 7}))
        setup.pdfPath += GetDefaultPdfName(settings.getModuleManager(), GetSettingsTitle(kind));
    return setup;
}

}  // namespace PrintCenter
