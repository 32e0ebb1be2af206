// The program starts without the web engine: its executable (and what that
// needs) names no engine library, which it loads by a fixed path instead.
#include <dlfcn.h>
#include <elf.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <QWidget>

#include "foundation/log/ILogger.h"
#include "html/browser/BrowserEngine.h"
#include "html/browser/BrowserScheme.h"
#include "html/browser/CTaxBrowser.h"
#include "tests/html/browser/BrowserTestSupport.h"

namespace {

const std::filesystem::path kProgram = QUORIN_PROGRAM;

// The DT_NEEDED names of a 64-bit ELF file, read from its dynamic section.
std::vector<std::string> NeededLibraries(const std::filesystem::path& file)
{
    // The whole file is held in memory, so offsets stored in the ELF headers can be added directly
    // to the start of the buffer.
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> needed;
    // The size is tested first, so the magic bytes and the header are read only from a buffer that
    // can hold them. A file that cannot be opened gives an empty buffer and ends here too.
    if (bytes.size() < sizeof(Elf64_Ehdr) || bytes.compare(0, SELFMAG, ELFMAG) != 0) {
        ADD_FAILURE() << file << " is no ELF file";
        return needed;
    }
    const auto* header = reinterpret_cast<const Elf64_Ehdr*>(bytes.data());
    const auto* sections = reinterpret_cast<const Elf64_Shdr*>(bytes.data() + header->e_shoff);
    for (int i = 0; i < header->e_shnum; ++i) {
        if (sections[i].sh_type != SHT_DYNAMIC) continue;
        // sh_link of a dynamic section is the index of its string table, and a DT_NEEDED entry's
        // d_val is an offset into that table, not a pointer.
        const char* strings = bytes.data() + sections[sections[i].sh_link].sh_offset;
        const auto* entry = reinterpret_cast<const Elf64_Dyn*>(bytes.data() + sections[i].sh_offset);
        // The dynamic array is ended by a DT_NULL entry, so no count is needed.
        for (; entry->d_tag != DT_NULL; ++entry)
            if (entry->d_tag == DT_NEEDED) needed.emplace_back(strings + entry->d_un.d_val);
    }
    return needed;
}

// Collects standard output only. A command that cannot be run yields an empty or partial string
// and its exit status is dropped, so callers must check for something they expect to find.
std::string CommandOutput(const std::string& command)
{
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        std::array<char, 4096> buffer{};
        while (std::size_t read = std::fread(buffer.data(), 1, buffer.size(), pipe)) output.append(buffer.data(), read);
        pclose(pipe);
    }
    return output;
}

TEST(EngineLinkage, TheProgramNeedsNoEngineLibraryAtStart)
{
    ASSERT_TRUE(std::filesystem::exists(kProgram)) << kProgram;
    const auto needed = NeededLibraries(kProgram);
    // An empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(needed.empty()) << "no needed libraries read from " << kProgram;
    for (const std::string& name : needed) {
        EXPECT_EQ(name.find("WebEngine"), std::string::npos) << "the program needs " << name;
        EXPECT_NE(name, HtmlBrowser::kEngineLibraryName) << "the program links the engine library";
    }
    // Nor through a library it needs.
    const std::string resolved = CommandOutput("ldd '" + kProgram.string() + "'");
    // ldd lists indirect dependencies as well. Finding Qt's core library proves that it ran and
    // printed its list; without that, the two absence checks below would also pass on empty
    // output.
    ASSERT_NE(resolved.find("libQt6Core"), std::string::npos) << resolved;
    EXPECT_EQ(resolved.find("WebEngine"), std::string::npos) << resolved;
    EXPECT_EQ(resolved.find("quorin_webengine"), std::string::npos) << resolved;
    // The engine library sits beside the program, where it looks for it.
    EXPECT_TRUE(std::filesystem::exists(kProgram.parent_path() / HtmlBrowser::kEngineLibraryName));
}

// An engine library that cannot serve is refused with a reason, never run.
TEST(EngineLinkage, AnUnusableLibraryIsRefusedWithAReason)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "engine-linkage-test";
    std::filesystem::create_directories(folder);
    const std::filesystem::path planted = folder / HtmlBrowser::kEngineLibraryName;
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // library is loaded.
    std::ofstream(planted) << "not a library\n";
    Dl_info info{};
    // The address of dlopen leads to the file of the library that defines it: a real library that
    // loads but lacks the factory, which reaches the last kind of refusal.
    ASSERT_NE(dladdr(reinterpret_cast<void*>(&dlopen), &info), 0);

    // The cases follow the stages of loading: the form of the path, then the load itself, then the
    // lookup of the factory. Each expects a fragment of the message belonging to its stage.
    const struct {
        const char* what;
        std::string path;
        const char* reason;
    } cases[] = {
        {"a bare name (a search path)", HtmlBrowser::kEngineLibraryName, "not absolute"},
        {"a relative path", std::string("./") + HtmlBrowser::kEngineLibraryName, "not absolute"},
        {"a missing file", (folder / "missing.so").string(), "could not be loaded"},
        {"a file that is no library", planted.string(), "could not be loaded"},
        {"a library without the factory", info.dli_fname, HtmlBrowser::kEngineFactoryName},
    };
    const HtmlBrowser::EngineServices services;
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(HtmlBrowser::LoadEngineLibrary(c.path, services, error), nullptr) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
    // Refused attempts must leave no engine marked as loaded.
    EXPECT_FALSE(HtmlBrowser::EngineLoaded());
    std::filesystem::remove_all(folder);
}

class RecordingLogger : public Tax::ILogger<int> {
public:
    // The text is copied into a string, so a recorded line stays valid after the caller's buffer
    // is gone.
    void Log(int level, const char* text, const char*, int) override { lines.emplace_back(level, text); }
    std::vector<std::pair<int, std::string>> lines;
};

// Without a usable engine library where the program looks first (beside its
// own file), browsers are made, show a message instead of pages and take
// every call; the reason is logged once. The search goes no further than that folder.
TEST(EngineLinkage, WithoutTheEngineBrowsersStayEmptyAndTheLogSaysWhy)
{
    // The link is resolved to the test program's real file, because the engine library is looked
    // for in that folder.
    const std::filesystem::path planted =
        std::filesystem::read_symlink("/proc/self/exe").parent_path() / HtmlBrowser::kEngineLibraryName;
    // The test overwrites this file and removes it at the end, so it must stop if a real engine
    // library is already there.
    ASSERT_FALSE(std::filesystem::exists(planted)) << planted;
    std::ofstream(planted) << "not a library\n";
    RecordingLogger logger;
    // The logger is set before the application and the first browser exist, so a load failure at
    // any later point is recorded.
    Tax::SetDesktopLogger(&logger);
    BrowserTest::EnsureBrowserApplication();
    {
        // The enclosing block destroys the parent window before the browsers are shut down.
        QWidget parent;
        // Two browsers are made so that a reason reported per browser would show up as a second
        // log line.
        for (int i = 0; i < 2; ++i) {
            auto* browser = new CTaxBrowser();
            ASSERT_TRUE(browser->Create(&parent, 371));
            // A second Create on the same object must be refused rather than repeat the setup.
            EXPECT_FALSE(browser->Create(&parent, 371)) << "made twice";
            browser->LoadHTML("<!DOCTYPE html><title>Shown</title>");
            browser->Navigate("https://example.invalid/");
            browser->ExecScript("document.title = 'x';");
            browser->ExecWB(12);
            browser->Stop();
            browser->Refresh();
            EXPECT_EQ(browser->QueryStatusWB(12), 0);
            EXPECT_TRUE(browser->Title().isEmpty());
            EXPECT_TRUE(browser->Url().isEmpty());
            EXPECT_NE(browser->EngineMessage().toStdString().find("pages cannot be shown"), std::string::npos)
                << "the browser shows no reason";
        }
        // Warming up without an engine must be harmless and must not report a page as ready.
        CTaxBrowser::WarmUpPage();
        EXPECT_FALSE(CTaxBrowser::WarmPageReady());
    }
    HtmlBrowser::ShutDownBrowsers();
    // The logger is a local object, so it is detached before it goes out of scope, but after the
    // shutdown so that messages from there are still recorded.
    Tax::SetDesktopLogger(nullptr);
    std::filesystem::remove(planted);

    EXPECT_FALSE(HtmlBrowser::EngineLoaded());
    int reports = 0;
    for (const auto& [level, text] : logger.lines)
        if (text.find("web engine library could not be loaded") != std::string::npos) {
            ++reports;
            EXPECT_EQ(level, 2);
            EXPECT_NE(text.find(planted.string()), std::string::npos) << text;
        }
    // Exactly one report is expected for two browsers and a warm-up: zero would mean the failure
    // went unlogged, and more that it is repeated with each attempt.
    EXPECT_EQ(reports, 1);
}

}  // namespace
