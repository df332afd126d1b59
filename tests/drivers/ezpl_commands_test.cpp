// EZPL command text: the Godex system driver's settings in both layouts and
// the setup lines they give (or the label's own media without them),
// rotation, the scalable font's sizes, counters and field lines, and the
// bytes field data may not hold.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drivers/ezpl_commands.h"
#include "platform/devmode.h"

namespace {

struct GodexOffsets {
    WORD spec;
    size_t continuous, mark, darkness, speed, options, stop, forward, backward, cut;
};
constexpr GodexOffsets kLayouts[] = {
    {0x400, 0x27C, 0x280, 0x242, 0x244, 0x236, 0x28C, 0x5E0, 0x5E2, 0x248},
    {0x401, 0x200, 0x204, 0x1CA, 0x1CC, 0x1BA, 0x272, 0x5B4, 0x5B6, 0x1D0},
};

// The Godex driver's settings in a layout.
std::vector<std::uint8_t> GodexSettings(const GodexOffsets& o, int darkness, int options, size_t cut = 0)
{
    std::vector<std::uint8_t> dm = MakeDevMode("Godex EZ-1100", 0x100, WORD(o.backward + 2 - 156), o.spec);
    DevModeSetWord(dm, o.continuous, 0);
    DevModeSetWord(dm, o.mark, 0);
    DevModeSetWord(dm, o.darkness, WORD(darkness));
    DevModeSetWord(dm, o.speed, 4);
    dm[o.options] = std::uint8_t(options);
    DevModeSetWord(dm, o.stop, 12);
    DevModeSetWord(dm, o.forward, 3);
    DevModeSetWord(dm, o.backward, 0);
    DevModeSetWord(dm, o.cut, 5);
    dm.resize(dm.size() - cut);
    return dm;
}

TEST(EzplCommands, GodexSettingsInBothLayouts)
{
    for (const GodexOffsets& o : kLayouts) {
        SCOPED_TRACE(o.spec);
        const GodexDriverData d = GodexDriverDataFromDevMode(CDevModeView(GodexSettings(o, 10, 0x11)));
        EXPECT_TRUE(d.present);
        EXPECT_EQ(d.darkness, 10);
        EXPECT_EQ(d.speed, 4);
        EXPECT_EQ(d.options, 0x11);
        EXPECT_EQ(d.stopPosition, 12);
        EXPECT_EQ(d.forward, 3);
        EXPECT_EQ(d.cutInterval, 5);
        // Settings that end before the last value are not the Godex driver's.
        EXPECT_FALSE(GodexDriverDataFromDevMode(CDevModeView(GodexSettings(o, 10, 0x11, 1))).present);
    }
    std::vector<std::uint8_t> other = GodexSettings(kLayouts[1], 10, 0);
    DevModeSetWord(other, devmode::kSpecVersion, 0x300);
    EXPECT_FALSE(GodexDriverDataFromDevMode(CDevModeView(other)).present);
}

TEST(EzplCommands, SetupLinesFromTheGodexDriver)
{
    // A 100 mm label two across with a 2 mm gap: 202 mm; 30 mm high with a
    // 3 mm gap; darkness 10 is sent as 9.
    EzplMedia m;
    m.height = 3000;
    m.gap = 300;
    m.rowWidth = 2 * 10000 + 200;
    GodexDriverData d;
    d.present = true;
    d.darkness = 10;
    d.speed = 4;
    d.stopPosition = 12;
    d.forward = 3;
    EXPECT_EQ(EzplSetupLines(d, m), "^Q30,3\r\n^W202\r\n^H09\r\n^S4\r\n^O0\r\n^E12\r\n^M3\r\n^D0\r\n~AI\r\n");

    const struct {
        int continuous, mark, options, stop, backward;
        const char* expected;
    } cases[] = {
        // Continuous: the label height and the pitch.
        {1, 0, 0, 0, 0, "^Q30,0,33\r\n^W202\r\n^H09\r\n^S4\r\n^O0\r\n^M3\r\n^D0\r\n~AI\r\n"},
        // Mark: half the gap (rounded) as the last part.
        {0, 1, 0, 0, 0, "^Q30,3,2-\r\n^W202\r\n^H09\r\n^S4\r\n^O0\r\n^M3\r\n^D0\r\n~AI\r\n"},
        // Peel (bit 4) with its stop position; cutter (bit 0) every 5.
        {0, 0, 0x11, 12, 2, "^Q30,3\r\n^W202\r\n^H09\r\n^S4\r\n^O1\r\n^E12\r\n^M3\r\n^B2\r\n^D5\r\n~AI\r\n"},
    };
    for (const auto& c : cases) {
        GodexDriverData e = d;
        e.continuous = c.continuous;
        e.mark = c.mark;
        e.options = c.options;
        e.stopPosition = c.stop;
        e.backward = c.backward;
        e.cutInterval = 5;
        EXPECT_EQ(EzplSetupLines(e, m), c.expected) << c.continuous << c.mark << c.options;
    }
    // Darkness 0 is never sent below 0.
    d.darkness = 0;
    EXPECT_NE(EzplSetupLines(d, m).find("^H00\r\n"), std::string::npos);
}

TEST(EzplCommands, SetupLinesWithoutTheGodexDriver)
{
    // The label's own media; the printer keeps darkness, speed, stop
    // position and cutter.
    const struct {
        int mediaType, gap;
        const char* expected;
    } cases[] = {
        {0, 300, "^Q30,3\r\n^W50\r\n~AI\r\n"},
        {2, 300, "^Q30,3\r\n^W50\r\n~AI\r\n"},
        {1, 300, "^Q30,0,33\r\n^W50\r\n~AI\r\n"},
        {0, 0, "^Q30,0,30\r\n^W50\r\n~AI\r\n"},
        {3, 400, "^Q30,4,2-\r\n^W50\r\n~AI\r\n"},
    };
    for (const auto& c : cases) {
        EzplMedia m;
        m.height = 3000;
        m.gap = c.gap;
        m.rowWidth = 5000;
        m.mediaType = c.mediaType;
        EXPECT_EQ(EzplSetupLines(GodexDriverData(), m), c.expected) << c.mediaType << " " << c.gap;
    }
}

TEST(EzplCommands, RotationTurnsClockwise)
{
    const int expected[4] = {0, 3, 2, 1};
    for (int turns = 0; turns < 4; ++turns) EXPECT_EQ(EzplRotation(turns), expected[turns]) << turns;
}

TEST(EzplCommands, ScalableFontSizes)
{
    const struct {
        int points, widthScale;
        char font;
        int across, down;
    } cases[] = {
        {6, 10000, 'A', 1, 1},  {12, 10000, 'D', 1, 1}, {30, 10000, 'H', 1, 1}, {24, 20000, 'G', 2, 1},
        {36, 10000, 'F', 2, 2}, {60, 10000, 'H', 2, 2}, {9, 10000, 'C', 1, 1},  {400, 10000, 'H', 10, 10},
        {1, 10000, 'A', 1, 1},  {12, 5000, 'D', 1, 1},  {12, 0, 'D', 1, 1},
    };
    for (const auto& c : cases) {
        const EzplScalableChoice s = EzplScalableFont(c.points, c.widthScale);
        EXPECT_EQ(s.font, c.font) << c.points;
        EXPECT_EQ(s.across, c.across) << c.points;
        EXPECT_EQ(s.down, c.down) << c.points;
        EXPECT_EQ(EzplScalablePoints(s.font) * s.down > 0, true);
    }
}

TEST(EzplCommands, FieldLines)
{
    EXPECT_EQ(EzplTextLine('I', 10, 20, 2, 3, 1, "LOT 42"), "AI,10,20,2,3,0,1,LOT 42\r\n");
    EXPECT_EQ(EzplTextLine('D', 0, 0, 0, 12, 0, "x"), "AD,0,0,1,10,0,0,x\r\n");
    EXPECT_EQ(EzplBarcodeLine("Q2", 10, 20, 2, 6, 100, 0, '1', "BAB&G12"), "BQ2,10,20,2,6,100,0,1,BAB&G12\r\n");
    EXPECT_EQ(EzplCounterLine(0, "0098", 3), "C0,0098,+3,AA\r\n");
    EXPECT_EQ(EzplCounterLine(2, "500", -2), "C2,500,-2,AA\r\n");
    EXPECT_EQ(EzplLineLine(10, 20, 300, 4), "Lo,10,20,310,24\r\n");
    EXPECT_EQ(EzplBoxLine(10, 20, 300, 200, 3, 4), "R10,20,310,220,3,4\r\n");
    EXPECT_EQ(EzplGraphicDownload("GRAPHIC1", 1234), "~Ip,GRAPHIC1,1234\r\n");
    EXPECT_EQ(EzplGraphicLine(5, 6, "GRAPHIC1"), "Y5,6,GRAPHIC1\r\n");
    EXPECT_EQ(EzplCode128Data("^BA&B^112"), "BA&&B&G12");
}

TEST(EzplCommands, BytesThatEndALineOrStartAReference)
{
    const struct {
        std::string data;
        size_t at;
    } cases[] = {
        {"plain, 5% text ~x", std::string::npos},
        {"two\r\nlines", 3},
        {"a\nb", 1},
        {"date ^D", 5},
        {"^Tnow", 0},
        {"count ^C0", 6},
        {"x^v1", 1},
        {"x^2 y^", std::string::npos},
        {"^^", std::string::npos},
    };
    for (const auto& c : cases) EXPECT_EQ(EzplForbiddenByte(c.data), c.at) << testing::PrintToString(c.data);
    EXPECT_EQ(EzplForbiddenNameByte("GRAPHIC1"), std::string::npos);
    EXPECT_EQ(EzplForbiddenNameByte("LOGO,1"), 4u);
    EXPECT_EQ(EzplForbiddenNameByte("LOGO\r"), 4u);
}

}  // namespace
