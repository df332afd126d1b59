// What the commands write: an existing file only with --force and never the
// file being read, the format the output's name asks for, standard output
// for "-", and after a failure no empty or partial file.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fcntl.h>
#include <functional>
#include <filesystem>
#include <poll.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "support/kvtest.h"

namespace {

bool StartsWithBytes(const std::vector<std::uint8_t>& bytes, const std::string& magic)
{
    return bytes.size() >= magic.size() && std::equal(magic.begin(), magic.end(), bytes.begin(), [](char m, std::uint8_t b) {
               return static_cast<unsigned char>(m) == b;
           });
}

const std::string kPng = "\x89PNG\r\n\x1A\n";

std::vector<std::string> FilesIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string MakeShipping(const kvtest::TempDir& dir, const std::string& name = "label.kvd")
{
    const std::string path = dir.file(name);
    const auto r = kvtest::RunKorvane({"example", "shipping", path});
    EXPECT_EQ(r.status, 0) << r.err;
    return path;
}

// Each command refuses to write over a file that is there, leaving it as it
// was, and writes its own output over it with --force.
TEST(OutputCli, ExistingFilesNeedForce)
{
    kvtest::TempDir dir;
    const std::string label = MakeShipping(dir);
    const std::vector<std::uint8_t> old = {'k', 'e', 'e', 'p', '\n'};
    struct Case {
        std::string target;
        std::vector<std::string> args;  // without --force
        std::string magic;              // of what --force writes
    };
    const Case cases[] = {
        {"n.txt", {"new", dir.file("n.txt")}, ""},
        {"e.kvd", {"example", "text", dir.file("e.kvd")}, ""},
        {"r.png", {"render", label, "--dpi", "100", "-o", dir.file("r.png")}, kPng},
        {"b.png", {"barcode", "qr", "-d", "x", "-o", dir.file("b.png")}, kPng},
        {"b.pbm", {"barcode", "code128", "-d", "x", "-o", dir.file("b.pbm")}, "P4\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.target);
        kvtest::WriteFileBytes(dir.file(c.target), old);
        const auto refused = kvtest::RunKorvane(c.args);
        EXPECT_EQ(refused.status, 1);
        EXPECT_NE(refused.err.find(c.target + " exists; --force writes over it"), std::string::npos) << refused.err;
        EXPECT_EQ(kvtest::ReadFileBytes(dir.file(c.target)), old);

        std::vector<std::string> forced = c.args;
        forced.push_back("--force");
        const auto written = kvtest::RunKorvane(forced);
        ASSERT_EQ(written.status, 0) << written.err;
        const auto bytes = kvtest::ReadFileBytes(dir.file(c.target));
        EXPECT_NE(bytes, old);
        EXPECT_TRUE(StartsWithBytes(bytes, c.magic));
    }
    // The documents written over are documents again.
    EXPECT_EQ(kvtest::RunKorvane({"info", dir.file("n.txt")}).status, 0);
    EXPECT_EQ(kvtest::RunKorvane({"info", dir.file("e.kvd")}).status, 0);
}

// Not even --force writes over what the command reads, under any name.
TEST(OutputCli, NeverOverTheInput)
{
    kvtest::TempDir dir;
    const std::string label = MakeShipping(dir, "label.png");  // a document under a picture's name
    const auto document = kvtest::ReadFileBytes(label);
    std::filesystem::create_hard_link(label, dir.file("same.png"));
    const std::vector<std::uint8_t> data = {'4', '2'};
    kvtest::WriteFileBytes(dir.file("data.png"), data);
    const std::vector<std::vector<std::string>> runs = {
        {"render", label, "--dpi", "100", "-o", label, "--force"},
        {"render", label, "--dpi", "100", "-o", dir.file("same.png"), "--force"},
        {"barcode", "qr", "--data-file", dir.file("data.png"), "-o", dir.file("data.png"), "--force"},
    };
    for (const auto& args : runs) {
        const auto r = kvtest::RunKorvane(args);
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find("is the file being read"), std::string::npos) << r.err;
    }
    EXPECT_EQ(kvtest::ReadFileBytes(label), document);
    EXPECT_EQ(kvtest::ReadFileBytes(dir.file("data.png")), data);
}

// The output's name chooses the format; "-" is standard output; a name the
// command cannot write is refused before any work.
TEST(OutputCli, TheNameChoosesTheFormat)
{
    kvtest::TempDir dir;
    const std::string label = MakeShipping(dir);
    struct Case {
        std::vector<std::string> args;
        std::string file;   // "" for standard output
        std::string magic;  // "" when refused
    };
    const Case cases[] = {
        {{"render", label, "--dpi", "100", "-o", dir.file("r.jpg")}, "r.jpg", "\xFF\xD8\xFF"},
        {{"render", label, "--dpi", "100", "-o", dir.file("r.JPEG")}, "r.JPEG", "\xFF\xD8\xFF"},
        {{"render", label, "--dpi", "100", "-o", dir.file("r.bmp")}, "r.bmp", "BM"},
        {{"render", label, "--dpi", "100", "-o", dir.file("r.png")}, "r.png", kPng},
        {{"render", label, "--dpi", "100", "-o", "-"}, "", kPng},
        {{"barcode", "qr", "-d", "x", "-o", "-"}, "", "P4\n"},
        {{"render", label, "--dpi", "100", "-o", dir.file("r.gif")}, "r.gif", ""},
        {{"render", label, "--dpi", "100", "-o", dir.file("r.kvd")}, "r.kvd", ""},
        {{"barcode", "qr", "-d", "x", "-o", dir.file("b.jpg")}, "b.jpg", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " -o " + c.args[c.args.size() - 1]);
        const auto r = kvtest::RunKorvane(c.args);
        if (c.magic.empty()) {
            EXPECT_EQ(r.status, 1);
            EXPECT_NE(r.err.find("the output must be"), std::string::npos) << r.err;
            EXPECT_FALSE(std::filesystem::exists(dir.file(c.file)));
            continue;
        }
        ASSERT_EQ(r.status, 0) << r.err;
        const std::vector<std::uint8_t> bytes =
            c.file.empty() ? std::vector<std::uint8_t>(r.out.begin(), r.out.end()) : kvtest::ReadFileBytes(dir.file(c.file));
        EXPECT_TRUE(StartsWithBytes(bytes, c.magic));
        if (!c.file.empty()) {
            EXPECT_TRUE(r.out.empty());
        }
    }
}

// A write that fails (a full file system, a folder that is not there)
// leaves no file, no temporary file, and an old file as it was; the
// message gives the system's reason.
TEST(OutputCli, FailedWritesLeaveNothingPartial)
{
    kvtest::TempDir dir;
    const std::string label = MakeShipping(dir);
    const std::vector<std::uint8_t> old = {'o', 'l', 'd'};
    kvtest::WriteFileBytes(dir.file("old.png"), old);
    kvtest::WriteFileBytes(dir.file("old.kvd"), old);
    const std::vector<std::string> before = FilesIn(dir.path());
    struct Case {
        std::vector<std::string> args;
        std::string file;
    };
    const Case full[] = {
        {{"render", label, "--dpi", "100", "-o", dir.file("r.png")}, "r.png"},
        {{"render", label, "--dpi", "100", "-o", dir.file("old.png"), "--force"}, "old.png"},
        {{"barcode", "qr", "-d", std::string(300, 'Q'), "-o", dir.file("b.png")}, "b.png"},
        {{"barcode", "qr", "-d", std::string(300, 'Q'), "-o", dir.file("old.png"), "--force"}, "old.png"},
        {{"example", "shipping", dir.file("e.kvd")}, "e.kvd"},
        {{"new", dir.file("old.kvd"), "--force"}, "old.kvd"},
    };
    for (const Case& c : full) {
        SCOPED_TRACE(c.args[0] + " " + c.file);
        const auto r = kvtest::RunKorvaneWithFileLimit(c.args, 200);
        EXPECT_NE(r.status, 0);
        EXPECT_NE(r.err.find("File too large"), std::string::npos) << r.err;
    }
    EXPECT_EQ(FilesIn(dir.path()), before);
    EXPECT_EQ(kvtest::ReadFileBytes(dir.file("old.png")), old);
    EXPECT_EQ(kvtest::ReadFileBytes(dir.file("old.kvd")), old);

    const auto r = kvtest::RunKorvane({"render", label, "--dpi", "100", "-o", dir.file("none/r.png")});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("cannot write " + dir.file("none/r.png") + ": No such file or directory"), std::string::npos)
        << r.err;
}

}  // namespace

namespace {

std::vector<std::string> TempFilesIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (const std::string& n : FilesIn(folder))
        if (n.rfind('.', 0) == 0 || n.find(".part") != std::string::npos) names.push_back(n);
    return names;
}

// print's files (--pdf, --png pages, --output) follow the same rule: a file
// that is there only with --force, never the document or its data file.
TEST(OutputCli, PrintFilesNeedForceAndNeverTheInput)
{
    kvtest::TempDir dir;
    const std::string label = MakeShipping(dir);
    const std::vector<std::uint8_t> old = {'o', 'l', 'd'};
    const std::string data = dir.file("data.csv");
    kvtest::WriteFileBytes(data, {'a', '\n', '1', '\n'});
    struct Case {
        const char* what;
        std::vector<std::string> targets;  // files there before the run
        std::vector<std::string> args;     // without --force
        std::string magic;                 // of what --force writes
    };
    const Case cases[] = {
        {"pdf", {"p.pdf"}, {"--pdf", dir.file("p.pdf")}, "%PDF"},
        {"second png page", {"g-2.png"}, {"--quantity", "2", "--png", dir.file("g-%d.png")}, kPng},
        {"print file", {"z.zpl"}, {"--language", "zpl", "--output", dir.file("z.zpl")}, "^XA"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const std::string& t : c.targets) kvtest::WriteFileBytes(dir.file(t), old);
        const std::vector<std::string> before = FilesIn(dir.path());
        std::vector<std::string> args = {"print", label};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto refused = kvtest::RunKorvane(args);
        EXPECT_EQ(refused.status, 1);
        EXPECT_NE(refused.err.find(c.targets[0] + " exists; --force writes over it"), std::string::npos) << refused.err;
        EXPECT_EQ(FilesIn(dir.path()), before);  // no page written before the refusal either
        EXPECT_EQ(kvtest::ReadFileBytes(dir.file(c.targets[0])), old);

        args.push_back("--force");
        const auto written = kvtest::RunKorvane(args);
        ASSERT_EQ(written.status, 0) << written.err;
        EXPECT_TRUE(StartsWithBytes(kvtest::ReadFileBytes(dir.file(c.targets[0])), c.magic));
    }
    EXPECT_TRUE(TempFilesIn(dir.path()).empty());

    // Not even --force writes over the document or the run's data file.
    const auto document = kvtest::ReadFileBytes(label);
    const std::vector<std::vector<std::string>> inputs = {
        {"--pdf", label},
        {"--language", "zpl", "--output", label},
        {"--png", label},
        {"--pdf", data, "--data", data},
    };
    for (const auto& extra : inputs) {
        std::vector<std::string> args = {"print", label, "--force"};
        args.insert(args.end(), extra.begin(), extra.end());
        const auto r = kvtest::RunKorvane(args);
        EXPECT_NE(r.status, 0) << extra[0];
        EXPECT_NE(r.err.find("is the file being read; give another output"), std::string::npos) << r.err;
    }
    EXPECT_EQ(kvtest::ReadFileBytes(label), document);
    EXPECT_EQ(kvtest::ReadFileBytes(data), (std::vector<std::uint8_t>{'a', '\n', '1', '\n'}));
}

// A print that cannot write its files (a full file system, a folder that is
// not there, a full device) fails with the system's reason, leaving no file,
// no temporary file and old files as they were; nothing is counted.
TEST(OutputCli, PrintFilesAreNeverPartial)
{
    kvtest::TempDir dir;
    const std::string label = MakeShipping(dir);
    const std::vector<std::uint8_t> old = {'o', 'l', 'd'};
    kvtest::WriteFileBytes(dir.file("old.pdf"), old);
    kvtest::WriteFileBytes(dir.file("old-1.png"), old);
    kvtest::WriteFileBytes(dir.file("old.zpl"), old);
    const auto document = kvtest::ReadFileBytes(label);
    const std::vector<std::string> before = FilesIn(dir.path());
    const std::vector<std::vector<std::string>> full = {
        {"--pdf", dir.file("new.pdf")},
        {"--pdf", dir.file("old.pdf"), "--force"},
        {"--quantity", "2", "--png", dir.file("new-%d.png")},
        {"--quantity", "2", "--png", dir.file("old-%d.png"), "--force"},
        {"--language", "zpl", "--output", dir.file("new.zpl")},
        {"--language", "zpl", "--output", dir.file("old.zpl"), "--force"},
    };
    for (const auto& extra : full) {
        std::vector<std::string> args = {"print", label};
        args.insert(args.end(), extra.begin(), extra.end());
        SCOPED_TRACE(extra[extra.size() - 1]);
        const auto r = kvtest::RunKorvaneWithFileLimit(args, 2000);
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find("File too large"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("nothing was counted or advanced"), std::string::npos) << r.err;
    }
    EXPECT_EQ(FilesIn(dir.path()), before);
    for (const char* name : {"old.pdf", "old-1.png", "old.zpl"}) EXPECT_EQ(kvtest::ReadFileBytes(dir.file(name)), old);
    EXPECT_EQ(kvtest::ReadFileBytes(label), document);

    struct Case {
        std::vector<std::string> args;
        std::string says;
    };
    const Case cases[] = {
        {{"--pdf", dir.file("none/p.pdf")}, "cannot write " + dir.file("none/p.pdf") + ": No such file or directory"},
        {{"--png", dir.file("none/p.png")}, "cannot write " + dir.file("none/p.png") + ": No such file or directory"},
        {{"--language", "zpl", "--output", dir.file("none/p.zpl")},
         "cannot write " + dir.file("none/p.zpl") + ": No such file or directory"},
        // A device is the printer's port: written as it is, and a full one says so.
        {{"--language", "zpl", "--output", "/dev/full"}, "No space left on device"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"print", label};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto r = kvtest::RunKorvane(args);
        EXPECT_EQ(r.status, 1) << c.says;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
    EXPECT_EQ(kvtest::ReadFileBytes(label), document);
}

// What a program writes into a FIFO while run() runs: the reader opens
// first without waiting and reads until the writer closes, within a bounded
// time.
std::string ReadFifoWhile(const std::string& fifo, const std::function<void()>& run)
{
    const int fd = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    if (fd < 0) return "(no fifo)";
    std::string received;
    std::atomic<bool> done{false};
    std::thread reader([&] {
        bool opened = false;
        for (int waited = 0; waited < 60000;) {
            char buf[4096];
            const ssize_t n = read(fd, buf, sizeof buf);
            if (n > 0) {
                received.append(buf, size_t(n));
                opened = true;
                continue;
            }
            if (n == 0 && (opened || done)) break;  // the writer closed
            pollfd p{fd, POLLIN, 0};
            poll(&p, 1, 10);
            waited += 10;
        }
    });
    run();
    done = true;
    reader.join();
    close(fd);
    return received;
}

// A device or FIFO is written to as it is, never replaced by a file: no
// --force, no temporary file beside it (print's --output is the printer's
// port; /dev/usb/lp0 is one).
TEST(OutputCli, DevicesAndPipesTakeTheBytesAsTheyAre)
{
    kvtest::TempDir dir;
    const std::string label = MakeShipping(dir);
    const auto toNull = kvtest::RunKorvane({"print", label, "--language", "zpl", "--output", "/dev/null"});
    EXPECT_EQ(toNull.status, 0) << toNull.err;
    for (const auto& e : std::filesystem::directory_iterator("/dev"))
        EXPECT_EQ(e.path().filename().string().rfind(".null", 0), std::string::npos) << e.path();

    const std::string fifo = dir.file("port");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::vector<std::string> args;
        std::string magic;
    };
    const Case cases[] = {
        {{"print", label, "--language", "zpl", "--output", fifo}, "^XA"},
        {{"new", fifo}, "---------------------------------\r\nKorvane Document\r\n"},
        {{"render", label, "--dpi", "100", "-o", fifo + ".png"}, kPng},
        {{"barcode", "qr", "-d", "x", "-o", fifo + ".pbm"}, "P4\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0]);
        const std::string target = c.args.back();
        if (target != fifo) {
            ASSERT_EQ(mkfifo(target.c_str(), 0600), 0);
        }
        kvtest::RunResult r;
        const std::string received = ReadFifoWhile(target, [&] { r = kvtest::RunKorvane(c.args); });
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(received.rfind(c.magic, 0), 0u) << received.substr(0, 40);
        struct stat st {};
        ASSERT_EQ(stat(target.c_str(), &st), 0);
        EXPECT_TRUE(S_ISFIFO(st.st_mode));  // still the pipe, not a file put in its place
        if (c.args[0] == "print") {
            EXPECT_NE(r.err.find("korvane: printed 1 label, " + std::to_string(received.size()) + " bytes to " + fifo),
                      std::string::npos)
                << r.err;
        }
    }
    EXPECT_TRUE(TempFilesIn(dir.path()).empty());
}

}  // namespace
