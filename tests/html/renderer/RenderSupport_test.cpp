/*
 * Checks the renderer's helpers one at a time: image-map hit tests and link ids, colour and path
 * parsing, the bands that narrow a line for lists and floats, and the sinks that gather selected
 * text. The map and indent tests feed one object call by call, so their later results rest on the
 * order of the calls before them.
 */
#include <gtest/gtest.h>

#include "html/renderer/RenderSupport.h"

using namespace Render;

namespace {

CAttributeList Area(std::initializer_list<CAttribute> attributes)
{
    CAttributeList list;
    for (const CAttribute& a : attributes) list.Add(a);
    return list;
}

CAttribute Attr(int id, const std::string& text) { return CAttribute{id, LeadingInt(text), text}; }

}  // namespace

TEST(RenderMapTest, AreasHitByShapeInOrder)
{
    struct Case {
        const char* name;
        std::vector<CAttributeList> areas;
        int x, y;
        bool hit;
        std::string url;
    };
    // An area without a shape is taken as a rectangle. The circle's miss at 50,61 is 11 away from
    // the centre with a radius of 10, and 18,18 lies past the triangle's slanted side, where x + y
    // is 20. In the masking case the first area contains 4,4 and ends the search, so "b" is not
    // reached.
    const std::vector<Case> cases = {
        {"RectIncludesItsLastPixel", {Area({Attr(kAttrShape, "rect"), Attr(kAttrCoords, "0,0,9,9"), Attr(kAttrHref, "a")})}, 9, 9, true, "a"},
        {"RectEndsAfterIt", {Area({Attr(kAttrShape, "rect"), Attr(kAttrCoords, "0,0,9,9"), Attr(kAttrHref, "a")})}, 10, 10, false, ""},
        {"AttributeOrderIsFree", {Area({Attr(kAttrHref, "a"), Attr(kAttrCoords, "0,0,9,9")})}, 5, 5, true, "a"},
        {"CircleCentre", {Area({Attr(kAttrShape, "circle"), Attr(kAttrCoords, "50,50,10"), Attr(kAttrHref, "c")})}, 50, 50, true, "c"},
        {"CircleOutside", {Area({Attr(kAttrShape, "circle"), Attr(kAttrCoords, "50,50,10"), Attr(kAttrHref, "c")})}, 50, 61, false, ""},
        {"PolygonInside", {Area({Attr(kAttrShape, "poly"), Attr(kAttrCoords, "0,0,20,0,0,20"), Attr(kAttrHref, "p")})}, 3, 3, true, "p"},
        {"PolygonOutside", {Area({Attr(kAttrShape, "poly"), Attr(kAttrCoords, "0,0,20,0,0,20"), Attr(kAttrHref, "p")})}, 18, 18, false, ""},
        {"NoHrefMasksLaterAreas",
         {Area({Attr(kAttrCoords, "0,0,9,9"), Attr(kAttrNoHref, "")}), Area({Attr(kAttrCoords, "0,0,9,9"), Attr(kAttrHref, "b")})},
         4, 4, false, ""},
        {"EmptyCoordEndsTheList", {Area({Attr(kAttrCoords, "1,2,,4"), Attr(kAttrHref, "a")})}, 1, 2, false, ""},
    };
    for (const Case& c : cases) {
        CMapItem map("M");
        int counter = 0;
        for (const CAttributeList& area : c.areas) map.AddArea(area, counter);
        CUrlTarget target;
        EXPECT_EQ(c.hit, map.HitTest(c.x, c.y, target)) << c.name;
        EXPECT_EQ(c.url, target.url) << c.name;
    }
}

TEST(RenderMapTest, AreasTakeTheNextLinkIds)
{
    CMapItem map("M");
    // The counter stands for four links already numbered. Each area raises it and then takes the
    // value, so it ends at the last id given out and not at the next free one.
    int counter = 4;
    map.AddArea(Area({Attr(kAttrCoords, "0,0,1,1"), Attr(kAttrHref, "a")}), counter);
    map.AddArea(Area({Attr(kAttrCoords, "2,2,3,3"), Attr(kAttrHref, "b")}), counter);
    EXPECT_EQ(6, counter);
    EXPECT_EQ(5, map.LinkIdAt(0));
    EXPECT_EQ(6, map.LinkIdAt(1));
}

TEST(RenderSupportTest, ColoursByNameAndHex)
{
    struct Case {
        const char* text;
        bool ok;
        COLORREF colour;
    };
    // A COLORREF keeps red in its lowest byte, so "#102030" comes out as 0x302010. The hash sign
    // may be missing.
    const Case cases[] = {
        {"red", true, 0x0000FF},  {"#00FF00", true, 0x00FF00}, {"#102030", true, 0x302010},
        {"Navy", true, 0x800000}, {"xyz", false, 0},           {"", false, 0},
        {"102030", true, 0x302010},
    };
    for (const Case& c : cases) {
        COLORREF colour = 0;
        EXPECT_EQ(c.ok, ParseColor(c.text, colour)) << c.text;
        if (c.ok) {
            EXPECT_EQ(c.colour, colour) << c.text;
        }
    }
}

TEST(RenderSupportTest, UrlsTurnIntoFilePaths)
{
    EXPECT_EQ("c:\\help\\a.htm", UrlToFilePath("file:///C|/Help/A.htm"));
    EXPECT_EQ("Help.htm", UrlToFilePath("Help.htm"));
}

TEST(RenderIndentTest, ListLevelsOpenAndCloseBands)
{
    CIndentManagerBase indent;
    indent.SetMargins(0, 600);
    indent.SetIndentLevel(100, 2);
    ASSERT_EQ(2u, indent.LeftBands().size());
    EXPECT_EQ(35, indent.LeftBands()[0].extent);
    EXPECT_EQ(70, indent.LeftBands()[1].extent);
    EXPECT_EQ(70, indent.LeftEdge(150));
    EXPECT_EQ(1, indent.IndentBottom());
    // Going back to level 0 at 200 closes both bands on the line above, 199, so 200 itself starts
    // at the margin again.
    indent.SetIndentLevel(200, 0);
    EXPECT_EQ(199, indent.LeftBands()[0].bottom);
    EXPECT_EQ(199, indent.LeftBands()[1].bottom);
    EXPECT_EQ(0, indent.LeftEdge(200));
}

TEST(RenderIndentTest, FloatsNarrowBothEdges)
{
    CIndentManagerBase indent;
    indent.SetMargins(0, 600);
    // The first box stands left, 50 wide and 30 high from 10; the second stands right, so the
    // right edge is 600 - 40 = 560. The lower end is 10 + 60 = 70, and FloatBottoms gives one more
    // than each box's end: 41 and 71.
    indent.AddFloatingBox(10, 50, 30, 1);
    indent.AddFloatingBox(10, 40, 60, 3);
    EXPECT_EQ(50, indent.LeftEdge(20));
    EXPECT_EQ(560, indent.RightEdge(20));
    EXPECT_EQ(0, indent.LeftEdge(40));
    EXPECT_EQ(70, indent.FloatBottom());
    int left = 0, right = 0;
    indent.FloatBottoms(left, right);
    EXPECT_EQ(41, left);
    EXPECT_EQ(71, right);
}

TEST(RenderSupportTest, TextSinksLeaveOutMarkersAndStopWhenFull)
{
    CSelTextCount count;
    count.AppendLine("a\4b\2", 4);
    EXPECT_EQ(4, count.Finish());
    char buffer[4];
    CSelTextBuf sink(buffer, 4);
    // Four bytes hold three of the six letters and the closing zero.
    sink.Append("abcdef", 6);
    EXPECT_EQ(4, sink.Finish());
    EXPECT_STREQ("abc", buffer);
}
