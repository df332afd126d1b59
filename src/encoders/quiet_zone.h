#pragma once
// The quiet zone of a symbol as a picture needs it: the clear space its
// symbology's standard asks (the symbology table's quiet zone) beyond what
// the encoder already draws, turned and mirrored with the symbol.
#include "encoders/frame.h"
#include "encoders/request.h"

// Margins in pixels on each edge of the finished bitmap.
struct QuietMargins {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    friend bool operator==(const QuietMargins&, const QuietMargins&) = default;
};

// The margins the symbol of request lacks; none for a type without a row.
QuietMargins MissingQuietZone(const BarcodeRequest& request);
// The symbol inside white margins; null when the result would be larger
// than the library draws.
BarBitmap WithQuietZone(const CMonoBitmap& symbol, const QuietMargins& margins);
