#include "drivers/ipl_commands.h"

#include <algorithm>
#include <cstdlib>

#include "platform/monobitmap.h"
#include "platform/strutil.h"

namespace {

std::string Message(const std::string& body) { return kIplStx + body + kIplEtx; }

std::string Origin(int fromBottom, int across) { return StrFormat("o%d,%d", fromBottom, across); }

}  // namespace

int IplDirection(int rotation)
{
    static const int kDirections[] = {3, 0, 1, 2};
    return kDirections[rotation & 3];
}

int IplRatioCode(int narrow, int wide)
{
    if (wide >= 3 * narrow) return 1;
    return 2 * wide < 5 * narrow ? 2 : 0;
}

IplSetupValues IplSetupFromFormat(int labelHeightDots, int darkness, int mediaType, unsigned options, int speed)
{
    IplSetupValues v;
    v.labelHeight = labelHeightDots;
    v.darkness = std::clamp(darkness, -10, 10);
    v.sensor = std::clamp(mediaType, 0, 2);
    v.method = std::min(int((options >> 2) & 3), 1);
    v.speed = std::clamp(speed, 20, 80);
    return v;
}

std::string IplSetup(const IplSetupValues& v)
{
    std::string out = Message("R");
    std::string body = StrFormat("%cC", kIplEsc);
    const auto si = [&](char letter, int value) { body += StrFormat("%c%c%d", kIplSi, letter, value); };
    si('W', v.labelHeight);
    si('c', 0);
    si('d', v.darkness);
    si('T', v.sensor);
    si('g', v.method);
    si('S', v.speed);
    si('F', -10);
    body += StrFormat("%c%c", kIplSi, 'h');
    si('I', 2);
    return out + Message(body);
}

std::string IplFormatOpening() { return Message(StrFormat("%cP", kIplEsc)) + Message("E3;F3"); }

std::string IplFormatSelection()
{
    return Message("D0") + Message("R") + Message(StrFormat("%cE3,1%c", kIplEsc, kIplCan));
}

std::string IplPrintCommand(int labelCount, int batchCount)
{
    return Message(StrFormat("%c%d%c%d%c", kIplRs, labelCount, kIplUs, batchCount, kIplEtb));
}

std::string IplFormatClosing() { return Message(StrFormat("%cP", kIplEsc)) + Message("E3;") + Message("R"); }

std::string IplFixedData(std::string_view data) { return "d3," + std::string(data); }

std::string IplEnteredData(int length) { return StrFormat("d0,%d", std::max(1, length)); }

std::string IplTextField(int number, int direction, int fromBottom, int across, const std::string& font, int widthMul,
                         int heightMul, const std::string& dataPart)
{
    return Message(StrFormat("H%d;f%d;", number, direction) + Origin(fromBottom, across) +
                   StrFormat(";c%s;b0;w%d;h%d;", font.c_str(), widthMul, heightMul) + dataPart);
}

std::string IplBarcodeField(int number, int direction, int fromBottom, int across, const char* symbology, int narrow,
                            int height, int ratio, const std::string& dataPart)
{
    std::string body = StrFormat("B%d;f%d;", number, direction) + Origin(fromBottom, across) +
                       StrFormat(";%s;w%d;h%d;", symbology, narrow, height);
    if (ratio >= 0) body += StrFormat("r%d;", ratio);
    return Message(body + dataPart);
}

std::string IplLineField(int number, int direction, int fromBottom, int across, int length, int width)
{
    return Message(StrFormat("L%d;f%d;", number, direction) + Origin(fromBottom, across) +
                   StrFormat(";l%d;w%d", length, width));
}

std::string IplBoxField(int number, int direction, int fromBottom, int across, int length, int height, int width)
{
    return Message(StrFormat("W%d;f%d;", number, direction) + Origin(fromBottom, across) +
                   StrFormat(";l%d;h%d;w%d", length, height, width));
}

std::string IplGraphicField(int number, int direction, int fromBottom, int across, int graphic)
{
    return Message(StrFormat("U%d;f%d;", number, direction) + Origin(fromBottom, across) + StrFormat(";c%d", graphic));
}

std::string IplGraphicColumn(const CMonoBitmap& bitmap, int x)
{
    std::string out;
    const int h = bitmap.Height();
    out.reserve(size_t((h + 5) / 6));
    for (int top = 0; top < h; top += 6) {
        int bits = 0;
        for (int k = 0; k < 6 && top + k < h; ++k)
            if (bitmap.IsBlack(x, top + k)) bits |= 1 << k;
        out += char(0x40 | bits);
    }
    return out;
}

std::string IplGraphicDownload(int number, const CMonoBitmap& bitmap)
{
    std::string out = Message(StrFormat("%cP", kIplEsc));
    out += Message(StrFormat("G%d;x%d;y%d", number, bitmap.Width(), bitmap.Height()));
    for (int x = 0; x < bitmap.Width(); ++x) out += Message(StrFormat("u%d,", x) + IplGraphicColumn(bitmap, x));
    return out + Message("R");
}

bool IplFitsFixedData(std::string_view data)
{
    for (const char c : data) {
        const unsigned char b = static_cast<unsigned char>(c);
        if (b < 0x20 || c == ';' || c == '(' || c == ')') return false;
    }
    return true;
}

std::string IplShiftedData(std::string_view data, size_t* refused)
{
    std::string out;
    out.reserve(data.size() + 4);
    for (size_t i = 0; i < data.size(); ++i) {
        const char c = data[i];
        if (c == kIplDel) {
            if (refused) *refused = i;
            return std::string();
        }
        if (c == 0x11 || c == 0x13 || c == kIplStx || c == kIplEtx)
            out += kIplDle;
        else if (static_cast<unsigned char>(c) < 0x20)
            out += kIplSub;
        out += c;
    }
    if (refused) *refused = std::string_view::npos;
    return out;
}

std::string IplFieldData(int number, std::string_view shifted)
{
    // A NUL ends the field number before data that may begin with a digit.
    std::string out = StrFormat("%cF%d", kIplEsc, number);
    out += '\0';
    out += shifted;
    return out;
}

std::string IplCountedData(int number, std::string_view fixedPart, std::string_view countedPart, int step)
{
    std::string out = StrFormat("%cF%d", kIplEsc, number);
    if (!fixedPart.empty()) {
        out += '\0';
        out += fixedPart;
    }
    out += kIplFs;
    out += countedPart;
    out += kIplFs;
    out += StrFormat("%c%c%d", kIplEsc, step < 0 ? 'D' : 'I', std::abs(step));
    return out;
}

size_t IplCode128CountedStart(std::string_view data)
{
    // Every "!" starts a code of three digits (a data "!" is written as one).
    size_t afterCode = 0;
    bool digitBefore = false, digitSince = false;
    for (size_t i = 0; i < data.size();) {
        if (data[i] == '!' && i + 3 < data.size()) {
            if (digitSince) digitBefore = true;
            digitSince = false;
            i += 4;
            afterCode = i;
            continue;
        }
        if (data[i] >= '0' && data[i] <= '9') digitSince = true;
        ++i;
    }
    return digitBefore ? std::string_view::npos : afterCode;
}
