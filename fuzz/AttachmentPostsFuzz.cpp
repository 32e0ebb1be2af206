// What the attachment manager's page posts: any form fields, answered by the
// page protocol over a manager without a return (the file path is dropped,
// so no file is read) and one document whose bytes are the input's tail.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "efile/attachments/AttachmentPages.h"
#include "fuzz/FuzzSupport.h"
#include "html/browser/PostedForm.h"

namespace {

class InputDocument final : public MefAttachments::IDocumentSource {
public:
    explicit InputDocument(std::string_view bytes) : bytes_(bytes) {}
    std::vector<MefAttachments::SourceDocument> Documents() const override
    {
        return {{"DOC", "pdf", std::string(bytes_.substr(0, 64))}};
    }
    bool Read(const std::string& key, std::vector<unsigned char>& bytes) const override
    {
        if (key != "DOC")
            return false;
        bytes.assign(bytes_.begin(), bytes_.end());
        return true;
    }

private:
    std::string_view bytes_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    MefAttachments::PostedFields posted;
    for (const auto& [name, value] : HtmlBrowser::ParsePostedForm(text))
        posted[name.c_str()] = value.c_str();
    posted.erase("path");
    const InputDocument document(text);
    MefAttachments::MefDesktopAttachmentsMgr manager(nullptr, nullptr,
                                                     MefAttachments::ModuleSource::SubmissionItems, nullptr);
    MefAttachments::PageProtocol page(manager, {&document, "", {}});
    const std::string reply = page.HandleRequest(posted);
    // Nothing posted opens or closes a script of its own.
    if (FuzzSupport::CountOf(reply, "<script") != 2 || FuzzSupport::CountOf(reply, "</script>") != 2)
        __builtin_trap();
    const std::string first = page.RenderInitialPage();
    if (FuzzSupport::CountOf(first, "<script") != 1 || FuzzSupport::CountOf(first, "<input") != 3)
        __builtin_trap();
    (void)MefAttachments::PageProtocol::ModuleCodeFromDisplay(std::string(text.substr(0, 80)));
    return 0;
}
