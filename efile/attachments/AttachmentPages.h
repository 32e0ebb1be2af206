// What the attachment manager's page and the program say to each other: the
// hidden data page that carries the definitions to the page script, and the
// answers to the page's add, view and delete posts.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "efile/attachments/MefAttachments.h"

namespace MefAttachments {

// One document of the return's own document manager, as the page offers it.
struct SourceDocument {
    std::string key;
    std::string type;  // e.g. "pdf" or "image/jpeg"
    std::string name;
};

// The return's own documents the page may attach instead of a file on disk.
class IDocumentSource {
public:
    virtual ~IDocumentSource() = default;
    virtual std::vector<SourceDocument> Documents() const = 0;
    // The document's bytes; false when there is no such document or it
    // cannot be read.
    virtual bool Read(const std::string& key, std::vector<unsigned char>& bytes) const = 0;
};

// The return without documents of its own.
class NoDocuments final : public IDocumentSource {
public:
    std::vector<SourceDocument> Documents() const override { return {}; }
    bool Read(const std::string&, std::vector<unsigned char>&) const override { return false; }
};

// Where the page's requests need the desktop: viewed copies go into
// viewFolder (the caller's private folder) and are opened with open.
struct PageServices {
    const IDocumentSource* documents = nullptr;  // null: none
    std::string viewFolder;
    std::function<void(const std::string& path)> open;
};

using PostedFields = std::map<std::string, std::string>;

// Answers the attachment manager's page over one manager. Every text that
// reaches the page is escaped: HTML in the hidden inputs, JavaScript string
// literals in the reply scripts.
class PageProtocol {
public:
    PageProtocol(MefDesktopAttachmentsMgr& manager, PageServices services);

    // The first data page: the definitions and the documents as hidden inputs.
    std::string RenderInitialPage() const;
    // The data page answering one post of the page.
    std::string HandleRequest(const PostedFields& posted);
    // The copies written for viewing, for their owner to remove.
    const std::vector<std::string>& ViewedFiles() const { return viewed_; }

    // "Federal" for the federal module, else the state's name.
    static std::string ModuleDisplayName(const std::string& module);
    // The module a display name stands for: "FEDERAL" for "Federal", else
    // the postal code of the state named in it; empty when none.
    static std::string ModuleCodeFromDisplay(const std::string& display);

    // The reply scripts: one call into the page's attMan object.
    static std::string AddReply(const std::string& key);
    static std::string ViewReply();
    static std::string DeleteReply(const std::string& storageId);
    static std::string ErrorReply(int code);

private:
    std::string DataPage(const std::string& body) const;
    std::string DefinitionInputs() const;
    int Add(const PostedFields& posted, std::string& key);
    int AddFromDocument(const std::string& module, const PostedFields& posted, std::string& key);

    MefDesktopAttachmentsMgr& manager_;
    PageServices services_;
    std::vector<std::string> viewed_;
};

}  // namespace MefAttachments
