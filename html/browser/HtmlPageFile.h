// The text of one page, style sheet or script the program assembles from its
// resources, and the page file it is written to for the browser.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "html/browser/PageResources.h"

namespace Html {

// Holds the text being built; rewrites the designers' template mark-up; writes
// the text to a page file. Page files live in one folder per run, made with an
// unpredictable name and mode 0700 inside the program's temporary folder;
// each file there gets an unpredictable name of its own, is written whole and
// renamed into place (platform::ReplaceFile), and is kept open for reading
// while the object lives. Pages reach it by the name it was written under
// (FindPageFile), which serves the bytes from that open file, so neither a
// later file of the same name nor a change on disk alters what a page shows.
// The destructor closes and deletes the file. User-interface thread.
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
    // beside the page, the print style sheet resource 1411. Before PrepareTemplate.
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
    std::string GetFilePath() const { return path_; }
    // The name the last write used; pages address the file by it.
    const std::string& GetFileName() const { return name_; }

    // Writes the text as the page file `name` (a plain file name: no folder,
    // not "." or ".."). The previous file of this object is closed and deleted
    // first. False, with a log line, when the name is refused or the file
    // cannot be written; the object then has no file.
    bool WriteToTempFile(const std::string& name);

    // The folder of this run's page files (with a trailing '/'), made on first
    // use; empty when none can be made.
    static std::string PageFolder();
    // Tests: page files go under `base` (a folder of the test's own) from now on.
    static void SetPageFolderBase(const std::string& base);

private:
    void Release();

    std::string text_;
    std::string path_;
    std::string name_;
    int fd_ = -1;
};

// The bytes of the live page file written under `name` (the latest when
// several are), with its MIME type by extension; nothing when none is.
std::optional<PageBytes> FindPageFile(std::string_view name);

// What the mark of the web adds to a page: the comment naming the maker's address.
std::string MarkOfTheWebComment();

}  // namespace Html
