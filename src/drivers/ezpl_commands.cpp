#include "drivers/ezpl_commands.h"

#include <algorithm>
#include <cstdlib>

#include "drivers/dpl_commands.h"
#include "platform/devmode.h"
#include "platform/strutil.h"
#include "platform/geometry.h"

namespace {

// Offsets of the Godex driver's values for spec versions 0x400 and 0x401.
struct GodexLayout {
    size_t continuous, mark, darkness, speed, options, stop, forward, backward, cut;
};
constexpr GodexLayout kLayout400 = {0x27C, 0x280, 0x242, 0x244, 0x236, 0x28C, 0x5E0, 0x5E2, 0x248};
constexpr GodexLayout kLayout401 = {0x200, 0x204, 0x1CA, 0x1CC, 0x1BA, 0x272, 0x5B4, 0x5B6, 0x1D0};

int Mm(int hundredths) { return MulDiv(hundredths, 1, 100); }

constexpr int kScalableSizes[] = {6, 8, 10, 12, 14, 18, 24, 30};

}  // namespace

GodexDriverData GodexDriverDataFromDevMode(const CDevModeView& dm)
{
    GodexDriverData d;
    if (!dm.HasHeader()) return d;
    const GodexLayout* l = dm.SpecVersion() == 0x400 ? &kLayout400 : dm.SpecVersion() == 0x401 ? &kLayout401 : nullptr;
    // The "M" and "B" values lie last in both layouts.
    if (!l || !dm.Holds(l->backward, 2)) return d;
    d.present = true;
    d.continuous = dm.Short(l->continuous);
    d.mark = dm.Short(l->mark);
    d.darkness = dm.Short(l->darkness);
    d.speed = dm.Short(l->speed);
    d.options = dm.Byte(l->options);
    d.stopPosition = dm.Short(l->stop);
    d.forward = dm.Short(l->forward);
    d.backward = dm.Short(l->backward);
    d.cutInterval = dm.Short(l->cut);
    return d;
}

std::string EzplSetupLines(const GodexDriverData& d, const EzplMedia& m)
{
    std::string out;
    const bool continuous = d.present ? d.continuous == 1 : m.mediaType == 1 || (m.mediaType != 3 && m.gap <= 0);
    const bool mark = d.present ? d.mark != 0 : m.mediaType == 3;
    if (continuous)
        out += StrFormat("^Q%d,0,%d\r\n", Mm(m.height), Mm(m.height + m.gap));
    else if (!mark)
        out += StrFormat("^Q%d,%d\r\n", Mm(m.height), Mm(m.gap));
    else
        out += StrFormat("^Q%d,%d,%d-\r\n", Mm(m.height), Mm(m.gap), MulDiv(m.gap, 1, 200));
    out += StrFormat("^W%d\r\n", Mm(m.rowWidth));
    if (d.present) {
        out += StrFormat("^H%02d\r\n", std::max(0, d.darkness - 1));
        out += StrFormat("^S%d\r\n", d.speed);
        if (d.options & 0x10)
            out += StrFormat("^O1\r\n^E%d\r\n", d.stopPosition);
        else
            out += d.stopPosition >= 1 ? StrFormat("^O0\r\n^E%d\r\n", d.stopPosition) : std::string("^O0\r\n");
        if (d.forward > 0) out += StrFormat("^M%d\r\n", d.forward);
        if (d.backward > 0) out += StrFormat("^B%d\r\n", d.backward);
        out += (d.options & 0x01) ? StrFormat("^D%d\r\n", d.cutInterval) : std::string("^D0\r\n");
    }
    out += "~AI\r\n";
    return out;
}

int EzplRotation(int quarterTurns)
{
    static const int kRotations[4] = {0, 3, 2, 1};
    return kRotations[quarterTurns & 3];
}

EzplScalableChoice EzplScalableFont(int points, int widthScale)
{
    if (widthScale <= 0) widthScale = 10000;
    points = std::max(1, points);
    EzplScalableChoice best;
    int bestError = -1;
    for (size_t k = std::size(kScalableSizes); k-- > 0;) {
        const int size = kScalableSizes[k];
        const int down = std::clamp((points + size / 2) / size, 1, 10);
        const int error = std::abs(down * size - points);
        if (bestError < 0 || error < bestError) {
            bestError = error;
            best.font = char('A' + k);
            best.down = down;
        }
    }
    best.across = std::clamp(MulDiv(best.down, widthScale, 10000), 1, 10);
    return best;
}

int EzplScalablePoints(char font)
{
    return font >= 'A' && font <= 'H' ? kScalableSizes[font - 'A'] : 0;
}

std::string EzplCode128Data(std::string_view caret) { return DplCode128Data(caret); }

std::string EzplCounterLine(int counter, const std::string& start, int step)
{
    return StrFormat("C%d,%s,%c%d,AA\r\n", counter, start.c_str(), step < 0 ? '-' : '+', std::abs(step));
}

std::string EzplTextLine(char font, int x, int y, int across, int down, int rotation, std::string_view data)
{
    return StrFormat("A%c,%d,%d,%d,%d,0,%d,", font, x, y, std::clamp(across, 1, 10), std::clamp(down, 1, 10),
                     rotation) +
           std::string(data) + "\r\n";
}

std::string EzplBarcodeLine(const char* type, int x, int y, int narrow, int wide, int height, int rotation,
                            char readable, std::string_view data)
{
    return StrFormat("B%s,%d,%d,%d,%d,%d,%d,%c,", type, x, y, narrow, wide, height, rotation, readable) +
           std::string(data) + "\r\n";
}

std::string EzplLineLine(int x, int y, int width, int height)
{
    return StrFormat("Lo,%d,%d,%d,%d\r\n", x, y, x + width, y + height);
}

std::string EzplBoxLine(int x, int y, int width, int height, int sides, int topAndBottom)
{
    return StrFormat("R%d,%d,%d,%d,%d,%d\r\n", x, y, x + width, y + height, sides, topAndBottom);
}

std::string EzplGraphicDownload(const std::string& name, size_t bytes)
{
    return StrFormat("~Ip,%s,%zu\r\n", name.c_str(), bytes);
}

std::string EzplGraphicLine(int x, int y, const std::string& name) { return StrFormat("Y%d,%d,%s\r\n", x, y, name.c_str()); }

size_t EzplForbiddenByte(std::string_view data)
{
    for (size_t i = 0; i < data.size(); ++i) {
        const char c = data[i];
        if (c == '\r' || c == '\n') return i;
        if (c == '^' && i + 1 < data.size()) {
            const char n = data[i + 1];
            if ((n >= 'A' && n <= 'Z') || (n >= 'a' && n <= 'z')) return i;
        }
    }
    return std::string_view::npos;
}

size_t EzplForbiddenNameByte(std::string_view name)
{
    const size_t at = EzplForbiddenByte(name);
    const size_t comma = name.find(',');
    return std::min(at, comma);
}
