/*
 * Turns the JSON text of the import page into form copies of the return. ImportDocuments first
 * makes the checks that can refuse the whole text, and only then opens the bulk write and runs
 * ImportList once per record type. The lists share one result, which adds up copies and skipped
 * records across them.
 */
#include "imports/ofxrecords/ImportDocuments.h"

#include <vector>

#include "foundation/log/ILogger.h"
#include "foundation/serial/JsonDocument.h"
#include "imports/ofxrecords/OfxRecords.h"
#include "modules/access/BulkWrite.h"
#include "modules/access/ModuleFieldSetters.h"
#include "modules/host/CTaxModuleManager.h"

namespace Tax {

namespace {

// Reads the whole list first, then writes it: a list never ends half read.
template <typename Record>
void ImportList(CTaxModuleManager* host, const Json::Value& root, const char* member, ImportDocumentsResult& result)
{
    const Json::Value* list = root.find(member, member + std::char_traits<char>::length(member));
    // An absent member and an explicit null both count as an empty list, without a log line.
    if (list == nullptr || list->isNull())
        return;
    if (!list->isArray()) {
        const std::string text = std::string("ImportDocuments member \"") + member + "\" is not a list; skipped";
        Tax::Log(2, text.c_str());
        return;
    }
    std::vector<Record> records(list->size());
    for (Json::ArrayIndex i = 0; i < list->size(); ++i)
        (*list)[i] >> records[i];
    for (const Record& record : records) {
        // WriteToReturn works on a temporary copy, so the records read stay as they were. A record
        // that fails is counted and the loop goes on to the next.
        if (Record(record).WriteToReturn(host))
            ++result.copiesAdded;
        else
            ++result.recordsSkipped;
    }
}

ImportDocumentsResult Refuse(std::string why)
{
    ImportDocumentsResult result;
    result.refused = true;
    // The text is moved first, so the log line has to read it from result.error.
    result.error = std::move(why);
    Tax::Log(2, ("ImportDocuments " + result.error).c_str());
    return result;
}

}  // namespace

ImportDocumentsResult ImportDocuments(CTaxModuleManager* host, const std::string& text)
{
    if (text.empty())
        return {};
    // Checked before parsing, so an oversized text costs no parse. Exactly 16777216 bytes still
    // pass; the message says 16 MB.
    if (text.size() > kMaxImportDocumentsBytes)
        return Refuse("the documents are larger than " + std::to_string(kMaxImportDocumentsBytes / (1024 * 1024)) +
                      " MB; nothing was imported");
    const JsonDocument document(text);
    if (document.HasError())
        return Refuse("the documents could not be read; nothing was imported: " + document.GetErrorText());
    const Json::Value& root = document.Root();
    if (!root.isObject())
        return Refuse("the documents are not a JSON object; nothing was imported");

    ImportDocumentsResult result;
    // One recalculation for the whole import, whatever it holds.
    ModuleAccess::BulkWrite bulk(host);
    ImportList<Ofx1099B>(host, root, "Tax1099BDocuments", result);
    ImportList<Ofx1099DIV>(host, root, "Tax1099DivDocuments", result);
    ImportList<Ofx1099OID>(host, root, "Tax1099OidDocuments", result);
    ImportList<Ofx1099INT>(host, root, "Tax1099IntDocuments", result);
    ImportList<Ofx1099R>(host, root, "Tax1099RDocuments", result);
    ImportList<OfxBankInfo>(host, root, "DirectDepositInfo", result);
    // Written while bulk is still alive, so this write belongs to the same bulk write as the
    // lists.
    if (host != nullptr)
        ModuleAccess::SetFieldText(host->GetFederalModule(), "F1099DLIndicator", "1", 1);
    return result;
}

}  // namespace Tax
