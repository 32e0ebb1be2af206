// The status service's request text and reply, and the status texts.

#include <gtest/gtest.h>

#include <string>

#include "efile/record/EfileStatusText.h"
#include "efile/status/EFileStatusRequest.h"

namespace {

TEST(EfileStatusRequestText, OneIndividualReturn)
{
    // Only the two identifiers are set. OLTaxId still appears as an empty element, and the product
    // type and desktop values of 1 come without the caller's doing.
    Quorin::StatusRequestItem item;
    item.tin = "9F3A";
    item.efin = "123456";
    // Compared as one exact text, so the order of the elements and the absence of white space
    // between them are fixed too.
    EXPECT_EQ("<?xml version=\"1.0\" encoding=\"UTF-8\"?><RequestList><Request><TIN>9F3A</TIN><OLTaxId></OLTaxId>"
              "<EFIN>123456</EFIN><ProductType>1</ProductType><AllowDesktop>1</AllowDesktop></Request>"
              "</RequestList>",
              Quorin::EFileStatusRequest::BuildRequestXml({item}));
    // The marks <, & and > have to be escaped in the value: "<x&y>" becomes "&lt;x&amp;y&gt;".
    item.efin = "<x&y>";
    EXPECT_NE(std::string::npos, Quorin::EFileStatusRequest::BuildRequestXml({item}).find("<EFIN>&lt;x&amp;y&gt;</EFIN>"))
        << "a value cannot close its element";
}

TEST(EfileStatusReplyText, ModulesAndCorrectionTexts)
{
    // The description holds a bare &, which is not well-formed XML, yet the reply must still be
    // read and the text come through unchanged. The second error of NY has no ErrorDesc at all.
    const std::string reply =
        "<StatusList><SimpleStatus><TIN>9F3A</TIN>"
        "<Module><Name>FED</Name><Description>Federal</Description><DateFiled>02/01/2017</DateFiled>"
        "<Status>8</Status><StatusInfo>ok</StatusInfo><DateGotAck>02/02/2017</DateGotAck></Module>"
        "<Module><Name>NY</Name><Status>9</Status>"
        "<CCError><ErrorCode>R0000-504</ErrorCode><ErrorFormCopy>1</ErrorFormCopy><ErrorTitle>Dependent</ErrorTitle>"
        "<ErrorDesc>SSN & name</ErrorDesc><ErrorQuestion>IV_USSTEP1_DEPENDENTS</ErrorQuestion></CCError>"
        "<CCError><ErrorCode>IND-031</ErrorCode><ErrorFormCopy>2</ErrorFormCopy><ErrorTitle>AGI</ErrorTitle>"
        "<ErrorQuestion>IV_USSTEP6_PRIORAGI</ErrorQuestion></CCError></Module>"
        "</SimpleStatus><SimpleStatus><Module><Name>CA</Name><Status>9</Status>"
        "<CCError><ErrorCode>F540-1</ErrorCode></CCError></Module></SimpleStatus></StatusList>";
    const Quorin::EfileStatusReply parsed = Quorin::EFileStatusRequest::ParseReply(reply);
    // The modules of both SimpleStatus blocks form one list in reply order: FED, NY, CA. FED has
    // no errors and adds no error text, so three modules give two texts.
    ASSERT_EQ(3u, parsed.modules.size());
    EXPECT_EQ("FED", parsed.modules[0].name);
    EXPECT_EQ("Federal", parsed.modules[0].description);
    EXPECT_EQ("02/01/2017", parsed.modules[0].dateFiled);
    EXPECT_EQ("8", parsed.modules[0].status);
    EXPECT_EQ("ok", parsed.modules[0].statusInfo);
    EXPECT_EQ("02/02/2017", parsed.modules[0].dateGotAck);
    EXPECT_EQ("", parsed.modules[1].description) << "a missing element is an empty text";
    ASSERT_EQ(2u, parsed.errors.size());
    // Each value is followed by |, even a missing one. ErrorDesc is "SSN & name||" because the
    // second error has none, and so the nth piece of each list belongs to the nth error.
    EXPECT_EQ("ErrorCount=2&ErrorCode=R0000-504|IND-031|&ErrorFormCopy=1|2|&ErrorTitle=Dependent|AGI|"
              "&ErrorDesc=SSN & name||&ErrorQuestion=IV_USSTEP1_DEPENDENTS|IV_USSTEP6_PRIORAGI|",
              parsed.errors[0]);
    EXPECT_EQ("ErrorCount=1&ErrorCode=F540-1|&ErrorFormCopy=|&ErrorTitle=|&ErrorDesc=|&ErrorQuestion=|",
              parsed.errors[1]);

    // Empty text, an HTML error page, elements that are not closed, a module outside SimpleStatus
    // and a status without modules each give an empty reply, not an error.
    for (const char* nothing : {"", "<html>500 Internal Server Error</html>", "<SimpleStatus><Module>",
                                "<Module><Name>FED</Name></Module>", "<SimpleStatus></SimpleStatus>"}) {
        const Quorin::EfileStatusReply none = Quorin::EFileStatusRequest::ParseReply(nothing);
        EXPECT_TRUE(none.modules.empty()) << nothing;
        EXPECT_TRUE(none.errors.empty()) << nothing;
    }
}

TEST(EfileStatusTexts, BothTables)
{
    const struct {
        int code;
        const char* text;
        const char* summary;
    } cases[] = {
        {0, "None", ""},
        {1, "Received Return", "Received Return"},
        {8, "Accepted", "Accepted"},
        {9, "Rejected", "Rejected"},
        {21, "Missed Bank Processing Deadline", "Printed Paper Return"},
        {23, "IRS Shut Down", "IRS Processing Stopped"},
        {31, "", "Unknown - Check Website"},
        {38, "", ""},
        {41, "IRS Not Processing Returns", "IRS Not Processing Returns"},
        {44, "Debit Card Application Not Approved", "Unknown - Check Website"},
        {46, "", "Unknown - Check Website"},
        {-1, "", ""},
    };
    // The two tables differ on purpose in this check: 21 has another wording in each, 31 and 46
    // have a summary but no text, and 38 and -1 have neither.
    for (const auto& c : cases) {
        EXPECT_EQ(c.text, Misc::GetEFStatusText(c.code)) << c.code;
        EXPECT_EQ(c.summary, Misc::GetEFStatusSummaryText(c.code)) << c.code;
    }
    // The text form reads the leading digits, so "12abc" is code 12. An empty text counts as 0,
    // "None", and a number too large for an int gives an empty text instead of some other code's
    // text.
    EXPECT_EQ("Awaiting State Acceptance", Misc::GetEFStatusText("12abc"));
    EXPECT_EQ("None", Misc::GetEFStatusText(""));
    EXPECT_EQ("", Misc::GetEFStatusText("99999999999999999999"));
}

}  // namespace
