#include "support/sbpl_interpreter.h"

#include <algorithm>
#include <cctype>

#include "encoders/linear_entries.h"
#include "platform/strutil.h"
#include "support/printer_images.h"
#include "support/zpl_interpreter.h"

namespace kvtest {

namespace {

constexpr char kStx = '\x02';
constexpr char kEtx = '\x03';
constexpr char kEsc = '\x1b';

// The fonts of the SATO lists, longest codes first.
const char* const kFonts[] = {"XB1", "XL1", "WB1", "WL1", "XM", "XS", "XU", "OA", "OB", "U", "S", "M"};

// A turned box: a field of w x h dots turned counter-clockwise by quarter
// turns about its start point.
CRect PlacedBox(CPoint at, int w, int h, int rotation)
{
    switch (rotation & 3) {
    case 0: return CRect(at.x, at.y, at.x + w, at.y + h);
    case 1: return CRect(at.x, at.y - w, at.x + h, at.y);
    case 2: return CRect(at.x - w, at.y - h, at.x, at.y);
    default: return CRect(at.x - h, at.y, at.x, at.y + w);
    }
}

int BarcodeType(const std::string& command)
{
    if (command == "BT1") return BCT_CODE39;
    if (command == "BT2") return BCT_ITF25;
    if (command == "BT0") return BCT_CODABAR;
    if (command == "BG") return BCT_CODE128;
    if (command == "BD3") return BCT_EAN13;
    if (command == "BD4") return BCT_EAN8;
    if (command == "BDE") return BCT_UPCE;
    return BCT_CODE93;
}

bool AllDigits(std::string_view s)
{
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Reads the stream command by command.
class Reader {
public:
    Reader(std::string_view s, SbplPrinter& printer, std::string* error) : m_s(s), m_p(printer), m_error(error) {}

    bool Run()
    {
        while (m_i < m_s.size()) {
            if (m_s[m_i] != kStx) return Fail("a byte outside a job");
            ++m_i;
            ++m_p.jobs;
            const size_t first = m_p.labels.size();
            if (!Job()) return false;
            if (m_p.labels.size() == first + 1) m_p.labels.back().ownJob = true;
        }
        return true;
    }

private:
    bool Fail(const std::string& why)
    {
        if (m_error) *m_error = StrFormat("%s (at byte %zu)", why.c_str(), m_i);
        return false;
    }
    bool Next(std::string_view word)
    {
        if (m_s.substr(m_i, word.size()) != word) return false;
        m_i += word.size();
        return true;
    }
    // Exactly n digits.
    bool Number(size_t n, int& v)
    {
        const std::string_view d = m_s.substr(m_i, n);
        if (d.size() != n || !AllDigits(d)) return Fail(StrFormat("%zu digits expected", n));
        v = AtoI(d);
        m_i += n;
        return true;
    }
    // Digits up to the next command or the job's end.
    bool Rest(std::string& v)
    {
        const size_t end = m_s.find_first_of(std::string_view("\x1b\x03", 2), m_i);
        v = std::string(m_s.substr(m_i, end == std::string_view::npos ? std::string_view::npos : end - m_i));
        m_i = end == std::string_view::npos ? m_s.size() : end;
        return true;
    }
    // Field data: up to the next ESC or ETX; an STX in it is a fault.
    bool Data(std::string& v)
    {
        Rest(v);
        if (v.find(kStx) != std::string::npos) return Fail("STX inside field data");
        return true;
    }
    bool Ended()
    {
        if (m_i < m_s.size() && (m_s[m_i] == kEsc || m_s[m_i] == kEtx)) return true;
        return Fail("a command with more than it takes");
    }

    bool Job()
    {
        bool open = false;
        SbplLabel label;
        for (;;) {
            if (m_i >= m_s.size()) return Fail("a job not ended by ETX");
            if (m_s[m_i] == kEtx) {
                if (open) return Fail("a label not ended by ESC Z");
                ++m_i;
                return true;
            }
            if (m_s[m_i] != kEsc) return Fail(StrFormat("byte 0x%02X where a command should start", unsigned(std::uint8_t(m_s[m_i]))));
            ++m_i;
            if (!open) {
                if (!Next("A") || !Ended()) return Fail("a command outside a label");
                open = true;
                label = SbplLabel();
                ResetLabel();
                continue;
            }
            if (Next("Z")) {
                if (m_pendingCounter) return Fail("a counter before no field");
                if (!Ended()) return false;
                m_p.labels.push_back(label);
                open = false;
                continue;
            }
            if (!Command(label)) return false;
        }
    }

    void ResetLabel()
    {
        m_rotation = 0;
        m_haveH = m_haveV = false;
        m_proportional = false;
        m_across = m_down = 1;
        m_pendingCounter = false;
    }

    // The position and state a field takes; the position must be given
    // again for every field.
    bool StartField(SbplField& f)
    {
        if (!m_haveH || !m_haveV) return Fail("a field without its position");
        f.at = m_at;
        f.rotation = m_rotation;
        m_haveH = m_haveV = false;
        return true;
    }
    bool TakeCounter(SbplField& f)
    {
        if (!m_pendingCounter) return true;
        f.counted = true;
        f.repeat = m_repeat;
        f.step = m_step;
        m_pendingCounter = false;
        return true;
    }

    bool Command(SbplLabel& label)
    {
        int a = 0, b = 0;
        std::string rest;
        if (Next("AR")) {
            label.commands.push_back("AR");
            return Ended();
        }
        if (Next("A3H")) {
            if (!Number(4, a) || !Next("V") || !Number(4, b)) return Fail("a malformed base reference point");
            label.commands.push_back(StrFormat("A3H%04dV%04d", a, b));
            return Ended();
        }
        if (Next("A1")) {
            if (!Number(4, a) || !Number(4, b)) return false;
            label.commands.push_back(StrFormat("A1%04d%04d", a, b));
            return Ended();
        }
        for (const char* word : {"CS", "#E", "CP", "CI", "~A"}) {
            if (!Next(word)) continue;
            Rest(rest);
            if (!AllDigits(rest)) return Fail(std::string("a malformed ") + word);
            label.commands.push_back(word + rest);
            return true;
        }
        if (Next("CD")) {
            Rest(rest);
            const auto parts = SplitString(rest, ',');
            if (parts.size() != 2 || !AllDigits(parts[0]) || !AllDigits(parts[1])) return Fail("a malformed CD");
            label.commands.push_back("CD" + rest);
            return true;
        }
        if (Next("CB")) {
            Rest(rest);
            if (rest.size() < 2 || (rest[0] != '+' && rest[0] != '-') || !AllDigits(rest.substr(1)))
                return Fail("a malformed CB");
            label.commands.push_back("CB" + rest);
            return true;
        }
        if (Next("Q")) {
            Rest(rest);
            if (!AllDigits(rest)) return Fail("a malformed quantity");
            label.quantity = AtoI(rest);
            return true;
        }
        if (Next("H")) {
            if (!Number(4, m_at.x)) return false;
            m_haveH = true;
            return Ended();
        }
        if (Next("V")) {
            if (!Number(4, m_at.y)) return false;
            m_haveV = true;
            return Ended();
        }
        if (Next("%")) {
            if (!Number(1, a) || a > 3) return Fail("a rotation other than 0 to 3");
            m_rotation = a;
            return Ended();
        }
        if (Next("PS")) {
            m_proportional = true;
            return Ended();
        }
        if (Next("L")) {
            if (!Number(2, m_across) || !Number(2, m_down)) return false;
            if (m_across < 1 || m_down < 1) return Fail("a multiplier of 0");
            return Ended();
        }
        if (Next("FW")) return LineOrBox(label);
        if (Next("F")) {
            if (m_pendingCounter) return Fail("two counters before one field");
            if (!Number(4, m_repeat)) return false;
            if (m_i >= m_s.size() || (m_s[m_i] != '+' && m_s[m_i] != '-')) return Fail("a counter without its sign");
            const bool down = m_s[m_i++] == '-';
            if (!Number(4, m_step)) return false;
            if (m_repeat < 1 || m_step < 1) return Fail("a counter of 0");
            if (down) m_step = -m_step;
            m_pendingCounter = true;
            return Ended();
        }
        if (Next("E")) {
            if (m_i >= m_s.size() || (m_s[m_i] != '0' && m_s[m_i] != '1')) return Fail("a malformed E");
            label.commands.push_back(std::string("E") + m_s[m_i++]);
            return Ended();
        }
        if (Next("B")) return Barcode(label);
        if (Next("G")) return Graphic(label);
        for (const char* font : kFonts) {
            if (!Next(font)) continue;
            SbplField f;
            f.kind = SbplField::Text;
            if (!StartField(f) || !TakeCounter(f)) return false;
            f.font = font;
            f.across = m_across;
            f.down = m_down;
            f.proportional = m_proportional;
            m_proportional = false;
            m_across = m_down = 1;
            if (!Data(f.data)) return false;
            label.fields.push_back(f);
            return true;
        }
        return Fail(StrFormat("an unknown command \"%s\"", std::string(m_s.substr(m_i, 4)).c_str()));
    }

    bool LineOrBox(SbplLabel& label)
    {
        SbplField f;
        if (m_pendingCounter) return Fail("a counter before a line");
        if (!StartField(f)) return false;
        int a = 0, b = 0, c = 0;
        if (!Number(2, a)) return false;
        if (Next("H") || Next("V")) {
            f.kind = SbplField::Line;
            f.horizontal = m_s[m_i - 1] == 'H';
            if (!Number(4, c)) return false;
            f.width = a;
            f.length = c;
            if (a < 1) return Fail("a line of width 0");
        } else {
            f.kind = SbplField::Box;
            if (!Number(2, b) || !Next("H") || !Number(4, f.boxWidth) || !Next("V") || !Number(4, f.boxHeight))
                return Fail("a malformed box");
            f.sidesH = a;
            f.sidesV = b;
            if (a < 1 || b < 1) return Fail("a box side of width 0");
        }
        label.fields.push_back(f);
        return Ended();
    }

    bool Barcode(SbplLabel& label)
    {
        SbplField f;
        f.kind = SbplField::Barcode;
        if (!StartField(f) || !TakeCounter(f)) return false;
        int length = -1;
        if (Next("T")) {
            int type = 0, ns = 0, ws = 0;
            if (!Number(1, type) || type > 2) return Fail("an unknown BT type");
            f.command = StrFormat("BT%d", type);
            if (!Number(2, ns) || !Number(2, ws) || !Number(2, f.narrow) || !Number(2, f.wide)) return false;
            if (ns != f.narrow || ws != f.wide) return Fail("spaces other than the bars");
            if (!Next("\x1b" "BW")) return Fail("BT without its BW");
            int w = 0;
            if (!Number(2, w) || w != 1 || !Number(3, f.height)) return Fail("a malformed BW");
        } else if (Next("G")) {
            f.command = "BG";
            if (!Number(2, f.narrow) || !Number(3, f.height)) return false;
        } else if (Next("D3") || Next("D4") || Next("DE")) {
            f.command = std::string("BD") + m_s[m_i - 1];
            if (!Number(2, f.narrow) || !Number(3, f.height)) return false;
        } else if (Next("C")) {
            f.command = "BC";
            if (!Number(2, f.narrow) || !Number(3, f.height) || !Number(2, length)) return false;
        } else {
            return Fail("an unknown barcode command");
        }
        if (f.narrow < 1 || f.height < 1) return Fail("a barcode of size 0");
        if (!Data(f.data)) return false;
        const std::string& d = f.data;
        if (length >= 0 && size_t(length) != d.size()) return Fail("Code 93 data of another length than its count");
        if (f.command == "BT1" && (d.size() < 2 || d.front() != '*' || d.back() != '*'))
            return Fail("Code 39 data not between asterisks");
        if (f.command == "BG" && SbplCode128ToCaret(d).empty()) return Fail("Code 128 data without its start code");
        if ((f.command == "BD3" && (d.size() != 12 || !AllDigits(d))) ||
            ((f.command == "BD4" || f.command == "BDE") && (d.size() != 7 || !AllDigits(d))))
            return Fail("EAN/UPC data of a wrong length: " + d);
        label.fields.push_back(f);
        return true;
    }

    bool Graphic(SbplLabel& label)
    {
        SbplField f;
        f.kind = SbplField::Graphic;
        if (m_pendingCounter) return Fail("a counter before a graphic");
        if (!StartField(f)) return false;
        int bytes = 0, blocks = 0;
        if (Next("P")) {
            f.graphicMode = "GP";
            int n = 0;
            if (!Number(5, n) || !Next(",")) return Fail("a malformed GP");
            if (m_i + size_t(n) > m_s.size()) return Fail("PCX data cut short");
            size_t used = 0;
            f.image = ReadPcxImage(m_s.substr(m_i, size_t(n)), &used);
            if (f.image.IsEmpty() || used != size_t(n)) return Fail("PCX data that does not fill its count");
            m_i += size_t(n);
        } else if (Next("B") || Next("H")) {
            const bool hex = m_s[m_i - 1] == 'H';
            f.graphicMode = hex ? "GH" : "GB";
            if (!Number(3, bytes) || !Number(3, blocks) || bytes < 1 || blocks < 1) return Fail("a malformed graphic");
            const size_t n = size_t(bytes) * size_t(blocks) * 8 * (hex ? 2 : 1);
            if (m_i + n > m_s.size()) return Fail("graphic data cut short");
            f.image = CMonoBitmap(bytes * 8, blocks * 8);
            for (size_t k = 0; k < size_t(bytes) * size_t(blocks) * 8; ++k) {
                int v = 0;
                if (hex) {
                    const std::string pair(m_s.substr(m_i + 2 * k, 2));
                    if (!std::isxdigit(std::uint8_t(pair[0])) || !std::isxdigit(std::uint8_t(pair[1])))
                        return Fail("a graphic's hexadecimal data with another character");
                    v = int(std::stoul(pair, nullptr, 16));
                } else {
                    v = std::uint8_t(m_s[m_i + k]);
                }
                const int y = int(k / size_t(bytes)), x0 = int(k % size_t(bytes)) * 8;
                for (int bit = 0; bit < 8; ++bit)
                    if (v & (0x80 >> bit)) f.image.SetPixel(x0 + bit, y, true);
            }
            m_i += n;
        } else {
            return Fail("an unknown graphic command");
        }
        label.fields.push_back(f);
        return Ended();
    }

    std::string_view m_s;
    SbplPrinter& m_p;
    std::string* m_error;
    size_t m_i = 0;
    CPoint m_at;
    bool m_haveH = false, m_haveV = false;
    int m_rotation = 0;
    bool m_proportional = false;
    int m_across = 1, m_down = 1;
    bool m_pendingCounter = false;
    int m_repeat = 1, m_step = 0;
};

}  // namespace

bool SbplPrinter::Run(std::string_view stream, std::string* error)
{
    Reader reader(stream, *this, error);
    return reader.Run();
}

std::string SbplPrinter::FieldText(const SbplField& field, int k)
{
    if (!field.counted) return field.data;
    return ZplCountSerial(field.data, (long long)(k / std::max(1, field.repeat)) * field.step);
}

CMonoBitmap SbplPrinter::Draw(SbplLabel& label, int width, int height, int k, std::string* error) const
{
    CMonoBitmap canvas(std::max(1, width), std::max(1, height));
    const auto place = [&](SbplField& f, const CMonoBitmap& b) {
        f.extent = PlacedBox(f.at, b.Width(), b.Height(), f.rotation);
        PutBlack(canvas, TurnCounterClockwise(b, f.rotation), f.extent.TopLeft());
    };
    for (SbplField& f : label.fields) {
        switch (f.kind) {
        case SbplField::Text: {
            const auto cell = fontCells.find(f.font);
            if (cell == fontCells.end()) {
                if (error) *error = "no font " + f.font;
                break;
            }
            const int n = int(FieldText(f, k).size());
            f.extent = PlacedBox(f.at, n * cell->second.cx * f.across, cell->second.cy * f.down, f.rotation);
            break;
        }
        case SbplField::Line: {
            CMonoBitmap b(f.horizontal ? f.length : f.width, f.horizontal ? f.width : f.length, true);
            place(f, b);
            break;
        }
        case SbplField::Box: {
            CMonoBitmap b(std::max(1, f.boxWidth), std::max(1, f.boxHeight));
            b.FillRect(0, 0, f.boxWidth, std::min(f.sidesH, f.boxHeight), true);
            b.FillRect(0, std::max(0, f.boxHeight - f.sidesH), f.boxWidth, f.boxHeight, true);
            b.FillRect(0, 0, std::min(f.sidesV, f.boxWidth), f.boxHeight, true);
            b.FillRect(std::max(0, f.boxWidth - f.sidesV), 0, f.boxWidth, f.boxHeight, true);
            place(f, b);
            break;
        }
        case SbplField::Graphic: place(f, f.image); break;
        case SbplField::Barcode: {
            const int type = BarcodeType(f.command);
            std::string data = FieldText(f, k);
            if (type == BCT_CODE39) data = data.substr(1, data.size() - 2);
            if (type == BCT_CODE128) data = SbplCode128ToCaret(data);
            const CMonoBitmap bars = EncoderBars(type, data, f.narrow, f.wide, f.height, error);
            if (!bars.IsEmpty()) place(f, bars);
            break;
        }
        }
    }
    return canvas;
}

CMonoBitmap TurnedToLabel(const CMonoBitmap& printed) { return TurnCounterClockwise(printed, 2); }

CRect TurnedToLabel(const CRect& box, int width, int height)
{
    return CRect(width - box.right, height - box.bottom, width - box.left, height - box.top);
}

std::string SbplCode128ToCaret(std::string_view data)
{
    if (data.size() < 2 || data[0] != '>' || data[1] < 'G' || data[1] > 'I') return std::string();
    std::string out = std::string("^") + char('A' + (data[1] - 'G'));
    for (size_t i = 2; i < data.size(); ++i) {
        if (data[i] != '>') {
            out += data[i] == '^' ? std::string("^^") : std::string(1, data[i]);
            continue;
        }
        if (++i >= data.size()) return std::string();
        switch (data[i]) {
        case 'F': out += "^1"; break;
        case 'A': out += "^2"; break;
        case '@': out += "^3"; break;
        case 'E': out += "^A"; break;
        case 'D': out += "^B"; break;
        case 'C': out += "^C"; break;
        case 'B': out += "^S"; break;
        default: return std::string();
        }
    }
    return out;
}

}  // namespace kvtest
