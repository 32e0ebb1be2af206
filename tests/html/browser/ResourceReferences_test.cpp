/*
 * Checks the rewriting of page references into res: addresses and the parsing of such addresses
 * back into module, type and name. Most tests are tables, each row running as a separate named
 * test. Written addresses carry the module name from the process-wide environment, so a guard sets
 * it before the call and puts the old one back. Named links go through another registered object,
 * which has to be withdrawn before it is destroyed. The last test joins both directions by parsing
 * what the writers produce.
 */
#include "html/browser/ResourceReferences.h"

#include <gtest/gtest.h>

#include "html/browser/PageEnvironment.h"

namespace {

// Scope guard that changes only the module name: it copies the current environment, so all other
// settings carry over, and restores the whole of it at the end.
class ModuleNamed {
public:
    explicit ModuleNamed(const char* name) : saved_(Html::Environment())
    {
        Html::PageEnvironment environment = saved_;
        environment.moduleName = name;
        Html::SetEnvironment(environment);
    }
    ~ModuleNamed() { Html::SetEnvironment(saved_); }

private:
    Html::PageEnvironment saved_;
};

// The name becomes part of the test's name, so it must be unique within the table and use only
// letters, digits and underscores.
struct RewriteCase {
    const char* name;
    const char* page;
    const char* rewritten;
};

// With the module name PROGRAM.EXE; '#' of the numbered types is written %23.
const RewriteCase kRewrites[] = {
    {"QuotedGifSource", "<img src=\"images/Next.gif\" border=0>", "<img src=res://PROGRAM.EXE/GIF/IDG_NEXT border=0>"},
    {"SingleQuotedJpeg", "<img src='photo.jpg'>", "<img src=res://PROGRAM.EXE/JPG/IDJ_PHOTO>"},
    {"BitmapGetsPrefix", "<img src=\"logo.bmp\">", "<img src=res://PROGRAM.EXE/%232/IDB_LOGO>"},
    {"ScriptSourceKept", "<img x=1><script src=\"calc.js\"></script>", "<img x=1><script src=\"calc.js\"></script>"},
    {"ScriptElementCopied", "<script type=x>var a = 'src=\"a.gif\"'; url(b.png)</SCRIPT>after",
     "<script type=x>var a = 'src=\"a.gif\"'; url(b.png)</SCRIPT>after"},
    {"ScriptSourceOutsideElement", "<x src=\"calc.js\">", "<x src=\"calc.js\">"},
    {"StyleImage", "background: url(img/box.png)", "background: url('res://PROGRAM.EXE/PNG/IDP_BOX')"},
    {"StyleOtherFile", "url(fonts/a.woff)", "URL(A.WOFF)"},
    {"StyleWithoutClose", "x url(img/box.png", "x url('res://PROGRAM.EXE/PNG/IDP_BOX'"},
    {"AlertImage", "<img src=\"IDB_REDALERT\">", "<img src=\"res://PROGRAM.EXE/GIF/IDG_IDB_REDALERT_CLEAR\">"},
    {"RelativeLink", "<a href=\"help.htm\">Help</a>", "<a href=\"http://file.help.htm\">Help</a>"},
    {"LinkWithScheme", "<a href=\"https://x.example/a.htm\">A</a>", "<a href=\"https://x.example/a.htm\">A</a>"},
    {"LinkToWww", "<a href=\"www.x.example\">A</a>", "<a href=\"www.x.example\">A</a>"},
    {"ImageInsideAnchor", "<a href=\"p.htm\"><img src=\"b.gif\"></a>",
     "<a href=\"http://file.p.htm\"><img src=res://PROGRAM.EXE/GIF/IDG_B></a>"},
    {"BareBitmapName", "Print IDB_PRINT now", "Print res://PROGRAM.EXE/%232/IDB_PRINT now"},
    {"BareGifName", "see IDG_X.gif here", "see res://PROGRAM.EXE/GIF/IDG_X here"},
    {"RoundCornerKept", "IDB_HTMLROUND_TOP", "IDB_HTMLROUND_TOP"},
    {"QrImageCopied", "<qr-image data=\"<a src='x.gif'>\">src=\"y.png\"",
     "<qr-image data=\"<a src='x.gif'>\">src=res://PROGRAM.EXE/PNG/IDP_Y"},
};

class ResolveResourceReferencesTest : public testing::TestWithParam<RewriteCase> {};

// An image source loses its quotes, whereas url() gains single ones. Script elements are copied
// untouched, even where their text looks like an image reference, and so is the qr-image tag with
// its quoted data; rewriting resumes behind it. In a style, a file that is no image is cut to its
// upper-cased name: url(fonts/a.woff) becomes URL(A.WOFF). A missing closing bracket is not added.
TEST_P(ResolveResourceReferencesTest, RewritesReferences)
{
    // Has to be alive during the call, because the expected texts contain PROGRAM.EXE as host.
    ModuleNamed module("PROGRAM.EXE");
    EXPECT_EQ(Html::ResolveResourceReferences(GetParam().page), GetParam().rewritten);
}

// The function at the end names each test after its row, so a failure reads as, say,
// RewritesReferences/StyleImage instead of a bare index.
INSTANTIATE_TEST_SUITE_P(Pages, ResolveResourceReferencesTest, testing::ValuesIn(kRewrites),
                         [](const testing::TestParamInfo<RewriteCase>& param) { return std::string(param.param.name); });

// Knows one link name, refund, and answers an empty path for others.
class NamedLinks : public Html::IWebLinks {
public:
    std::string GetWebLinkPath(const std::string& linkName) override
    {
        return linkName == "refund" ? "tax_redirect.asp?link=42" : "";
    }
};

TEST(ResolveResourceReferences, NamedLinkBecomesItsRedirectPage)
{
    ModuleNamed module("PROGRAM.EXE");
    NamedLinks links;
    Html::IWebLinks* previous = Html::SetWebLinks(&links);
    // The reg attribute names the link, and its path replaces old.htm. The result gets the same
    // prefix as a relative link, and the attribute itself stays in the tag.
    EXPECT_EQ(Html::ResolveResourceReferences("<a href=\"old.htm\" reg=refund>Refund</a>"),
              "<a href=\"http://file.tax_redirect.asp?link=42\" reg=refund>Refund</a>");
    // Withdrawn while links is still alive, so no pointer to the local object remains.
    Html::SetWebLinks(previous);
}

TEST(ResourceUrl, TypeFromPrefixNameUpperCased)
{
    ModuleNamed module("QUORIN");
    // The first letters choose the type: IDG_ gives GIF, IDP_ PNG, IDJ_ JPG and IDH_ type #23.
    // IDB_ and names without a known prefix fall to type #2, so PLAIN becomes %232/PLAIN. Names
    // are upper-cased, and hyphens stay.
    EXPECT_EQ(Html::ResourceUrl("idg_next_arrow"), "res://QUORIN/GIF/IDG_NEXT_ARROW");
    EXPECT_EQ(Html::ResourceUrl("IDP_icon-alert"), "res://QUORIN/PNG/IDP_ICON-ALERT");
    EXPECT_EQ(Html::ResourceUrl("IDJ_A"), "res://QUORIN/JPG/IDJ_A");
    EXPECT_EQ(Html::ResourceUrl("IDH_PAGE"), "res://QUORIN/%2323/IDH_PAGE");
    EXPECT_EQ(Html::ResourceUrl("IDB_PHP_FORMSCREEN"), "res://QUORIN/%232/IDB_PHP_FORMSCREEN");
    EXPECT_EQ(Html::ResourceUrl("PLAIN"), "res://QUORIN/%232/PLAIN");
    EXPECT_EQ(Html::NumberedResourceUrl(1234), "res://QUORIN/%2323/%231234");
}

// A tag, the attribute to look for, and the two results: whether it is present and the value
// stored.
struct AttributeCase {
    const char* name;
    const char* tag;
    const char* attribute;
    bool present;
    const char* value;
};

// Present and empty are different answers: checked without a value returns true with an empty
// text, an absent attribute returns false. Blanks on both sides of '=' are passed over, but in
// "name= v", with a blank only behind it, the value is empty. Text inside another attribute's
// quotes is not searched, so title="src=x" does not hide href, and nothing behind the closing '>'
// counts.
const AttributeCase kAttributes[] = {
    {"Quoted", "<a href=\"x y.htm\">", "href", true, "x y.htm"},
    {"Unquoted", "<img src=a.gif border=0>", "border", true, "0"},
    {"SpacesAroundEquals", "<input name = \"a b\">", "name", true, "a b"},
    {"SpaceBeforeEquals", "<input name =v>", "name", true, "v"},
    {"BlankAfterEqualsAloneIsEmpty", "<input name= v>", "name", true, ""},
    {"WithoutValue", "<input checked type=x>", "checked", true, ""},
    {"WithoutValueAtEnd", "<input checked>", "checked", true, ""},
    {"LongerNameDoesNotMatch", "<img srcset=\"a 1x\" src=b.gif>", "src", true, "b.gif"},
    {"CaseOfNameIgnored", "<A HREF=x.htm>", "href", true, "x.htm"},
    {"QuotedBlankInOtherAttribute", "<a title=\"src=x\" href=y>", "href", true, "y"},
    {"Absent", "<a href=x>", "reg", false, ""},
    {"StopsAtTagEnd", "<a href=x>text reg=y", "reg", false, ""},
};

class TagAttributeTest : public testing::TestWithParam<AttributeCase> {};

TEST_P(TagAttributeTest, ReadsAttribute)
{
    // The old content must be gone afterwards, also when the attribute is missing.
    std::string value = "stale";
    EXPECT_EQ(Html::GetTagAttribute(value, GetParam().tag, GetParam().attribute), GetParam().present);
    EXPECT_EQ(value, GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Tags, TagAttributeTest, testing::ValuesIn(kAttributes),
                         [](const testing::TestParamInfo<AttributeCase>& param) { return std::string(param.param.name); });

TEST(SkipTag, QuotedBracketDoesNotEndTheTag)
{
    const std::string text = "<a title=\"a>b\" href=x>rest";
    // The result is the index just behind the tag, here 22. Stopping at the bracket inside the
    // quotes would give 12.
    EXPECT_EQ(Html::SkipTag(text), text.find("rest"));
    // A tag that never closes is skipped to the end of the text, which is 9 characters long.
    EXPECT_EQ(Html::SkipTag("<a href=x"), 9u);
}

// For rows that do not parse, the last three fields are not looked at.
struct ReferenceCase {
    const char* name;
    const char* url;
    bool parses;
    const char* module;
    const char* type;
    const char* resourceName;
};

// An address needs exactly three parts, which come back upper-cased and with escapes decoded. A
// '#' that starts a part belongs to a number, as in /#23/#1411, while one behind the name starts a
// fragment and is cut off, like a query. Slashes, backslashes and NUL are refused even when
// escaped, so %2F cannot smuggle in a further part, and a cut-off escape such as %2 refuses the
// whole address.
const ReferenceCase kReferences[] = {
    {"Image", "res://QUORIN/PNG/IDP_QUORIN-LOGO", true, "QUORIN", "PNG", "IDP_QUORIN-LOGO"},
    {"LowerCasedHost", "res://quorin/png/idp_quorin-logo", true, "QUORIN", "PNG", "IDP_QUORIN-LOGO"},
    {"EscapedNumbered", "res://QUORIN/%2323/%231411", true, "QUORIN", "#23", "#1411"},
    {"RawNumbered", "res://QUORIN/#23/#1411", true, "QUORIN", "#23", "#1411"},
    {"BitmapType", "RES://QUORIN/%232/IDB_PRINT", true, "QUORIN", "#2", "IDB_PRINT"},
    {"ModuleLibrary", "res://1040_FEDRULE.SO/GIF/IDG_SEAL", true, "1040_FEDRULE.SO", "GIF", "IDG_SEAL"},
    {"QueryIgnored", "res://QUORIN/GIF/IDG_A?x=1", true, "QUORIN", "GIF", "IDG_A"},
    {"FragmentIgnored", "res://QUORIN/GIF/IDG_A#top", true, "QUORIN", "GIF", "IDG_A"},
    {"EncodedSlashRefused", "res://QUORIN/GIF/..%2F..%2Fetc", false, "", "", ""},
    {"EncodedBackslashRefused", "res://QUORIN/GIF/a%5Cb", false, "", "", ""},
    {"ExtraSegmentRefused", "res://QUORIN/GIF/a/b", false, "", "", ""},
    {"MissingNameRefused", "res://QUORIN/GIF/", false, "", "", ""},
    {"MissingTypeRefused", "res://QUORIN/IDG_A", false, "", "", ""},
    {"EncodedNulRefused", "res://QUORIN/GIF/a%00b", false, "", "", ""},
    {"BadEscapeRefused", "res://QUORIN/GIF/a%2", false, "", "", ""},
    {"OtherSchemeRefused", "http://QUORIN/GIF/IDG_A", false, "", "", ""},
    {"NoSlashesRefused", "res:QUORIN/GIF/IDG_A", false, "", "", ""},
};

class ParseResourceReferenceTest : public testing::TestWithParam<ReferenceCase> {};

TEST_P(ParseResourceReferenceTest, ParsesOrRefuses)
{
    const ReferenceCase& c = GetParam();
    const auto ref = Html::ParseResourceReference(c.url);
    // An assertion, because the lines below read the parts and an empty optional must not be
    // dereferenced. Rows that are rightly refused end at the return.
    ASSERT_EQ(ref.has_value(), c.parses);
    if (!ref)
        return;
    EXPECT_EQ(ref->module, c.module);
    EXPECT_EQ(ref->type, c.type);
    EXPECT_EQ(ref->name, c.resourceName);
}

INSTANTIATE_TEST_SUITE_P(References, ParseResourceReferenceTest, testing::ValuesIn(kReferences),
                         [](const testing::TestParamInfo<ReferenceCase>& param) { return std::string(param.param.name); });

TEST(ParseResourceReference, RefusesOverlongAddress)
{
    // Well formed apart from its length: 17 characters up to the name plus 3000 make 3017.
    EXPECT_FALSE(Html::ParseResourceReference("res://QUORIN/GIF/" + std::string(3000, 'A')).has_value());
}

TEST(ParseResourceReference, WrittenAddressesReadBack)
{
    ModuleNamed module("QUORIN");
    // The writer escapes '#' as %23 and the parser must undo it, so the parts come back as #23 and
    // #1234.
    const auto numbered = Html::ParseResourceReference(Html::NumberedResourceUrl(1234));
    ASSERT_TRUE(numbered.has_value());
    EXPECT_EQ(numbered->type, "#23");
    EXPECT_EQ(numbered->name, "#1234");
    const auto image = Html::ParseResourceReference(Html::ResourceUrl("IDP_QUORIN-LOGO"));
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->name, "IDP_QUORIN-LOGO");
}

}  // namespace
