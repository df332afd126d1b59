#include "support/ipl_interpreter.h"

#include <algorithm>
#include <cstdlib>
#include <map>

#include "encoders/linear_entries.h"
#include "platform/strutil.h"
#include "support/printer_images.h"

namespace kvtest {

namespace {

constexpr char kStx = 0x02, kEtx = 0x03, kSi = 0x0F, kDle = 0x10, kDc1 = 0x11, kDc3 = 0x13, kEtb = 0x17,
               kCan = 0x18, kSub = 0x1A, kEsc = 0x1B, kFs = 0x1C, kRs = 0x1E, kUs = 0x1F, kDel = 0x7F;

// A whole decimal number (optional minus) and nothing else, or false.
bool Number(std::string_view s, int& out)
{
    if (s.empty()) return false;
    const size_t from = s[0] == '-' ? 1 : 0;
    if (from == s.size() || s.size() > 9) return false;
    for (size_t i = from; i < s.size(); ++i)
        if (s[i] < '0' || s[i] > '9') return false;
    out = std::atoi(std::string(s).c_str());
    return true;
}

// Digits at s[i...], moved past; false when there are none.
bool Digits(std::string_view s, size_t& i, int& out)
{
    const size_t from = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9' && i - from < 9) ++i;
    if (i == from) return false;
    out = std::atoi(std::string(s.substr(from, i - from)).c_str());
    return true;
}

// The box of a w x h field whose unturned top-left corner is at p, turned
// quarter turns counter-clockwise about it.
CRect Turned(CPoint p, int w, int h, int q)
{
    switch (q & 3) {
    case 1: return CRect(p.x, p.y - w, p.x + h, p.y);
    case 2: return CRect(p.x - w, p.y - h, p.x, p.y);
    case 3: return CRect(p.x - h, p.y, p.x, p.y + w);
    default: return CRect(p.x, p.y, p.x + w, p.y + h);
    }
}

// A message as a reason shows it: control bytes as <XX>.
std::string Shown(std::string_view body)
{
    std::string out;
    for (const char c : body) {
        const unsigned char b = static_cast<unsigned char>(c);
        out += b < 0x20 || b == 0x7F ? StrFormat("<%02X>", unsigned(b)) : std::string(1, c);
    }
    return out;
}

CMonoBitmap Bars(const IplField& f, std::string* error)
{
    const int n = f.narrow;
    const int wide = f.ratio == 1 ? 3 * n : f.ratio == 2 ? 2 * n : n * 5 / 2;
    if (f.symbology == "6") {
        const std::string caret = IplCode128ToCaret(f.data);
        if (caret.empty()) {
            if (error) *error = "Code 128 data without a start code: " + f.data;
            return CMonoBitmap();
        }
        return EncoderBars(BCT_CODE128, caret, n, n, f.height, error);
    }
    static const std::map<std::string, int> types = {
        {"0,3", BCT_CODE39}, {"2,0", BCT_ITF25}, {"1", BCT_CODE93}, {"4,0", BCT_CODABAR}};
    const auto it = types.find(f.symbology);
    if (it == types.end()) {
        if (error) *error = "no bars for symbology c" + f.symbology;
        return CMonoBitmap();
    }
    return EncoderBars(it->second, f.data, n, wide, f.height, error);
}

}  // namespace

std::string IplCode128ToCaret(std::string_view data)
{
    static const std::map<std::string, std::string> starts = {{"!103", "^A"}, {"!104", "^B"}, {"!105", "^C"}};
    static const std::map<std::string, std::string> codes = {{"!102", "^1"}, {"!097", "^2"}, {"!096", "^3"},
                                                             {"!101", "^A"}, {"!100", "^B"}, {"!099", "^C"},
                                                             {"!098", "^S"}, {"!001", "!"}};
    if (data.size() < 4) return std::string();
    const auto start = starts.find(std::string(data.substr(0, 4)));
    if (start == starts.end()) return std::string();
    std::string out = start->second;
    for (size_t i = 4; i < data.size(); ++i) {
        if (data[i] == '!') {
            const auto code = codes.find(std::string(data.substr(i, 4)));
            if (code == codes.end()) return std::string();
            out += code->second;
            i += 3;
        } else if (data[i] == '^') {
            out += "^^";
        } else {
            out += data[i];
        }
    }
    return out;
}

std::string IplCountOn(std::string_view part, long long steps)
{
    std::string out(part);
    long long carry = steps;
    for (size_t i = out.size(); i-- > 0 && carry != 0;) {
        if (out[i] < '0' || out[i] > '9') continue;
        const long long d = (out[i] - '0') + carry;
        const long long digit = ((d % 10) + 10) % 10;
        carry = (d - digit) / 10;
        out[i] = char('0' + digit);
    }
    return out;
}

bool IplPrinter::Fail(std::string* error, const std::string& why)
{
    if (error) *error = why;
    return false;
}

bool IplPrinter::Run(std::string_view s, std::string* error)
{
    size_t at = 0;
    while (at < s.size()) {
        if (s[at] != kStx)
            return Fail(error, StrFormat("byte 0x%02X outside a message at %zu", unsigned(std::uint8_t(s[at])), at));
        size_t end = at + 1;
        // Program mode ends at the first ETX; print mode reads shifted
        // bytes as data.
        for (;; ++end) {
            if (end >= s.size()) return Fail(error, StrFormat("a message from %zu never ends", at));
            const char c = s[end];
            if (c == kEtx) break;
            if (c == kStx) return Fail(error, StrFormat("STX inside the message from %zu", at));
            if (!m_bProgram && (c == kSub || c == kDle)) ++end;
        }
        const std::string_view body = s.substr(at + 1, end - at - 1);
        at = end + 1;
        if (!(m_bProgram ? Program(body, error) : Print(body, error))) return false;
    }
    if (m_bProgram) return Fail(error, "the stream ends in program mode");
    return true;
}

bool IplPrinter::Program(std::string_view body, std::string* error)
{
    std::string text;
    for (const char c : body) {
        if (c == '(' || c == ')' || c == '\n') continue;  // the printer drops them
        if (static_cast<unsigned char>(c) < 0x20)
            return Fail(error, StrFormat("control byte 0x%02X in program mode", unsigned(c)));
        text += c;
    }
    size_t from = 0;
    while (from <= text.size()) {
        size_t semi = text.find(';', from);
        if (semi == std::string::npos) semi = text.size();
        const std::string command = text.substr(from, semi - from);
        from = semi + 1;
        if (command.empty()) continue;
        const char c = command[0];
        const std::string rest = command.substr(1);
        int n = 0;
        const auto bad = [&](const char* why) { return Fail(error, std::string(why) + ": " + command); };
        switch (c) {
        case 'E':
            if (!Number(rest, n)) return bad("malformed format erase");
            formats.erase(n);
            break;
        case 'F': {
            if (!Number(rest, n)) return bad("malformed format create");
            // A new format has the default text field 0, data entered in print mode.
            IplFormat f;
            IplField h0;
            f.fields[0] = h0;
            formats[n] = f;
            m_nFormat = n;
            m_nField = m_nGraphic = -1;
            break;
        }
        case 'D':
            if (!Number(rest, n) || !formats.count(m_nFormat)) return bad("field delete without a format");
            if (!formats[m_nFormat].fields.erase(n)) return bad("delete of a field never made");
            m_nField = -1;
            break;
        case 'H':
        case 'B':
        case 'L':
        case 'W':
        case 'U': {
            if (!Number(rest, n) || n < 0) return bad("malformed field number");
            if (n > 199) return bad("a field number beyond 199");
            if (!formats.count(m_nFormat)) return bad("a field without a format");
            static const std::map<char, IplField::Kind> kinds = {{'H', IplField::Text},
                                                                 {'B', IplField::Barcode},
                                                                 {'L', IplField::Line},
                                                                 {'W', IplField::Box},
                                                                 {'U', IplField::Graphic}};
            IplField& field = formats[m_nFormat].fields[n];
            if (field.number != n || field.kind != kinds.at(c)) {
                field = IplField();
                field.number = n;
                field.kind = kinds.at(c);
            }
            m_nField = n;
            m_nGraphic = -1;
            break;
        }
        case 'G':
            if (!Number(rest, n) || n < 0 || n > 99) return bad("malformed graphic number");
            graphics[n] = CMonoBitmap();
            m_nGraphic = n;
            m_nGraphicWidth = m_nGraphicHeight = -1;
            m_nField = -1;
            break;
        case 'x':
        case 'y':
            if (m_nGraphic < 0 || !Number(rest, n) || n < 1) return bad("graphic size without a graphic");
            (c == 'x' ? m_nGraphicWidth : m_nGraphicHeight) = n;
            if (m_nGraphicWidth > 0 && m_nGraphicHeight > 0)
                graphics[m_nGraphic] = CMonoBitmap(m_nGraphicWidth, m_nGraphicHeight);
            break;
        case 'u': {
            const size_t comma = rest.find(',');
            CMonoBitmap& g = graphics[m_nGraphic];
            if (m_nGraphic < 0 || g.IsEmpty() || comma == std::string::npos || !Number(rest.substr(0, comma), n) ||
                n < 0 || n >= g.Width())
                return bad("graphic column without a graphic of that width");
            const std::string column = rest.substr(comma + 1);
            if (int(column.size()) != (g.Height() + 5) / 6) return bad("graphic column not as high as its graphic");
            for (size_t k = 0; k < column.size(); ++k) {
                const int v = static_cast<unsigned char>(column[k]);
                if (v < 0x40 || v > 0x7F) return bad("graphic character out of range");
                for (int bit = 0; bit < 6; ++bit) {
                    const int y = int(k) * 6 + bit;
                    if (v & (1 << bit)) {
                        if (y >= g.Height()) return bad("graphic dot below its graphic");
                        g.SetPixel(n, y, true);
                    }
                }
            }
            break;
        }
        case 'R':
            if (!rest.empty()) return bad("unknown program command");
            m_bProgram = false;
            m_nField = m_nGraphic = -1;
            m_nFormat = -1;
            break;
        default:
            if (!Parameter(command, error)) return false;
            commands.push_back(command);
            continue;
        }
        commands.push_back(c == 'u' ? command.substr(0, command.find(',')) : command);
    }
    return true;
}

bool IplPrinter::Parameter(const std::string& command, std::string* error)
{
    const auto bad = [&](const char* why) { return Fail(error, std::string(why) + ": " + command); };
    if (m_nField < 0 || !formats.count(m_nFormat) || !formats[m_nFormat].fields.count(m_nField))
        return bad("a parameter without a field");
    IplField& f = formats[m_nFormat].fields[m_nField];
    const char c = command[0];
    const std::string rest = command.substr(1);
    const bool text = f.kind == IplField::Text, barcode = f.kind == IplField::Barcode;
    const bool line = f.kind == IplField::Line, box = f.kind == IplField::Box;
    int n = 0;
    switch (c) {
    case 'f':
        if (!Number(rest, n) || n < 0 || n > 3) return bad("malformed direction");
        f.direction = n;
        return true;
    case 'o': {
        const size_t comma = rest.find(',');
        int a = 0, b = 0;
        if (comma == std::string::npos || !Number(rest.substr(0, comma), a) || !Number(rest.substr(comma + 1), b))
            return bad("malformed origin");
        f.fromBottom = a;
        f.across = b;
        return true;
    }
    case 'c':
        if (text) {
            if (rest.empty()) return bad("a font without its code");
            f.font = rest;
        } else if (barcode) {
            static const std::vector<std::string> known = {"0,3", "6", "2,0", "1", "4,0"};
            if (std::find(known.begin(), known.end(), rest) == known.end()) return bad("unknown symbology");
            f.symbology = rest;
        } else if (f.kind == IplField::Graphic) {
            if (!Number(rest, n) || n < 0 || n > 99) return bad("malformed graphic number");
            f.graphic = n;
        } else {
            return bad("c for a line or box");
        }
        return true;
    case 'b':
        if (!text || !Number(rest, n)) return bad("malformed border");
        f.border = n;
        return true;
    case 'w':
        if (!Number(rest, n) || n < 1) return bad("malformed w");
        if (text) f.widthMul = n;
        else if (barcode) f.narrow = n;
        else f.lineWidth = n;
        return true;
    case 'h':
        if (!Number(rest, n) || n < 1 || line || f.kind == IplField::Graphic) return bad("malformed h");
        if (text) f.heightMul = n;
        else if (barcode) f.height = n;
        else f.boxHeight = n;
        return true;
    case 'r':
        if (!barcode || !Number(rest, n) || n < 0 || n > 2) return bad("malformed ratio");
        f.ratio = n;
        return true;
    case 'l':
        if (!(line || box) || !Number(rest, n) || n < 1) return bad("malformed length");
        f.length = n;
        return true;
    case 'd':
        if (!(text || barcode)) return bad("data for a field that takes none");
        if (StartsWith(rest, "3,")) {
            f.source = 3;
            f.data = rest.substr(2);
            return true;
        }
        if (StartsWith(rest, "0,") && Number(rest.substr(2), n) && n >= 1) {
            f.source = 0;
            f.room = n;
            f.data.clear();
            return true;
        }
        return bad("malformed data source");
    default: return bad("unknown program command");
    }
}

bool IplPrinter::Print(std::string_view body, std::string* error)
{
    if (body == "R") {
        // Leaving program mode while printing: nothing to do.
        commands.push_back("R");
        return true;
    }
    const auto bad = [&](const std::string& why) { return Fail(error, why + " in " + Shown(body)); };
    IplField* field = nullptr;
    const auto current = [&]() -> IplField* {
        if (m_nField < 0 || !formats.count(m_nFormat)) return nullptr;
        auto it = formats[m_nFormat].fields.find(m_nField);
        return it == formats[m_nFormat].fields.end() ? nullptr : &it->second;
    };
    const auto enter = [&](char c) -> bool {
        field = current();
        if (!field || field->source == 3 || (field->kind != IplField::Text && field->kind != IplField::Barcode))
            return false;
        if (int(field->data.size()) >= field->room) return false;
        field->data += c;
        return true;
    };
    bool data = false;
    for (size_t i = 0; i < body.size(); ++i) {
        const char c = body[i];
        int n = 0;
        switch (c) {
        case kEsc: {
            if (i + 1 >= body.size()) return bad("ESC at the end");
            const char letter = body[++i];
            ++i;
            if (letter == 'C') {
                commands.push_back("ESC C");
                --i;
                break;
            }
            if (letter == 'P') {
                commands.push_back("ESC P");
                m_bProgram = true;
                std::string_view rest = body.substr(i);
                if (!rest.empty() && rest[0] == ';') rest.remove_prefix(1);
                return rest.empty() || Program(rest, error);
            }
            if (!Digits(body, i, n)) return bad(std::string("ESC ") + letter + " without its number");
            if (letter == 'E') {
                int second = 0;
                std::string name = StrFormat("ESC E%d", n);
                if (i < body.size() && body[i] == ',') {
                    ++i;
                    if (!Digits(body, i, second)) return bad("malformed format selection");
                    name += StrFormat(",%d", second);
                }
                if (!formats.count(n)) return bad(StrFormat("selection of format %d never made", n));
                m_nFormat = n;
                m_nField = -1;
                for (const auto& [number, f] : formats[n].fields)
                    if (f.source != 3 && (f.kind == IplField::Text || f.kind == IplField::Barcode)) {
                        m_nField = number;
                        break;
                    }
                commands.push_back(name);
            } else if (letter == 'F') {
                m_nField = n;
                field = current();
                if (!field || field->source == 3) return bad(StrFormat("data for field %d, which takes none", n));
                field->data.clear();
                field->countFrom = field->countTo = std::string::npos;
                field->step = 0;
                data = true;
            } else if (letter == 'I' || letter == 'D') {
                field = current();
                if (!field) return bad("a step without a field");
                field->step = letter == 'I' ? n : -n;
            } else {
                return bad(std::string("unknown ESC ") + letter);
            }
            --i;
            break;
        }
        case kSi: {
            if (i + 1 >= body.size()) return bad("SI at the end");
            const char letter = body[++i];
            size_t from = i + 1;
            size_t k = from;
            if (k < body.size() && body[k] == '-') ++k;
            while (k < body.size() && body[k] >= '0' && body[k] <= '9') ++k;
            const std::string value(body.substr(from, k - from));
            if (value == "-") return bad("SI with a sign alone");
            setup[letter] = value;
            commands.push_back(std::string("SI ") + letter + value);
            i = k - 1;
            break;
        }
        case kCan:
            if (!formats.count(m_nFormat)) return bad("CAN without a format");
            for (auto& [number, f] : formats[m_nFormat].fields)
                if (f.source != 3 && (f.kind == IplField::Text || f.kind == IplField::Barcode)) {
                    f.data.clear();
                    f.countFrom = f.countTo = std::string::npos;
                    f.step = 0;
                }
            commands.push_back("CAN");
            break;
        case kRs:
        case kUs: {
            ++i;
            if (!Digits(body, i, n) || n < 1 || n > 9999) return bad(c == kRs ? "RS out of range" : "US out of range");
            (c == kRs ? m_nLabels : m_nBatch) = n;
            commands.push_back(StrFormat("%s%d", c == kRs ? "RS" : "US", n));
            --i;
            break;
        }
        case kEtb: {
            if (!formats.count(m_nFormat)) return bad("ETB without a format");
            IplPrint print;
            print.format = m_nFormat;
            print.labels = m_nLabels;
            print.batch = m_nBatch;
            print.data = m_pendingData;
            m_pendingData.clear();
            const IplFormat& f = formats[m_nFormat];
            for (int b = 0; b < m_nLabels; ++b)
                for (int copy = 0; copy < m_nBatch; ++copy) {
                    IplLabel label;
                    label.format = m_nFormat;
                    label.print = int(prints.size());
                    label.batch = b;
                    label.copy = copy;
                    for (const auto& [number, fd] : f.fields) {
                        IplField out = fd;
                        if (fd.step != 0 && fd.countFrom != std::string::npos && fd.countTo != std::string::npos)
                            out.data = fd.data.substr(0, fd.countFrom) +
                                       IplCountOn(std::string_view(fd.data).substr(fd.countFrom, fd.countTo - fd.countFrom),
                                                  (long long)b * fd.step) +
                                       fd.data.substr(fd.countTo);
                        label.fields.push_back(out);
                    }
                    labels.push_back(std::move(label));
                }
            prints.push_back(print);
            m_nLabels = m_nBatch = 1;
            commands.push_back("ETB");
            break;
        }
        case kFs:
            field = current();
            if (!field) return bad("FS without a field");
            if (field->countFrom == std::string::npos)
                field->countFrom = field->data.size();
            else if (field->countTo == std::string::npos)
                field->countTo = field->data.size();
            else
                return bad("a second counted part");
            break;
        case '\0':
        case '\n': break;  // command separators
        case kSub:
            if (i + 1 >= body.size() || !enter(body[++i])) return bad("shifted data without a field to take it");
            break;
        case kDle: {
            const char next = i + 1 < body.size() ? body[i + 1] : '\0';
            if (next != kDc1 && next != kDc3 && next != kStx && next != kEtx) return bad("DLE, which resets the printer");
            ++i;
            if (!enter(next)) return bad("shifted data without a field to take it");
            break;
        }
        case kDel:
            field = current();
            if (!field) return bad("DEL without a field");
            field->data.clear();
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) return bad(StrFormat("control byte 0x%02X", unsigned(c)));
            if (!enter(c)) return bad("data without a field to take it, or more than its room");
            break;
        }
    }
    if (data) {
        commands.push_back("DATA");
        m_pendingData.emplace_back(body);
    }
    return true;
}

CMonoBitmap IplPrinter::Draw(IplLabel& label, int width, int height, std::string* error) const
{
    CMonoBitmap canvas(width, height);
    for (IplField& f : label.fields) {
        const CPoint p(f.across, height - f.fromBottom);
        const int q = (f.direction + 1) & 3;
        switch (f.kind) {
        case IplField::Text: {
            const auto known = fontCells.find(f.font);
            const CSize cell = known != fontCells.end() ? known->second : CSize(8, 12);
            f.extent = Turned(p, int(f.data.size()) * cell.cx * f.widthMul, cell.cy * f.heightMul, q);
            break;
        }
        case IplField::Barcode: {
            const CMonoBitmap bars = Bars(f, error);
            if (bars.IsEmpty()) break;
            f.extent = Turned(p, bars.Width(), bars.Height(), q);
            PutBlack(canvas, TurnCounterClockwise(bars, q), f.extent.TopLeft());
            break;
        }
        case IplField::Line:
            f.extent = Turned(p, f.length, f.lineWidth, q);
            canvas.FillRect(f.extent.left, f.extent.top, f.extent.right, f.extent.bottom, true);
            break;
        case IplField::Box: {
            const CRect e = Turned(p, f.length, f.boxHeight, q);
            const int t = f.lineWidth;
            canvas.FillRect(e.left, e.top, e.right, e.top + t, true);
            canvas.FillRect(e.left, e.bottom - t, e.right, e.bottom, true);
            canvas.FillRect(e.left, e.top, e.left + t, e.bottom, true);
            canvas.FillRect(e.right - t, e.top, e.right, e.bottom, true);
            f.extent = e;
            break;
        }
        case IplField::Graphic: {
            const auto it = graphics.find(f.graphic);
            if (it == graphics.end() || it->second.IsEmpty()) {
                if (error) *error = StrFormat("graphic %d was not stored", f.graphic);
                break;
            }
            f.extent = Turned(p, it->second.Width(), it->second.Height(), q);
            PutBlack(canvas, TurnCounterClockwise(it->second, q), f.extent.TopLeft());
            break;
        }
        }
    }
    return canvas;
}

}  // namespace kvtest
