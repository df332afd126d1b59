// korvane print in TEC TPCL: the shipping example printed with --language
// tpcl (or its code, 10) --dpi 203 --output is a stream of framed TPCL
// commands, one issue per label, each label's Code 128 carrying its own
// parcel number; each label, drawn by a small TEC printer (support/
// tpcl_interpreter.h), is laid over `korvane render --language tpcl` of the
// same label (support/zpl_compare.h). --printer sends the run to the
// program's own TPCL printers, one on a loopback TCP port and one on a
// serial line (a pseudo-terminal), each label with its own parcel number.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <QImage>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "data/variable.h"
#include "drivers/tpcl_label.h"
#include "model/document.h"
#include "model/printer_lookup.h"
#include "platform/monobitmap_ops.h"
#include "platform/strutil.h"
#include "print/printdriver.h"
#include "support/command_documents.h"
#include "support/kvtest.h"
#include "support/loopback.h"
#include "support/tpcl_interpreter.h"
#include "support/zpl_compare.h"
#include "support/zpl_interpreter.h"

namespace {

constexpr int kDpi = 203;
constexpr int kLabels = 3;

class PrintTpclCli : public ::testing::Test {
protected:
    kvtest::RunResult Run(const std::vector<std::string>& args)
    {
        return kvtest::RunKorvane(args, {{"KORVANE_SETTINGS", dir.file("settings.ini")}});
    }
    // The bundled example made to print in its printer's command language
    // (not through a system driver), saved as `name`.
    std::string CommandExample(const std::string& name)
    {
        const std::string path = dir.file(name);
        EXPECT_EQ(Run({"example", "shipping", path}).status, 0);
        kvtest::PrintInCommandLanguage(path);
        return path;
    }
    static long long ParcelOf(const std::string& path)
    {
        const std::string parcel = kvtest::StoredVariable(path);
        return parcel.empty() ? -1 : std::stoll(parcel);
    }
    // The Code 128 data of every printed label, in print order.
    static std::vector<std::string> Tracked(const std::vector<std::uint8_t>& job)
    {
        kvtest::TpclPrinter printer;
        std::string error;
        EXPECT_TRUE(printer.Run(std::string(job.begin(), job.end()), &error)) << error;
        std::vector<std::string> out;
        for (const kvtest::TpclIssue& issue : printer.issued)
            for (int k = 0; k < issue.quantity; ++k)
                for (const kvtest::TpclField& f : issue.fields)
                    if (f.kind == kvtest::TpclField::Barcode && f.type == 'A')
                        out.push_back(ReplaceAll(
                            ReplaceAll(kvtest::ZplCode128ToCaret(printer.FieldText(f, k)), "^B", ""), "^C", ""));
        return out;
    }
    static std::vector<std::string> Parcels(long long first)
    {
        std::vector<std::string> out;
        for (int k = 0; k < kLabels; ++k) out.push_back("KV" + std::to_string(first + k));
        return out;
    }
    kvtest::TempDir dir;
};

TEST_F(PrintTpclCli, TheShippingExamplePrintsAsTpcl)
{
    const std::vector<std::pair<std::string, std::string>> env = {{"KORVANE_SETTINGS", dir.file("settings.ini")}};
    ASSERT_EQ(kvtest::RunKorvane({"example", "shipping", dir.file("example.kvd")}, env).status, 0);
    const std::vector<std::uint8_t> example = kvtest::ReadFileBytes(dir.file("example.kvd"));

    std::vector<std::string> jobs;
    for (const char* language : {"tpcl", "10"}) {
        SCOPED_TRACE(language);
        // A fresh copy each time: a run saves the next parcel number.
        const std::string doc = dir.file(std::string("label-") + language + ".kvd");
        const std::string out = dir.file(std::string("labels-") + language + ".tpcl");
        kvtest::WriteFileBytes(doc, example);
        const auto r = kvtest::RunKorvane({"print", doc, "--language", language, "--dpi", "203", "--quantity", "3",
                                           "--now", "2030-05-06 07:08:09", "--output", out},
                                          env);
        ASSERT_EQ(r.status, 0) << r.err;
        const std::vector<std::uint8_t> bytes = kvtest::ReadFileBytes(out);
        const std::string job(bytes.begin(), bytes.end());
        EXPECT_NE(r.err.find(StrFormat("printed 3 labels, %zu bytes to %s", bytes.size(), out.c_str())),
                  std::string::npos)
            << r.err;
        std::vector<std::string> commands;
        std::string error;
        ASSERT_TRUE(tpcltest::SplitTpcl(job, &commands, &error)) << error;
        // The 100 x 150 mm label with its 3 mm gap.
        ASSERT_FALSE(commands.empty());
        EXPECT_EQ(commands[0], "D1530,1000,1500");
        const std::vector<std::string> issues = tpcltest::CommandsOf(commands, "XS;I,");
        ASSERT_EQ(issues.size(), 3u);
        for (const std::string& issue : issues) EXPECT_EQ(issue.substr(0, 10), "XS;I,0001,");
        std::vector<std::string> parcels;
        for (const std::string& bars : tpcltest::CommandsOf(commands, "XB"))
            parcels.push_back(bars.substr(bars.find('=') + 1));
        EXPECT_EQ(parcels, (std::vector<std::string>{">:KV>51234567890", ">:KV>51234567891", ">:KV>51234567892"}));
        jobs.push_back(job);
    }
    EXPECT_EQ(jobs[0], jobs[1]);
}

TEST_F(PrintTpclCli, EachLabelPrintsAsItRenders)
{
    ASSERT_EQ(Run({"example", "shipping", dir.file("example.kvd")}).status, 0);
    const std::vector<std::uint8_t> example = kvtest::ReadFileBytes(dir.file("example.kvd"));
    const auto copy = [&](const std::string& name) {
        kvtest::WriteFileBytes(dir.file(name), example);
        return dir.file(name);
    };
    // Each label as korvane render draws it for a TPCL printer at 203 dpi,
    // its parcel number counted on.
    std::vector<CMonoBitmap> rendered;
    for (int n = 0; n < kLabels; ++n) {
        const std::string png = dir.file(StrFormat("label%d.png", n));
        const auto r = Run({"render", copy("render.kvd"), "-o", png, "--language", "tpcl", "--dpi",
                            std::to_string(kDpi), "--label", std::to_string(n), "--record", std::to_string(n)});
        ASSERT_EQ(r.status, 0) << r.err;
        const QImage image(QString::fromStdString(png));
        ASSERT_FALSE(image.isNull()) << png;
        EXPECT_EQ(image.dotsPerMeterX(), int(kDpi / 0.0254 + 0.5)) << "drawn for the label's printer";
        rendered.push_back(QImageToMono(image));
    }
    const std::string out = dir.file("labels.tpcl");
    const auto r = Run({"print", copy("print.kvd"), "--language", "tpcl", "--dpi", std::to_string(kDpi), "--quantity",
                        std::to_string(kLabels), "--output", out});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::uint8_t> job = kvtest::ReadFileBytes(out);

    // The label as the job saw it, its objects sorted into native fields
    // and graphics by the driver of the same one-off printer.
    CKVDoc doc;
    std::string error;
    ASSERT_TRUE(doc.LoadFromBytes(example.data(), example.size(), &error)) << error;
    CPrinterInfo tec;
    tec.m_strName = "TEC TPCL (this run)";
    tec.m_nLanguage = 10;
    tec.m_nHDpi = tec.m_nVDpi = kDpi;
    tec.m_bOwnPort = true;
    doc.m_format.SetProperty(LFP_WINDOWS_DRIVER, "");
    doc.ApplyPrinterEntry(tec);
    auto* driver = dynamic_cast<CPrintDriver*>(doc.m_driver.get());
    ASSERT_NE(driver, nullptr);
    driver->SetAnswerYes(true);
    ASSERT_TRUE(driver->BeginJob(TRUE));

    kvtest::TpclPrinter printer;
    printer.dpi = kDpi;
    ASSERT_TRUE(printer.Run(std::string(job.begin(), job.end()), &error)) << error;
    int printed = 0;
    for (kvtest::TpclIssue& issue : printer.issued) {
        for (int k = 0; k < issue.quantity && printed < kLabels; ++k, ++printed) {
            SCOPED_TRACE(StrFormat("label %d", printed));
            const CMonoBitmap& shown = rendered[size_t(printed)];
            const CMonoBitmap drawn = printer.Draw(issue, shown.Width(), shown.Height(), k, &error);
            ASSERT_TRUE(error.empty()) << error;
            CLabelPos pos;
            pos.m_nLabel = pos.m_nRecord = printed;
            kvtest::ExpectPrintsAsRendered(doc, pos, kvtest::TpclComparable(printer, issue, k), drawn, shown);
        }
    }
    EXPECT_EQ(printed, kLabels);
    driver->EndPrint(TRUE);
}

TEST_F(PrintTpclCli, ToOwnPrintersOnATcpPortAndASerialLine)
{
    kvtest::LoopbackListener network;
    ASSERT_TRUE(network.ok());
    auto r = Run({"printers", "add", "Dock", "--language", "tpcl", "--dpi", std::to_string(kDpi), "--port",
                  "tcp:127.0.0.1:" + std::to_string(network.port())});
    ASSERT_EQ(r.status, 0) << r.err;
    // A pseudo-terminal as the serial printer, read while the run goes.
    const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    r = Run({"printers", "add", "Bench", "--language", "10", "--dpi", std::to_string(kDpi), "--port",
             std::string("serial:") + ptsname(master) + ":38400,8,N,1,N"});
    ASSERT_EQ(r.status, 0) << r.err;

    {
        const std::string doc = CommandExample("dock.kvd");
        const long long parcel = ParcelOf(doc);
        r = Run({"print", doc, "--printer", "Dock", "--quantity", std::to_string(kLabels), "--timeout", "60"});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(Tracked(network.Received(1, 30000)), Parcels(parcel));
        EXPECT_EQ(ParcelOf(doc), parcel + kLabels);
    }
    {
        const std::string doc = CommandExample("bench.kvd");
        const long long parcel = ParcelOf(doc);
        std::vector<std::uint8_t> got;
        std::atomic<bool> printed{false};
        std::thread reader([&] {
            // Until the run has ended and the line has been quiet a while.
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            std::uint8_t buf[4096];
            while (std::chrono::steady_clock::now() < end) {
                pollfd p{master, POLLIN, 0};
                if (poll(&p, 1, 200) <= 0) {
                    if (printed) break;
                    continue;
                }
                const ssize_t n = read(master, buf, sizeof buf);
                if (n <= 0) break;
                got.insert(got.end(), buf, buf + n);
            }
        });
        r = Run({"print", doc, "--printer", "Bench", "--quantity", std::to_string(kLabels), "--timeout", "60"});
        printed = true;
        reader.join();
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(Tracked(got), Parcels(parcel));
        EXPECT_EQ(ParcelOf(doc), parcel + kLabels);
    }
    close(master);
}

}  // namespace
