// korvane script FILE.vbs [--call NAME [ARG]] [--now TIME]: runs a label
// script outside a label: its top-level statements, then the function asked
// for, whose result is printed. Status 0 when it ran, 1 on a script error
// (the error on stderr), 2 on a bad command line or an argument text that
// typed label data may not be (label_data.h).
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/app_settings.h"
#include "cli.h"
#include "data/script_host.h"
#include "label_data.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/fileio.h"
#include "platform/strutil.h"
#include "vbscript/convert.h"
#include "vbscript/errors.h"
#include "vbscript/vbscript.h"

namespace {

// A script file is UTF-8 when it reads as UTF-8, otherwise text in the
// system's code page; scripts work on the code page's bytes. A UTF-8
// character the code page cannot hold is refused with its line: the script
// would otherwise put a "?" where its author wrote the character.
bool ScriptText(const std::string& file, const std::vector<std::uint8_t>& bytes, std::string& text, std::string& error)
{
    std::string s(bytes.begin(), bytes.end());
    if (s.size() >= 3 && s.compare(0, 3, "\xEF\xBB\xBF") == 0) s.erase(0, 3);
    if (!IsValidUtf8(s)) {
        text = s;
        return true;
    }
    char32_t bad = 0;
    size_t at = 0;
    if (Utf8ToAnsiChecked(s, text, &bad, &at)) return true;
    const size_t line = size_t(std::count(s.begin(), s.begin() + std::ptrdiff_t(at), '\n')) + 1;
    error = StrFormat("%s, line %zu: the character %s has no form in the document code page %d", file.c_str(), line,
                      DescribeCodePoint(bad).c_str(), GetAnsiCodePage());
    return false;
}

// The argument of --call: a whole number is passed as a number, anything
// else as text by the rule of typed label data (label_data.h). False with
// the message when the text is refused.
bool CallArgument(const std::string& text, vbs::Value& value, std::string& error)
{
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (!text.empty() && *end == '\0' && v >= -2147483647L - 1 && v <= 2147483647L) {
        value = vbs::Value::Long(std::int32_t(v));
        return true;
    }
    std::string ansi;
    if (!LabelTextFromArgument("the argument of --call", text, ansi, error)) return false;
    value = vbs::Value::String(ansi);
    return true;
}

int ScriptFailed(const vbs::ScriptError& e)
{
    std::string text = e.line > 0 ? vbs::ErrorLocationText(e) : std::string();
    if (!e.description.empty()) text += (text.empty() ? "" : ": ") + e.description;
    return CliFail(AnsiToUtf8(text), 1);
}

int RunScript(const CliArgs& args)
{
    CliOptions opt(args, {"--call", "--now"}, {});
    if (!opt.ok()) return CliUsage(opt.error());
    const auto& pos = opt.Positional();
    if (pos.empty() || pos.size() > (opt.Has("--call") ? 2u : 1u)) return CliUsage("give one script file, and one argument at most with --call");
    if (opt.Has("--now")) {
        const auto now = ParseLocalTime(opt.Get("--now"));
        if (!now) return CliFail("--now needs a time as \"YYYY-MM-DD HH:MM:SS\", not \"" + opt.Get("--now") + "\"", 2);
        SetClockOverride(&*now);
    }
    // Refused before the script runs a statement.
    std::vector<vbs::Value> callArgs;
    std::string name, refused;
    if (pos.size() == 2 && !CallArgument(pos[1], callArgs.emplace_back(), refused))
        return CliFail(refused, kRefusedDataStatus);
    if (opt.Has("--call") && !LabelTextFromArgument("--call", opt.Get("--call"), name, refused))
        return CliFail(refused, kRefusedDataStatus);
    std::vector<std::uint8_t> bytes;
    std::string reason;
    if (!ReadFileToBytes(pos[0], bytes, &reason)) return CliFail(StrFormat("cannot open %s: %s", pos[0].c_str(), reason.c_str()), 2);

    vbs::Engine engine;
    engine.SetLimits(ScriptLimitsSetting());
    engine.SetClock([] {
        const CLocalTime t = CurrentLocalTime();
        return vbs::DateTime{t.year, t.month, t.day, t.hour, t.minute, t.second};
    });
    engine.SetWideConversion([](std::string_view s) { return AnsiToUtf16(s); }, ScriptWideToCodePage);
    std::string code;
    if (!ScriptText(pos[0], bytes, code, refused)) return CliFail(refused, kRefusedDataStatus);
    if (!engine.AddCode(code)) return ScriptFailed(engine.LastError());
    if (!opt.Has("--call")) return 0;

    vbs::Value result;
    if (!engine.Call(name, callArgs, &result)) return ScriptFailed(engine.LastError());
    std::string text;
    if (result.IsArray()) {
        text = "(array)";
    } else {
        try {
            text = vbs::ToText(result);
        } catch (const vbs::ScriptException& e) {
            return ScriptFailed(vbs::ScriptError{e.number, e.description, 0, 0});
        }
    }
    text = AnsiToUtf8(text) + "\n";
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
}

}  // namespace

KV_CLI_COMMAND("script",
               "script FILE.vbs [--call NAME [ARG]] [--now TIME]\n"
               "                           run a label script: its top-level statements, then the function\n"
               "                           NAME (with ARG) whose result is printed",
               RunScript)
