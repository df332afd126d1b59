#include "support/tpcl_interpreter.h"

#include <algorithm>
#include <cmath>
#include <regex>

#include "encoders/linear_entries.h"
#include "model/printer_font_catalog.h"
#include "platform/strutil.h"
#include "support/printer_images.h"
#include "support/zpl_interpreter.h"

namespace kvtest {

namespace {

bool Fail(std::string* error, const std::string& why)
{
    if (error) *error = why;
    return false;
}

int ToInt(const std::string& s) { return std::atoi(s.c_str()); }

// Unsigned decimal digits, as many as given, from text at `at`; -1 when
// there are none or more than `most`.
long long DigitsAt(std::string_view text, size_t& at, size_t least, size_t most)
{
    size_t end = at;
    while (end < text.size() && end - at < most && text[end] >= '0' && text[end] <= '9') ++end;
    if (end - at < least || (end < text.size() && text[end] >= '0' && text[end] <= '9')) return -1;
    const long long v = std::atoll(std::string(text.substr(at, end - at)).c_str());
    at = end;
    return v;
}

// The graphic command's parameters: "SG;x,y,width,height,mode," and where
// its data starts. False when they are not of that form.
struct GraphicHeader {
    int x = 0, y = 0, width = 0, height = 0, mode = 0;
    size_t data = 0;
};
bool ReadGraphicHeader(std::string_view s, size_t at, GraphicHeader& h)
{
    if (s.compare(at, 4, "{SG;") != 0) return false;
    size_t i = at + 4;
    long long v[5];
    const size_t least[5] = {4, 4, 4, 4, 1}, most[5] = {4, 5, 4, 5, 1};
    for (int k = 0; k < 5; ++k) {
        v[k] = DigitsAt(s, i, least[k], most[k]);
        if (v[k] < 0 || i >= s.size() || s[i] != ',') return false;
        ++i;
    }
    h = GraphicHeader{int(v[0]), int(v[1]), int(v[2]), int(v[3]), int(v[4]), i};
    return true;
}

// The barcode types the driver writes: encoder type and whether the
// command gives element widths (else one module).
struct BarcodeKind {
    char type;
    int encoder;
    bool elements;
    const char* zpl;  // the ZPL command the comparison names the symbology by
};
constexpr BarcodeKind kBarcodes[] = {
    {'3', BCT_CODE39, true, "B3"},  {'2', BCT_ITF25, true, "B2"},    {'4', BCT_CODABAR, true, "BK"},
    {'A', BCT_CODE128, false, "BC"}, {'C', BCT_CODE93, false, "BA"},
};
const BarcodeKind* FindBarcode(char type)
{
    for (const BarcodeKind& k : kBarcodes)
        if (k.type == type) return &k;
    return nullptr;
}

bool IsCodabarStartStop(char c) { return (c >= 'A' && c <= 'D') || (c >= 'a' && c <= 'd'); }

// The bars of a barcode field as the printer draws them, unturned.
CMonoBitmap FieldBars(const TpclField& f, const std::string& data, int heightDots, std::string* error)
{
    const BarcodeKind* kind = FindBarcode(f.type);
    std::string d = data;
    switch (f.type) {
    case '3':
        // The printer adds the "*" an end lacks; the encoder adds both.
        if (!d.empty() && d.front() == '*') d.erase(0, 1);
        if (!d.empty() && d.back() == '*') d.pop_back();
        break;
    case '4':
        // An end without a start/stop character gets an "a".
        if (d.empty() || !IsCodabarStartStop(d.front())) d.insert(0, 1, 'A');
        if (d.size() < 2 || !IsCodabarStartStop(d.back())) d += 'A';
        break;
    case 'A':
        d = ZplCode128ToCaret(data);
        if (d.empty()) {
            if (error) *error = "Code 128 data without a start code: " + data;
            return CMonoBitmap();
        }
        break;
    default: break;
    }
    CMonoBitmap bars = EncoderBars(kind->encoder, d, f.narrow, f.wide, heightDots, error);
    if (bars.IsEmpty() || f.check != 1 || kind->elements) return bars;
    // Check-digit type 1: the symbol without the check characters the
    // encoder put before the stop pattern (Code 128: one of 11 modules
    // before 13; Code 93: two of 9 before 10).
    const int m = f.narrow;
    const int checks = f.type == 'A' ? 11 * m : 18 * m, stop = f.type == 'A' ? 13 * m : 10 * m;
    if (bars.Width() <= checks + stop) return bars;
    CMonoBitmap cut(bars.Width() - checks, bars.Height());
    for (int y = 0; y < bars.Height(); ++y)
        for (int x = 0; x < cut.Width(); ++x)
            if (bars.IsBlack(x < bars.Width() - checks - stop ? x : x + checks, y)) cut.SetPixel(x, y, true);
    return cut;
}

// A rectangle of offsets from an origin (dots) turned clockwise by code
// quarter turns about the origin.
CRect TurnedBox(CPoint origin, int left, int top, int right, int bottom, int code)
{
    CRect r;
    switch (code & 3) {
    case 0: r = CRect(left, top, right, bottom); break;
    case 1: r = CRect(-bottom, left, -top, right); break;
    case 2: r = CRect(-right, -bottom, -left, -top); break;
    default: r = CRect(top, -right, bottom, -left); break;
    }
    return CRect(origin.x + r.left, origin.y + r.top, origin.x + r.right, origin.y + r.bottom);
}

const CPrinterFontEntry* FindFont(int language, int dpi, const std::string& code)
{
    static std::map<std::pair<int, int>, std::vector<CPrinterFontEntry>> lists;
    auto& list = lists[{language, dpi}];
    if (list.empty()) list = GetCatalogFonts(language, dpi);
    for (const CPrinterFontEntry& e : list)
        if (e.m_strCode == code) return &e;
    return nullptr;
}

}  // namespace

bool TpclSplit(std::string_view s, std::vector<std::string>* commands, std::string* error)
{
    size_t at = 0;
    while (at < s.size()) {
        if (s[at] != '{') return Fail(error, StrFormat("byte %zu is not the start of a command", at));
        size_t end = std::string::npos;
        GraphicHeader g;
        if (ReadGraphicHeader(s, at, g)) {
            size_t length = size_t((g.width + 7) / 8) * size_t(g.height);
            if (g.mode == 0 || g.mode == 4) {
                length *= 2;
            } else if (g.mode == 3) {
                if (g.data + 2 > s.size()) return Fail(error, "a compressed graphic cut short");
                length = 2 + (size_t(std::uint8_t(s[g.data])) << 8 | std::uint8_t(s[g.data + 1]));
            } else if (g.mode != 1 && g.mode != 5) {
                return Fail(error, StrFormat("a graphic of form %d", g.mode));
            }
            end = g.data + length;
            if (end > s.size() || s.compare(end, 2, "|}") != 0)
                return Fail(error,
                            StrFormat("a graphic command whose data does not end where its parameters say (%zu)", end));
        } else if (s.compare(at, 3, "{SG") == 0) {
            return Fail(error, StrFormat("a graphic command at %zu without its parameters", at));
        } else {
            // "{", "|" and "}" stand for ESC, LF and NUL: the first of any
            // of them must be the command's own end.
            end = s.find("|}", at);
            const size_t inner = s.find_first_of(std::string_view("{|}\x1B\n\0", 6), at + 1);
            if (end == std::string::npos || inner != end)
                return Fail(error, StrFormat("the command at %zu does not end before another starts", at));
        }
        if (s.compare(end + 2, 2, "\r\n") != 0)
            return Fail(error, StrFormat("the command at %zu is not followed by CR LF", at));
        commands->push_back(std::string(s.substr(at + 1, end - at - 1)));
        at = end + 4;
    }
    return true;
}

bool TpclDecodeCompressed(std::string_view data, int rowBytes, std::vector<std::uint8_t>& rows)
{
    rows.clear();
    if (data.size() < 2 || rowBytes <= 0) return false;
    const size_t length = size_t(std::uint8_t(data[0])) << 8 | std::uint8_t(data[1]);
    if (length != data.size() - 2) return false;
    size_t at = 2;
    auto next = [&](std::uint8_t& v) {
        if (at >= data.size()) return false;
        v = std::uint8_t(data[at++]);
        return true;
    };
    const size_t n = size_t(rowBytes);
    std::vector<std::uint8_t> values(n);
    while (at < data.size()) {
        std::fill(values.begin(), values.end(), 0);
        // A row is a tree of flag bytes: a level-1 byte for each 512
        // values (an unchanged row is one without set values).
        for (size_t chunk = 0; chunk < n; chunk += 512) {
            std::uint8_t l1 = 0;
            if (!next(l1)) return false;
            for (int b = 0; b < 8; ++b) {
                if (!(l1 & (0x80 >> b))) continue;
                std::uint8_t l2 = 0;
                if (!next(l2) || l2 == 0) return false;
                for (int g = 0; g < 8; ++g) {
                    if (!(l2 & (0x80 >> g))) continue;
                    std::uint8_t l3 = 0;
                    if (!next(l3) || l3 == 0) return false;
                    for (int i = 0; i < 8; ++i) {
                        if (!(l3 & (0x80 >> i))) continue;
                        const size_t index = chunk + size_t(b) * 64 + size_t(g) * 8 + size_t(i);
                        std::uint8_t v = 0;
                        if (!next(v) || v == 0 || index >= n) return false;
                        values[index] = v;
                    }
                }
            }
        }
        // The first row as it is, every later one against the row before.
        const size_t y = rows.size() / n;
        for (size_t i = 0; i < n; ++i) rows.push_back(y > 0 ? std::uint8_t(values[i] ^ rows[(y - 1) * n + i]) : values[i]);
    }
    return true;
}

bool TpclPrinter::Run(std::string_view stream, std::string* error)
{
    std::vector<std::string> split;
    std::string why;
    const bool whole = TpclSplit(stream, &split, &why);
    for (const std::string& c : split)
        if (!Execute(c, error)) return false;
    return whole || Fail(error, why);
}

bool TpclPrinter::Execute(const std::string& c, std::string* error)
{
    // A graphic is shown without its data, a field's parameters are read
    // apart from its data (which may be long and hold anything).
    std::string shown = c, data;
    const bool graphic = StartsWith(c, "SG;");
    if (graphic) {
        size_t comma = 0;
        for (int k = 0; k < 5 && comma != std::string::npos; ++k) comma = c.find(',', comma + 1);
        if (comma != std::string::npos) {
            shown = c.substr(0, comma + 1);
            data = c.substr(comma + 1);
        }
    } else if (StartsWith(c, "PC") || StartsWith(c, "XB")) {
        const size_t equals = c.find('=');
        if (equals != std::string::npos) {
            shown = c.substr(0, equals);
            data = c.substr(equals + 1);
        }
    }
    commands.push_back(graphic ? shown : c);
    const std::string at = " in \"{" + (graphic ? shown : c) + "|}\"";
    std::smatch m;
    const bool sized = setup.count("D") > 0;
    auto drawing = [&]() { return sized || Fail(error, "a drawing command before the label size" + at); };

    static const std::regex kSize("D(\\d{4,5}),(\\d{4}),(\\d{4,5})");
    static const std::regex kAdjust("AX;([+-])(\\d{3}),([+-])(\\d{3}),([+-])(\\d{2})");
    static const std::regex kDarkness("AY;([+-])(\\d{2}),([01])");
    static const std::regex kFeed("U([12]);(\\d{4})");
    if (std::regex_match(c, m, kSize)) {
        setup["D"] = c.substr(1);
        return true;
    }
    if (std::regex_match(c, m, kAdjust)) {
        if (ToInt(m[2]) > 500 || ToInt(m[4]) > 500) return Fail(error, "an adjustment past 50 mm" + at);
        setup["AX"] = c.substr(3);
        return true;
    }
    if (std::regex_match(c, m, kDarkness)) {
        if (ToInt(m[2]) > 10) return Fail(error, "a darkness adjustment past 10" + at);
        setup["AY"] = c.substr(3);
        return true;
    }
    if (std::regex_match(c, m, kFeed)) {
        setup[c.substr(0, 2)] = m[2];
        return true;
    }
    if (c == "C") {
        m_buffer.clear();
        return true;
    }

    // Text: number; x, y, multipliers, font, the rotation code twice, black
    // characters, an optional increment, the data.
    static const std::regex kText("PC(\\d{3});(\\d{4}),(\\d{4,5}),([1-9]),([1-9]),([A-Za-z0-9]{1,2}),"
                                  "(00|11|22|33),B(?:,([+-])(\\d{10}))?");
    // Barcodes: element widths or one module, then increment and the rest.
    static const std::regex kElements("XB(\\d{2});(\\d{4}),(\\d{4,5}),([0-9A-Za-z]),([1-5]),(\\d{2}),(\\d{2}),"
                                      "(\\d{2}),(\\d{2}),(\\d{2}),([0-3]),(\\d{4}),([+-])(\\d{10}),([01]),(\\d{2})");
    static const std::regex kModule("XB(\\d{2});(\\d{4}),(\\d{4,5}),([0-9A-Za-z]),([1-5]),(\\d{2}),([0-3]),"
                                    "(\\d{4}),([+-])(\\d{10}),(\\d{3}),([01]),(\\d{2})");
    static const std::regex kLine("LC;(\\d{4}),(\\d{4,5}),(\\d{4}),(\\d{4,5}),([01]),([1-9])");
    static const std::regex kGraphic("SG;(\\d{4}),(\\d{4,5}),(\\d{4}),(\\d{4,5}),([0-9]),");
    static const std::regex kIssue("XS;I,(\\d{4}),(\\d{3})([0-6])([CDE])([1-9A])([0-2])([01])([01])");

    auto numbered = [&](TpclField& f, int number, int most) {
        if (number > most) return Fail(error, StrFormat("field number %d past %d", number, most) + at);
        for (const TpclField& e : m_buffer)
            if (e.kind == f.kind && e.number == number)
                return Fail(error, StrFormat("field number %d used twice in one image buffer", number) + at);
        f.number = number;
        return true;
    };
    auto counted = [&](TpclField& f, const std::string& sign, const std::string& step) {
        f.increment = std::atoll(step.c_str()) * (sign == "-" ? -1 : 1);
    };

    const bool withData = shown.size() < c.size() && !graphic;
    if (withData && std::regex_match(shown, m, kText)) {
        if (!drawing()) return false;
        TpclField f;
        f.kind = TpclField::Text;
        if (!numbered(f, ToInt(m[1]), 199)) return false;
        f.at = CPoint(ToInt(m[2]), ToInt(m[3]));
        f.hmul = ToInt(m[4]);
        f.vmul = ToInt(m[5]);
        f.font = m[6];
        if (!FindFont(language, dpi, f.font)) return Fail(error, "unknown font " + f.font + at);
        f.code = m[7].str()[0] - '0';
        if (m[8].matched) counted(f, m[8], m[9]);
        f.data = data;
        if (f.data.size() > 255) return Fail(error, "more than 255 characters" + at);
        f.command = c;
        m_buffer.push_back(f);
        return true;
    }
    const bool elements = withData && std::regex_match(shown, m, kElements);
    if (elements || (withData && std::regex_match(shown, m, kModule))) {
        if (!drawing()) return false;
        TpclField f;
        f.kind = TpclField::Barcode;
        if (!numbered(f, ToInt(m[1]), 31)) return false;
        f.at = CPoint(ToInt(m[2]), ToInt(m[3]));
        f.type = m[4].str()[0];
        const BarcodeKind* kind = FindBarcode(f.type);
        if (!kind || kind->elements != elements)
            return Fail(error, StrFormat("barcode type %c in the %s form", f.type, elements ? "element" : "module") + at);
        f.check = ToInt(m[5]);
        // The printer's own check characters are drawn for the module
        // symbologies (3); checking data (2) or price digits are not written.
        if (f.check != 1 && (elements || f.check != 3)) return Fail(error, StrFormat("check-digit type %d", f.check) + at);
        int next = 6;
        if (elements) {
            f.narrow = ToInt(m[6]);
            f.narrowSpace = ToInt(m[7]);
            f.wide = ToInt(m[8]);
            f.wideSpace = ToInt(m[9]);
            f.gap = ToInt(m[10]);
            next = 11;
            // The encoder draws spaces as wide as bars and a narrow gap.
            if (f.narrow < 1 || f.narrowSpace != f.narrow || f.wideSpace != f.wide || f.wide <= f.narrow ||
                (f.type != '2' && f.gap != f.narrow))
                return Fail(error, "element widths the small printer does not draw" + at);
        } else {
            f.narrow = f.wide = ToInt(m[6]);
            if (f.narrow < 1 || f.narrow > 15) return Fail(error, "a module out of 1 to 15 dots" + at);
            next = 7;
        }
        f.code = ToInt(m[size_t(next)]);
        f.height = ToInt(m[size_t(next + 1)]);
        if (f.height > 1000) return Fail(error, "a barcode higher than 100 mm" + at);
        counted(f, m[size_t(next + 2)], m[size_t(next + 3)]);
        if (!elements && m[size_t(next + 4)] != "000") return Fail(error, "a guard bar length" + at);
        const size_t under = size_t(elements ? next + 4 : next + 5);
        if (m[under] != "0" || m[under + 1] != "00")
            return Fail(error, "numerals under the bars or zero suppression" + at);
        f.data = data;
        if (f.data.empty() || f.data.size() > 126) return Fail(error, "barcode data of no or more than 126 characters" + at);
        f.command = c;
        m_buffer.push_back(f);
        return true;
    }
    if (std::regex_match(c, m, kLine)) {
        if (!drawing()) return false;
        TpclField f;
        f.kind = m[5] == "1" ? TpclField::Box : TpclField::Line;
        f.at = CPoint(ToInt(m[1]), ToInt(m[2]));
        f.end = CPoint(ToInt(m[3]), ToInt(m[4]));
        f.width = ToInt(m[6]);
        if (f.kind == TpclField::Line && f.at.x != f.end.x && f.at.y != f.end.y)
            return Fail(error, "a slanted line" + at);
        f.command = c;
        m_buffer.push_back(f);
        return true;
    }
    if (graphic && std::regex_match(shown, m, kGraphic)) {
        if (!drawing()) return false;
        TpclField f;
        f.kind = TpclField::Graphic;
        f.at = CPoint(ToInt(m[1]), ToInt(m[2]));
        f.mode = ToInt(m[5]);
        const int width = ToInt(m[3]), rowBytes = (width + 7) / 8;
        std::vector<std::uint8_t> rows;
        int scale = 1;
        if (f.mode == 0 || f.mode == 4) {
            for (char ch : data)
                if (ch < 0x30 || ch > 0x3F) return Fail(error, "a nibble outside 0x30 to 0x3F" + at);
            for (size_t i = 0; i + 1 < data.size(); i += 2)
                rows.push_back(std::uint8_t((data[i] - 0x30) << 4 | (data[i + 1] - 0x30)));
        } else if (f.mode == 1 || f.mode == 5) {
            rows.assign(data.begin(), data.end());
        } else if (f.mode == 3) {
            // The height gives the data's resolution: 150 dpi is drawn
            // double, 300 (600 on the 600-dpi models) as it is.
            const int resolution = ToInt(m[4]);
            if (resolution != 150 && resolution != 300 && resolution != 600)
                return Fail(error, StrFormat("a compressed graphic at %d dpi", resolution) + at);
            scale = resolution == 150 ? 2 : 1;
            if (width % 8 != 0 || !TpclDecodeCompressed(data, rowBytes, rows))
                return Fail(error, "a compressed graphic that does not read back" + at);
        } else {
            return Fail(error, StrFormat("graphic form %d", f.mode) + at);
        }
        const int height = rowBytes ? int(rows.size()) / rowBytes : 0;
        if (f.mode != 3 && height != ToInt(m[4])) return Fail(error, "graphic data that does not fill its size" + at);
        f.image = CMonoBitmap(std::max(1, width * scale), std::max(1, height * scale));
        for (int y = 0; y < height * scale; ++y)
            for (int x = 0; x < width * scale; ++x)
                if (rows[size_t(y / scale) * size_t(rowBytes) + size_t(x / scale / 8)] & (0x80 >> (x / scale % 8)))
                    f.image.SetPixel(x, y, true);
        f.command = shown;
        m_buffer.push_back(f);
        return true;
    }
    if (std::regex_match(c, m, kIssue)) {
        if (!drawing()) return false;
        TpclIssue issue;
        issue.fields = m_buffer;
        issue.quantity = ToInt(m[1]);
        issue.cut = ToInt(m[2]);
        if (issue.quantity < 1 || issue.cut > 100) return Fail(error, "a quantity or cut interval out of range" + at);
        issue.sensor = m[3].str()[0];
        issue.issueMode = m[4].str()[0];
        issue.speed = m[5].str()[0];
        issue.ribbon = m[6].str()[0];
        issue.orientation = ToInt(m[7]);
        issue.status = ToInt(m[8]);
        issued.push_back(issue);
        return true;
    }
    return Fail(error, "unknown command" + at);
}

std::string TpclPrinter::FieldText(const TpclField& field, int k) const
{
    if (field.increment == 0 || k == 0) return field.data;
    if (field.kind == TpclField::Barcode && field.type == 'A') {
        // The printer counts the digits of the data, not the letter of a
        // code before them (">5" and the digits of set C).
        const size_t code = field.data.rfind('>');
        if (code != std::string::npos && code + 2 <= field.data.size())
            return field.data.substr(0, code + 2) +
                   ZplCountSerial(field.data.substr(code + 2), (long long)k * field.increment);
    }
    return ZplCountSerial(field.data, (long long)k * field.increment);
}

CMonoBitmap TpclPrinter::Draw(TpclIssue& issue, int width, int height, int k, std::string* error) const
{
    CMonoBitmap canvas(std::max(1, width), std::max(1, height));
    // Tenths of a millimetre (halves allowed) to dots.
    const auto dots = [this](double tenths) { return int(std::lround(tenths * dpi / 254.0)); };
    // A stroke is at least one dot wide, however thin in tenths.
    const auto fill = [&](double l, double t, double r, double b) {
        const CRect box(dots(l), dots(t), std::max(dots(l) + 1, dots(r)), std::max(dots(t) + 1, dots(b)));
        canvas.FillRect(box.left, box.top, box.right, box.bottom, true);
        return box;
    };
    for (TpclField& f : issue.fields) {
        const CPoint origin(dots(f.at.x), dots(f.at.y));
        switch (f.kind) {
        case TpclField::Line: {
            const double x1 = std::min(f.at.x, f.end.x), x2 = std::max(f.at.x, f.end.x);
            const double y1 = std::min(f.at.y, f.end.y), y2 = std::max(f.at.y, f.end.y);
            f.extent = f.at.y == f.end.y ? fill(x1, y1, x2, y1 + f.width) : fill(x1, y1, x1 + f.width, y2);
            break;
        }
        case TpclField::Box: {
            const double l = std::min(f.at.x, f.end.x), r = std::max(f.at.x, f.end.x);
            const double t = std::min(f.at.y, f.end.y), b = std::max(f.at.y, f.end.y);
            const double h = f.width / 2.0;
            fill(l - h, t - h, r + h, t + h);
            fill(l - h, b - h, r + h, b + h);
            fill(l - h, t - h, l + h, b + h);
            fill(r - h, t - h, r + h, b + h);
            f.extent = CRect(dots(l - h), dots(t - h), dots(r + h), dots(b + h));
            break;
        }
        case TpclField::Graphic: {
            // Overwrite forms (0, 1, 3) clear what lies under their white.
            const bool overwrite = f.mode != 4 && f.mode != 5;
            for (int y = 0; y < f.image.Height(); ++y)
                for (int x = 0; x < f.image.Width(); ++x) {
                    const int cx = origin.x + x, cy = origin.y + y;
                    if (cx < 0 || cy < 0 || cx >= canvas.Width() || cy >= canvas.Height()) continue;
                    if (f.image.IsBlack(x, y))
                        canvas.SetPixel(cx, cy, true);
                    else if (overwrite)
                        canvas.SetPixel(cx, cy, false);
                }
            f.extent = CRect(origin.x, origin.y, origin.x + f.image.Width(), origin.y + f.image.Height());
            break;
        }
        case TpclField::Barcode: {
            const CMonoBitmap bars = FieldBars(f, FieldText(f, k), dots(f.height), error);
            if (bars.IsEmpty()) break;
            f.extent = TurnedBox(origin, 0, 0, bars.Width(), bars.Height(), f.code);
            PutBlack(canvas, TurnCounterClockwise(bars, (4 - f.code) & 3), f.extent.TopLeft());
            break;
        }
        case TpclField::Text: {
            const CPrinterFontEntry* font = FindFont(language, dpi, f.font);
            const int n = int(FieldText(f, k).size());
            const int length = f.hmul * (n * font->m_nCellWidth + std::max(0, n - 1) * font->m_nGap);
            const int h = f.vmul * font->m_nCellHeight;
            const int ascent = h - h / 5;
            f.extent = TurnedBox(origin, 0, -ascent, length, h - ascent, f.code);
            break;
        }
        }
    }
    return canvas;
}

ZplFormat TpclComparable(const TpclPrinter& printer, const TpclIssue& issue, int k)
{
    ZplFormat out;
    out.quantity = issue.quantity;
    for (const TpclField& f : issue.fields) {
        ZplField z;
        z.rotation = "NRIB"[f.code & 3];
        z.extent = f.extent;
        z.data = printer.FieldText(f, k);
        switch (f.kind) {
        case TpclField::Text:
            z.kind = ZplField::Text;
            z.font = f.font;
            break;
        case TpclField::Barcode:
            z.kind = ZplField::Barcode;
            z.command = FindBarcode(f.type)->zpl;
            z.module = f.narrow;
            break;
        case TpclField::Graphic: z.kind = ZplField::Graphic; break;
        default: z.kind = ZplField::Box; break;
        }
        out.fields.push_back(z);
    }
    return out;
}

}  // namespace kvtest
