// SBPL command text: the SATO and FARS system drivers' settings and the
// setup they give, positions and rotation, the barcode commands of the
// symbology table's SBPL column, Code 128 function codes, counted fields,
// lines and boxes, the graphic forms, and the bytes field data may not hold.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drivers/sbpl_commands.h"
#include "encoders/symbology.h"
#include "platform/devmode.h"
#include "platform/monobitmap.h"

namespace {

// The SATO driver's block S at its offset for the spec version.
std::vector<std::uint8_t> SatoSettings(WORD spec, int darkness, int flag, int speed, int mode, size_t cut = 0)
{
    const size_t s = spec == 0x400 ? 0x504 : 0x570;
    std::vector<std::uint8_t> dm = MakeDevMode("SATO CL408e", 0x100, WORD(s + SATO_BLOCK_SIZE - 156), spec);
    DevModeSetDword(dm, s + SATO_DARKNESS, DWORD(darkness));
    DevModeSetDword(dm, s + SATO_FLAG, DWORD(flag));
    DevModeSetDword(dm, s + SATO_SPEED, DWORD(speed));
    DevModeSetDword(dm, s + SATO_GRAPHIC_MODE, DWORD(mode));
    dm.resize(dm.size() - cut);
    return dm;
}

TEST(SbplCommands, SatoDriverBlockByLayout)
{
    for (const WORD spec : {WORD(0x400), WORD(0x401)}) {
        SCOPED_TRACE(spec);
        const SatoDriverData d = SatoDriverDataFromDevMode(CDevModeView(SatoSettings(spec, 3, 1, 101600, 2)));
        EXPECT_TRUE(d.present);
        EXPECT_EQ(d.darkness, 3);
        EXPECT_EQ(d.flag, 1);
        EXPECT_EQ(d.speed, 101600);
        EXPECT_EQ(d.graphicMode, 2);
        // A block cut short is no block: nothing read past its end.
        EXPECT_FALSE(SatoDriverDataFromDevMode(CDevModeView(SatoSettings(spec, 3, 1, 101600, 2, 1))).present);
    }
    // Another layout has no block S.
    std::vector<std::uint8_t> other = SatoSettings(0x401, 3, 1, 101600, 2);
    DevModeSetWord(other, devmode::kSpecVersion, 0x320);
    EXPECT_FALSE(SatoDriverDataFromDevMode(CDevModeView(other)).present);
    EXPECT_FALSE(SatoDriverDataFromDevMode(CDevModeView()).present);
}

TEST(SbplCommands, HeadWidthAndSpeedByModel)
{
    const struct {
        int family, model, head, speed;
    } cases[] = {
        {5, 1, 832, 3},  {5, 3, 1248, 3}, {5, 4, 1248, 3}, {5, 5, 1216, 4}, {5, 6, 1216, 4},
        {5, 7, 1984, 4}, {5, 8, 1984, 4}, {5, 9, 832, 3},  {1, 5, 832, 3},  {0, 0, 832, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.family << "/" << c.model);
        const SbplPrinter p{c.family, c.model};
        EXPECT_EQ(SbplHeadWidth(p), c.head);
        // 4 inches per second.
        EXPECT_EQ(SbplSpeedValue(101600, p), c.speed);
    }
    // A speed below one inch a second is never sent below 0.
    EXPECT_EQ(SbplSpeedValue(20000, SbplPrinter{5, 1}), 0);
}

TEST(SbplCommands, SetupJobsFromTheSatoDriver)
{
    SatoDriverData d;
    d.present = true;
    d.darkness = 3;
    d.speed = 152400;  // 6 inches a second
    EXPECT_EQ(SbplSetupJobs(d, SbplPrinter{5, 1}, 33, 8),
              "\x02\x1b" "A\x1b" "AR\x1bZ\x03"
              "\x02\x1b" "A\x1b" "CS5\x1bZ\x03"
              "\x02\x1b" "A\x1b#E3\x1bZ\x03"
              "\x02\x1b" "A\x1b" "A3H0033V0008\x1bZ\x03");
    // No speed in the driver's settings: no speed job.
    d.speed = 0;
    EXPECT_EQ(SbplSetupJobs(d, SbplPrinter{5, 7}, 1185, 0),
              "\x02\x1b" "A\x1b" "AR\x1bZ\x03\x02\x1b" "A\x1b#E3\x1bZ\x03\x02\x1b" "A\x1b" "A3H1185V0000\x1bZ\x03");
    // Without the driver's block the printer keeps its speed and darkness.
    EXPECT_EQ(SbplSetupJobs(SatoDriverData(), SbplPrinter{5, 1}, 33, 0),
              "\x02\x1b" "A\x1b" "AR\x1bZ\x03\x02\x1b" "A\x1b" "A3H0033V0000\x1bZ\x03");
    // The base reference point holds four digits each.
    EXPECT_EQ(SbplBaseReference(12345, -4), "\x1b" "A3H9999V0000");
}

// The FARS driver's values at their offsets.
std::vector<std::uint8_t> FarsSettings(size_t length = 0x3C8)
{
    std::vector<std::uint8_t> dm = MakeDevMode("FARS 203", 0x100, WORD(0x3C8 - 156), 0x401);
    DevModeSetDword(dm, 0x354, 4);                   // darkness
    DevModeSetDword(dm, 0x358, 5);                   // speed
    DevModeSetDword(dm, 0x364, DWORD(-35));          // tear-off, tenths
    DevModeSetDword(dm, 0x368, 7);                   // CD
    DevModeSetDword(dm, 0x3BC, 9);
    DevModeSetDword(dm, 0x35C, 1);                   // sensor
    DevModeSetDword(dm, 0x37C, 1);                   // tear-off on
    DevModeSetDword(dm, 0x3C4, 1);                   // method
    dm.resize(length);
    return dm;
}

TEST(SbplCommands, FarsSettingsFromTheirOffsets)
{
    SettingsBlock s{};
    ASSERT_TRUE(Sbpl17SettingsFromDevMode(CDevModeView(FarsSettings()), s));
    EXPECT_EQ(s[S17_DARKNESS], 4);
    EXPECT_EQ(s[S17_SPEED], 5);
    EXPECT_EQ(s[S17_TEAR_OFF], -35);
    EXPECT_EQ(s[S17_CD_FIRST], 7);
    EXPECT_EQ(s[S17_CD_SECOND], 9);
    EXPECT_EQ(s[S17_SENSOR], 2);
    EXPECT_EQ(s[S17_NO_TEAR], 0);
    EXPECT_EQ(s[S17_METHOD], 1);

    // The sensor setting 0, 1, 2 is sent as 0, 2, 1; others leave it.
    const int sensors[][2] = {{0, 0}, {1, 2}, {2, 1}, {3, 0}, {-1, 0}};
    for (const auto& c : sensors) {
        std::vector<std::uint8_t> dm = FarsSettings();
        DevModeSetDword(dm, 0x35C, DWORD(c[0]));
        SettingsBlock b{};
        ASSERT_TRUE(Sbpl17SettingsFromDevMode(CDevModeView(dm), b));
        EXPECT_EQ(b[S17_SENSOR], c[1]) << c[0];
    }
    // Tear-off off (0 or less at 0x37C) is index 27 = 3.
    std::vector<std::uint8_t> off = FarsSettings();
    DevModeSetDword(off, 0x37C, 0);
    ASSERT_TRUE(Sbpl17SettingsFromDevMode(CDevModeView(off), s));
    EXPECT_EQ(s[S17_NO_TEAR], 3);

    // Settings that end before the last value give nothing, and leave the
    // block as it was.
    SettingsBlock untouched{};
    untouched[S17_SPEED] = 77;
    EXPECT_FALSE(Sbpl17SettingsFromDevMode(CDevModeView(FarsSettings(0x3C7)), untouched));
    EXPECT_EQ(untouched[S17_SPEED], 77);
    EXPECT_EQ(untouched[S17_DARKNESS], 0);
}

TEST(SbplCommands, FarsSetupRun)
{
    SettingsBlock s{};
    ASSERT_TRUE(Sbpl17SettingsFromDevMode(CDevModeView(FarsSettings()), s));
    EXPECT_EQ(Sbpl17SetupRun(s, true, 33, 0, 799, 400),
              "\x02\x1b" "A\x1b" "AR\x1b" "CP1\x1b" "CI2\x1b" "CS5\x1b#E4\x1b" "CD7,9\x1b" "E1\x1b" "CB-3"
              "\x1b" "A3H0033V0000\x1b" "A10799" "0400");
    s[S17_NO_TEAR] = 3;
    s[S17_METHOD] = 0;
    EXPECT_EQ(Sbpl17SetupRun(s, true, 33, 0, 799, 400),
              "\x02\x1b" "A\x1b" "AR\x1b" "CP0\x1b" "CI2\x1b" "CS5\x1b#E4\x1b" "CD7,9\x1b" "E0"
              "\x1b" "A3H0033V0000\x1b" "A10799" "0400");
    // No settings known: only what the label itself gives.
    EXPECT_EQ(Sbpl17SetupRun(SettingsBlock{}, false, 33, 0, 799, 400),
              "\x02\x1b" "A\x1b" "AR\x1b" "A3H0033V0000\x1b" "A10799" "0400");
}

TEST(SbplCommands, PositionsAndRotation)
{
    EXPECT_EQ(SbplPosition(12, 345), "\x1bH0012\x1bV0345");
    // Fields hold four digits: what lies outside the label stays at its edge.
    EXPECT_EQ(SbplPosition(-3, 10000), "\x1bH0000\x1bV9999");
    EXPECT_EQ(SbplRotation(2), "\x1b%2");
    const int turned[4] = {2, 3, 0, 1};
    for (int r = 0; r < 4; ++r) EXPECT_EQ(SbplFieldRotation(r), turned[r]) << r;
}

TEST(SbplCommands, BarcodeCommandsOfTheTable)
{
    const struct {
        int symbology;
        const char* data;
        const char* expected;
    } cases[] = {
        {BS_CODE39, "*ABC*", "\x1b" "BT1" "02050205\x1b" "BW01100*ABC*"},
        {BS_ITF25, "1234", "\x1b" "BT2" "02050205\x1b" "BW011001234"},
        {BS_CODABAR, "A12B", "\x1b" "BT0" "02050205\x1b" "BW01100A12B"},
        {BS_CODE128, ">HAB", "\x1b" "BG02100>HAB"},
        {BS_EAN13, "590123412345", "\x1b" "BD302100590123412345"},
        {BS_UPCA, "036000291452", "\x1b" "BD302100036000291452"},
        {BS_EAN8, "9638507", "\x1b" "BD4021009638507"},
        {BS_UPCE, "0425261", "\x1b" "BDE021000425261"},
        {BS_CODE93, "CODE 93", "\x1b" "BC0210007CODE 93"},
    };
    for (const auto& c : cases) EXPECT_EQ(SbplBarcodeCommand(c.symbology, 2, 5, 100, c.data), c.expected) << c.data;
    // No SBPL command for the others.
    for (const int code : {int(BS_PDF417), int(BS_QRCODE), int(BS_CODE25), int(BS_DATAMATRIX), 99})
        EXPECT_EQ(SbplBarcodeCommand(code, 2, 5, 100, "1"), "") << code;
    // Bars and height held to their digits; taller bars go as graphics.
    EXPECT_EQ(SbplBarcodeCommand(BS_CODE128, 0, 0, 1500, ">HA"), "\x1b" "BG01999>HA");
    // Code 93 counts its data in two digits.
    EXPECT_EQ(SbplBarcodeCommand(BS_CODE93, 2, 5, 100, std::string(99, 'A')).substr(0, 12),
              "\x1b" "BC0210099AA");
    EXPECT_EQ(SbplBarcodeCommand(BS_CODE93, 2, 5, 100, std::string(100, 'A')), "");
}

TEST(SbplCommands, Code128FunctionCodes)
{
    const struct {
        const char* caret;
        const char* expected;
    } cases[] = {
        {"^AAB", ">GAB"},
        {"^BAB^112", ">HAB>F12"},
        {"^C12^B3", ">I12>D3"},
        {"^B^2x^3y^Az^Sq^Cw", ">H>Ax>@y>Ez>Bq>Cw"},
        {"^Ba^^b", ">Ha^b"},
    };
    for (const auto& c : cases) EXPECT_EQ(SbplCode128Data(c.caret), c.expected) << c.caret;
}

TEST(SbplCommands, CountedFieldsWithinTheirDigits)
{
    EXPECT_EQ(SbplCounter(1, 1), "\x1b" "F0001+0001");
    EXPECT_EQ(SbplCounter(12, -3), "\x1b" "F0012-0003");
    const struct {
        int repeat, step;
        bool countable;
    } cases[] = {{1, 1, true},    {9999, 9999, true}, {10000, 1, false}, {1, 10000, false},
                 {0, 1, false},   {1, 0, false},      {3, -9999, true},  {3, -10000, false}};
    for (const auto& c : cases) EXPECT_EQ(SbplCountable(c.repeat, c.step), c.countable) << c.repeat << " " << c.step;
}

TEST(SbplCommands, TextWithMultipliers)
{
    EXPECT_EQ(SbplTextField("M", 2, 3, "LOT 42"), "\x1bPS\x1bL0203\x1bMLOT 42");
    EXPECT_EQ(SbplTextField("XB1", 1, 1, "x"), "\x1bPS\x1bL0101\x1bXB1x");
    // The printer magnifies 1 to 12 times.
    EXPECT_EQ(SbplTextField("S", 0, 40, "x"), "\x1bPS\x1bL0112\x1bSx");
}

TEST(SbplCommands, LinesAndBoxesFromTheirTopLeftCorner)
{
    EXPECT_EQ(SbplLine(10, 20, 300, 4, true), "\x1bH0010\x1bV0020\x1b%0\x1b" "FW04H0300");
    EXPECT_EQ(SbplLine(10, 20, 6, 250, false), "\x1bH0010\x1bV0020\x1b%0\x1b" "FW06V0250");
    // Wider than 99 dots: lines side by side.
    EXPECT_EQ(SbplLine(10, 20, 300, 150, true),
              "\x1bH0010\x1bV0020\x1b%0\x1b" "FW99H0300\x1bH0010\x1bV0119\x1b%0\x1b" "FW51H0300");
    EXPECT_EQ(SbplBox(10, 20, 300, 200, 3), "\x1bH0010\x1bV0020\x1b%0\x1b" "FW0303H0300V0200");
    // The pen is no wider than half the box, at most 99 dots, at least 1.
    EXPECT_EQ(SbplBox(0, 0, 300, 40, 50), "\x1bH0000\x1bV0000\x1b%0\x1b" "FW2020H0300V0040");
    EXPECT_EQ(SbplBox(0, 0, 3000, 4000, 400), "\x1bH0000\x1bV0000\x1b%0\x1b" "FW9999H3000V4000");
    EXPECT_EQ(SbplBox(0, 0, 300, 400, 0), "\x1bH0000\x1bV0000\x1b%0\x1b" "FW0101H0300V0400");
}

TEST(SbplCommands, GraphicForms)
{
    // 10 x 3 dots: two bytes a row, one block of eight rows.
    CMonoBitmap b(10, 3);
    b.SetPixel(0, 0, true);
    b.SetPixel(9, 2, true);
    const std::string raw = std::string("\x80\x00", 2) + std::string(3, '\0') + "\x40" + std::string(10, '\0');
    EXPECT_EQ(SbplGraphic(b, {}, 1), "\x1bGB002001" + raw);
    EXPECT_EQ(SbplGraphic(b, {}, 2), "\x1bGH002001" "8000" "0000" "0040" + std::string(20, '0'));
    const std::vector<std::uint8_t> pcx = {10, 5, 1, 1};
    EXPECT_EQ(SbplGraphic(b, pcx, 0), std::string("\x1bGP00004,") + "\x0a\x05\x01\x01");
    // What the counts cannot hold gives nothing.
    EXPECT_EQ(SbplGraphic(b, std::vector<std::uint8_t>(100000, 0), 0), "");
    EXPECT_EQ(SbplGraphic(CMonoBitmap(8000, 8), {}, 1), "");
    EXPECT_EQ(SbplGraphic(CMonoBitmap(8, 8000), {}, 2), "");
    for (const int setting : {0, 1, 2}) EXPECT_EQ(SbplGraphicMode(setting), setting);
    for (const int setting : {-1, 3, 16}) EXPECT_EQ(SbplGraphicMode(setting), 0);
}

TEST(SbplCommands, BytesThatEndAFieldOrTheJob)
{
    const struct {
        std::string data;
        size_t at;
    } cases[] = {
        {"plain 5% text", std::string::npos}, {"a\x1b" "b", 1}, {"\x02x", 0}, {"ab\x03", 2},
        {std::string("a\0b", 3), std::string::npos}, {"line\r\nbreak", std::string::npos},
    };
    for (const auto& c : cases) EXPECT_EQ(SbplForbiddenByte(c.data), c.at) << testing::PrintToString(c.data);
}

}  // namespace
