#include "encoders/quiet_zone.h"

#include <algorithm>

namespace {

// The quiet zone, in modules, that the encoder draws itself: the EAN/UPC
// symbols carry theirs in the bitmap, ITF-14 inside its bearers.
QuietZone Drawn(const BarcodeRequest& r)
{
    switch (r.type) {
    case BS_EAN13:
    case BS_UPCA: return {9, 9, 0};
    case BS_EAN8: return {7, 7, 0};
    case BS_UPCE: return {9, 7, 0};
    case BS_ITF14: return r.itf14.bearerType == 1 || r.itf14.bearerType == 2
                              ? QuietZone{std::max(r.itf14.quietZone, 0), std::max(r.itf14.quietZone, 0), 0}
                              : QuietZone{};
    default: return {};
    }
}

}  // namespace

QuietMargins MissingQuietZone(const BarcodeRequest& r)
{
    const SymbologyInfo* row = FindSymbology(r.type);
    if (!row) return {};
    QuietZone need = row->quietZone;
    // An add-on follows the main symbol's own right quiet zone, and needs
    // its own after it.
    if (row->family == SymbologyFamily::EanUpc && r.eanUpc.addOn != 0)
        need.after = FindSymbology(r.eanUpc.addOn == 1 ? BS_ADDON2 : BS_ADDON5)->quietZone.after;
    const QuietZone drawn = r.eanUpc.addOn != 0 && row->family == SymbologyFamily::EanUpc
                                ? QuietZone{Drawn(r).before, 0, 0}
                                : Drawn(r);
    const int x = std::max(r.module, 1);
    int before = std::max(need.before - drawn.before, 0) * x;
    int after = std::max(need.after - drawn.after, 0) * x;
    const int across = std::max(need.across - drawn.across, 0) * x;
    // Mirrored left to right, the symbol reads the other way; top to bottom
    // changes nothing the margins see.
    if (r.mirror == 1) std::swap(before, after);
    switch (r.rotation) {
    case 90: return {across, after, across, before};   // the first bar at the bottom
    case 180: return {after, across, before, across};
    case 270: return {across, before, across, after};  // the first bar at the top
    default: return {before, across, after, across};
    }
}

BarBitmap WithQuietZone(const CMonoBitmap& symbol, const QuietMargins& m)
{
    const long long width = (long long)symbol.Width() + m.left + m.right;
    const long long height = (long long)symbol.Height() + m.top + m.bottom;
    if (!BarcodeSizeAllowed(width, height)) return nullptr;
    auto out = std::make_unique<CMonoBitmap>(int(width), int(height));
    const int shift = m.left & 7;
    const int first = m.left >> 3;
    const int bytes = (symbol.Width() + 7) / 8;
    const int tail = symbol.Width() & 7;
    for (int y = 0; y < symbol.Height(); ++y) {
        const std::uint8_t* src = symbol.Row(y);
        std::uint8_t* dst = out->Row(y + m.top);
        for (int i = 0; i < bytes; ++i) {
            // The black bits of the source byte (padding bits are no pixels).
            unsigned black = std::uint8_t(~src[i]);
            if (i == bytes - 1 && tail) black &= 0xFFu << (8 - tail);
            if (!black) continue;
            dst[first + i] = std::uint8_t(dst[first + i] & ~(black >> shift));
            // What spills into the next byte is a pixel of the row, so that byte exists.
            const unsigned spill = shift ? (black << (8 - shift)) & 0xFFu : 0u;
            if (spill) dst[first + i + 1] = std::uint8_t(dst[first + i + 1] & ~spill);
        }
    }
    return out;
}
