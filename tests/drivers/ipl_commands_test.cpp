// IPL command text: field directions and ratio codes, the setup from the
// label format's printer fields, the field definitions, graphics coded six
// dots a character, Code 128 function codes and the part of them the
// printer may count, and field data: what program mode carries as it
// stands and what goes in print mode with its control bytes shifted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drivers/ipl_commands.h"
#include "drivers/tspl_commands.h"
#include "encoders/linear_entries.h"
#include "platform/monobitmap.h"

namespace {

using namespace std::string_literals;

TEST(IplCommands, FieldDirections)
{
    const int expected[] = {3, 0, 1, 2, 3};
    for (int turns = 0; turns < 5; ++turns) EXPECT_EQ(IplDirection(turns), expected[turns]) << turns;
}

TEST(IplCommands, RatioCodes)
{
    const struct {
        int narrow, wide, code;
    } cases[] = {
        {2, 5, 0}, {2, 6, 1}, {2, 4, 2},  // 2.5, 3 and 2 to 1
        {3, 7, 2}, {3, 8, 0}, {3, 9, 1},  // 2.33, 2.67, 3
        {1, 2, 2}, {1, 3, 1}, {4, 10, 0}, {4, 11, 0}, {4, 12, 1}, {4, 20, 1},
    };
    for (const auto& c : cases) EXPECT_EQ(IplRatioCode(c.narrow, c.wide), c.code) << c.narrow << ":" << c.wide;
}

TEST(IplCommands, SetupValuesWithinWhatThePrinterTakes)
{
    const struct {
        int darkness, media;
        unsigned options;
        int speed;
        IplSetupValues expected;
    } cases[] = {
        // Speed in tenths of an inch per second: 1.0 is sent as 2.0, 10.0 as 8.0.
        {0, 1, 0, 10, {406, 0, 1, 0, 20}},
        {0, 1, 0, 100, {406, 0, 1, 0, 80}},
        {0, 1, 0, 35, {406, 0, 1, 0, 35}},
        // A new label's darkness (15) is more than the printer's 10.
        {15, 0, 0, 40, {406, 10, 0, 0, 40}},
        {-12, 2, 0, 40, {406, -10, 2, 0, 40}},
        {-3, 3, 0, 40, {406, -3, 2, 0, 40}},
        {4, -1, 0, 40, {406, 4, 0, 0, 40}},
        // Print method in bits 2 and 3: 0 direct thermal, anything else transfer.
        {0, 1, 0x4, 40, {406, 0, 1, 1, 40}},
        {0, 1, 0x8, 40, {406, 0, 1, 1, 40}},
        {0, 1, 0x1C | 0x1, 40, {406, 0, 1, 1, 40}},
        {0, 1, 0x1 | 0x2, 40, {406, 0, 1, 0, 40}},
    };
    for (const auto& c : cases) {
        const IplSetupValues v = IplSetupFromFormat(406, c.darkness, c.media, c.options, c.speed);
        EXPECT_EQ(v.labelHeight, c.expected.labelHeight);
        EXPECT_EQ(v.darkness, c.expected.darkness) << c.darkness;
        EXPECT_EQ(v.sensor, c.expected.sensor) << c.media;
        EXPECT_EQ(v.method, c.expected.method) << c.options;
        EXPECT_EQ(v.speed, c.expected.speed) << c.speed;
    }
}

TEST(IplCommands, SetupMessages)
{
    EXPECT_EQ(IplSetup({406, -3, 1, 1, 40}),
              "\x02R\x03\x02\x1b" "C\x0fW406\x0f" "c0\x0f" "d-3\x0fT1\x0fg1\x0fS40\x0f" "F-10\x0fh\x0fI2\x03");
}

TEST(IplCommands, FormatMessages)
{
    EXPECT_EQ(IplFormatOpening(), "\x02\x1bP\x03\x02" "E3;F3\x03");
    EXPECT_EQ(IplFormatSelection(), "\x02" "D0\x03\x02R\x03\x02\x1b" "E3,1\x18\x03");
    EXPECT_EQ(IplPrintCommand(50, 1), "\x02\x1e" "50\x1f" "1\x17\x03");
    EXPECT_EQ(IplPrintCommand(1, 50), "\x02\x1e" "1\x1f" "50\x17\x03");
    EXPECT_EQ(IplFormatClosing(), "\x02\x1bP\x03\x02" "E3;\x03\x02R\x03");
}

TEST(IplCommands, FieldDefinitions)
{
    const struct {
        std::string field, expected;
    } cases[] = {
        {IplTextField(1, 3, 346, 24, "21", 1, 2, IplFixedData("LOT 42")),
         "\x02H1;f3;o346,24;c21;b0;w1;h2;d3,LOT 42\x03"},
        {IplTextField(4, 0, 100, 50, "0", 2, 2, IplEnteredData(200)), "\x02H4;f0;o100,50;c0;b0;w2;h2;d0,200\x03"},
        {IplBarcodeField(2, 3, 300, 24, "c0,3", 2, 80, 0, IplFixedData("AB-12")),
         "\x02" "B2;f3;o300,24;c0,3;w2;h80;r0;d3,AB-12\x03"},
        {IplBarcodeField(3, 1, 300, 24, "c6", 3, 96, -1, IplFixedData("!104KV1")),
         "\x02" "B3;f1;o300,24;c6;w3;h96;d3,!104KV1\x03"},
        {IplBarcodeField(5, 2, 10, 20, "c1", 2, 40, -1, IplEnteredData(0)), "\x02" "B5;f2;o10,20;c1;w2;h40;d0,1\x03"},
        {IplLineField(6, 3, 200, 16, 384, 4), "\x02L6;f3;o200,16;l384;w4\x03"},
        {IplBoxField(7, 3, 312, 8, 464, 304, 2), "\x02W7;f3;o312,8;l464;h304;w2\x03"},
        {IplGraphicField(8, 3, 290, 320, 0), "\x02U8;f3;o290,320;c0\x03"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.field, c.expected);
}

TEST(IplCommands, GraphicColumnsSixDotsACharacter)
{
    // A graphic 10 dots high takes two characters a column: dots 0 to 5 in
    // the first (the top dot in bit 0), 6 to 9 in the second.
    CMonoBitmap b(3, 10);
    for (const int y : {0, 5, 6, 9}) b.SetPixel(0, y, true);
    for (int y = 0; y < 10; ++y) b.SetPixel(2, y, true);
    EXPECT_EQ(IplGraphicColumn(b, 0), "\x61\x49");  // 0x40|0x21, 0x40|0x09
    EXPECT_EQ(IplGraphicColumn(b, 1), "@@");
    EXPECT_EQ(IplGraphicColumn(b, 2), "\x7f\x4f");
    for (const int height : {1, 6, 7, 12, 13}) {
        const CMonoBitmap tall(1, height);
        EXPECT_EQ(IplGraphicColumn(tall, 0).size(), size_t((height + 5) / 6)) << height;
    }
    EXPECT_EQ(IplGraphicDownload(4, b), "\x02\x1bP\x03\x02G4;x3;y10\x03\x02u0,\x61\x49\x03\x02u1,@@\x03"
                                        "\x02u2,\x7f\x4f\x03\x02R\x03");
}

TEST(IplCommands, FixedDataOnlyWhatProgramModeCarries)
{
    const struct {
        std::string data;
        bool fits;
    } cases[] = {
        {"LOT 42", true},         {"5% $4 <x> ~^_\"'!", true}, {"", true},          {"caf\xe9", true},
        {"a;b", false},           {"Net (kg)", false},         {"x)", false},       {"two\nlines", false},
        {"a\x03" "b", false},     {"\x02", false},             {"\x1b" "P", false}, {"a\rb", false},
        {"a\0b"s, false},         {"\x1e" "5", false},         {"tab\t", false},    {"del\x7f", true},
    };
    for (const auto& c : cases) EXPECT_EQ(IplFitsFixedData(c.data), c.fits) << testing::PrintToString(c.data);
}

TEST(IplCommands, PrintModeDataShiftsControlBytes)
{
    const struct {
        std::string data, shifted;
    } cases[] = {
        {"a;b(c)", "a;b(c)"},
        {"\x02" "x\x03", "\x10\x02x\x10\x03"},
        {"\x11\x13", "\x10\x11\x10\x13"},
        {"\x1b\x18\x17\x1e\x1f\x1c\x0f", "\x1a\x1b\x1a\x18\x1a\x17\x1a\x1e\x1a\x1f\x1a\x1c\x1a\x0f"},
        {"\x1a\x10", "\x1a\x1a\x1a\x10"},
        {"a\0b"s, "a\x1a\0b"s},
        {"\r\n\t", "\x1a\r\x1a\n\x1a\t"},
    };
    for (const auto& c : cases) {
        size_t refused = 0;
        EXPECT_EQ(IplShiftedData(c.data, &refused), c.shifted) << testing::PrintToString(c.data);
        EXPECT_EQ(refused, std::string::npos);
    }
    // DEL clears the field and has no shift.
    for (const std::string& data : {"\x7f"s, "ab\x7f" "c"s, "\x02\x7f"s}) {
        size_t refused = 0;
        EXPECT_EQ(IplShiftedData(data, &refused), "");
        EXPECT_EQ(refused, data.find('\x7f'));
    }
}

TEST(IplCommands, PrintModeFieldData)
{
    EXPECT_EQ(IplFieldData(3, "12;4"), "\x1b" "F3\0" "12;4"s);
    // A counted serial: the value between numeric field separators, then
    // its step; codes the printer must not count stand before them.
    EXPECT_EQ(IplCountedData(3, "", "No 0098", 3), "\x1b" "F3\x1cNo 0098\x1c\x1bI3");
    EXPECT_EQ(IplCountedData(12, "", "500", -2), "\x1b" "F12\x1c" "500\x1c\x1b" "D2");
    EXPECT_EQ(IplCountedData(5, "!104KV!099", "0001", 1), "\x1b" "F5\0!104KV!099\x1c" "0001\x1c\x1bI1"s);
}

TEST(IplCommands, Code128FunctionCodesAndTheirCountedPart)
{
    const struct {
        const char* data;
        int mode;
        const char* ipl;
        size_t counted;
    } cases[] = {
        {"1234", C128_SET_C, "!1051234", 4},
        {"KV0001", C128_AUTO, "!104KV!0990001", 10},
        {"AB", C128_SET_B, "!104AB", 4},
        {"A!B12", C128_SET_B, "!104A!001B12", 9},
        // Digits on both sides of a code: the printer would count them apart.
        {"12345", C128_AUTO, nullptr, std::string::npos},
    };
    for (const auto& c : cases) {
        const std::string ipl = TsplCode128Data(Code128ToCaret(c.data, c.mode));
        if (c.ipl) {
            EXPECT_EQ(ipl, c.ipl) << c.data;
        }
        EXPECT_EQ(IplCode128CountedStart(ipl), c.counted) << ipl;
    }
    EXPECT_EQ(IplCode128CountedStart("!10512!1003"), std::string::npos);
    EXPECT_EQ(IplCode128CountedStart("!102!10512"), 8u);
}

}  // namespace
