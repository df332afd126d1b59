#pragma once
// Lays what the test ZPL printer (support/zpl_interpreter.h) printed for a
// label over the label as it renders for printing, with gtest expectations:
// outside text (the printer's fonts are its own) every black dot of one has
// a black dot of the other within two dots; every barcode reads back with
// the decoder alike in both; each text field's cells hold the rendered text.
#include <string>
#include <vector>

#include "data/labelpos.h"
#include "platform/monobitmap.h"
#include "support/zpl_interpreter.h"

class CDrawObj;
class CKVDoc;

namespace kvtest {

// Pieces of the comparison that the other languages' printed-vs-rendered
// tests use too.
CRect Grown(const CRect& r, int by);
bool Inside(const std::vector<CRect>& areas, int x, int y);
bool BlackNear(const CMonoBitmap& b, int x, int y, int reach);
// Black dots of a with no black dot of b within reach, outside the masked areas.
std::vector<CPoint> Unmatched(const CMonoBitmap& a, const CMonoBitmap& b, const std::vector<CRect>& masked, int reach);
// The black dots' bounding box of b inside r, leaving out those inside the
// skipped areas; empty when none.
CRect InkBox(const CMonoBitmap& b, const CRect& r, const std::vector<CRect>& skipped = {});
// The part r of b (white outside b).
CMonoBitmap Crop(const CMonoBitmap& b, const CRect& r);
// The printing objects of list, groups opened, in drawing order.
void Printable(const std::vector<CDrawObj*>& list, std::vector<CDrawObj*>& out);

// The label of pos as `korvane render` draws it: every printable object at
// the format's resolution.
CMonoBitmap RenderLabel(CKVDoc& doc, const CLabelPos& pos);

// printed: the format drawn by the test printer for that label. The
// document's objects are those of the job (classified by it), so that what
// went natively can be told from what went as a graphic.
void ExpectPrintsAsRendered(CKVDoc& doc, const CLabelPos& pos, const ZplFormat& format, const CMonoBitmap& printed,
                            const CMonoBitmap& rendered);

}  // namespace kvtest
