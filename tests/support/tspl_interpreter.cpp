#include "support/tspl_interpreter.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <algorithm>

#include "encoders/linear_entries.h"
#include "platform/strutil.h"
#include "support/printer_images.h"
#include "support/zpl_interpreter.h"

namespace kvtest {

namespace {

// A whole decimal number (optional sign) and nothing else, or false.
bool Number(std::string_view s, int& out)
{
    if (s.empty() || s.size() > 10) return false;
    size_t i = (s[0] == '-' || s[0] == '+') ? 1 : 0;
    if (i == s.size()) return false;
    for (size_t k = i; k < s.size(); ++k)
        if (s[k] < '0' || s[k] > '9') return false;
    out = std::atoi(std::string(s).c_str());
    return true;
}

// A decimal number with an optional fraction ("4", "4.0", "82.00").
bool Decimal(std::string_view s)
{
    const size_t dot = s.find('.');
    int n = 0;
    if (!Number(s.substr(0, dot), n)) return false;
    if (dot == std::string_view::npos) return true;
    const std::string_view fraction = s.substr(dot + 1);
    if (fraction.empty()) return false;
    for (const char c : fraction)
        if (c < '0' || c > '9') return false;
    return true;
}

// A length of the page setup: "12.50 mm", or a bare 0.
bool Millimetres(std::string_view s)
{
    if (s == "0") return true;
    return s.size() > 3 && s.substr(s.size() - 3) == " mm" && Decimal(s.substr(0, s.size() - 3));
}

// A variable of the printer's BASIC: a counter "@n" or a string "NAME$".
bool IsCounterName(std::string_view s)
{
    int n = 0;
    return s.size() >= 2 && s[0] == '@' && Number(s.substr(1), n) && n >= 0;
}
bool IsStringName(std::string_view s)
{
    if (s.size() < 2 || s.back() != '$' || !std::isupper(static_cast<unsigned char>(s[0]))) return false;
    for (size_t i = 1; i + 1 < s.size(); ++i)
        if (!std::isupper(static_cast<unsigned char>(s[i])) && !std::isdigit(static_cast<unsigned char>(s[i])))
            return false;
    return true;
}

struct Param {
    std::string text;
    bool quoted = false;
};

// The parameters of a command, split at the commas outside quotes; "\["]"
// inside quotes is a quote. A quoted parameter must end at its closing
// quote; false (with why) when it does not, or when a quote never closes.
bool SplitParams(std::string_view s, std::vector<Param>& out, std::string& why)
{
    out.clear();
    Param p;
    bool inQuote = false, closed = false;
    for (size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (inQuote) {
            if (s.compare(i, 4, "\\[\"]") == 0) {
                p.text += '"';
                i += 3;
            } else if (c == '"') {
                inQuote = false;
                closed = true;
            } else {
                p.text += c;
            }
            continue;
        }
        if (c == ',') {
            out.push_back(p);
            p = Param();
            closed = false;
            continue;
        }
        if (closed) {
            why = "text after a quoted expression";
            return false;
        }
        if (c == '"') {
            if (!p.text.empty()) {
                why = "a quote inside a parameter";
                return false;
            }
            inQuote = true;
            p.quoted = true;
            continue;
        }
        p.text += c;
    }
    if (inQuote) {
        why = "a quoted expression never ends";
        return false;
    }
    out.push_back(p);
    return true;
}

bool Numbers(const std::vector<Param>& p, size_t from, size_t count, std::vector<int>& out)
{
    out.clear();
    if (p.size() < from + count) return false;
    for (size_t i = from; i < from + count; ++i) {
        int v = 0;
        if (p[i].quoted || !Number(p[i].text, v)) return false;
        out.push_back(v);
    }
    return true;
}

// The box of a w x h field started at `at` and turned clockwise.
CRect TurnedBox(CPoint at, int w, int h, int quarterTurns)
{
    switch (quarterTurns & 3) {
    case 1: return CRect(at.x - h, at.y, at.x, at.y + w);
    case 2: return CRect(at.x - w, at.y - h, at.x, at.y);
    case 3: return CRect(at.x, at.y - w, at.x + h, at.y);
    default: return CRect(at.x, at.y, at.x + w, at.y + h);
    }
}

// The cell of TSPL's resident fonts 1-5 at 203 dpi (width, height in dots).
CSize FontCell(const std::string& font)
{
    static const std::map<std::string, CSize> cells = {
        {"1", {8, 12}}, {"2", {12, 20}}, {"3", {16, 24}}, {"4", {24, 32}}, {"5", {32, 48}}};
    const auto it = cells.find(font);
    return it == cells.end() ? CSize(12, 20) : it->second;
}

// The barcode command the comparison names a symbology by.
std::string ComparedCommand(const std::string& type)
{
    static const std::map<std::string, std::string> commands = {
        {"39", "B3"},   {"25", "B2"},   {"93", "BA"},  {"CODA", "BK"}, {"EAN13", "BE"},
        {"UPCA", "BU"}, {"EAN8", "B8"}, {"UPCE", "B9"}};
    const auto it = commands.find(type);
    return it == commands.end() ? "BC" : it->second;
}

}  // namespace

std::string TsplCode128ToCaret(std::string_view d)
{
    const auto code = [&](size_t at, int& value) {
        return at + 4 <= d.size() && d[at] == '!' && Number(d.substr(at + 1, 3), value) &&
               std::isdigit(static_cast<unsigned char>(d[at + 1]));
    };
    int start = 0;
    if (!code(0, start) || start < 103 || start > 105) return std::string();
    std::string out = start == 103 ? "^A" : start == 104 ? "^B" : "^C";
    char set = out[1];
    for (size_t i = 4; i < d.size();) {
        int value = 0;
        if (!code(i, value)) {
            out += d[i] == '^' ? std::string("^^") : std::string(1, d[i]);
            ++i;
            continue;
        }
        i += 4;
        switch (value) {
        case 102: out += "^1"; break;
        case 97: out += "^2"; break;
        case 96: out += "^3"; break;
        case 101: out += "^A", set = 'A'; break;
        case 100: out += "^B", set = 'B'; break;
        case 99: out += "^C", set = 'C'; break;
        case 98: out += "^S"; break;
        default: {
            // A value of the current set: a character of sets A and B.
            char c = 0;
            if (set == 'C' || value > 95) return std::string();
            if (value < 64 || set == 'B')
                c = char(value + 32);
            else
                c = char(value - 64);
            out += c == '^' ? std::string("^^") : std::string(1, c);
            break;
        }
        }
    }
    return out;
}

CMonoBitmap TsplBarcodeBars(const TsplField& f, std::string* error)
{
    static const std::map<std::string, int> linear = {{"39", BCT_CODE39},  {"25", BCT_ITF25},  {"93", BCT_CODE93},
                                                      {"CODA", BCT_CODABAR}, {"EAN13", BCT_EAN13}, {"UPCA", BCT_UPCA},
                                                      {"EAN8", BCT_EAN8},  {"UPCE", BCT_UPCE}};
    if (f.type == "128M" || f.type == "128") {
        const std::string caret = f.type == "128M" ? TsplCode128ToCaret(f.data) : Code128ToCaret(f.data.c_str(), C128_AUTO);
        if (caret.empty()) {
            if (error) *error = "Code 128 data the printer cannot read: " + f.data;
            return CMonoBitmap();
        }
        return EncoderBars(BCT_CODE128, caret, f.narrow, f.wide, f.height, error);
    }
    const auto it = linear.find(f.type);
    if (it == linear.end()) {
        if (error) *error = "cannot draw barcode type " + f.type;
        return CMonoBitmap();
    }
    // The printer's UPC-E is number system 0: its data leaves it out.
    return EncoderBars(it->second, f.type == "UPCE" ? "0" + f.data : f.data, f.narrow, f.wide, f.height, error);
}

bool TsplPrinter::Fail(std::string* error, const std::string& why)
{
    if (error) *error = why;
    return false;
}

bool TsplPrinter::Run(std::string_view s, std::string* error)
{
    size_t at = 0;
    while (at < s.size()) {
        if (s.compare(at, 9, "DOWNLOAD ") == 0) {
            // DOWNLOAD [F,]"NAME" and a program's lines up to "EOP", or
            // DOWNLOAD [F,]"NAME",size, and size bytes of the file at once.
            if (!m_storing.empty()) return Fail(error, "DOWNLOAD inside the program " + m_storing);
            size_t i = at + 9;
            const bool flash = s.compare(i, 2, "F,") == 0;
            if (flash) i += 2;
            const size_t close = i < s.size() && s[i] == '"' ? s.find('"', i + 1) : std::string_view::npos;
            if (close == std::string_view::npos) return Fail(error, "a DOWNLOAD without its quoted name");
            const std::string name(s.substr(i + 1, close - i - 1));
            i = close + 1;
            commands.push_back("DOWNLOAD");
            if (s.compare(i, 2, "\r\n") == 0) {
                m_storing = name;
                programs[name].clear();
                inFlash[name] = flash;
                at = i + 2;
                continue;
            }
            const size_t comma = i < s.size() && s[i] == ',' ? s.find(',', i + 1) : std::string_view::npos;
            int size = 0;
            if (comma == std::string_view::npos || !Number(s.substr(i + 1, comma - i - 1), size) || size <= 0)
                return Fail(error, "a DOWNLOAD of " + name + " without its size");
            if (comma + 1 + size_t(size) > s.size()) return Fail(error, "the file " + name + " is cut short");
            size_t used = 0;
            const CMonoBitmap image = ReadPcxImage(s.substr(comma + 1, size_t(size)), &used);
            if (image.IsEmpty() || used != size_t(size))
                return Fail(error, "the file " + name + " is no PCX image of its size");
            graphics[name] = image;
            inFlash[name] = flash;
            at = comma + 1 + size_t(size);
            continue;
        }
        const size_t end = s.find_first_of("\r\n", at);
        if (end == std::string_view::npos) return Fail(error, "a line not ended by CR LF: " + std::string(s.substr(at)));
        if (s.compare(end, 2, "\r\n") != 0)
            return Fail(error, "a line ended by a lone CR or LF: " + std::string(s.substr(at, end - at)));
        const std::string line(s.substr(at, end - at));
        at = end + 2;
        if (line.find('\0') != std::string::npos) return Fail(error, "a NUL inside a line");
        if (!m_storing.empty()) {
            if (line == "EOP") {
                commands.push_back("EOP");
                m_storing.clear();
            } else {
                programs[m_storing].push_back(line);
            }
            continue;
        }
        if (!Execute(line, "", error)) return false;
    }
    if (!m_storing.empty()) return Fail(error, "the program " + m_storing + " never ends");
    return true;
}

bool TsplPrinter::RunProgram(const std::string& name, std::string* error)
{
    const auto it = programs.find(name);
    if (it == programs.end()) return Fail(error, "RUN of a program never stored: " + name);
    if (m_nRunning > 4) return Fail(error, "programs run each other without end");
    const std::vector<std::string> lines = it->second;
    std::map<std::string, size_t> labels;
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].size() > 1 && lines[i].back() == ':') labels[lines[i].substr(0, lines[i].size() - 1)] = i + 1;
    ++m_nRunning;
    int jumpsWithoutEntry = 0;
    bool ok = true;
    for (size_t pc = 0; pc < lines.size() && ok;) {
        const std::string& line = lines[pc++];
        if (line.size() > 1 && line.back() == ':') continue;
        if (StartsWith(line, "GOTO ")) {
            const auto to = labels.find(line.substr(5));
            if (to == labels.end()) {
                ok = Fail(error, "GOTO a label the program does not have: " + line);
            } else if (++jumpsWithoutEntry > 100) {
                ok = Fail(error, "the program " + name + " loops without waiting for an entry");
            } else {
                pc = to->second;
            }
            continue;
        }
        if (StartsWith(line, "INPUT ")) {
            const std::string var = line.substr(6);
            if (!IsCounterName(var) && !IsStringName(var)) {
                ok = Fail(error, "INPUT of no variable: " + line);
                continue;
            }
            if (keyboard.empty()) break;  // the printer waits for an entry
            values[var] = keyboard.front();
            keyboard.pop_front();
            jumpsWithoutEntry = 0;
            continue;
        }
        ok = Execute(line, name, error);
    }
    --m_nRunning;
    return ok;
}

bool TsplPrinter::Execute(const std::string& line, const std::string& program, std::string* error)
{
    const auto bad = [&](const std::string& what) { return Fail(error, what + ": " + line); };
    // An assignment: a counter's or a string variable's value.
    const size_t equals = line.find('=');
    if (equals != std::string::npos && (line[0] == '@' || std::isupper(static_cast<unsigned char>(line[0])))) {
        const std::string var = Trim(line.substr(0, equals));
        if (IsCounterName(var) || IsStringName(var)) {
            std::vector<Param> p;
            std::string why;
            if (!SplitParams(Trim(line.substr(equals + 1)), p, why) || p.size() != 1 || !p[0].quoted)
                return bad("malformed assignment");
            values[var] = p[0].text;
            if (program.empty()) commands.push_back("=");
            return true;
        }
    }
    const size_t space = line.find(' ');
    std::string name = line.substr(0, space);
    std::string rest = space == std::string::npos ? std::string() : line.substr(space + 1);
    if (name == "SET") {
        const size_t second = rest.find(' ');
        if (second == std::string::npos) return bad("SET without its value");
        name += " " + rest.substr(0, second);
        rest = rest.substr(second + 1);
    }
    if (program.empty()) commands.push_back(name);
    std::vector<Param> p;
    std::vector<int> n;
    std::string why;
    if (!SplitParams(rest, p, why)) return bad(why);

    if (name == "CLS") {
        if (!rest.empty()) return bad("CLS with parameters");
        m_buffer.clear();
        return true;
    }
    if (name == "TEXT" || name == "BARCODE") {
        TsplField f;
        f.line = line;
        const bool text = name == "TEXT";
        const size_t count = text ? 7 : 9;
        if (p.size() != count || !Numbers(p, 0, 2, n)) return bad("malformed " + name);
        f.at = CPoint(n[0], n[1]);
        std::vector<int> m;
        if (text) {
            // x, y, font, rotation, multipliers, data
            if (!p[2].quoted || p[2].text.empty() || !Numbers(p, 3, 3, m) || m[1] < 1 || m[1] > 10 || m[2] < 1 ||
                m[2] > 10)
                return bad("malformed TEXT");
            f.kind = TsplField::Text;
            f.font = p[2].text;
            f.rotation = m[0];
            f.xmul = m[1];
            f.ymul = m[2];
        } else {
            // x, y, type, height, readable, rotation, narrow, wide, data
            if (!p[2].quoted || p[2].text.empty() || !Numbers(p, 3, 5, m) || m[0] < 1 || (m[1] != 0 && m[1] != 1) ||
                m[3] < 1 || m[4] < 1)
                return bad("malformed BARCODE");
            f.kind = TsplField::Barcode;
            f.type = p[2].text;
            f.height = m[0];
            f.readable = m[1] == 1;
            f.rotation = m[2];
            f.narrow = m[3];
            f.wide = m[4];
        }
        if (f.rotation != 0 && f.rotation != 90 && f.rotation != 180 && f.rotation != 270) return bad("rotation out of range");
        const Param& data = p.back();
        if (data.quoted) {
            f.source = TsplField::Quoted;
            f.data = data.text;
        } else if (IsCounterName(data.text)) {
            f.source = TsplField::Counter;
            if (!values.count(data.text) || !steps.count(data.text)) return bad("a counter without its value and step");
        } else if (IsStringName(data.text)) {
            f.source = TsplField::Variable;
            if (!values.count(data.text)) return bad("a variable without a value");
        } else {
            return bad("malformed data");
        }
        f.reference = data.quoted ? std::string() : data.text;
        m_buffer.push_back(f);
        return true;
    }
    if (name == "BAR" || name == "BOX") {
        TsplField f;
        f.line = line;
        const bool bar = name == "BAR";
        if (p.size() != (bar ? 4u : 5u) || !Numbers(p, 0, p.size(), n)) return bad("malformed " + name);
        f.at = CPoint(n[0], n[1]);
        if (bar) {
            f.kind = TsplField::Bar;
            f.width = n[2];
            f.height = n[3];
        } else {
            f.kind = TsplField::Box;
            f.end = CPoint(n[2], n[3]);
            f.thickness = n[4];
            if (f.thickness < 1 || f.end.x < f.at.x || f.end.y < f.at.y) return bad("malformed BOX");
        }
        m_buffer.push_back(f);
        return true;
    }
    if (name == "PUTPCX") {
        if (p.size() != 3 || !Numbers(p, 0, 2, n) || !p[2].quoted) return bad("malformed PUTPCX");
        const auto file = graphics.find(p[2].text);
        if (file == graphics.end()) return bad("a graphic never downloaded");
        TsplField f;
        f.line = line;
        f.kind = TsplField::Graphic;
        f.at = CPoint(n[0], n[1]);
        f.graphic = p[2].text;
        // Drawn into the image buffer now: a later download of the same
        // name changes later labels only.
        f.image = file->second;
        m_buffer.push_back(f);
        return true;
    }
    if (name == "PRINT") {
        if (p.empty() || p.size() > 2 || !Numbers(p, 0, p.size(), n) || n[0] < 1 || n[0] > 1000000 ||
            (n.size() > 1 && n[1] < 1))
            return bad("malformed PRINT");
        for (int k = 0; k < n[0]; ++k) {
            TsplLabel label;
            label.copies = n.size() > 1 ? n[1] : 1;
            label.set = k;
            label.program = program;
            label.fields = m_buffer;
            for (TsplField& f : label.fields)
                if (f.source != TsplField::Quoted) f.data = values[f.reference];
            printed.push_back(std::move(label));
            for (const auto& [counter, step] : steps) values[counter] = ZplCountSerial(values[counter], step);
        }
        return true;
    }
    if (name == "SET COUNTER") {
        const size_t blank = rest.find(' ');
        int step = 0;
        if (blank == std::string::npos || !IsCounterName(rest.substr(0, blank)) || !Number(rest.substr(blank + 1), step))
            return bad("malformed SET COUNTER");
        steps[rest.substr(0, blank)] = step;
        return true;
    }
    if (name == "RUN") {
        if (p.size() != 1 || !p[0].quoted) return bad("malformed RUN");
        return RunProgram(p[0].text, error);
    }
    if (name == "KILL") {
        if (p.size() != 2 || p[0].text != "F" || !p[1].quoted) return bad("malformed KILL");
        // The files in flash of that name, or all of them.
        const auto killed = [&](const std::string& file) {
            return (p[1].text == "*" || file == p[1].text) && inFlash[file];
        };
        for (auto it = programs.begin(); it != programs.end();) it = killed(it->first) ? programs.erase(it) : std::next(it);
        for (auto it = graphics.begin(); it != graphics.end();) it = killed(it->first) ? graphics.erase(it) : std::next(it);
        return true;
    }
    // The setup: each command with its parameters checked, kept by name.
    bool ok = false;
    if (name == "SIZE" || name == "BLINE")
        ok = p.size() == 2 && Millimetres(p[0].text) && Millimetres(p[1].text);
    else if (name == "GAP")
        ok = p.size() == 2 && ((p[0].text == "0" && p[1].text == "0") || (Millimetres(p[0].text) && Millimetres(p[1].text)));
    else if (name == "OFFSET")
        ok = p.size() == 1 && Millimetres(p[0].text);
    else if (name == "SPEED")
        ok = p.size() == 1 && Decimal(p[0].text);
    else if (name == "DENSITY")
        ok = Numbers(p, 0, 1, n) && p.size() == 1 && n[0] >= 0 && n[0] <= 15;
    else if (name == "DIRECTION")
        ok = rest == "0" || rest == "1";
    else if (name == "REFERENCE")
        ok = p.size() == 2 && Numbers(p, 0, 2, n);
    else if (name == "SET CUTTER") {
        int count = 0;
        ok = rest == "OFF" || rest == "BATCH" || (Number(rest, count) && count > 0);
    }
    else if (name == "SET PEEL" || name == "SET TEAR" || name == "SET STRIPER" || name == "SET RIBBON")
        ok = rest == "ON" || rest == "OFF";
    else
        return bad("unknown command");
    if (!ok) return bad("malformed " + name);
    setup[name] = rest;
    return true;
}

CMonoBitmap TsplPrinter::Draw(TsplLabel& label, int width, int height, std::string* error) const
{
    CMonoBitmap canvas(width, height);
    CPoint r;
    if (const auto it = setup.find("REFERENCE"); it != setup.end()) {
        int x = 0, y = 0;
        std::sscanf(it->second.c_str(), "%d,%d", &x, &y);
        r = CPoint(x, y);
    }
    for (TsplField& f : label.fields) {
        const CPoint at(f.at.x + r.x, f.at.y + r.y);
        const int turns = f.rotation / 90;
        switch (f.kind) {
        case TsplField::Bar:
            canvas.FillRect(at.x, at.y, at.x + f.width, at.y + f.height, true);
            f.extent = CRect(at.x, at.y, at.x + f.width, at.y + f.height);
            break;
        case TsplField::Box: {
            const CPoint e(f.end.x + r.x, f.end.y + r.y);
            const int t = f.thickness;
            canvas.FillRect(at.x, at.y, e.x, at.y + t, true);
            canvas.FillRect(at.x, e.y - t, e.x, e.y, true);
            canvas.FillRect(at.x, at.y, at.x + t, e.y, true);
            canvas.FillRect(e.x - t, at.y, e.x, e.y, true);
            f.extent = CRect(at.x, at.y, e.x, e.y);
            break;
        }
        case TsplField::Graphic:
            PutBlack(canvas, f.image, at);
            f.extent = CRect(at.x, at.y, at.x + f.image.Width(), at.y + f.image.Height());
            break;
        case TsplField::Barcode: {
            const CMonoBitmap bars = TsplBarcodeBars(f, error);
            if (bars.IsEmpty()) break;
            f.extent = TurnedBox(at, bars.Width(), bars.Height(), turns);
            PutBlack(canvas, TurnCounterClockwise(bars, 4 - (turns & 3)), f.extent.TopLeft());
            break;
        }
        case TsplField::Text: {
            const auto known = fontCells.find(f.font);
            const CSize cell = known != fontCells.end() ? known->second : FontCell(f.font);
            f.extent = TurnedBox(at, int(f.data.size()) * cell.cx * f.xmul, cell.cy * f.ymul, turns);
            break;
        }
        }
    }
    return canvas;
}

ZplFormat TsplComparedFormat(const TsplLabel& label)
{
    ZplFormat out;
    for (const TsplField& f : label.fields) {
        ZplField z;
        const int turns = (f.rotation / 90) & 3;
        z.rotation = "NRIB"[turns];
        z.extent = f.extent;
        z.data = f.data;
        switch (f.kind) {
        case TsplField::Text:
            z.kind = ZplField::Text;
            z.font = f.font;
            break;
        case TsplField::Barcode: {
            z.kind = ZplField::Barcode;
            z.command = ComparedCommand(f.type);
            z.module = f.narrow;
            if (!f.readable) break;
            // Below the bars as they turn; EAN and UPC also beside them.
            const int band = std::max(30, 12 * f.narrow);
            const bool eanUpc = z.command == "BE" || z.command == "BU" || z.command == "B8" || z.command == "B9";
            const int beside = eanUpc ? 12 * f.narrow : 0;
            const bool upright = turns % 2 == 0;
            const CRect e(f.extent.left - (upright ? beside : 0), f.extent.top - (upright ? 0 : beside),
                          f.extent.right + (upright ? beside : 0), f.extent.bottom + (upright ? 0 : beside));
            switch (turns) {
            case 0: z.interpretationBand = CRect(e.left, e.bottom, e.right, e.bottom + band); break;
            case 2: z.interpretationBand = CRect(e.left, e.top - band, e.right, e.top); break;
            case 1: z.interpretationBand = CRect(e.left - band, e.top, e.left, e.bottom); break;
            default: z.interpretationBand = CRect(e.right, e.top, e.right + band, e.bottom); break;
            }
            break;
        }
        case TsplField::Graphic: z.kind = ZplField::Graphic; break;
        default: z.kind = ZplField::Box; break;
        }
        out.fields.push_back(z);
    }
    return out;
}


}  // namespace kvtest
