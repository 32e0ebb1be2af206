// A file of the run's private page folder that the program's pages read by
// name through the program's scheme: page texts, style sheets, scripts and
// viewed images the program writes for its browsers.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "html/browser/PageResources.h"

namespace Html {

// The page folder is made once a run with `mkdtemp` ("pages-<process>-XXXXXX",
// mode 0700) inside the program's temporary folder. Each file gets an
// unpredictable name of its own (16 random hex digits, '-', the page name),
// is written whole and linked into place by platform::ReplaceFile (0600,
// never over an existing file), and is kept open for reading while the
// object holds it. Pages reach it by the page name (FindPageFile), served
// from that open file, so neither a later file of the same name nor a change
// on disk alters what a page shows. Releasing (or destroying) the object
// closes and deletes the file. User-interface thread; FindPageFile may run on
// any thread.
class PageFile {
public:
    PageFile() = default;
    ~PageFile();
    PageFile(const PageFile&) = delete;
    PageFile& operator=(const PageFile&) = delete;

    // Writes `bytes` as the page file `name` (a plain file name: no folder,
    // not "." or ".."), after releasing this object's previous file. False,
    // with a log line naming `writer`, when the name is refused or the file
    // cannot be written; the object then holds no file.
    bool Write(const std::string& name, std::string_view bytes, std::string_view writer = "PageFile::Write");
    // Holds `bytes` in memory only, served by the name as a written file
    // would be: a page carrying secrets (a preparer's SSN) never reaches the
    // disk. Path() stays empty. False, with a log line, for a refused name.
    bool Hold(const std::string& name, std::string_view bytes, std::string_view writer = "PageFile::Hold");
    void Release();

    // The path of the file held; empty when none.
    const std::string& Path() const { return path_; }
    // The name pages address the file held by; empty when none.
    const std::string& Name() const { return name_; }

    // The run's page folder (with a trailing '/'), made on first use; empty
    // when none can be made.
    static std::string Folder();
    // The process whose page folder the name is ("pages-", the process
    // number, '-', six letters or digits); 0 for any other name.
    static long FolderProcess(std::string_view name);
    // Removes from `base` the page folders of runs that ended without
    // removing theirs (a crash, a kill): real folders of this user whose
    // process is gone. This run's, a running program's and anything else
    // stay. The number removed.
    static int RemoveStaleFolders(const std::string& base);
    // Tests: page files go under `base` (a folder of the test's own) from now on.
    static void SetFolderBase(const std::string& base);
    // A name a page file may have: not empty, not "." or "..", no '/', '\'
    // or control character, at most 200 bytes.
    static bool IsPlainName(std::string_view name);

private:
    std::string path_;
    std::string name_;
    int fd_ = -1;
    bool held_ = false;
};

// The bytes of the live page file named `name` (the latest written when
// several are), with its MIME type by extension; nothing when none is.
std::optional<PageBytes> FindPageFile(std::string_view name);
// True when a live page file has the name.
bool IsPageFileName(std::string_view name);
// The name of the live page file at `path`; empty when none is there.
std::string PageFileNameAt(std::string_view path);

// `count` characters of `alphabet` drawn from the system's random source,
// each equally likely.
std::string RandomText(std::size_t count, std::string_view alphabet);

}  // namespace Html
