/*
 * Checks what is answered for a res: address and for a script library on disk. An address naming
 * the program is looked up among its own resources; other module names go to a registered lookup
 * object, which a fake replaces here. The content type follows from the resource type or, for type
 * #23, from the bytes. Both the registered lookup and the kept libraries last beyond a single
 * call, so the fake must be withdrawn again and each library case uses its own file name.
 */
#include "html/browser/PageResources.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "html/browser/PageEnvironment.h"
#include "tests/support/TestEnvironment.h"

namespace {

// Knows a single resource and records what it was asked. The two blanks before the markup make the
// type check skip leading white space to recognise a page.
class FakeModules : public Html::IResourceModules {
public:
    std::optional<std::string> Find(const Html::ResourceRef& ref) override
    {
        // Recorded before the comparison, so misses are noted as well.
        asked = ref.module + "|" + ref.type + "|" + ref.name;
        if (ref.module == "1040_FEDRULE.SO" && ref.type == "#23" && ref.name == "#5")
            return std::string("  <html>module page</html>");
        return std::nullopt;
    }
    std::string asked;
};

TEST(PageResources, ProgramResourcesByAnyCase)
{
    const auto logo = Html::ServeResourceUrl("res://quorin/png/idp_quorin-logo");
    ASSERT_TRUE(logo.has_value());
    EXPECT_EQ(logo->mimeType, "image/png");
    EXPECT_EQ(logo->bytes.substr(1, 3), "PNG");

    const auto page = Html::ServeResourceUrl("res://QUORIN/%2323/%232601");
    ASSERT_TRUE(page.has_value());
    EXPECT_EQ(page->mimeType, "text/html");
    EXPECT_NE(page->bytes.find("askBtnAnswerCenter"), std::string::npos);

    const auto arrow = Html::ServeResourceUrl("res://QUORIN/GIF/IDG_NEXT-ARROW");
    ASSERT_TRUE(arrow.has_value());
    EXPECT_EQ(arrow->bytes.substr(0, 6), "GIF89a");

    EXPECT_FALSE(Html::ServeResourceUrl("res://QUORIN/PNG/IDP_NONE").has_value());
    // The logo exists, but as a PNG: the type is part of the key, not a hint.
    EXPECT_FALSE(Html::ServeResourceUrl("res://QUORIN/GIF/IDP_QUORIN-LOGO").has_value());
}

TEST(PageResources, OtherModulesAskTheModuleLibraries)
{
    // Run before the fake is registered, to show that the module itself comes only from the
    // lookup.
    EXPECT_FALSE(Html::ServeResourceUrl("res://1040_FEDRULE.SO/%2323/%235").has_value());
    FakeModules modules;
    Html::IResourceModules* previous = Html::SetResourceModules(&modules);
    const auto page = Html::ServeResourceUrl("res://1040_fedrule.so/%2323/%235");
    ASSERT_TRUE(page.has_value());
    // The parts reach the lookup upper-cased and with %23 already decoded, so implementations can
    // compare them directly.
    EXPECT_EQ(modules.asked, "1040_FEDRULE.SO|#23|#5");
    EXPECT_EQ(page->mimeType, "text/html");
    EXPECT_FALSE(Html::ServeResourceUrl("res://1040_FEDRULE.SO/PNG/IDP_X").has_value());
    // The fake is a local object; leaving it registered would keep a dangling pointer.
    Html::SetResourceModules(previous);
}

TEST(PageResources, MimeTypes)
{
    EXPECT_EQ(Html::ResourceMimeType("GIF", "IDG_A", ""), "image/gif");
    EXPECT_EQ(Html::ResourceMimeType("JPG", "IDJ_A", ""), "image/jpeg");
    EXPECT_EQ(Html::ResourceMimeType("#2", "IDB_A", ""), "image/bmp");
    // Type #23 alone does not decide: text whose first character after white space is '<' counts
    // as a page, other text as plain.
    EXPECT_EQ(Html::ResourceMimeType("#23", "#1", "\r\n<p>"), "text/html");
    EXPECT_EQ(Html::ResourceMimeType("#23", "#1", "var a;"), "text/plain");
}

void WriteFile(const std::filesystem::path& file, const std::string& bytes)
{
    // The temporary stream closes at the end of the statement, so the bytes are on disk before the
    // next read.
    std::ofstream(file, std::ios::binary) << bytes;
}

// Every question page asks for the same libraries: a file is read once and
// kept, whatever becomes of it afterwards; one that could not be a library
// is not kept.
TEST(PageResources, PageLibrariesAreReadOnceAndBounded)
{
    const std::filesystem::path folder = TestSupport::MakeTempDir("libraries");
    struct Case {
        const char* name;
        std::size_t size;  // npos: no file
        bool read;
    };
    // The limit is inclusive: a file of exactly kPageLibraryLimit bytes is read, one byte more is
    // refused. An empty file is a valid library, unlike a missing one.
    const Case cases[] = {
        {"small.js", 11, true},
        {"empty.js", 0, true},
        {"at-limit.js", Html::kPageLibraryLimit, true},
        {"over-limit.js", Html::kPageLibraryLimit + 1, false},
        {"missing.js", std::string::npos, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path file = folder / c.name;
        // The npos check must come first, since a string of that length cannot be built.
        const std::string bytes = c.size == std::string::npos ? std::string() : std::string(c.size, 'x');
        if (c.size != std::string::npos) WriteFile(file, bytes);
        const auto first = Html::ReadPageLibraryFile(file.string());
        ASSERT_EQ(first.has_value(), c.read);
        if (c.read) {
            EXPECT_EQ(*first, bytes);
        }

        // The file changed or went: a library read before is answered as read.
        WriteFile(file, "changed");
        // A refusal is not remembered. The over-limit and missing cases now find a small file and
        // return "changed", while the others still return their first bytes.
        const auto second = Html::ReadPageLibraryFile(file.string());
        ASSERT_TRUE(second.has_value());
        EXPECT_EQ(*second, c.read ? bytes : std::string("changed"));
        std::filesystem::remove(file);
        // By now every case has been read successfully once, so all of them answer without the
        // file.
        EXPECT_EQ(Html::ReadPageLibraryFile(file.string()).has_value(), true) << "kept once read";
    }
}

}  // namespace
