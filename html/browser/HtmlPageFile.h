// The text of one page, style sheet or script the program assembles from its
// resources, and the page file it is written to for the browser.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "html/browser/PageEnvironment.h"
#include "html/browser/PageFile.h"
#include "html/browser/PageResources.h"

namespace Html {

// Holds the text being built; rewrites the designers' template mark-up; writes
// the text to a page file of the run's private page folder (PageFile), which
// pages reach by the name it was written under. User-interface thread.
class HtmlPageFile {
public:
    HtmlPageFile();
    ~HtmlPageFile();
    HtmlPageFile(const HtmlPageFile&) = delete;
    HtmlPageFile& operator=(const HtmlPageFile&) = delete;

    void Clear();
    void Append(std::string_view text);
    // Appends the program's HTML resource (type 23) of that number; a missing
    // one leaves the text as it was.
    void LoadFromResource(int number);
    // Puts a script element loading the numbered resource before every tag
    // that begins "<head" (any case), and at the start when the text has no
    // lower-case "<head".
    void InsertScriptResource(int number);
    // Every occurrence of `search` (any case) replaced; the search resumes
    // behind each replacement, so a replacement holding the search text ends.
    void ReplaceNoCase(std::string_view search, std::string_view replacement);
    // The source of the first iframe whose id equals `id` replaced, wherever
    // that old source occurs in the page.
    void SetIframeSource(const std::string& id, const std::string& source);
    // The assistants' screen style sheet becomes the file "da_screen.css"
    // beside the page, the print style sheet the shared resource kPrintStyles.
    // Before PrepareTemplate.
    void ResolveAssistantStyles();
    void PrepareTemplate();
    // Removes the outside web-font references and the server markers "<%…%>"
    // and turns relative image references into res: addresses.
    static void CleanUpTemplate(std::string& text);

    // The value of attribute `name` of the tag that begins `tag` (its '<'); true
    // when present. Quotes are honoured in the value but not while skipping
    // other attributes (pages rely on that reading).
    static bool GetTagAttribute(std::string& out, std::string_view tag, std::string_view name);
    // The position behind the '>' closing the tag at or after `pos`, outside double quotes.
    static std::size_t SkipTag(std::string_view text, std::size_t pos);

    const std::string& GetText() const { return text_; }
    // The path of the file last written; empty before.
    std::string GetFilePath() const { return file_.Path(); }
    // The name the last write used; pages address the file by it.
    const std::string& GetFileName() const { return file_.Name(); }

    // Writes the text (with the mark of the web when the environment asks
    // for it) as the page file `name` (a plain file name: no folder, not "."
    // or ".."). The previous file of this object is closed and deleted first.
    // False, with a log line, when the name is refused or the file cannot be
    // written; the object then has no file.
    bool WriteToTempFile(const std::string& name);
    // A style sheet the pages share (SharedPageIds::kSharedFiles), written
    // beside them under its own file name: the program's resource, Bootstrap's
    // sheet as Debian installs it; the template mark-up rewritten as for a
    // page. False, with a log line, for a resource of no shared file name.
    bool WriteSharedSheet(int resource);
    // The same text held in memory only and served by `name`: for a page
    // that carries secrets. GetFilePath() is then empty; pages and
    // Navigate reach it by GetFileName().
    bool KeepInMemory(const std::string& name);

    // The folder of this run's page files (PageFile::Folder).
    static std::string PageFolder();
    // Tests: page files go under `base` (a folder of the test's own) from now on.
    static void SetPageFolderBase(const std::string& base);

private:
    // The text as served: with the mark of the web when the environment asks.
    std::string ServedText() const;

    std::string text_;
    PageFile file_;
};

// A page with the mark of the web: the text up to and with the '>' that
// closes its first "<!DOCTYPE " declaration (exact case) and "\r\n", then
// the comment "<!-- saved from url=(NNNN)ADDRESS -->\r\n" (NNNN the length of
// the address, four digits), then the rest. A text without a closed
// declaration starts with the comment. Every page file the program writes
// goes through this one rule.
std::string WithMarkOfTheWeb(std::string_view html, std::string_view address = kMarkOfTheWebAddress);

}  // namespace Html
