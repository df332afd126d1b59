// The quiet zone a symbol's picture gets: the clear space its standard asks
// beyond what the encoder draws, on the edges the symbol's turn and mirror
// put it, and the symbol copied into it pixel for pixel.
#include <gtest/gtest.h>

#include "encoders/quiet_zone.h"
#include "encoders/request.h"

namespace {

BarcodeRequest Request(int type, int module, int rotation = 0, int mirror = 0)
{
    BarcodeRequest r;
    r.type = type;
    r.module = module;
    r.wide = 3 * module;
    r.height = 50;
    r.rotation = rotation;
    r.mirror = mirror;
    return r;
}

TEST(QuietZone, WhatTheStandardAsksBeyondWhatIsDrawn)
{
    BarcodeRequest withAddOn = Request(BS_EAN13, 2);
    withAddOn.eanUpc.addOn = 1;
    BarcodeRequest noBearer = Request(BS_ITF14, 2);
    noBearer.itf14.bearerType = 0;
    BarcodeRequest box = Request(BS_ITF14, 2);
    box.itf14 = {1, 5, 10};
    BarcodeRequest lines = Request(BS_ITF14, 2);
    lines.itf14 = {2, 5, 6};
    struct Case {
        const char* what;
        BarcodeRequest req;
        QuietMargins margins;  // left, top, right, bottom
    };
    const Case cases[] = {
        {"code 128: 10 modules each end", Request(BS_CODE128, 2), {20, 0, 20, 0}},
        {"code 39, 3-pixel module", Request(BS_CODE39, 3), {30, 0, 30, 0}},
        {"codabar", Request(BS_CODABAR, 1), {10, 0, 10, 0}},
        {"turned a quarter: the ends above and below", Request(BS_CODE128, 3, 90), {0, 30, 0, 30}},
        // EAN-13 asks 11 modules before and 7 after; its bitmap holds 9 and 9.
        {"ean-13", Request(BS_EAN13, 2), {4, 0, 0, 0}},
        {"ean-13 mirrored", Request(BS_EAN13, 2, 0, 1), {0, 0, 4, 0}},
        {"ean-13 upside down", Request(BS_EAN13, 2, 180), {0, 0, 4, 0}},
        {"ean-13 first bar at the bottom", Request(BS_EAN13, 2, 90), {0, 0, 0, 4}},
        {"ean-13 first bar at the top", Request(BS_EAN13, 2, 270), {0, 4, 0, 0}},
        {"ean-13 mirrored top to bottom", Request(BS_EAN13, 2, 0, 2), {4, 0, 0, 0}},
        {"ean-13 with an add-on: 5 modules after it", withAddOn, {4, 0, 10, 0}},
        {"upc-a draws its own", Request(BS_UPCA, 2), {}},
        {"ean-8 draws its own", Request(BS_EAN8, 2), {}},
        {"upc-e draws its own", Request(BS_UPCE, 2), {}},
        {"itf-14 without bearers", noBearer, {20, 0, 20, 0}},
        {"itf-14 in its bearer box", box, {}},
        {"itf-14 bearer lines with 6 modules inside", lines, {8, 0, 8, 0}},
        {"qr code: 4 modules around", Request(BS_QRCODE, 3), {12, 12, 12, 12}},
        {"pdf417: 2 modules around", Request(BS_PDF417, 2), {4, 4, 4, 4}},
        {"data matrix: 1 module around", Request(BS_DATAMATRIX, 2), {2, 2, 2, 2}},
        {"maxicode: 1 module around", Request(BS_MAXICODE, 4), {4, 4, 4, 4}},
        {"han xin: 3 modules around", Request(BS_HANXIN, 2), {6, 6, 6, 6}},
        {"databar asks none", Request(BS_DATABAR, 2), {}},
        {"a type without a row", Request(77, 2), {}},
    };
    for (const Case& c : cases) {
        const QuietMargins m = MissingQuietZone(c.req);
        EXPECT_EQ(m, c.margins) << c.what << ": " << m.left << " " << m.top << " " << m.right << " " << m.bottom;
    }
}

// What the encoder draws itself, counted in the bitmaps: the white columns
// before the first bar and after the last of the EAN/UPC symbols.
TEST(QuietZone, EanUpcBitmapsHoldTheirOwnZones)
{
    struct Case {
        int type;
        const char* data;
        int before, after;
    };
    const Case cases[] = {
        {BS_EAN13, "590123412345", 9, 9},
        {BS_UPCA, "03600029145", 9, 9},
        {BS_EAN8, "9638507", 7, 7},
        {BS_UPCE, "0123456", 9, 7},
    };
    for (const Case& c : cases) {
        BarcodeRequest r = Request(c.type, 1);
        r.data = c.data;
        const BarcodeResult res = EncodeBarcode(r);
        ASSERT_TRUE(res) << c.data;
        const CMonoBitmap& b = *res.bitmap;
        auto column = [&](int x) {
            for (int y = 0; y < b.Height(); ++y)
                if (b.IsBlack(x, y)) return true;
            return false;
        };
        int first = 0, last = b.Width() - 1;
        while (first < b.Width() && !column(first)) ++first;
        while (last >= 0 && !column(last)) --last;
        EXPECT_EQ(first, c.before) << c.data;
        EXPECT_EQ(b.Width() - 1 - last, c.after) << c.data;
    }
}

// The framed picture: white margins, the symbol shifted by the left and top
// margins with every pixel as it was, at margins that do not fall on whole
// bytes and widths that end inside a byte.
TEST(QuietZone, TheSymbolSitsInsideWhiteMargins)
{
    for (const int module : {1, 2, 3}) {
        for (const int rotation : {0, 90}) {
            BarcodeRequest r = Request(BS_CODE128, module, rotation);
            r.data = "Quiet 7";
            const BarcodeResult plain = EncodeBarcode(r);
            ASSERT_TRUE(plain);
            const QuietMargins m = MissingQuietZone(r);
            const BarBitmap framed = WithQuietZone(*plain.bitmap, m);
            ASSERT_TRUE(framed);
            ASSERT_EQ(framed->Width(), plain.bitmap->Width() + m.left + m.right);
            ASSERT_EQ(framed->Height(), plain.bitmap->Height() + m.top + m.bottom);
            for (int y = 0; y < framed->Height(); ++y) {
                for (int x = 0; x < framed->Width(); ++x) {
                    const int sx = x - m.left, sy = y - m.top;
                    const bool inside =
                        sx >= 0 && sy >= 0 && sx < plain.bitmap->Width() && sy < plain.bitmap->Height();
                    ASSERT_EQ(framed->IsBlack(x, y), inside && plain.bitmap->IsBlack(sx, sy))
                        << "module " << module << " rotation " << rotation << " at " << x << "," << y;
                }
            }
        }
    }
    // Odd margins around a symbol whose width ends inside a byte.
    CMonoBitmap odd(13, 3, true);
    const BarBitmap shifted = WithQuietZone(odd, {5, 1, 3, 2});
    ASSERT_TRUE(shifted);
    EXPECT_EQ(shifted->Width(), 21);
    EXPECT_EQ(shifted->Height(), 6);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 21; ++x)
            EXPECT_EQ(shifted->IsBlack(x, y), x >= 5 && x < 18 && y >= 1 && y < 4) << x << "," << y;
    // A frame larger than the library draws is refused.
    EXPECT_FALSE(WithQuietZone(odd, {int(kMaxBarcodeExtent), 0, 0, 0}));
}

}  // namespace
