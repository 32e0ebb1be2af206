/*
 * Answers the attachment page of a return with HTML that talks to the script object attMan in the
 * parent frame. RenderInitialPage sends the attachment definitions and the available PDF documents
 * as hidden inputs. HandleRequest then takes each posted form, picks the operation by its
 * "function" field, lets the attachments manager do the work, and wraps a script call that reports
 * success or an error. Both go through DataPage, so each reply ends with the same closing script.
 * Text from outside is escaped for the place it lands in: HTML attributes in Input, string
 * literals in the reply builders.
 */
#include "efile/attachments/AttachmentPages.h"

#include <algorithm>

#include "foundation/misc/MiscTextStates.h"
#include "foundation/strings/HtmlEscape.h"
#include "foundation/strings/JsString.h"
#include "foundation/strings/StrHelpers.h"

namespace MefAttachments {

namespace {

// A field that was not posted reads as empty text, so callers cannot tell the two apart.
std::string Field(const PostedFields& posted, const char* name)
{
    const auto found = posted.find(name);
    return found == posted.end() ? std::string() : found->second;
}

// The call is inserted as it stands, so callers must pass text arguments through JsStringLiteral
// first.
std::string Script(const std::string& call)
{
    return "<script language=\"javascript\" type=\"text/javascript\"><!--\n    " + call + "\n//--></script>";
}

// The id tells what kind of value this is, and the name tells which definition or document it
// belongs to. A null name leaves the attribute out, which is how the entries whose value is itself
// the key are written.
void Input(std::string& out, const std::string& id, const std::string* name, const std::string& value)
{
    out += "<input type=\"hidden\" id=\"";
    Tax::AppendHtmlEscaped(out, id);
    if (name != nullptr) {
        out += "\" name=\"";
        Tax::AppendHtmlEscaped(out, *name);
    }
    out += "\" value=\"";
    Tax::AppendHtmlEscaped(out, value);
    out += "\" />\n";
}

}  // namespace

PageProtocol::PageProtocol(MefDesktopAttachmentsMgr& manager, PageServices services)
    : manager_(manager), services_(std::move(services))
{
}

std::string PageProtocol::ModuleDisplayName(const std::string& module)
{
    if (StrEqualNoCase(module, "FEDERAL"))
        return "Federal";
    std::string name;
    Misc::StateAbbreviationToName(name, module.c_str());
    return name;
}

// Reverses ModuleDisplayName: the page is given display names, and its posts are turned back into
// module codes here before the manager sees them.
std::string PageProtocol::ModuleCodeFromDisplay(const std::string& display)
{
    if (StrEqualNoCase(display, "FEDERAL"))
        return "FEDERAL";
    std::string code;
    Misc::StateNameToAbbreviation(code, display.c_str());
    return code;
}

std::string PageProtocol::AddReply(const std::string& key)
{
    return Script("parent.attMan.updateAddedAttachment(" + Tax::JsStringLiteral(key) + ");");
}

std::string PageProtocol::ViewReply()
{
    return Script("parent.attMan.updateViewedAttachment();");
}

std::string PageProtocol::DeleteReply(const std::string& storageId)
{
    return Script("parent.attMan.updateDeletedAttachment(" + Tax::JsStringLiteral(storageId) + ");");
}

std::string PageProtocol::ErrorReply(int code)
{
    return Script("parent.attMan.reportError(" + Tax::JsStringLiteral(ErrorText(code)) + ");");
}

// The body comes before the closing script, so a reply call inside it runs before initialize and
// response do, and the hidden inputs are already in the page when those two run.
std::string PageProtocol::DataPage(const std::string& body) const
{
    std::string out =
        "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
        "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">\n"
        "<html>\n<head>\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\" />\n"
        "<title>Attachments Desktop</title></head><body>\n";
    out += body;
    out += "\n\n<form id=\"AttachmentForm\" METHOD=\"POST\"></form>\n"
           "\n</body></html>\n"
           "<script language=\"javascript\" type=\"text/javascript\"><!--\n"
           "  if (!parent.attMan.initialized) {\n"
           "    parent.attMan.initialize(1);\n"
           "  }\n"
           "  parent.attMan.response();\n"
           "//--></script>\n";
    return out;
}

std::string PageProtocol::DefinitionInputs() const
{
    std::string out;
    for (const auto& [id, definition] : manager_.Definitions()) {
        Input(out, "attachmentDefinition", nullptr, id);
        Input(out, "attachmentModule", &id, ModuleDisplayName(definition.module));
        Input(out, "attachmentSpecialIndex", &id, definition.specialIndex);
        Input(out, "attachmentStorageId", &id, definition.storageId);
        Input(out, "attachedTypeIndex", &id, std::to_string(definition.attachedTypeIndex));
        // The type's position is part of the id, because the inputs of one definition share a
        // name: the second type's name has the id "attachmentIrsName_1".
        for (std::size_t i = 0; i < definition.types.size(); ++i) {
            const IrsType& type = definition.types[i];
            const std::string n = std::to_string(i);
            Input(out, "attachmentIrsName_" + n, &id, type.irsName);
            Input(out, "attachmentIrsDescription_" + n, &id, type.irsDescription);
            // The module's instructions are shown as mark-up by the page.
            Input(out, "attachmentInstructions_" + n, &id, type.instructions);
        }
        Input(out, "attachmentCategory", &id, std::to_string(definition.category));
        Input(out, "orphanName", &id, definition.orphanName);
        Input(out, "orphanHoldCategory", &id, std::to_string(definition.orphanHoldCategory));
    }
    if (services_.documents != nullptr)
        for (const SourceDocument& document : services_.documents->Documents()) {
            // The type is compared in lower case and by substring, so both "PDF" and
            // "application/pdf" are listed; documents of other types are left out.
            if (AsciiLower(document.type).find("pdf") == std::string::npos)
                continue;
            Input(out, "attachmentFromManagerId", nullptr, document.key);
            Input(out, "attachmentFromManagerName", &document.key, document.name + ".pdf");
        }
    const std::string label = "fromManagerLabelValue";
    Input(out, label, &label, "From Document Manager:");
    return out;
}

std::string PageProtocol::RenderInitialPage() const
{
    return DataPage(DefinitionInputs());
}

int PageProtocol::AddFromDocument(const std::string& module, const PostedFields& posted, std::string& key)
{
    // Cleared first so that a Success without an attachment is told by the empty key, which
    // AddReply passes on to the page.
    key.clear();
    std::vector<unsigned char> bytes;
    if (services_.documents == nullptr || !services_.documents->Read(Field(posted, "attachmentId"), bytes))
        return Success;  // no key: the page says the add failed
    // The return's own documents are checked as files on disk are.
    if (const int code = CheckPdfBytes(bytes); code != Success)
        return code;
    return manager_.AddFromBytes(module, Field(posted, "definition"), Field(posted, "specialindex"),
                                 Field(posted, "irsname"), bytes, key, false);
}

int PageProtocol::Add(const PostedFields& posted, std::string& key)
{
    const std::string module = ModuleCodeFromDisplay(Field(posted, "module"));
    // Only the word "false", in any letter case, selects the document manager; a missing or empty
    // field means a file on disk.
    if (!StrEqualNoCase(Field(posted, "fromFileChecked"), "false"))
        return manager_.AddFromFile(module, Field(posted, "definition"), Field(posted, "specialindex"),
                                    Field(posted, "irsname"), Field(posted, "path"), key, false);
    return AddFromDocument(module, posted, key);
}

// Each branch returns a full page, and the manager's result code decides between the operation's
// own reply and ErrorReply.
std::string PageProtocol::HandleRequest(const PostedFields& posted)
{
    const std::string function = Field(posted, "function");
    if (function == "add") {
        std::string key;
        const int code = Add(posted, key);
        return DataPage(code == Success ? AddReply(key) : ErrorReply(code));
    }
    if (function == "view") {
        std::string path;
        const int code = manager_.ViewAttachment(Field(posted, "storageid"), services_.viewFolder, path);
        if (code != Success)
            return DataPage(ErrorReply(code));
        // A view can succeed with no path; then nothing is recorded or opened, but the page still
        // gets its view reply.
        if (!path.empty()) {
            // A path is recorded once however often it is viewed, while the open call below is
            // made each time.
            if (std::find(viewed_.begin(), viewed_.end(), path) == viewed_.end())
                viewed_.push_back(path);
            // The opener is optional: without one the path is still recorded and the reply is the
            // same.
            if (services_.open)
                services_.open(path);
        }
        return DataPage(ViewReply());
    }
    if (function == "delete") {
        // Kept in a variable because the reply must name the same storage id that was removed, so
        // the page can drop that entry.
        const std::string storageId = Field(posted, "storageid");
        const int code = manager_.RemoveAttachment(ModuleCodeFromDisplay(Field(posted, "module")), storageId,
                                                   Field(posted, "irsname"));
        return DataPage(code == Success ? DeleteReply(storageId) : ErrorReply(code));
    }
    // An unknown or missing function is answered with an error page, so the page still gets its
    // response call.
    return DataPage(ErrorReply(GeneralError));
}

}  // namespace MefAttachments
