// The rulers' scales by unit and zoom, and which ticks are long, of middle
// length or numbered.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "editor/ruler.h"
#include "editor/view_state.h"

namespace {

TEST(RulerScale, StepByUnitAndZoom)
{
    const struct {
        int unit;
        std::vector<std::pair<int, int>> zoomStep;
    } cases[] = {
        {UNIT_MM, {{10, 1000}, {49, 1000}, {50, 500}, {66, 500}, {67, 200}, {199, 200}, {200, 100}, {1600, 100}}},
        {UNIT_INCH,
         {{10, 2540}, {49, 2540}, {50, 1270}, {66, 1270}, {67, 508}, {199, 508}, {200, 254}, {399, 254}, {400, 127},
          {1600, 127}}},
    };
    for (const auto& c : cases)
        for (const auto& [zoom, step] : c.zoomStep) {
            EXPECT_EQ(GetRulerScale(c.unit, zoom).step, step) << "unit " << c.unit << " at " << zoom;
            EXPECT_EQ(GetRulerScale(c.unit, zoom).unit, c.unit);
        }
}

struct TickSummary {
    std::vector<int> longTicks, middleTicks;
    std::vector<std::pair<int, std::string>> numbers;
    int count = 0;
    bool operator==(const TickSummary&) const = default;
};

TickSummary Summarise(const std::vector<RulerTick>& ticks)
{
    TickSummary s;
    for (const RulerTick& t : ticks) {
        ++s.count;
        if (t.length == TickLength::Long) s.longTicks.push_back(t.position);
        if (t.length == TickLength::Middle) s.middleTicks.push_back(t.position);
        if (!t.number.empty()) s.numbers.emplace_back(t.position, t.number);
    }
    return s;
}

TEST(RulerScale, LongMiddleAndNumberedTicks)
{
    const struct {
        const char* what;
        int unit, zoom, first, last;
        TickSummary expected;
    } cases[] = {
        {"mm, 2 mm ticks: every tenth long and numbered, every fifth middle", UNIT_MM, 100, 0, 4000,
         {{0, 2000, 4000}, {1000, 3000}, {{0, "0"}, {2000, "20"}, {4000, "40"}}, 21}},
        {"mm, 5 mm ticks: every fourth numbered, long and middle as ever; left of the label too", UNIT_MM, 50, -5000,
         10000,
         {{-5000, 0, 5000, 10000},
          {-2500, 2500, 7500},
          {{-4000, "-40"}, {-2000, "-20"}, {0, "0"}, {2000, "20"}, {4000, "40"}, {6000, "60"}, {8000, "80"}, {10000, "100"}},
          31}},
        {"mm, 10 mm ticks", UNIT_MM, 10, 0, 20000, {{0, 10000, 20000}, {5000, 15000}, {{0, "0"}, {10000, "100"}, {20000, "200"}}, 21}},
        {"mm, 1 mm ticks", UNIT_MM, 400, 0, 1000, {{0, 1000}, {500}, {{0, "0"}, {1000, "10"}}, 11}},
        {"inch, whole inches", UNIT_INCH, 25, 0, 5080, {{0, 2540, 5080}, {}, {{0, "0"}, {2540, "1"}, {5080, "2"}}, 3}},
        {"inch, half inches", UNIT_INCH, 60, 0, 5080, {{0, 2540, 5080}, {1270, 3810}, {{0, "0"}, {2540, "1"}, {5080, "2"}}, 5}},
        {"inch, fifths: no tick on the half inch", UNIT_INCH, 100, 0, 5080, {{0, 2540, 5080}, {}, {{0, "0"}, {2540, "1"}, {5080, "2"}}, 11}},
        {"inch, tenths", UNIT_INCH, 300, 0, 5080, {{0, 2540, 5080}, {1270, 3810}, {{0, "0"}, {2540, "1"}, {5080, "2"}}, 21}},
        {"inch, twentieths", UNIT_INCH, 800, -2540, 2540, {{-2540, 0, 2540}, {-1270, 1270}, {{-2540, "-1"}, {0, "0"}, {2540, "1"}}, 41}},
    };
    for (const auto& c : cases) {
        const TickSummary got = Summarise(RulerTicks(GetRulerScale(c.unit, c.zoom), c.first, c.last));
        EXPECT_EQ(got.longTicks, c.expected.longTicks) << c.what;
        EXPECT_EQ(got.middleTicks, c.expected.middleTicks) << c.what;
        EXPECT_EQ(got.numbers, c.expected.numbers) << c.what;
        EXPECT_EQ(got.count, c.expected.count) << c.what;
    }
}

TEST(RulerScale, TicksBetweenTheEndsOnly)
{
    const RulerScale& mm1 = GetRulerScale(UNIT_MM, 400);
    const auto positions = [&](int first, int last) {
        std::vector<int> p;
        for (const RulerTick& t : RulerTicks(mm1, first, last)) p.push_back(t.position);
        return p;
    };
    EXPECT_EQ(positions(150, 450), (std::vector<int>{200, 300, 400}));
    EXPECT_EQ(positions(-250, -50), (std::vector<int>{-200, -100}));
    EXPECT_EQ(positions(-100, 100), (std::vector<int>{-100, 0, 100}));
    EXPECT_EQ(positions(10, 90), (std::vector<int>{}));
    EXPECT_EQ(TickPixels(TickLength::Short), 3);
    EXPECT_EQ(TickPixels(TickLength::Middle), 6);
    EXPECT_EQ(TickPixels(TickLength::Long), 14);
}

}  // namespace
