#include "support/ezpl_interpreter.h"

#include <algorithm>
#include <cctype>

#include "encoders/linear_entries.h"
#include "platform/strutil.h"
#include "support/dpl_interpreter.h"
#include "support/printer_images.h"
#include "support/zpl_interpreter.h"

namespace kvtest {

namespace {

bool AllDigits(std::string_view s)
{
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool Integer(std::string_view s, int& v)
{
    const bool negative = !s.empty() && s[0] == '-';
    if (!AllDigits(negative ? s.substr(1) : s)) return false;
    v = AtoI(s);
    return true;
}

// The first n comma-separated parameters of a line (after its command
// letters) and the rest of the line as the last one.
bool Parameters(std::string_view line, size_t n, std::vector<std::string>& out)
{
    out.clear();
    size_t at = 0;
    for (size_t k = 0; k + 1 < n; ++k) {
        const size_t comma = line.find(',', at);
        if (comma == std::string_view::npos) return false;
        out.emplace_back(line.substr(at, comma - at));
        at = comma + 1;
    }
    out.emplace_back(line.substr(at));
    return true;
}

// A field turned clockwise by quarter turns about its start point.
CRect PlacedBox(CPoint at, int w, int h, int clockwise)
{
    switch (clockwise & 3) {
    case 0: return CRect(at.x, at.y, at.x + w, at.y + h);
    case 1: return CRect(at.x - h, at.y, at.x, at.y + w);
    case 2: return CRect(at.x - w, at.y - h, at.x, at.y);
    default: return CRect(at.x, at.y - w, at.x + h, at.y);
    }
}

int BarcodeType(const std::string& type)
{
    static const std::map<std::string, int> types = {{"A", BCT_CODE39}, {"Q2", BCT_CODE128}, {"E", BCT_EAN13},
                                                     {"N", BCT_ITF25},  {"P", BCT_CODE93},   {"H", BCT_UPCA},
                                                     {"B", BCT_EAN8},   {"K", BCT_UPCE},     {"O", BCT_CODABAR}};
    const auto it = types.find(type);
    return it == types.end() ? -1 : it->second;
}

int ScalablePoints(char font)
{
    static const int kPoints[] = {6, 8, 10, 12, 14, 18, 24, 30};
    return font >= 'A' && font <= 'H' ? kPoints[font - 'A'] : 0;
}

}  // namespace

bool EzplPrinter::Run(std::string_view s, std::string* error)
{
    size_t i = 0;
    auto fail = [&](const std::string& why) {
        if (error) *error = StrFormat("%s (at byte %zu)", why.c_str(), i);
        return false;
    };
    bool open = false;
    int quantity = 0, copies = 0;
    EzplLabel label;
    while (i < s.size()) {
        const size_t end = s.find("\r\n", i);
        if (end == std::string_view::npos) return fail("a line not ended by CR LF");
        const std::string line(s.substr(i, end - i));
        if (line.find_first_of("\r\n") != std::string::npos) return fail("a CR or LF inside a line");
        i = end + 2;
        std::vector<std::string> p;
        if (!open) {
            if (line == "^L") {
                if (quantity < 1 || copies < 1) return fail("a label without its ^P and ^C");
                open = true;
                label = EzplLabel();
                label.quantity = quantity;
                label.copies = copies;
                continue;
            }
            if (StartsWith(line, "~Ip,")) {
                if (!Parameters(std::string_view(line).substr(4), 2, p) || p[0].empty() || !AllDigits(p[1]))
                    return fail("a malformed ~Ip");
                const size_t n = size_t(AtoI(p[1]));
                if (i + n > s.size()) return fail("a graphic cut short");
                size_t used = 0;
                const CMonoBitmap image = ReadPcxImage(s.substr(i, n), &used);
                if (image.IsEmpty() || used != n) return fail("a graphic that does not fill its count");
                graphics[p[0]] = image;
                i += n;
                continue;
            }
            static const char* const kSetup[] = {"^Q", "^W", "^H", "^S", "^O", "^E", "^M", "^B", "^D", "^P", "^C"};
            bool known = line == "~AI";
            for (const char* word : kSetup) {
                if (!StartsWith(line, word)) continue;
                std::string rest = line.substr(2);
                if (std::string(word) == "^Q") {
                    // length,gap[,offset-] or length,0,pitch
                    if (!rest.empty() && rest.back() == '-') rest.pop_back();
                    for (const std::string& part : SplitString(rest, ','))
                        if (!AllDigits(part)) return fail("a malformed ^Q: " + line);
                } else if (!AllDigits(rest)) {
                    return fail("a malformed " + line);
                }
                if (std::string(word) == "^P") quantity = AtoI(rest);
                if (std::string(word) == "^C") copies = AtoI(rest);
                known = true;
            }
            if (!known) return fail("an unknown command \"" + line + "\"");
            setup.push_back(line);
            continue;
        }
        if (line == "E") {
            open = false;
            quantity = copies = 0;
            labels.push_back(label);
            continue;
        }
        EzplField f;
        auto data = [&](std::string d) {
            // A counter's reference may end the data; no other printer data.
            const size_t ref = d.rfind("^C");
            if (ref != std::string::npos && AllDigits(std::string_view(d).substr(ref + 2))) {
                f.counter = AtoI(std::string_view(d).substr(ref + 2));
                if (!label.counters.count(f.counter)) return fail("a reference to a counter never defined");
                d.resize(ref);
            }
            for (size_t k = 0; k + 1 < d.size(); ++k)
                if (d[k] == '^' && std::isalpha(static_cast<unsigned char>(d[k + 1])))
                    return fail("a reference to printer data in \"" + d + "\"");
            f.data = d;
            return true;
        };
        switch (line.empty() ? 0 : line[0]) {
        case 'A': {
            if (!Parameters(std::string_view(line).substr(1), 8, p) || p[0].size() != 1) return fail("a malformed text " + line);
            f.kind = EzplField::Text;
            f.font = p[0][0];
            int gap = -1;
            if (!Integer(p[1], f.at.x) || !Integer(p[2], f.at.y) || !Integer(p[3], f.across) || !Integer(p[4], f.down) ||
                !Integer(p[5], gap) || !Integer(p[6], f.rotation) || gap != 0)
                return fail("a malformed text " + line);
            if ((f.font < 'A' || f.font > 'I') || f.across < 1 || f.across > 10 || f.down < 1 || f.down > 10 ||
                f.rotation < 0 || f.rotation > 3)
                return fail("a text parameter out of range: " + line);
            if (!data(p[7])) return false;
            break;
        }
        case 'B': {
            if (!Parameters(std::string_view(line).substr(1), 9, p) || BarcodeType(p[0]) < 0 || p[7].size() != 1)
                return fail("a malformed barcode " + line);
            f.kind = EzplField::Barcode;
            f.type = p[0];
            f.readable = p[7][0];
            if (!Integer(p[1], f.at.x) || !Integer(p[2], f.at.y) || !Integer(p[3], f.narrow) || !Integer(p[4], f.wide) ||
                !Integer(p[5], f.height) || !Integer(p[6], f.rotation) || f.rotation < 0 || f.rotation > 3 ||
                (f.readable != '0' && f.readable != '1') || f.narrow < 1 || f.height < 1)
                return fail("a malformed barcode " + line);
            if (!data(p[8])) return false;
            break;
        }
        case 'C': {
            // Cn,start,+step,AA
            if (!Parameters(std::string_view(line).substr(1), 4, p) || !AllDigits(p[0]) || p[3] != "AA" ||
                p[2].size() < 2 || (p[2][0] != '+' && p[2][0] != '-') || !AllDigits(p[2].substr(1)) || p[1].empty())
                return fail("a malformed counter " + line);
            EzplCounter c;
            c.start = p[1];
            c.step = (p[2][0] == '-' ? -1 : 1) * AtoI(p[2].substr(1));
            label.counters[AtoI(p[0])] = c;
            continue;
        }
        case 'L': {
            if (!StartsWith(line, "Lo,") || !Parameters(std::string_view(line).substr(3), 4, p)) return fail("a malformed line " + line);
            f.kind = EzplField::Line;
            if (!Integer(p[0], f.at.x) || !Integer(p[1], f.at.y) || !Integer(p[2], f.end.x) || !Integer(p[3], f.end.y))
                return fail("a malformed line " + line);
            break;
        }
        case 'R': {
            if (!Parameters(std::string_view(line).substr(1), 6, p)) return fail("a malformed box " + line);
            f.kind = EzplField::Box;
            if (!Integer(p[0], f.at.x) || !Integer(p[1], f.at.y) || !Integer(p[2], f.end.x) || !Integer(p[3], f.end.y) ||
                !Integer(p[4], f.sides) || !Integer(p[5], f.topAndBottom))
                return fail("a malformed box " + line);
            break;
        }
        case 'Y': {
            if (!Parameters(std::string_view(line).substr(1), 3, p)) return fail("a malformed graphic " + line);
            f.kind = EzplField::Graphic;
            if (!Integer(p[0], f.at.x) || !Integer(p[1], f.at.y)) return fail("a malformed graphic " + line);
            f.name = p[2];
            if (!graphics.count(f.name)) return fail("a graphic placed that was never stored: " + f.name);
            f.image = graphics.at(f.name);
            break;
        }
        default: return fail("an unknown label command \"" + line + "\"");
        }
        label.fields.push_back(f);
    }
    if (open) return fail("a label not ended by E");
    return true;
}

std::string EzplPrinter::FieldText(const EzplLabel& label, const EzplField& field, int k)
{
    if (field.counter < 0) return field.data;
    const EzplCounter& c = label.counters.at(field.counter);
    return field.data + ZplCountSerial(c.start, (long long)(k / std::max(1, label.copies)) * c.step);
}

CMonoBitmap EzplPrinter::Draw(EzplLabel& label, int width, int height, int k, std::string* error) const
{
    CMonoBitmap canvas(std::max(1, width), std::max(1, height));
    const auto fill = [&](int l, int t, int r, int b) {
        canvas.FillRect(std::max(0, l), std::max(0, t), std::min(width, r), std::min(height, b), true);
    };
    for (EzplField& f : label.fields) {
        switch (f.kind) {
        case EzplField::Text: {
            const int n = int(FieldText(label, f, k).size());
            int w = 0, h = 0;
            if (const int points = ScalablePoints(f.font)) {
                // Proportional: characters taken as half as wide as high.
                h = MulDiv(points * f.down, dpi, 72);
                w = n * MulDiv(points * f.across, dpi, 72) / 2;
            } else {
                const auto cell = fontCells.find(f.font);
                if (cell == fontCells.end()) {
                    if (error) *error = std::string("no font ") + f.font;
                    break;
                }
                w = n * cell->second.cx * f.across;
                h = cell->second.cy * f.down;
            }
            f.extent = PlacedBox(f.at, w, h, f.rotation);
            break;
        }
        case EzplField::Line:
            f.extent = CRect(f.at.x, f.at.y, f.end.x, f.end.y);
            fill(f.at.x, f.at.y, f.end.x, f.end.y);
            break;
        case EzplField::Box:
            f.extent = CRect(f.at.x, f.at.y, f.end.x, f.end.y);
            fill(f.at.x, f.at.y, f.end.x, f.at.y + f.topAndBottom);
            fill(f.at.x, f.end.y - f.topAndBottom, f.end.x, f.end.y);
            fill(f.at.x, f.at.y, f.at.x + f.sides, f.end.y);
            fill(f.end.x - f.sides, f.at.y, f.end.x, f.end.y);
            break;
        case EzplField::Graphic: {
            const CMonoBitmap& image = f.image;
            f.extent = CRect(f.at.x, f.at.y, f.at.x + image.Width(), f.at.y + image.Height());
            PutBlack(canvas, image, f.at);
            break;
        }
        case EzplField::Barcode: {
            const int type = BarcodeType(f.type);
            std::string data = FieldText(label, f, k);
            if (type == BCT_CODE128) data = DplCode128ToCaret(data);
            const CMonoBitmap bars = EncoderBars(type, data, f.narrow, f.wide, f.height, error);
            if (bars.IsEmpty()) break;
            f.extent = PlacedBox(f.at, bars.Width(), bars.Height(), f.rotation);
            PutBlack(canvas, TurnCounterClockwise(bars, (4 - f.rotation) & 3), f.extent.TopLeft());
            break;
        }
        }
    }
    return canvas;
}

}  // namespace kvtest
