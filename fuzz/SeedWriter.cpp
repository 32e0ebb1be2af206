// Writes the seed corpora of the fuzz targets with the program's own writers,
// a handful of small inputs per target, into <folder>/<target>/. Run it after
// a writer changes and commit what changed:
//   build/fuzz/fuzz_seed_writer fuzz/corpus
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "app/core/BenchmarkMarkLine.h"
#include "app/core/NavigationHistory.h"
#include "attachments/records/AttachmentRecords.h"
#include "document/passwords/PasswordHash.h"
#include "foundation/crypto/AesCipher.h"
#include "foundation/crypto/Base64Coder.h"
#include "foundation/crypto/CipherKeys.h"
#include "foundation/crypto/Compression.h"
#include "foundation/crypto/DataCipher.h"
#include "foundation/crypto/TextCipher.h"
#include "foundation/dates/TaxDate.h"
#include "foundation/misc/MiscTextMoney.h"
#include "foundation/serial/BinaryOutArchive.h"
#include "foundation/serial/JsonDocument.h"
#include "foundation/serial/StringSerializerMap.h"
#include "foundation/strings/xstring.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/ModuleUnderTest.h"
#include "fuzz/SerialRecords.h"
#include "html/browser/PageResources.h"
#include "html/browser/PostedForm.h"
#include "html/browser/ResourceReferences.h"
#include "html/browser/SharedPageIds.h"
#include "html/renderer/topicfile/TopicFile.h"
#include "modules/callback/LineItemDetails.h"
#include "modules/formats/MetafileWriter.h"
#include "taxmodules/engine/ElementPages.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "online/updates/StateDownload.h"
#include "online/updates/StatePackage.h"
#include "online/updates/UpdateCodes.h"
#include "practice/records/ClientRec.h"
#include "prepdata/clients/ClientListFile.h"
#include "practice/records/RecordForms.h"
#include "platform/core/CrashRecorder.h"
#include "platform/core/PrivateProfile.h"
#include "platform/core/SettingsStore.h"
#include "prepdata/masterforms/MasterFormsFlags.h"
#include "prepdata/einbook/EinInfo.h"
#include "store/desktopdata/DesktopDataManager.h"
#include "store/desktopdata/EncryptedFileHeader.h"
#include "store/refund/IRefundSource.h"
#include "store/refund/RefundChangeEvent.h"
#include "store/refund/RefundSnapshot.h"
#include "taxmodules/engine/Catalog.h"
#include "taxmodules/engine/CatalogJson.h"
#include "taxmodules/gen/LayoutWriter.h"
#include "taxmodules/engine/SavedLayout.h"
#include "taxmodules/gen/DatWriter.h"
#include "taxmodules/gen/ModuleInfoWriter.h"
#include "taxmodules/gen/ScriptCompiler.h"
#include "reports/tools/Calculator.h"
#include "efile/bankapp/RepBankApp.h"
#include "modules/donations/Donations.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Set once by main from the command line before a seed function runs. While it is still empty,
// Seed would put its folders under the working directory instead.
std::filesystem::path g_root;
// Counts failures instead of stopping at the first, so one run reports several broken writers.
// Main turns a count above zero into exit status 1, which is how a build script learns that the
// corpus isn't complete.
int g_failures = 0;

// Copies by the string's length, so a NUL inside the text stays in the seed. A plain literal
// handed in becomes a std::string that ends at its first NUL, which is why callers with NULs
// inside build the string with an explicit length.
Bytes FromText(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

// Binary mode keeps CR LF pairs and high bytes as they are on disk. A file that can't be opened
// isn't reported here: the result is simply an empty text, the same as for an empty file.
std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Writes one input as <root>/<target>/<name>, creating the folder at need. The bytes go out
// unchanged, so a selector byte or a length must already be in them. A seed that is no longer
// written stays on disk from earlier runs, since nothing here deletes; remove such a file by hand
// when you rename a seed.
void Seed(const std::string& target, const std::string& name, const Bytes& bytes)
{
    const std::filesystem::path folder = g_root / target;
    std::filesystem::create_directories(folder);
    std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Stream errors stick, so this one test catches both a file that didn't open and a write that
    // failed. The run goes on with the next seed.
    if (!out) {
        std::cerr << "cannot write " << (folder / name).string() << '\n';
        ++g_failures;
    }
}

// The ciphers draw their IV from the system's random source, so each run
// would write the enciphered seeds anew. The seed writer alone, never the
// program, pins it: the same writers give the same seeds, and a run changes
// only what a writer changed.
bool SeedIv(unsigned char* out, std::size_t count)
{
    // Gives 0x5E, 0x5F, 0x60 and so on, so a 16-byte IV ends in 0x6D. The cast wraps for long
    // requests: index 162 gives 0x100, stored as 0. Changing the start value changes the
    // enciphered seeds.
    for (std::size_t i = 0; i < count; ++i)
        out[i] = static_cast<unsigned char>(0x5E + i);
    return true;
}

// Starts from the default primitives and replaces the random source alone, so the cipher itself
// works as usual. The table is static because its address is handed over: it stays valid for the
// rest of the run. Call this before the first seed that enciphers, or that seed differs from run
// to run.
void PinSeedIv()
{
    static Tax::AesPrimitives pinned = Tax::AesDefaultPrimitives();
    pinned.randomBytes = &SeedIv;
    Tax::AesSetPrimitives(&pinned);
}

// Puts one byte in front of the payload, for targets that choose a reader by their first byte.
// Selector 3 with the text "ab" gives 03 61 62; an empty payload gives the selector alone. The
// numbers have to agree with the switch or table of the target that reads the seed.
Bytes WithSelector(unsigned char selector, const Bytes& bytes)
{
    Bytes out(bytes.size() + 1);
    out[0] = selector;
    std::copy(bytes.begin(), bytes.end(), out.begin() + 1);
    return out;
}

// Reads from the source tree fixed at build time, so the working directory doesn't matter. A parse
// failure is printed and counted, yet the catalogue is still returned as far as it was filled;
// callers that index into its lists must check them first.
Engine::Catalog ReadCatalogue(const std::string& file)
{
    Engine::Catalog catalog;
    std::string error;
    if (!Engine::CatalogJson::Parse(ReadText(std::filesystem::path(QUORIN_SOURCE_DIR) / "taxmodules/catalog" / file),
                                    catalog, error)) {
        std::cerr << file << ": " << error << '\n';
        ++g_failures;
    }
    return catalog;
}

// A small return store with texts, numbers and a binary blob.
void FillStore(Tax::DesktopDataManager& store, int keys)
{
    // With 3 keys this stores KEY0 to KEY2 with "value 0" to "value 2". With 0 keys the loop does
    // nothing, but the number and the blob below are still set, so such a store has two entries.
    for (int i = 0; i < keys; ++i)
        store.SetData(Tax::xstring("KEY" + std::to_string(i)), Tax::xstring("value " + std::to_string(i)));
    store.SetData("NUMBER", std::int32_t{2016});
    // The bytes include a NUL, 0xFF and 0x80, values that code treating the blob as text would cut
    // short or take as negative characters.
    store.SetData("BLOB", Bytes{0, 1, 2, 0xFF, 0x80});
}

// Fills a store, saves it to memory and hands back a copy of the file image. When saving fails the
// failure is counted and the result is empty, so a caller that cuts into the image has to look at
// its size first.
Bytes SavedReturn(int keys, bool attachment)
{
    Tax::DesktopDataManager store;
    FillStore(store, keys);
    if (attachment) {
        // The attachment and its descriptor are passed with their lengths, 14 and 9 bytes, so no
        // closing NUL goes into the store.
        const std::string bytes = "attached bytes";
        const std::string descriptor = "W-2 image";
        store.SetAttachment("ATTACH_1", bytes.data(), bytes.size(), descriptor.data(), descriptor.size());
    }
    unsigned char* buffer = nullptr;
    std::size_t length = 0;
    if (store.SaveToBuffer(buffer, length) != 1) {
        std::cerr << "return store did not save\n";
        ++g_failures;
        return {};
    }
    // The buffer belongs to this function after a successful save and is released with std::free.
    // The copy has to be made before that.
    Bytes out(buffer, buffer + length);
    std::free(buffer);
    return out;
}

// The plain keyed layout the store writes.
Bytes PlainLayout(int keys)
{
    Tax::DesktopDataManager store;
    FillStore(store, keys);
    // Sized after the store is filled, because SaveDataToPtr gets a bare pointer and no length:
    // the buffer must already be large enough for the entries present at this point.
    Bytes out(store.GetMap().GetBufferSize());
    // The empty test comes first, so the store is never asked to write through the pointer of an
    // empty vector.
    if (out.empty() || store.SaveDataToPtr(out.data()) == 0) {
        std::cerr << "layout did not write\n";
        ++g_failures;
    }
    return out;
}

void KeyedFiles()
{
    Seed("keyed_layout", "empty-store", PlainLayout(0));
    Seed("keyed_layout", "small-store", PlainLayout(3));
    Seed("static_data_file", "FL.DAT", TaxModulesGen::DatWriter::Build(ReadCatalogue("1040_FL.json")));
    Seed("static_data_file", "NY.DAT", TaxModulesGen::DatWriter::Build(ReadCatalogue("1040_NY.json")));
    // The same plain layout a return store writes, turned into the module form. It gives the
    // data-file reader a small input beside the two large ones built from catalogues.
    Seed("static_data_file", "module-layout", TaxModulesGen::DatWriter::ToModuleLayout(PlainLayout(2)));
}

// A guidance book as the build writes it, and the pairs alone.
Bytes HelpBook(bool withLabels)
{
    // Topics map a name to a page, with an optional anchor after '#'. GUIDE_W2 leads to
    // w2.htm#box1, and the second page does hold an anchor named box1, so the link can be followed
    // to its end.
    Render::TopicFile::Book book{"Guidance",
                                 {{"INDEX.HTM", "<P>home</P>"}, {"w2.htm", "<P><A NAME=box1>Box 1</A></P>"}},
                                 {{"default", "INDEX.HTM"}, {"GUIDE_W2", "w2.htm#box1"}},
                                 {}};
    // The labels are the one difference between the two books, so the seeds show the reader the
    // same content with and without them.
    if (withLabels)
        book.comboTopics = {{"Guidance Home", "INDEX.HTM"}, {"Wages", "w2.htm"}};
    std::string error;
    // An empty result is the sign of failure and the reason is in error. The empty bytes are still
    // returned and written as a seed, but the counted failure makes the run end with status 1.
    Bytes out = Render::TopicFile::Build(book, error);
    if (out.empty()) {
        std::cerr << "help book did not build: " << error << '\n';
        ++g_failures;
    }
    return out;
}

void HelpBookSeeds()
{
    Seed("help_book_file", "guidance-book", HelpBook(true));
    Seed("help_book_file", "book-without-labels", HelpBook(false));
    // The length has to be given because the text holds NULs. The four strings take 8 + 10 + 4 +
    // 12 bytes with their NULs, and one more NUL closes the list: 35. Change the count together
    // with the text.
    Seed("help_book_file", "pairs", FromText(std::string("default\0INDEX.HTM\0W-2\0w2.htm#box1\0\0", 35)));
}

// A federal book with the shapes the content scan tells apart (a title, a
// listed anchor, a form page), and a phrase with page text alone.
void HelpSearchSeeds()
{
    // The word "withholding" stands after an anchor in the first page, after the form marker in
    // the second, and in the third once inside a tag and once in the text. The topic points at
    // w2.htm#box2, an anchor that the first page has.
    Render::TopicFile::Book book{
        "Federal Instructions",
        {{"w2.htm", "<TITLE>Form&nbsp;W-2</TITLE><A NAME=\"box2\"></A>Federal withholding"},
         {"form.htm", "<title>Form</title><!FORMFIELD>withholding"},
         {"tips.htm", "<title>Tips</title><p class=withholding>tips withholding"}},
        {{"default", "w2.htm"}, {"Withholding", "w2.htm#box2"}},
        {}};
    std::string error;
    const Bytes out = Render::TopicFile::Build(book, error);
    if (out.empty()) {
        std::cerr << "help search book did not build: " << error << '\n';
        ++g_failures;
    }
    Seed("help_search", "federal-book", out);
    // The first byte, 5, is the length of the phrase "withh" that follows. Then come one topic
    // pair, the NUL that ends the pairs, and the page text: 1 + 5 + 14 + 1 + 43 = 64 bytes. A
    // wrong count would cut the page or read past the literal.
    Seed("help_search", "phrase-and-page",
         FromText(std::string("\x05withhWages\0W.HTM#a\0\0<title>W</title><a name=\"a\">withholding</a>", 64)));
}

// Links of each kind, a remote page's link, a guidance page with its
// drop-down's div and topic pairs, and an address the help window opens.
void HelpLinksSeeds()
{
    Seed("help_links", "web-link", FromText("HTTPS://www.irs.gov/pub/irs-pdf/p17.pdf"));
    Seed("help_links", "topic-link", FromText("topic:Program%20Help/Contact%20Us"));
    Seed("help_links", "tax-form", FromText("taxform:US1040,2"));
    Seed("help_links", "address-with-anchor", FromText("federal instructions/glossary.htm#wages"));
    // The page takes 108 bytes, the pair "Wages" and "w2.htm" 13 with their NULs, and the closing
    // NUL one, which makes 122. The blanks around the equals sign in the div's id are there on
    // purpose: attribute readers meet both spellings in this page.
    Seed("help_links", "guidance-page",
         FromText(std::string("<html lang=\"en\"><head></head><body><script>PageTitle = \"W-2\";</script>"
                              "<div class=a id = \"ComboTopics\"></div>Wages\0w2.htm\0\0",
                              122)));
    Seed("help_links", "close-help", FromText("closehelpnow"));
}

// Two targets are fed here. The return_file seeds are whole saved files with their clear header;
// the return_body seeds are a selector byte followed by what comes after that header, either plain
// or still enciphered.
void ReturnFiles()
{
    Seed("return_file", "empty-return", SavedReturn(0, false));
    Seed("return_file", "small-return", SavedReturn(3, false));
    Seed("return_file", "with-attachment", SavedReturn(1, true));
    // The body as the store reads it once deciphered: family selector, layout.
    Seed("return_body", "family-d", WithSelector(0, PlainLayout(3)));
    // Selector 1 picks the 16O header text in the body target's table, as 1 % 4 is 1. The decipher
    // seeds number the families differently, 1 for E and 2 for O, so the numbers can't be carried
    // from one target to the other.
    Seed("return_body", "family-o", WithSelector(1, PlainLayout(1)));
    // A body still under its cipher, as the file holds it.
    const Bytes file = SavedReturn(2, false);
    // Guards the cut below. A failed save gives an empty image, and stepping kSize bytes into it
    // would pass its end. A file of exactly the header's size has no body and gives no seed.
    if (file.size() > Tax::EncryptedFileHeader::kSize)
        Seed("return_body", "enciphered-d",
             WithSelector(0, Bytes(file.begin() + Tax::EncryptedFileHeader::kSize, file.end())));
}

void Crypto()
{
    // The lengths 0, 1, 2 and 3 cover the ways Base64 groups end: "f" becomes Zg==, "fo" becomes
    // Zm8= and "foo" becomes Zm9v without padding. Seed names come from the position, so add new
    // texts at the end to keep the old names.
    const std::vector<std::string> texts = {"", "f", "fo", "foo", "Quorin 2016 attachment"};
    for (std::size_t i = 0; i < texts.size(); ++i) {
        Tax::CBase64Coder coder;
        coder.EncodeText(texts[i].c_str());
        Seed("base64", "text-" + std::to_string(i), FromText(coder.GetEncoded()));
    }
    // The first byte is a NUL, so a reader of C strings would see nothing at all. That is why
    // these bytes go through EncodeBytes with their count and not through EncodeText.
    const Bytes binary{0, 0xFF, 0xFE, 0x80, 0x7F, 1, 2, 3};
    Tax::CBase64Coder coder;
    coder.EncodeBytes(binary.data(), binary.size());
    Seed("base64", "binary", FromText(coder.GetEncoded()));

    // An empty input, a single byte, a run of 300 equal bytes that deflates to very little, and an
    // ordinary text with few repeats.
    const std::vector<std::string> plain = {"", "a", std::string(300, 'x'), "QuoRIN Data File, QuoRIN,Inc."};
    for (std::size_t i = 0; i < plain.size(); ++i) {
        unsigned char* packed = nullptr;
        std::size_t packedLength = 0;
        if (Tax::CompressMemory(reinterpret_cast<const unsigned char*>(plain[i].data()), plain[i].size(), &packed,
                                &packedLength))
            Seed("decompress", "deflated-" + std::to_string(i), Bytes(packed, packed + packedLength));
        // Stands outside the test so the buffer is released on both paths. It starts as null, and
        // freeing null does nothing.
        std::free(packed);
    }

    const std::string secret = "client list bytes";
    const auto* bytes = reinterpret_cast<const unsigned char*>(secret.data());
    // Pairs a cipher function with the header text it is called with and the selector the target
    // expects. The three functions share one signature, which lets the loop treat them alike; a
    // new family needs a row here and a free selector.
    struct Family {
        unsigned char selector;
        bool (*encrypt)(unsigned char**, std::size_t*, const unsigned char*, std::size_t, const Tax::xstring&);
        const char* header;
    };
    const Family families[] = {{0, Tax::DataCipherEncrypt, "Quorin Encrypted Data 16D"},
                               {1, Tax::DataCipherEncryptE, "Quorin Encrypted Data 16E"},
                               {2, Tax::DataCipherEncryptO, "Quorin Encrypted Data 16O"}};
    for (const Family& family : families) {
        unsigned char* out = nullptr;
        std::size_t outLength = 0;
        if (family.encrypt(&out, &outLength, bytes, secret.size(), Tax::xstring(family.header)))
            Seed("decipher", "data-family-" + std::to_string(family.selector),
                 WithSelector(family.selector, Bytes(out, out + outLength)));
        std::free(out);
    }
    Tax::xstring cipher;
    // Selector 3 carries the cipher text alone, because the key is one the program already has.
    // The same cipher variable is filled again for the next seed, so this one has to be written
    // first.
    if (Tax::EncryptTextUpper(Tax::CipherKeys::KeyA(), "preparer 0042", cipher))
        Seed("decipher", "text-key-a", WithSelector(3, FromText(cipher)));
    const Tax::xstring key = "00112233445566778899AABBCCDDEEFF";
    // The seed holds the key's 32 hex characters directly in front of the cipher text, with no
    // separator. The key must therefore keep its fixed length for a reader to find where the
    // cipher text begins.
    if (Tax::EncryptTextUpper(key, "own key", cipher))
        Seed("decipher", "text-own-key", WithSelector(4, FromText(key + cipher)));
    // Null at the start, so the free below is harmless if the cipher refuses the input. The plain
    // text is given as hex too: ten characters stand for five bytes.
    char* hex = nullptr;
    if (Tax::AesEncryptHexToHex("0102030405", key.c_str(), &hex) == Tax::kAesOk)
        Seed("decipher", "hex-blocks", WithSelector(5, FromText(hex)));
    std::free(hex);
}

void Texts()
{
    // The order is day, month, year. The list has an ordinary day, the leap day of 2016 and the
    // last day of 1999, and each goes out in both the short and the long text form.
    const TaxDate dates[] = {TaxDate(15, 4, 2016), TaxDate(29, 2, 2016), TaxDate(31, 12, 1999)};
    for (std::size_t i = 0; i < std::size(dates); ++i) {
        Seed("dates", "short-" + std::to_string(i), FromText(dates[i].GetText()));
        Seed("dates", "long-" + std::to_string(i), FromText(dates[i].GetLongText()));
    }
    Seed("dates", "date-time", FromText("2016-04-15T13:45:00"));
    // The NUL is added as a single character, so it survives where one inside a literal would end
    // the text. The seed is 8 bytes of format, the NUL and 10 bytes of date, 19 in all.
    Seed("dates", "with-format", FromText(std::string("%Y-%m-%d") + '\0' + "2016-12-31"));

    // Amounts are in whole cents: 123456 stands for 1,234.56 and 5 for five cents, the case that
    // needs a zero filled in after the point. Zero and a negative amount complete the set.
    const std::int64_t amounts[] = {0, 123456, -98765432, 5};
    for (std::size_t i = 0; i < std::size(amounts); ++i) {
        std::string text;
        Misc::FormatCents(0, amounts[i], text);
        Seed("money_text", "amount-" + std::to_string(i), FromText(text));
    }
    Seed("money_text", "typed", FromText("$ -1,234.5"));

    Seed("url_text", "form", FromText("name=J+Doe&city=San%20Jose&note=a%2Fb"));
    // The escape ends after one hex digit, at the end of the text, where a decoder that takes two
    // digits unchecked would read too far.
    Seed("url_text", "broken-escape", FromText("a%2"));
    Seed("url_text", "tag", FromText("<img alt='a&amp;b' SRC = \"x y.gif\" checked>{\"d\":\"#QUOT;\\t\"}"));

    Seed("page_references", "image-address", FromText(Html::ResourceUrl("IDP_QUORIN-LOGO")));
    Seed("page_references", "numbered-address", FromText(Html::NumberedResourceUrl(Html::SharedPageIds::kPrintStyles)));
    Seed("page_references", "module-address", FromText("res://1040_fedrule.so/%2323/%235001"));
    // A resource number is written as '#' and its digits here, the same form as the type "#23" in
    // the lookup below. The seed is made when the page is found and left out otherwise.
    const std::string answerCenter = "#" + std::to_string(Html::SharedPageIds::kAnswerCenterPage);
    if (const auto page = Html::FindProgramResource("#23", answerCenter))
        Seed("page_references", "answer-center-page", FromText(std::string(*page)));
    Seed("page_references", "template",
         FromText("<html><head><%=x%></head><body><a href=\"help.htm\" reg=r><img src=\"img/a.gif\"></a>"
                  "<iframe id=data src=\"../formvale.dll/P\"></iframe><div style=\"background:url('b.png')\">"
                  "IDB_PRINT<script src=\"c.js\"></script></div></body></html>"));
    // What a page hands the browser: calls of its script as the injected
    // script addresses them, posted bodies as the engine encodes forms, and
    // the pseudo-URLs of page buttons and local pages.
    Seed("browser_requests", "call-no-arguments", FromText("/~bridge/CTB_IsValid?t=0123456789abcdef&f=0"));
    // The letter at the start of an argument tells its type: s for text, n for a number, b for a
    // truth value, u for nothing. So sfield%20one is the text "field one", n-1.5 a negative
    // fraction, and a bare s the empty text, which differs from no argument.
    Seed("browser_requests", "call-typed-arguments",
         FromText("/~bridge/CTB_ValidateKeyPress?t=ab&f=1&a=sfield%20one&a=s&a=sA&a=n65&a=s&a=n0&a=n-1.5"));
    Seed("browser_requests", "call-truth-and-nothing", FromText("/~bridge/CTB_OnCheckboxClicked?t=ab&f=0&a=sbox&a=b1&a=u"));
    Seed("browser_requests", "state-report",
         FromText("/~bridge/_state?t=ab&f=0&a=sload&a=sname&a=sINPUT&a=stext&a=sJ%20Doe&a=n8&a=n10&a=n200&a=n20"
                  "&a=s&a=sCSS1Compat&a=b0&a=stop%0Abottom&a=b1"));
    // Holds an empty pair between two '&', a name without a value at the end, and %26, which
    // decodes to '&'. Splitting has to come before decoding, or the value "a&b" would fall into
    // two fields.
    Seed("browser_requests", "posted-body", FromText("a=1&b=%20x&&name=J+Doe&x=a%26b&flag"));
    Seed("browser_requests", "posted-broken-escape", FromText("a=%zz&b%2=2"));
    Seed("browser_requests", "button-url", FromText(HtmlBrowser::MakeButtonUrl("Continue", "IV_USInterview:Step1")));
    Seed("browser_requests", "local-page", FromText("http://file.Help.htm/#Top"));
    Seed("browser_requests", "async-post", FromText("quorin://app/save.htm%5Basync%5D"));
    // The command decodes to "/save&assocCount=0", so it carries a pair of its own inside a single
    // value. The count says 20 rows but three are posted: a full one with a comma in its amount,
    // an imported one and a blank one.
    Seed("details_post", "saved-rows",
         FromText("cmdAction=%2Fsave%26assocCount%3D0&nRows=20&InitTotal=0.00&txtNote=From+stubs"
                  "&txtDate_1=01%2F15%2F2016&txtDescr_1=Salary+%26+bonus&txtAmount_1=1%2C000.50&txtImported_1=0"
                  "&txtDate_2=&txtDescr_2=Tips%2Bextras&txtAmount_2=12.5&txtImported_2=1"
                  "&txtDate_3=&txtDescr_3=&txtAmount_3=&txtImported_3=0"));
    // The row count is the largest 32-bit signed number, while the post has a single amount for
    // row 999999. A reader that looped up to the count would run some two billion times.
    Seed("details_post", "huge-row-count", FromText("cmdAction=/save&nRows=2147483647&txtAmount_999999=-99999999999999"));
    Seed("details_post", "close", FromText("cmdAction=%2FcloseDetails%26assocCount%3D2"));
}

void EinBook()
{
    // The first address fills eight members, the second just three; the rest keep their defaults.
    // Together with the default entry this shows the reader empty, partly filled and full
    // addresses.
    EinInfo payer;
    payer.Ein = "12-3456789";
    payer.AddrType1 = {"Acme Tools", "1 Main St", "Springfield", "IL", "62701", "CA", "ON", "K1A 0B1"};
    payer.AddrType2 = {"Acme Credit", "PO Box 9", "Springfield, IL 62701"};
    Seed("ein_book_record", "default-entry", EinInfoForm::ToBinary(EinInfo{}));
    Seed("ein_book_record", "both-addresses", EinInfoForm::ToBinary(payer));
    const Bytes whole = EinInfoForm::ToBinary(payer);
    // Ends the record after 20 bytes. The whole record must be at least that long, and a change to
    // the order or width of the first members moves the place where the cut falls.
    Seed("ein_book_record", "cut-in-a-text", Bytes(whole.begin(), whole.begin() + 20));
    Tax::JsonDocument one;
    one.Root() = EinInfoForm::ToJson(payer);
    Seed("ein_book_record", "json-entry", FromText(one.ToString()));
    Tax::JsonDocument list;
    // The root is made an array before entries are added, as append works on an array and not on
    // an object. The list then holds one filled and one default entry.
    list.Root() = Json::Value(Json::arrayValue);
    list.Root().append(EinInfoForm::ToJson(payer));
    list.Root().append(EinInfoForm::ToJson(EinInfo{}));
    Seed("ein_book_record", "json-list", FromText(list.ToString()));
}

void Records()
{
    // The same books go to the binary and the JSON target, so both start from equal records. None,
    // one and three entries cover the empty list, a single element and a repeated one.
    for (int entries : {0, 1, 3}) {
        Tax::BinaryOutArchive archive;
        archive << FuzzRecords::MakeBook(entries);
        Seed("binary_archive", "book-" + std::to_string(entries), Bytes(archive.begin(), archive.end()));
        Tax::JsonDocument document;
        document << FuzzRecords::MakeBook(entries);
        Seed("json_records", "book-" + std::to_string(entries), FromText(document.ToString()));
    }
    Tax::StringSerializerMap map;
    map["Name"] = "Quorin";
    map["Year"] = "2016";
    // The block is sized after both entries are in the map. Serialize gets that size along with
    // the pointer, and the seed is written when it answers 1.
    Bytes block(map.GetDataSize());
    if (map.Serialize(block.data(), block.size()) == 1)
        Seed("binary_archive", "string-map", block);
    Seed("json_records", "nested", FromText(R"({"a":[1,2,{"b":null}],"c":"\u00e9"})"));

    // Built once before anything is added and once after, so the two seeds are the same object
    // without and with items.
    LineItemDetails details;
    Seed("line_item_details", "none", details.Build());
    details.Add({TaxDate(1, 3, 2016).GetDays(), "Pharmacy", 4599, 0});
    details.Add({TaxDate(9, 5, 2016).GetDays(), "Dentist", 120000, 7});
    Seed("line_item_details", "two", details.Build());

    std::vector<stQuestion> entries;
    Seed("navigation_history", "empty", NavigationHistory::Serialize(entries));
    stQuestion entry;
    // Fills the eight numbers with 1, 2, 3, 4, 5, 0, 7, 8. They all differ, so numbers read back
    // in the wrong order would show.
    for (int i = 0; i < 8; ++i) entry.Integer(i) = i == 5 ? 0 : i + 1;
    entry.m_strFrom = "Income";
    entry.m_strScript = "W-2";
    // The next line writes through the m_setFields pointer, so the lists have to be created first.
    entry.CreateLists();
    *entry.m_setFields = {"one", "two"};
    entries.push_back(entry);
    Seed("navigation_history", "one", NavigationHistory::Serialize(entries));
    entries.push_back(entry);
    Seed("navigation_history", "two", NavigationHistory::Serialize(entries));
}

// The practice's records in their two forms, selected by the first byte as
// the practice_records target reads it, and client records.
template <typename R>
void PracticeRecord(unsigned char selector, const std::string& name, const R& record)
{
    // Writes the same record twice under one selector. The binary form uses the selector as it is;
    // the JSON form sets its top bit and adds "-json" to the name, so selector 7 gives a second
    // seed that starts with 0x87. Selectors passed in must therefore stay below 0x80.
    Tax::BinaryOutArchive binary;
    binary << record;
    Seed("practice_records", name, WithSelector(selector, Bytes(binary.begin(), binary.end())));
    Json::Value object(Json::objectValue);
    object << record;
    Seed("practice_records", name + "-json", WithSelector(selector | 0x80, FromText(Tax::JsonDocument(object).ToString())));
}

void PracticeRecords()
{
    Tax::PreparerRec preparer;
    preparer.PreparerID = 10;
    preparer.FirstName = "Test";
    preparer.LastName = "Preparer";
    preparer.LocationID = 2;
    preparer.SSN = "123-45-6789";
    PracticeRecord(0, "preparer", preparer);
    PracticeRecord(3, "location", Tax::FirmLocationRec());
    PracticeRecord(7, "master-prefs", Tax::MasterPrefsRec());
    PracticeRecord(8, "preparer-prefs", Tax::PrepPrefsRec{1, 1, 1, 1, 1, 0, 1, 0, 1, {"CA"}});
    PracticeRecord(9, "client-manager-prefs", Tax::ClientMgrPrefsRec());
    PracticeRecord(10, "appointment-prefs", Tax::ApptMgrPrefsRec());
    PracticeRecord(12, "auto-checkout", Tax::PrepAutoCheckoutRec{10, "Online Storage - Client ID 7"});
    // Lists go through WriteRecordList and not through the template above, which writes a single
    // record. Their selectors, 0x44 here and 0x4D for the users, lie in another range than those
    // of the single records.
    Tax::BinaryOutArchive statuses;
    Tax::WriteRecordList(statuses, std::vector<Tax::ReturnStatusRec>{{1, "Open"}, {2, "Filed"}});
    Seed("practice_records", "status-list", WithSelector(0x44, Bytes(statuses.begin(), statuses.end())));
    Tax::LocalUserRec user;
    user.username = "ann";
    user.password = "hash";
    Tax::BinaryOutArchive users;
    Tax::WriteRecordList(users, std::vector<Tax::LocalUserRec>{user});
    Seed("practice_records", "user-list", WithSelector(0x4D, Bytes(users.begin(), users.end())));
    // This record is written by hand because it is seeded in its JSON form alone. 0x8D is selector
    // 13 with the top bit that marks JSON, as in PracticeRecord.
    Tax::PreparerSecurityRec security;
    security.PreparerID = 10;
    Json::Value object(Json::objectValue);
    object << security;
    Seed("practice_records", "security-json", WithSelector(0x8D, FromText(Tax::JsonDocument(object).ToString())));

    // One client is written in both forms. This target has its own numbering, 0 for packed and 1
    // for JSON, and doesn't use the top bit that the practice records do.
    Tax::ClientRec client;
    client.setFirstName("Ann");
    client.setLastName("Lee");
    client.setEinSsn("123-45-6789");
    client.setFileName("Online Storage - Client ID 7");
    client.setReturnType(1);
    client.setRefundAmount(125000);
    Tax::BinaryOutArchive packed;
    client.writePacked(packed);
    Seed("client_record", "packed", WithSelector(0, Bytes(packed.begin(), packed.end())));
    Json::Value clientObject(Json::objectValue);
    client.writeJson(clientObject);
    Seed("client_record", "json", WithSelector(1, FromText(Tax::JsonDocument(clientObject).ToString())));
}

// Records of documents kept in a return, as the document manager writes them.
void AttachmentRecords()
{
    // Association letters fixed, so the seeds come out the same each run.
    const Attachments::LetterSource previous = Attachments::SetLetterSource([] { return 0u; });
    // A record with an identifier and no texts, details, tags or associations, so the reader meets
    // empty lists throughout. The next record fills those lists.
    Attachments::ImageAttachment empty("DOCATTACH_EMPTY", "", 0, "", "", 0, Attachments::ReviewedStatus::NotReviewed);
    Seed("attachment_record", "empty", Attachments::ToBytes(empty));
    Attachments::ImageAttachment scan("DOCATTACH_SCAN", "", 1481846400, "Scan of W-2", "from work", 1481846400,
                                      Attachments::ReviewedStatus::NotReviewed);
    scan.addDetail("", "scan.png", "png", "", 48213, 0, Attachments::ProductType::desktop, 0, "scan.png");
    scan.addTag("2016 Taxes");
    scan.addTag("Receipts");
    scan.addAssociation("Form 1040", "FEDERAL", "", "", "F1040", 1, 0);
    scan.addAssociation("Wages", "FEDERAL", "VisualForm", "WAGES", "F1040", 1, 1);
    Seed("attachment_record", "scan-with-links", Attachments::ToBytes(scan));
    // Puts back the letter source that was in place before, so that nothing run later in this
    // program draws the fixed letters.
    Attachments::SetLetterSource(previous);
}

// The host's answers, with refunds that move on each call.
class MovingRefunds : public IRefundSource {
public:
    // The store is a member and is never filled here, so the pointer stays valid as long as this
    // object lives.
    Tax::DesktopDataManager* GetReturnStore() override { return &store; }
    std::map<std::string, std::int64_t> GetCurrentRefunds() override
    {
        // Counts before it computes, so the first call gives 102,500 for FEDERAL and -3,000 for
        // CA, the second 105,000 and -6,000. A constant answer would leave the history without
        // differences to record.
        ++calls;
        return {{"FEDERAL", 100000 + 2500 * calls}, {"CA", -3000 * calls}};
    }
    // There is no return document behind this source, so there is nothing to mark.
    void MarkReturnModified() override {}

private:
    Tax::DesktopDataManager store;
    int calls = 0;
};

void Refunds()
{
    // Declared before the snapshot, which holds its address: locals are destroyed in reverse
    // order, so the source outlives the snapshot. The same history is serialized with no, one and
    // two changes.
    MovingRefunds source;
    RefundSnapshot snapshot(&source);
    Seed("refund_history", "empty", snapshot.Serialize());
    snapshot.RecordChange(RefundSnapshot::MakeChange(RefundChangeEditForm, "Edited W-2"));
    Seed("refund_history", "one", snapshot.Serialize());
    snapshot.RecordChange(RefundSnapshot::MakeChange(RefundChangeAddState, "Added California"));
    Seed("refund_history", "two", snapshot.Serialize());
}

void Modules()
{
    const Engine::Catalog florida = ReadCatalogue("1040_FL.json");
    const Engine::Catalog newYork = ReadCatalogue("1040_NY.json");
    // Three fields, one with an integer, one with a text and one with a fraction. The numbers 1 to
    // 3 agree with the count of field ids set below. The target reads this copy, writes it again
    // and expects as many fields as before.
    Engine::SavedCopy copy;
    copy.copyNumber = 1;
    copy.fields.push_back({1, 0, 1, 250000, 0.0, {}});
    copy.fields.push_back({2, 0x2000000, 3, 0, 0.0, "Miami-Dade"});
    copy.fields.push_back({3, 0, 2, 0, 0.5, {}});
    copy.fieldIdCount = 3;
    // Selectors 0, 1 and 2 for the copy, the form map and the module map follow the target's
    // switch on the first byte modulo 3.
    Seed("saved_layout", "copy", WithSelector(0, Engine::SavedLayout::WriteCopy(copy)));
    // A catalogue that failed to parse may have no forms, and taking the first one would then read
    // outside the list.
    if (!florida.forms.empty())
        Seed("saved_layout", "form-map", WithSelector(1, Engine::SavedLayout::WriteFormMap(florida.forms[0])));
    Seed("saved_layout", "module-map", WithSelector(2, Engine::SavedLayout::WriteModuleMap(newYork)));

    // Saved copies of the federal module's first forms with their maps.
    IFormManager& federal = FuzzModule::Federal();
    // Fetched once, before a form copy is added, and used in all the seeds of the loop below. The
    // size has to be asked first because GetModuleMap fills a buffer that is already allocated.
    Bytes moduleMap(federal.GetModuleMapSize());
    federal.GetModuleMap(moduleMap);
    for (std::uint8_t selector = 0; selector < 3; ++selector) {
        const std::string form = FuzzModule::FormName(selector);
        const std::uint16_t formId = federal.GetFormId(form.c_str());
        ICalcForm* added = federal.AddFormCopy(formId, CalcModule::AddCopyMode::New, nullptr);
        // A module that gives no copy of this form leaves the seed out and the loop goes on.
        // Nothing was added, so the Reset at the end of the loop isn't needed either.
        if (added == nullptr)
            continue;
        Bytes blob(added->GetDataSize());
        added->SaveData(blob);
        Bytes formMap(federal.GetFormMapSize(formId));
        federal.GetFormMap(formId, formMap);
        // Braces matter: they make a vector of one byte with this value. Parentheses would make as
        // many zero bytes as the selector says.
        Bytes seed{selector};
        // Each map is preceded by its length in two bytes, low byte first, so 0x1234 bytes are
        // announced as 34 12. That holds for maps up to 65535 bytes. The saved form comes last
        // without a length and runs to the end of the input.
        for (const Bytes* chunk : {&moduleMap, &formMap}) {
            seed.push_back(static_cast<unsigned char>(chunk->size() & 0xFF));
            seed.push_back(static_cast<unsigned char>(chunk->size() >> 8));
            seed.insert(seed.end(), chunk->begin(), chunk->end());
        }
        seed.insert(seed.end(), blob.begin(), blob.end());
        Seed("module_saved_data", "form-" + std::to_string(selector), seed);
        // The module object is shared by all rounds. Dropping the copy here lets the next form
        // start from an empty module, so its saved data doesn't depend on the forms before it.
        federal.Reset();
    }

    // Written anew from the parsed catalogue and not copied from the source file, so the seed has
    // the layout the program's writer gives. The feature files below are taken byte for byte
    // instead.
    Seed("module_catalogue", "FL", FromText(Engine::CatalogJson::Write(florida)));
    Seed("module_catalogue", "NY", FromText(Engine::CatalogJson::Write(newYork)));

    for (const char* file : {"1040_features.json", "1041_features.json"})
        Seed("feature_file", file, FromText(ReadText(std::filesystem::path(QUORIN_SOURCE_DIR) / "taxmodules/catalog" / file)));

    std::string info;
    std::string error;
    if (TaxModulesGen::ModuleInfoWriter::Build("1040", {ReadCatalogue("1040_FEDERAL.json"), florida, newYork}, info, error))
        Seed("ini_file", "module-info", FromText(info));
    else
        std::cerr << "module information: " << error << '\n';
}

void SettingsFiles()
{
    // The scratch files of this function go into the fuzz support's own folder. The program's
    // writers make them, and the seeds are then read back as raw bytes.
    const auto folder = FuzzSupport::PrivateFolder();
    const std::string ini = (folder / "seed.ini").string();
    platform::WritePrivateProfileString("Directories", "Data", "/home/user/Quorin Data", ini);
    platform::WritePrivateProfileString("Directories", "Modules", "/opt/quorin", ini);
    platform::WritePrivateProfileString("Options", "AutoSave", "1", ini);
    Seed("ini_file", "program-ini", FromText(ReadText(ini)));
    // Begins with the three bytes of a UTF-8 mark, ends its lines in CR LF, and has a comment,
    // blanks around the equals sign and a quoted value. The profile writer isn't used for this
    // seed, so its spelling is under full control here.
    Seed("ini_file", "crlf-bom", FromText("\xEF\xBB\xBF; comment\r\n[Section]\r\nKey = \"quoted\"\r\n"));
    {
        platform::CrashFacts facts;
        facts.application = "Quorin";
        facts.version = "2016.04.1";
        facts.uploadAddress = "https://127.0.0.1/s_taxfte/taxFTE.dll";
        facts.files = {{"/opt/quorin16/1040PrepModuleInfo16.ini", "1040 INI"},
                       {"/home/user/Quorin 2016/Logs/2016-12-31 ClientData.log", "Client Data Log File"}};
        facts.values = {{"ComputerName", "desk-7"}};
        // Used twice: alone, and with a signal, a process number and a stack line after it, so the
        // reader sees a report with and without its second half.
        const std::string text = platform::FormatCrashFacts(facts);
        Seed("crash_report", "facts-only", FromText(text));
        Seed("crash_report", "segv",
             FromText(text + "Signal: 11 SIGSEGV\nProcess: 4242\nStack:\n./quorin16(+0x1234)[0x5555]\n"));
    }

    const auto file = folder / "seed.settings";
    {
        // The braces end the store's life before the file is read back, so anything it may still
        // write when it is destroyed is in the seed.
        platform::SettingsStore store(file);
        store.WriteString("CRYPTO", "TextKeyA", "00112233445566778899AABBCCDDEEFF");
        store.WriteInt("Options", "AutoSaveMinutes", 3);
        // A section name with an equals sign and brackets, a key with a line break and a value
        // with tabs. These could be taken for the syntax of the file itself, so the writer has to
        // mark them and the reader has to undo it.
        store.WriteString("Odd = names [here]", "line\nbreak", "value\twith\ttabs");
    }
    Seed("settings_file", "user-settings", FromText(ReadText(file)));

    Seed("menu_resources", "main-menus",
         FromText(ReadText(std::filesystem::path(QUORIN_SOURCE_DIR) / "resources/menus/MainMenus.json")));
    Seed("menu_resources", "small", FromText(R"({"menus":[{"id":919,"items":[{"text":"&File","items":[)"
                                              R"({"id":57600,"text":"&New","accel":"Ctrl+N"},{"separator":true}]}]}],)"
                                              R"("accelerators":[{"id":128,"keys":[{"key":"F2","command":148}]}]})"));

    // The salt is passed in, 16 equal letters, so the hash comes out the same in each run. The
    // round counts, 10 and 100000, give the reader numbers of different length; the third seed is
    // a text that is no hash at all.
    Seed("password_hash", "few-rounds", FromText(Tax::PasswordHash::Make("secret", std::string(16, 'S'), 10)));
    Seed("password_hash", "many-rounds", FromText(Tax::PasswordHash::Make("secret", std::string(16, 'T'), 100000)));
    Seed("password_hash", "clear-text", FromText("secret"));
}

}  // namespace

// Interview scripts as shipped, and the records the generator compiles them to.
void InterviewScripts()
{
    const std::filesystem::path folder = std::filesystem::path(QUORIN_SOURCE_DIR) / "taxmodules/scripts/1040";
    // Each script gives two seeds under one name, the source text for the script reader and the
    // compiled block for the reader of question records. A compile error is counted, and the block
    // is then written as far as it got.
    for (const char* script : {"IV_USInterview", "IV_USSTEP7", "AD_USReview", "IV_USEFAuditList"}) {
        const std::string source = ReadText(folder / (std::string(script) + ".ivs"));
        Seed("interview_script", script, FromText(source));
        std::vector<unsigned char> block;
        std::string error;
        if (!TaxModulesGen::ScriptCompiler::Compile(source, block, error)) {
            std::cerr << script << ": " << error << '\n';
            ++g_failures;
        }
        Seed("compiled_questions", script, block);
    }
    // Lines end in CR LF here. The doubled backslash puts a backslash and an n into the text, two
    // characters and not a line break. One comment takes a whole line and one sits in the middle
    // of a condition.
    Seed("interview_script", "crlf-global",
         FromText("<GLOBAL>\r\n<SUBNAV>\r\nIncome\r\n<FAQLINKS>\r\nfaq/a\r\n\r\n</GLOBAL>\r\n<NAME>\r\nQ1\r\n"
                  "<TEXT>\r\na\\nb\r\n</TEXT>\r\n<CONDITIONS>\r\n// c\r\nIF X // y GOTO Q2\r\n\r\n</QUESTION>\r\n"));
}

// Replies of the update and state-download services, and a state package.
void OnlineUpdates()
{
    Seed("update_reply", "version", FromText(R"({"Version":"16.3"})"));
    // The value is a text that has quotes of its own, so after the JSON is decoded the version
    // still reads "16.3" with the quotes around it.
    Seed("update_reply", "quoted-version", FromText(R"({"Version":"\"16.3\""})"));
    Seed("update_reply", "site", FromText("https://dl1.quorin.test/updates/2016\r\n"));
    Seed("update_reply", "hostile-site", FromText("x|/FROMSTATE $(id)"));

    Updates::StateDownloadSet set;
    set.Build(1, {"CA", "NY"});
    Seed("state_download_reply", "request", FromText(Updates::BuildAutoInstallBody("clerk", "secret", set)));
    // Built before the reply, which states this package's size and SHA-256. The reply and the
    // package seed thus belong together, and a new package writer changes both.
    const std::string package =
        Updates::BuildStatePackage({{"1040_CARULE.so", "library"}, {"1040_CA.DAT", "data"}});
    // The first product has an empty address and no size or digest, the second has them all, so
    // the reader meets a product it can't fetch beside one it can.
    Seed("state_download_reply", "reply",
         FromText(R"({"Products":[{"ProductCode":"16PRFREGS1NYZDW","DownloadURL":""},)"
                  R"({"ProductCode":"16PRSTDGS1CAZDW","DownloadURL":"https://dl.quorin.test/ta16CA1040_prep.exe",)"
                  R"("Size":)" + std::to_string(package.size()) + R"(,"Sha256":")" + Updates::Sha256Hex(package) +
                  R"(","Version":"16.4"}]})"));
    Seed("state_package", "ca-1040", FromText(package));
    Seed("state_package", "foreign-file", FromText(Updates::BuildStatePackage({{"../x.so", "x"}})));
}

// Form layouts as the generator writes them: hand-made and automatic.
void FormLayouts()
{
    // Kept as a std::string so the layout paths can be put together with '+' inside the lists
    // below.
    const std::string layouts = std::string(QUORIN_SOURCE_DIR) + "/taxmodules/catalog/layouts/";
    std::map<std::string, Bytes> federal, california;
    std::string error;
    // California is built only after the federal layouts succeeded, so error holds the text of the
    // one that failed. On failure neither map is used and no seed is written.
    if (!TaxModulesGen::LayoutWriter::BuildAll(ReadCatalogue("1040_FEDERAL.json"),
                                               {layouts + "1040_FEDERAL/USF1040.json", layouts + "1040_FEDERAL/USDW2.json"},
                                               federal, error) ||
        !TaxModulesGen::LayoutWriter::BuildAll(ReadCatalogue("1040_CA.json"), {layouts + "1040_CA/CA540.json"},
                                               california, error)) {
        std::cerr << "form layouts: " << error << "\n";
        ++g_failures;
        return;
    }
    // The first two have a layout file in the list above; the other two don't, so they show what
    // the generator lays out by itself. Asking the map for a name it lacks would add an empty
    // entry and write an empty seed.
    for (const char* form : {"USF1040", "USDW2", "USWTPINFO", "USWOTHINC"})
        Seed("form_layout", form, federal[form]);
    Seed("form_layout", "CA540", california["CA540"]);
}

// The modules' pictures as the stand-in print managers write them.
void ModulePictures()
{
    const std::vector<std::uint8_t> bytes = Engine::ElementPages::Picture("US_2016_SEAL");
    Seed("module_picture", "seal", Bytes(bytes.begin(), bytes.end()));
    PictureFormat::MetafileWriter ocr(8500, 11000);
    // The first object created gets index 0, which the next call selects. The font has to be made
    // and selected before the text goes out, or the text would be drawn without it.
    ocr.CreateFont(-50, 400, false, "SSSOCRA");
    ocr.SelectObject(0);
    ocr.TextOut(100, 3000, "123456789");
    const std::vector<std::uint8_t> ocrBytes = ocr.Finish();
    Seed("module_picture", "ocr-text", Bytes(ocrBytes.begin(), ocrBytes.end()));
}

// The benchmarks' readers: the program's marks, a small screen file in
// either byte order, the /proc texts of the readers' tests.
void BenchmarkReaders()
{
    Marks::Mark page;
    page.kind = Marks::Mark::Kind::PageShown;
    page.ns = 81234567890;
    page.question = "IV_USInterview_W2Entry";
    page.heading = {16, 140, 620, 28};
    Seed("benchmark_marks_line", "page-shown", FromText(Marks::FormatMarkLine(page)));
    Marks::Mark refund;
    refund.kind = Marks::Mark::Kind::RefundDrawn;
    refund.ns = 81234567999;
    refund.value = "$1,234";
    Seed("benchmark_marks_line", "refund-drawn", FromText(Marks::FormatMarkLine(refund)));
    Marks::Mark work;
    work.kind = Marks::Mark::Kind::InputWork;
    work.ns = 81234568000;
    work.us = 3100;
    // The line end is added for this mark alone, so the reader is seen with a bare line and with
    // one that still has its CR LF.
    Seed("benchmark_marks_line", "input-work", FromText(Marks::FormatMarkLine(work) + "\r\n"));

    for (const bool msbFirst : {true, false}) {
        // 4 x 2 pixels of 32 bits, a name of 4 bytes, no colours.
        const std::uint32_t words[25] = {104, 7, 2, 24, 4, 2, 0, 0, 32, 0, 32, 32, 16, 4, 0xff0000, 0xff00, 0xff,
                                         8, 256, 0, 4, 2, 0, 0, 0};
        // The 25 words take 100 bytes and the name 4, which gives the header size 104 in the first
        // word; the pixels take 4 x 2 x 4 = 32. The loop overwrites bytes 0 to 99, so the name and
        // the pixels keep the fill value 0x80.
        Bytes image(104 + 32, 0x80);
        // Writes the words in the byte order asked for and not in the machine's own. The first
        // word, 104 or 0x68, becomes 00 00 00 68 with the high byte first, where the shifts are
        // 24, 16, 8 and 0, and 68 00 00 00 the other way round.
        for (std::size_t i = 0; i < 25; ++i)
            for (int b = 0; b < 4; ++b)
                image[4 * i + static_cast<std::size_t>(b)] =
                    static_cast<unsigned char>(words[i] >> (msbFirst ? 24 - 8 * b : 8 * b));
        Seed("xwd_header", msbFirst ? "msb-first" : "lsb-first", image);
    }

    const std::filesystem::path data = std::filesystem::path(QUORIN_SOURCE_DIR) / "tests/bench/data";
    Seed("proc_memory", "smaps_rollup", FromText(ReadText(data / "smaps_rollup.txt")));
    Seed("proc_memory", "smaps", FromText(ReadText(data / "smaps.txt")));
    // The process name has a blank and parentheses of its own. The state letter S follows the last
    // closing parenthesis, so a reader that stops at the first one, or splits at blanks, takes the
    // wrong fields.
    Seed("proc_memory", "stat", FromText("4242 (Web (Content)) S 4200 4242 4200 0 -1 4194560 1 0 0 0\n"));
}

void MasterFormsFlagsSeeds()
{
    Tax::MasterFormsFlags reviewed;
    reviewed.ReviewMasterForms = true;
    reviewed.MasterChargeByFormWarning = false;
    Seed("master_forms_flags", "defaults", Tax::MasterFormsFlags{}.ToBytes());
    Seed("master_forms_flags", "reviewed", reviewed.ToBytes());
    // Four bytes and nothing after them, so the reader reaches the end of its input where the
    // flags would begin.
    Seed("master_forms_flags", "version-only", Bytes{1, 0, 0, 0});
}

// The links report pages hold and the data-file pages they name.
void ReportLinkSeeds()
{
    // Sort links are the two kinds that may carry a number; the target stops if another kind comes
    // back with one other than 0. So 12 and 3 are kept from these two seeds.
    Seed("report_links", "sort", FromText("sort:12"));
    Seed("report_links", "sort-refund-changed", FromText("sortrefundchanged:3"));
    // The 2 after the comma belongs to the form and isn't a sort number: for this kind the target
    // insists on 0.
    Seed("report_links", "taxform", FromText("taxform:USDCAPGAIN,2"));
    Seed("report_links", "script", FromText("javascript:window.print()"));
    Seed("report_links", "data-page", FromText("Program Help/accuracy.htm#claim"));
    // A backslash between folder and page and an escaped blank. If the address is accepted, the
    // page must come back with a single forward slash and no backslash.
    Seed("report_links", "data-page-backslash", FromText("Federal Instructions\\my%20page.htm"));
}

// The hosted import page's documents: every list, and members of the wrong
// type.
void HostedDocumentSeeds()
{
    Seed("hosted_documents", "every-list", FromText(R"({"Tax1099BDocuments": [{"DescriptionOfProperty": "100 sh XYZ",
"Proceeds": 1500, "CostOrOtherBasis": 1000.5, "WashSaleLossDisallowed": 3, "OrdinaryGain": "Y",
"StateName": ["IA", "NE"], "StateTaxWithheld": ["20"]}],
"Tax1099DivDocuments": [{"TotalOrdinaryDividends": 300, "PayerZip": 52402, "FATCAFilingRequirement": "Y"}],
"Tax1099OidDocuments": [{"OriginalIssueDiscount": 40, "Description": "Zero 2030"}],
"Tax1099IntDocuments": [{"InterestIncome": 250, "PayerRTN": "071000013"}],
"Tax1099RDocuments": [{"GrossDistribution": 5000, "StateName": ["IA"], "LocalDistribution": ["25"]}],
"DirectDepositInfo": [{"InstitutionName": "First Bank", "RoutingNumber": "071000013"}]})"));
    // A text where a list belongs, a number where a record belongs, and lists and objects where a
    // text does. 1e300 is a valid JSON number but far beyond a 64-bit integer, so it can't be
    // converted without a range check.
    Seed("hosted_documents", "wrong-types", FromText(R"({"Tax1099BDocuments": "x", "Tax1099DivDocuments": [7,
{"TotalOrdinaryDividends": "lots", "StateName": {"a": 1}}], "Tax1099RDocuments": [{"GrossDistribution": 1e300,
"StateName": [[1], {"b": 2}, true, null]}], "DirectDepositInfo": [{"InstitutionName": []}]})"));
    // A plain word that isn't JSON, so the parser fails at its first character.
    Seed("hosted_documents", "cancel", FromText("Cancel"));
}

// Saved loan and savings calculations: a loan and a savings plan, and one
// record whose description fills its bytes without a NUL.
void CalculatorRecordSeeds()
{
    Reports::CalculatorRecord loan;
    loan.amount = 120000;
    // Rates are fractions: 0.12 stands for 12 percent a year. The savings plan below differs in
    // having a beginning balance and another frequency, so the two records fill different members.
    loan.annualRate = 0.12;
    loan.termMonths = 12;
    loan.frequency = 1;
    loan.firstDate = 736330;
    loan.description = "Car";
    Reports::CalculatorRecord savings;
    savings.beginningBalance = 100000;
    savings.amount = 10000;
    savings.annualRate = 0.06;
    savings.termMonths = 12;
    savings.frequency = 2;
    savings.description = "College";
    Seed("calculator_records", "loan-and-savings", Reports::WriteCalculatorRecords({loan, savings}));
    Bytes unterminated = Reports::WriteCalculatorRecords({loan});
    // Keeps the first 32 bytes and overwrites the rest of the record, so no NUL is left in that
    // part. The offset depends on the members written before the description and has to move with
    // them.
    std::fill(unterminated.begin() + 32, unterminated.end(), 'x');
    Seed("calculator_records", "description-without-nul", unterminated);
}

// The bank application record: both prints at version 2, the older version
// 1, a version no reader knows and a record cut inside its first sub-type.
void BankAppRecordSeeds()
{
    Efile::RepBankApp record;
    record.firstValid = 1;
    record.lastValid = 1;
    record.firstPrepFee = 15000;
    record.firstQrdFee = 3995;
    record.firstSubType = "RT";
    record.firstTimeDate = "2017-02-01 09:30:00";
    record.lastPrepFee = 17500;
    record.lastSubType = "RAL";
    record.lastTimeDate = "2017-02-03 14:05:09";
    const Bytes current = Efile::WriteRepBankApp(record);
    Seed("bank_app_record", "version_2", current);
    // Version 1 is put together value by value, since the writer above gives the current version.
    // Order and widths must stay exactly as they are; the sub-types, which the current record has,
    // don't appear here.
    Tax::BinaryOutArchive older;
    older.saveInt(1);
    older.saveInt64(record.firstPrepFee);
    older.saveInt64(record.firstQrdFee);
    older.saveString(record.firstTimeDate);
    older.saveInt64(record.lastPrepFee);
    older.saveInt64(record.lastQrdFee);
    older.saveString(record.lastTimeDate);
    older.saveInt(1);
    older.saveInt(1);
    Seed("bank_app_record", "version_1", Bytes(older.begin(), older.end()));
    // A full copy of the current record in which the first byte alone changes. Everything after
    // the version is still well formed, so a refusal can come from the version and from nothing
    // else.
    Bytes unknown = current;
    unknown[0] = 3;
    Seed("bank_app_record", "version_3", unknown);
    // Where 29 bytes end depends on the widths of the values written first. If the writer changes,
    // work out the number again, or the cut no longer falls inside the sub-type.
    Seed("bank_app_record", "cut_in_sub_type", Bytes(current.begin(), current.begin() + 29));
}

void ProReportSeeds()
{
    Seed("pro_report_addresses", "site-page", FromText("https://reports.example.com/tax_redirect.asp?firmid=4"));
    // In a URL the text before '@' is user information and the host comes after it. A check that
    // compares just the beginning of the address would take the wrong part for the host.
    Seed("pro_report_addresses", "user-before-host", FromText("https://reports.example.com@evil.net/"));
    // Scheme and host are in mixed case, which must not matter in a comparison, and a port is
    // given. The second line holds the host and port alone.
    Seed("pro_report_addresses", "site-with-port", FromText("HTTPS://Reports.Example.com:8443/x\nreports.example.com:8443"));
}

// A broker's 1099 reply with two statements of two sales and one that
// refuses the sign-on; the broker directory's address and refusal.
void BrokerDownloadSeeds()
{
    // The date bought is a bare day while the date sold has a time and a zone in brackets. The
    // proceeds have a comma, the cost has none, and the security's name has an escaped ampersand.
    const std::string sale = "<PROCDET_V100><DTAQD>20150102</DTAQD><DTSALE>20160630120000.000[-5:EST]</DTSALE>"
                             "<SECNAME>AT&amp;T</SECNAME><NUMSHRS>10</NUMSHRS><SALESPR>1,500.49</SALESPR>"
                             "<COSTBASIS>1000</COSTBASIS><LONGSHORT>LONG</LONGSHORT><WASHSALE>Y</WASHSALE>"
                             "<FORM8949CODE>D</FORM8949CODE><STATECODE>CA</STATECODE></PROCDET_V100>\r\n";
    // Holds the same sale twice and goes into the reply twice, so a complete read finds four equal
    // sales in two statements.
    const std::string statement = "<TAX1099B_V100><EXTDBINFO_V100>\r\n" + sale + sale +
                                  "</EXTDBINFO_V100></TAX1099B_V100>\r\n";
    Seed("ofx_reply", "two-statements",
         FromText("<?xml version=\"1.0\"?>\r\n<OFX><TAX1099MSGSRSV1><TAX1099TRNRS><TAX1099RS>\r\n" + statement +
                  statement + "</TAX1099RS></TAX1099TRNRS></TAX1099MSGSRSV1></OFX>\r\n"));
    // The status has a code and a message, and no statement follows, so the refusal is all there
    // is to read.
    Seed("ofx_reply", "refused",
         FromText("<OFX><SIGNONMSGSRSV1><SONRS><STATUS><CODE>15500</CODE><SEVERITY>ERROR</SEVERITY>"
                  "<MESSAGE>Invalid user ID or password</MESSAGE></STATUS></SONRS></SIGNONMSGSRSV1></OFX>"));
    Seed("broker_directory", "address",
         FromText("<?xml version=\"1.0\" encoding=\"UTF-8\"?><response><server>ofx.broker.example</server>"
                  "<uri>/ofx/tax1099.ofx</uri><errorMessage></errorMessage></response>"));
    // The reverse of the seed above: server and path are empty and the message is filled, with an
    // escaped ampersand in it.
    Seed("broker_directory", "refused",
         FromText("<response><server></server><uri></uri><errorMessage>Broker &amp; year unknown</errorMessage>"
                  "</response>"));
}

// The broker download's posted review: two sales as the review form posts
// them, and a post whose count runs past its inputs with values that try to
// add fields and markup.
void ReviewPostSeeds()
{
    // The count of 2 agrees with the numbers 0 and 1 after the names. The second sale leaves most
    // inputs out, as they may be missing from a post, and its proceeds are negative.
    // "Acme+%3CA%3E" decodes to "Acme <A>".
    Seed("review_post", "two-sales",
         FromText("action=submitOFX&OFXCount=2&name0=Acme+%3CA%3E&dateAquired0=03%2F07%2F2015&basis0=1%2C000"
                  "&sales0=12%2C346&washSale0=1&various0=Y&name1=Beta&sales1=-1&owner1=spouse"));
    // The values decode to a closing quote with an input element and to a closing form tag. The
    // target writes such values into a page of two sales and expects exactly 2 + 2 * 23 = 48
    // inputs and one form, so unescaped output would be noticed.
    Seed("review_post", "odd-values",
         FromText("OFXCount=99999&name0=%22%3E%3Cinput+name%3Dx%3E&form8949Code0=%3C%2Fform%3E&saleCode0=&&=&OFXCount=x"));
}

// The donation service's exports: events with their items, cash gifts, a
// total, and one list cut inside a record.
void DonationExportSeeds()
{
    Seed("donation_exports", "events", FromText("<ArrayOfvwExportEvent><vwExportEvent><CharityID>12</CharityID>"
        "<EventID>1</EventID><InstanceID>5</InstanceID><doneeName>Goodwill &amp; Co</doneeName>"
        "<doneeState>ia</doneeState><calculatedValue>125.50</calculatedValue><DateGave>3/1/2016</DateGave>"
        "</vwExportEvent></ArrayOfvwExportEvent>"));
    // Event 1 and instance 5 are the numbers of the event in the seed above, so the item belongs
    // to that event when both lists are used together.
    Seed("donation_exports", "items", FromText("<A><spExportItem_Result><EventID>1</EventID><InstanceID>5</InstanceID>"
        "<ItemID>3</ItemID><goodQty>2</goodQty><otherValue>4.25</otherValue><otherDesc>Shirts</otherDesc>"
        "</spExportItem_Result></A>"));
    // The date element is present but empty, which isn't the same as a missing one.
    Seed("donation_exports", "cash", FromText("<B><vwExportCash><DateGave></DateGave><Description>Church</Description>"
        "<Value>50.00</Value></vwExportCash></B>"));
    Seed("donation_exports", "total", FromText("<decimal xmlns=\"http://schemas.microsoft.com/2003/10/Serialization/\">"
        "60.00</decimal>"));
    // One whole record comes first and the second breaks off inside a tag name, so the reader has
    // already accepted something when the text ends.
    Seed("donation_exports", "cut", FromText("<A><vwExportCash><Value>1</Value></vwExportCash><vwExportCash><Va"));
}

// Local client list files: a new one, two clients (one deleted, one under
// an online key), and the same cut before its header was written.
void ClientListFileSeeds()
{
    using namespace Tax::ClientListFile;
    Seed("client_list_file", "new", FromText(WriteHeader(Header{})));
    // The first value is the place where a third slot would begin, which is where the index lands
    // once the header and two slots are written. Header, slots and index have to be appended in
    // just this order for it to be true.
    Header header{static_cast<std::int32_t>(SlotOffset(2)), 2, 1, kFormatTag, 5};
    std::string bytes = WriteHeader(header);
    for (const char* key : {"<DataPath>Adams.qa6", "Online Storage - Client ID 57"}) {
        Tax::ClientRec record;
        record.setFileName(key);
        record.setLastName("Adams");
        std::string slot;
        if (!PackSlot(record, slot)) ++g_failures;
        bytes += slot;
    }
    // The index uses the same two keys as the slots, in the same order. Change a key in the loop
    // and it must be changed here too, or the index names a client the slots don't have.
    bytes += WriteIndex({{"<DataPath>Adams.qa6", 0, 0, 2}, {"Online Storage - Client ID 57", 1, 1, 5}});
    Seed("client_list_file", "two-clients", FromText(bytes));
    header = Header{static_cast<std::int32_t>(SlotOffset(1)), 1, 0, kFormatTag, 2};
    // Drops the first 20 bytes, the old header, and puts the new one in their place. The second
    // slot and the index are still there, though the new header puts the end after one slot.
    Seed("client_list_file", "slot-without-its-header", FromText(WriteHeader(header) + bytes.substr(20)));
}

// The online practice's sign-in replies and a page of its log.
void SignInAndLogPageSeeds()
{
    Seed("sign_in_reply", "account", FromText(R"({"status":"success","username":"ann","token":"tok1"})"));
    // The firm's name has a '<', quotes and an ampersand. The quotes are escaped for JSON, and the
    // decoded name would need escaping again before it could go into a page.
    Seed("sign_in_reply", "firm-list",
         FromText(R"({"SignInPreparerFirmLocationList":[{"FirmLocation":{"FirmID":21,"FirmName":"A<B \"Main\" & Co",)"
                  R"("Addr1":"1 Main","City":"Springfield","State":"IL","Zip":"62701"},"PreparerID":8,"PracticeID":"P-21"}]})"));
    Seed("sign_in_reply", "firm-key", FromText(R"({"FirmKey":{"FirmID":12,"PracticeID":"P-12"},"SignInPreparerFirmLocationList":[]})"));
    // The doubled backslashes leave \t and \n as JSON escapes, so the entry is one string that
    // gets its tabs and line breaks when it is decoded. One label has nothing after its tab.
    Seed("log_pages", "page",
         FromText("{\"TotalPages\":3,\"Entries\":[\"Quorin User     :\\tann\\nDate/Time       :\\tMonday, February 13 "
                  "2017, 09:05 AM\\nReturn File Open:\\t\\nLog Entry       :\\tChecked Out Client Return - Smith\\n\\n\"]}"));
    Seed("log_pages", "empty", FromText(R"({"TotalPages":0,"Entries":[]})"));
    Seed("local_info_reply", "certified",
         FromText(R"({"FirmID":4,"PreparerID":9,"EfinStatus":1,"VendorControlNum":"VCN0001"})"));
    // The object comes wrapped in an array, so a reader that asks the root for a member by name
    // has to check its type first.
    Seed("local_info_reply", "array-envelope", FromText(R"([{"Code":1,"Message":"Invalid Practice ID"}])"));
}

// A broker's CSV export (a preamble, the header on line 3, quoted commas,
// amounts in parentheses, CR LF), a file of CR line ends without a header,
// and the stock import page's posts: an import, and one whose names hide
// inside values and whose counts run far past the file.
void StockCsvSeeds()
{
    Seed("csv_parser", "broker-export",
         FromText("\"Broker: Example, Inc.\",Account 1\r\nRealized gains\r\n"
                  "Description,Quantity,Date Acquired,Date Sold,Proceeds,Cost Basis\r\n"
                  "\"ACME, INC.\",100,03/07/2015,11/02/2016,\"$2,500.49\",\"($1,234.56)\"\r\n"
                  "<b>W</b>,=\"0123\",Various,12/01/2016,1000.50,800\t\r\nTotal,,,,\"3,500.99\",\r\n"));
    // Lines end in CR alone, the quoted field "2,CR3" runs over a line end and has a comma, one
    // row has empty fields only, and the last quote is never closed.
    Seed("csv_parser", "cr-only", FromText("a,b,c\r1,\"2,\r3\",4\r,,\r\"\r"));
    Seed("stock_csv_post", "import",
         FromText("action=4&lbCount=5&lb0=1&lb1=2&lb2=3&lb3=4&lb4=6&importRowCount=2&importRow0=1&importRow1=2"));
    // The first value decodes to "action=4&importRowCount=9", which must stay a value and not
    // become two fields. The real counts run to 2147483647 with one row posted, and that row is
    // -1.
    Seed("stock_csv_post", "odd",
         FromText("x=action%3D4%26importRowCount%3D9&action=4&lbCount=999999999&importRowCount=2147483647"
                  "&importRow0=-1&lb0=%ZZ"));
}

// The return's donation blob: an event with a catalogue item and a custom
// one, a blob of an older version, and one cut inside an item.
void DonationBlobSeeds()
{
    FairMarketValue::DonationEvent event;
    event.copyId = 2;
    event.calculatedValue = 2390;
    FairMarketValue::DonationItem cane;
    cane.c1Id = 19;
    cane.c2Id = 3;
    // -1 marks a level that isn't used. The first item has two levels set and the rest at -1; the
    // second has -1 throughout and is described by its own text and value instead.
    cane.c3Id = cane.c4Id = cane.c5Id = cane.c6Id = cane.itemId = -1;
    cane.goodQty = 2;
    cane.betterQty = 1;
    event.addItem(cane);
    FairMarketValue::DonationItem lamp;
    lamp.c1Id = lamp.c2Id = lamp.c3Id = lamp.c4Id = lamp.c5Id = lamp.c6Id = lamp.itemId = -1;
    lamp.otherQty = 1;
    lamp.otherValue = 1500;
    lamp.otherDesc = "Brass lamp";
    event.addItem(lamp);
    const Bytes blob = FairMarketValue::DonationBlob::Encode({event});
    Seed("donation_blob", "event", blob);
    Bytes older = blob;
    // Overwrites the first byte alone, so the reader sees an older version number in front of
    // content laid out by the current writer.
    older[0] = 5;
    Seed("donation_blob", "version5", older);
    // Takes the last 20 bytes away, so the blob must be longer than that. The lamp was added last,
    // and the cut is meant to fall in its data.
    Seed("donation_blob", "cut", Bytes(blob.begin(), blob.begin() + static_cast<std::ptrdiff_t>(blob.size() - 20)));
}

// The prior-year PDF import's reviewed post: the entries the review page
// posts back, an encoded name with a comma, and values the conversions must
// bound (long digits, a bad escape, choice numbers past their boxes).
void PdfImportPostSeeds()
{
    // The number after the last underscore tells which copy a value belongs to. "%252C" decodes
    // once to "%2C" and only a second time to a comma, while "A%2B+Tutoring" gives "A+ Tutoring"
    // after a single pass.
    Seed("pdf_import_post", "reviewed",
         FromText("IsPdfImport=1&TaxpayerFName_1=Pat&TaxpayerSSN_1=123+45+6789&ClientPhone_1=555-123-4567"
                  "&FilingStatus_1=4&DependentRelationship%252C1_1=SON&BusinessName_1=A%2B+Tutoring"
                  "&DepDOB_2=03%2F05%2F2009&PYAGI_1=45%2C000&TYPE_TaxpayerFName_1=7"));
    // Copy number 65537 would become 1 if it were kept in 16 bits, and the 20-digit loss doesn't
    // fit in 64 bits. The capital loss decodes to "(-3,000)", negative by both parentheses and
    // sign, and two names end in an underscore without a number.
    Seed("pdf_import_post", "odd-values",
         FromText("FilingStatus_65537=99999999999&CapLoss_1=%28-3%2C000%29&_=&Name_%ZZ=%&DepDOB_1=February"
                  "&BankAcctType_=x&NetSTCapLoss_1=-99999999999999999999"));
}

// The stock assistant's requests as its page posts them.
void StockRequestSeeds()
{
    Seed("stock_request", "load", FromText("step=1"));
    // The step number picks the request and stands near the end here, behind the fields it
    // governs. A reader must therefore collect the whole post before it decides what to do.
    Seed("stock_request", "new-row",
         FromText("acquired=01%2F15%2F2015&basis=1%2C234.50&count=3&description=Acme%20%3Cb%3E&number=1&owner=S"
                  "&proceeds=-10.50&reportingCategory=A&sold=03%2F01%2F2016&step=2"));
    // The total of 2 agrees with delete0 and delete1. The rows named, 3 and 9, aren't neighbours,
    // so deleting one may shift the other if rows are removed by position.
    Seed("stock_request", "delete-listed", FromText("deleteTotal=2&delete0=3&delete1=9&step=6"));
    Seed("stock_request", "owners", FromText("mainOwner=Spouse&OwnerTotal=1&owner0=2&step=9"));
    Seed("stock_request", "codes", FromText("codeId=e1&copyId=4&reportingCategory=D&step=11"));
}

// A mapping block of a business module and a K-1 block with stray lines;
// trial balances, one matched (a preamble, a middle-dot account, a repeated
// heading, a total) and one refused; the accounting-records import's posts,
// one as the page posts it and one whose numbers run far past the post.
void AccountingImportSeeds()
{
    Seed("mapping_block", "business-block", FromText(
             "// accounts\n<Account>\nAccount Name\nAccount\n</Account>\n<Debit>\nDebit\n</Debit>\n<Credit>\n"
             "Credit\n</Credit>\n<FormFieldMapping>\nIncome: Sales = USF1065.GrossReceipts,1,credit\n"
             "Deductions: Other = USF1065.OtherDed(index),1,debit|USF1065.CoName\nDepreciation = no value\n"
             "</FormFieldMapping>\n<TaxLineMapping>\nSales = Income: Sales\n"
             "Rent Expense = Deductions: Other\n</TaxLineMapping>\n"));
    // The Account and FormFieldMapping sections are opened and never closed, one mapping stands
    // outside a section, and a quote is left open. The markup in the names shows whether they are
    // escaped when written out.
    Seed("mapping_block", "k1-block", FromText(
             "<K1ImportNoOverwriteFields>\nusdpartk1.ein\n</K1ImportNoOverwriteFields>\n"
             "Ordinary = USSCHK1.Ordinary,EACH\n<Account>\n=\n<FormFieldMapping>\n"
             "<b>x</b>: \"q = A.B,1,<i>|C.D\n"));
    // The middle dot is the single byte 0xB7, which isn't valid UTF-8 by itself. Its literal ends
    // right after the escape, so no character that follows can be taken as another hex digit. The
    // second heading swaps Credit and Debit, so the columns change halfway.
    Seed("trial_balance", "accounting-export", FromText(
             "Example Co,Trial Balance,2016\r\nAccount,Debit,Credit\r\n"
             "6000 \xb7"" Rent Expense,\"1,200.5\",\r\nSales,,3.14159\r\n , ,\r\nAccount,Credit,Debit\r\n"
             "<b>Fees</b> & \"\"Co\"\",12.,\r\nTOTAL,1200.50,3.14\r\n"));
    // Debit appears twice in the heading, one amount has two decimal points, and the last row has
    // a single field.
    Seed("trial_balance", "refused", FromText("Account,Debit,Credit,Debit\r\nRent,1.2.3,\r\nshort\r\n"));
    Seed("acctg_import_post", "import", FromText(
             "action=3&columnNum=2&account0=Sales&credit0=1500.00&debit0=&formMap0=1&account1=Rent&"
             "debit1=300.50&formMap1=2&account2=Postage&debit2=7&formMap2=3"));
    // The column count is the largest 32-bit signed number and formMap1 has twelve digits, too
    // many for 32 bits. 1e308 is close to the largest double, so adding a few such amounts would
    // overflow to infinity.
    Seed("acctg_import_post", "odd", FromText(
             "columnNum=2147483647&formMap0=-1&formMap1=999999999999&credit1=1e308&"
             "debit1=-99999999999999999999&formMap2=3&credit2=%ZZ&formMap3=4"));
}

// Returns 2 for a wrong call, 1 when a failure was counted and 0 otherwise. The seed functions run
// one after another and don't use each other's results, so a new one can be added anywhere after
// PinSeedIv.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: fuzz_seed_writer <corpus folder>\n";
        return 2;
    }
    g_root = argv[1];
    FuzzSupport::PrivateFolder();
    // Has to stay ahead of the seed functions: saved returns and the decipher seeds are enciphered
    // with the IV it fixes.
    PinSeedIv();
    KeyedFiles();
    HelpBookSeeds();
    HelpSearchSeeds();
    HelpLinksSeeds();
    ReturnFiles();
    Crypto();
    Texts();
    Records();
    EinBook();
    PracticeRecords();
    Refunds();
    Modules();
    FormLayouts();
    AttachmentRecords();
    ModulePictures();
    SettingsFiles();
    InterviewScripts();
    OnlineUpdates();
    BenchmarkReaders();
    MasterFormsFlagsSeeds();
    ReportLinkSeeds();
    HostedDocumentSeeds();
    CalculatorRecordSeeds();
    BankAppRecordSeeds();
    ProReportSeeds();
    BrokerDownloadSeeds();
    ReviewPostSeeds();
    DonationExportSeeds();
    ClientListFileSeeds();
    SignInAndLogPageSeeds();
    StockCsvSeeds();
    DonationBlobSeeds();
    PdfImportPostSeeds();
    StockRequestSeeds();
    AccountingImportSeeds();
    return g_failures == 0 ? 0 : 1;
}
