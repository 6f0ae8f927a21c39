#include "runs/MoonRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "astro/Angles.h"
#include "testing/ScreenConsole.h"
#include "tools/ScreenProgress.h"
#include "moon/MoonSearch.h"
#include "runs/SunRun.h"
#include "testing/RunProgram.h"

// Every allocation of this test program is counted, so that a test can tell
// whether the day loops take memory from the heap as the dates go by.
namespace {
std::atomic<long> heapAllocations{0};
}  // namespace

// The compiler cannot see that this pair is matched: new takes from malloc.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    ++heapAllocations;
    if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
    throw std::bad_alloc();
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }

namespace vesperin {
namespace {

RunParameters SiteRun(float longitude, float latitude, float zoneHours, CalendarDate start, float dayCount) {
    RunParameters parameters;
    PutSite({longitude, latitude, zoneHours, "Test site"}, parameters);
    parameters.latitudeRadians = DegToRad(latitude);
    parameters.month = start.month;
    parameters.day = start.day;
    parameters.year = start.year;
    parameters.dayCount = dayCount;
    return parameters;
}

// One computed run, from the calculation screen the dialog leaves.
struct ComputedRun {
    ScreenConsole screen;
    AstroContext context;
    EventTable table;

    explicit ComputedRun(const RunParameters& parameters) {
        screen.MoveTo(10, 1);
        screen.Write("NOW CALCULATING");
        ComputeMoonEventTable(parameters, context, ScreenProgress(screen, true), table);
    }
};

float LocalTime(float hour, float minute) { return float(double(minute) / 60 + hour); }

// The allocations of a run do not grow with its dates: 5 dates and 400
// take the same number, for both day loops, failing dates included.
TEST(DayLoops, TakeNoHeapMemoryPerDate) {
    long shownDates = 0;
    DayProgress progress;
    progress.nextDate = [&shownDates](const CalendarDate&) { ++shownDates; };
    const auto moonAllocations = [&](float latitude, float dayCount) {
        const RunParameters parameters = SiteRun(-100, latitude, 7, {1, 1, 1990}, dayCount);
        AstroContext context;
        EventTable table;
        const long before = heapAllocations;
        ComputeMoonEventTable(parameters, context, progress, table);
        return heapAllocations - before;
    };
    const auto sunAllocations = [&](float latitude, float dayCount) {
        RunParameters values;
        values.dayCount = dayCount;
        values.longitude = -100;
        values.latitudeRadians = DegToRad(latitude);
        values.day = 1;
        values.month = 1;
        values.year = 1990;
        values.zoneHours = 7;
        AstroContext context;
        EventTable table;
        const long before = heapAllocations;
        ComputeSunEvents(values, context, progress, table);
        return heapAllocations - before;
    };
    for (const float latitude : {40.0f, 69.5f}) {  // 69.5: dates without both events
        SCOPED_TRACE(latitude);
        EXPECT_EQ(moonAllocations(latitude, 399), moonAllocations(latitude, 4));
        EXPECT_EQ(sunAllocations(latitude, 399), sunAllocations(latitude, 4));
    }
    EXPECT_EQ(shownDates, 2 * 2 * (400 + 5));
}

TEST(MoonDayLoop, WorkedRunFilesEventsUnderTheirLocalDates) {
    ComputedRun run(SiteRun(-100, 40, 7, {1, 1, 1990}, 14));
    const EventTable& t = run.table;

    // The cells of slots 0 to 14 are MOON.DAT's, compared whole with the
    // hand-checked file in WritesTheMoonFile; nothing is filed past them.
    for (int k = 15; k < kEventSlots; ++k) ASSERT_EQ(t.riseTime[k] + t.setTime[k], 0) << k;

    // The date after the last one, and the caches left clear for a next date.
    EXPECT_EQ(run.screen.Row(10), "NOW CALCULATING     1-16-1990");
    EXPECT_EQ(run.screen.CursorRow(), 11);
    EXPECT_EQ(run.context.dayNumberCurrent, 0);
    EXPECT_EQ(run.context.siderealCurrent, 0);
    EXPECT_EQ(run.context.obliquityCurrent, 0);
    EXPECT_EQ(run.context.nutationCurrent, 0);
    EXPECT_EQ(run.context.latitudeTrigCurrent, 1);
}

TEST(MoonDayLoop, FractionalDayCountRunsUpToItsWholePart) {
    ComputedRun run(SiteRun(-100, 40, 7, {1, 1, 1990}, 10.5f));
    EXPECT_EQ(run.screen.Row(10), "NOW CALCULATING     1-12-1990");
    EXPECT_EQ(run.table.riseTime[11], 0);
}

// Every filed time lies in [0, 24) on its own local date, also east of
// Greenwich and with a fractional zone, and a flagged estimate never
// overwrites a sound event.
TEST(MoonDayLoop, EventsFileByTheWholeLocalTime) {
    struct Case {
        const char* what;
        float longitude, latitude, zoneHours;
        int slot;
        EventKind kind;
        float time, flag;  // 0, 0: the slot holds no event of that kind
    };
    const Case cases[] = {
        // UT+1: January 17 rises at 23:04 UT, 00:04 local on January 18.
        {"east, no rise on Jan 17", 15, 50, -1, 16, EventKind::Rise, 0, 0},
        {"east, 00:04 on Jan 18", 15, 50, -1, 17, EventKind::Rise, LocalTime(0, 4), 0},
        // February 1 sets at 23:31 UT; February 2's flagged 00:55 UT repeat
        // of February 3's moonset must not replace it.
        {"east, sound set kept", 15, 50, -1, 32, EventKind::Set, LocalTime(0, 31), 0},
        {"east, Feb 3", 15, 50, -1, 33, EventKind::Set, LocalTime(1, 56), 0},
        // UT-3.5: January 4 sets at 03:39 UT, 00:09 local on January 4.
        {"fractional, 00:09 on Jan 4", -52.7f, 47.5f, 3.5f, 3, EventKind::Set, LocalTime(0, 9), 0},
        {"fractional, 00:12 on Jan 18", -52.7f, 47.5f, 3.5f, 17, EventKind::Rise, LocalTime(0, 12), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ComputedRun run(SiteRun(c.longitude, c.latitude, c.zoneHours, {1, 1, 1990}, 40));
        const EventTable& t = run.table;
        const bool rise = c.kind == EventKind::Rise;
        EXPECT_EQ(rise ? t.riseTime[c.slot] : t.setTime[c.slot], c.time);
        EXPECT_EQ(rise ? t.riseFlag[c.slot] : t.setFlag[c.slot], c.flag);
        if (c.time == 0) {
            EXPECT_EQ(rise ? t.riseAzimuth[c.slot] : t.setAzimuth[c.slot], 0);
        }
        for (int k = 0; k <= 41; ++k) {
            ASSERT_GE(t.riseTime[k], 0) << k;
            ASSERT_LT(t.riseTime[k], 24) << k;
            ASSERT_GE(t.setTime[k], 0) << k;
            ASSERT_LT(t.setTime[k], 24) << k;
        }
    }
}

// Columns of a small table for the smoothing pass: time and flag per slot,
// azimuths 1 + slot / 10 so that a cleared cell shows.
struct Column {
    std::vector<float> time;
    std::vector<float> flag;
};

EventTable TableOf(const Column& rise, const Column& set) {
    EventTable table;
    for (std::size_t k = 0; k < rise.time.size(); ++k) {
        table.riseTime[k] = rise.time[k];
        table.riseFlag[k] = rise.flag[k];
        table.riseAzimuth[k] = float(1 + k / 10.0);
    }
    for (std::size_t k = 0; k < set.time.size(); ++k) {
        table.setTime[k] = set.time[k];
        table.setFlag[k] = set.flag[k];
        table.setAzimuth[k] = float(4 + k / 10.0);
    }
    return table;
}

TEST(SmoothEventTable, FlaggedTimesCloseToTheirRightNeighbour) {
    struct Case {
        const char* what;
        float dayCount;
        std::vector<float> time, flag;
        std::vector<float> expected;
    };
    const Case cases[] = {
        {"halfway between the neighbours", 3, {17, 18, 18.2f, 19}, {0, 1, 0, 0}, {17, 17.6f, 18.2f, 19}},
        {"half distance above a larger left neighbour", 3, {5, 4.9f, 4.8f, 4}, {0, 1, 0, 0}, {5, 5.1f, 4.8f, 4}},
        {"a difference of 0.3 stays", 3, {0.1f, 0.5f, 0.8f, 2}, {0, 1, 0, 0}, {0.1f, 0.5f, 0.8f, 2}},
        {"a difference above 0.3 stays", 3, {17, 18, 18.5f, 19}, {0, 1, 0, 0}, {17, 18, 18.5f, 19}},
        {"only a flag of exactly 1 counts", 3, {17, 18, 18.2f, 19}, {0, 0.5f, 0, 0}, {17, 18, 18.2f, 19}},
        {"first and last slot of the run stay", 3, {1, 5, 9, 9.1f, 9.2f}, {1, 0, 0, 1, 0}, {1, 5, 9, 9.1f, 9.2f}},
        {"a replaced time is the next left neighbour", 4, {10, 12, 12.1f, 12.2f, 13}, {0, 1, 1, 0, 0},
         {10, 11.05f, 11.625f, 12.2f, 13}},
        {"a count of 10.5 smooths up to slot 9", 10.5f, {0, 0, 0, 0, 0, 0, 0, 0, 0, 5, 6, 6.1f}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0},
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 5, 6, 6.1f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (EventKind kind : {EventKind::Rise, EventKind::Set}) {
            const Column column{c.time, c.flag};
            EventTable table = kind == EventKind::Rise ? TableOf(column, {}) : TableOf({}, column);
            const EventTable before = table;
            SmoothEventTable(table, c.dayCount);
            const auto& time = kind == EventKind::Rise ? table.riseTime : table.setTime;
            for (std::size_t k = 0; k < c.expected.size(); ++k) EXPECT_EQ(time[k], c.expected[k]) << k;
            EXPECT_EQ(table.riseAzimuth, before.riseAzimuth);
            EXPECT_EQ(table.riseFlag, before.riseFlag);
            EXPECT_EQ(table.setAzimuth, before.setAzimuth);
            EXPECT_EQ(table.setFlag, before.setFlag);
        }
    }
}

// Neighbours on either side of midnight would give 35.0: the date has no
// moonset of its own, so its set cells are cleared; the rise stays.
TEST(SmoothEventTable, ReplacementPastMidnightClearsTheEvent) {
    EventTable table = TableOf({{7.5f, 7.85f, 8.25f, 8.8f}, {0, 0, 0, 0}},
                               {{22.366667f, 23.716667f, 1.15f, 1.2f, 2.6f}, {0, 0, 1, 0, 0}});
    SmoothEventTable(table, 4);
    EXPECT_EQ(table.setTime[2], 0);
    EXPECT_EQ(table.setAzimuth[2], 0);
    EXPECT_EQ(table.setFlag[2], 0);
    EXPECT_EQ(table.riseTime[2], 8.25f);
    EXPECT_EQ(table.riseAzimuth[2], 1.2f);
    EXPECT_EQ(table.setTime[1], 23.716667f);
    EXPECT_EQ(table.setTime[3], 1.2f);
}

TEST(SmoothEventTable, ZoneZeroSiteLosesItsRepeatedMoonset) {
    ComputedRun run(SiteRun(0, 51.5f, 0, {1, 1, 1990}, 70));
    EventTable& t = run.table;
    // March 1 sets at 23:52 UT and March 3 at 01:20; March 2's search
    // repeats the latter at 01:18, flagged.
    EXPECT_EQ(t.setTime[59], LocalTime(23, 52));
    EXPECT_EQ(t.setTime[60], LocalTime(1, 18));
    EXPECT_EQ(t.setFlag[60], 1);
    EXPECT_EQ(t.setTime[61], LocalTime(1, 20));
    SmoothEventTable(t, 70);
    EXPECT_EQ(t.setTime[60], 0);
    EXPECT_EQ(t.setAzimuth[60], 0);
    EXPECT_EQ(t.setFlag[60], 0);
    for (int k = 0; k <= 70; ++k) {
        ASSERT_LT(t.riseTime[k], 24) << k;
        ASSERT_LT(t.setTime[k], 24) << k;
    }
}

// The local slot and time of one event of a complete search, as filing by
// the whole local time gives them.
struct FiledEvent {
    int slot;
    float time, azimuth, flag;
};

FiledEvent Filed(int dateSlot, float hour, float minute, float azimuth, float flag, float zoneHours) {
    float localHour = hour - zoneHours;
    int slot = dateSlot;
    const double t = double(minute) / 60 + localHour;
    if (t < 0) localHour += 24, --slot;
    if (t >= 24) localHour -= 24, ++slot;
    return {slot, LocalTime(localHour, minute), azimuth, flag};
}

// At 69.5 degrees north the moon stays up or down for days. Those dates file
// only the never-rises marker into their own slot; every other cell holds an
// event of a complete search, on its local date, or nothing.
TEST(MoonDayLoop, FailingDatesFileOnlyTheirMarker) {
    const float zoneHours = -1;
    const RunParameters parameters = SiteRun(20, 69.5f, zoneHours, {1, 1, 1990}, 58);
    ComputedRun run(parameters);
    const EventTable& t = run.table;

    // The same dates searched one by one.
    AstroContext context;
    context.latitudeRadians = parameters.latitudeRadians;
    std::vector<FiledEvent> rises, sets;
    std::vector<int> neverRises;
    MoonEvents events;
    for (int k = 0; k <= 58; ++k) {
        ClearDateCaches(context);
        SetWorkingDate(context, {1, float(1 + k), 1990});
        const EventStatus status = MoonEventSearch(context, parameters.longitude, events);
        if (status == EventStatus::NeverRises) neverRises.push_back(k);
        if (status != EventStatus::BothEvents) continue;
        rises.push_back(Filed(k, events.riseHour, events.riseMinute, events.riseAzimuth, events.riseNearMidnight, zoneHours));
        sets.push_back(Filed(k, events.setHour, events.setMinute, events.setAzimuth, events.setNearMidnight, zoneHours));
    }
    EXPECT_EQ(neverRises, (std::vector<int>{19, 20, 21, 22, 23, 24, 25, 46, 47, 48, 49, 50, 51, 52}));

    auto isFiledEvent = [](const std::vector<FiledEvent>& filed, int slot, float time, float azimuth, float flag) {
        for (const FiledEvent& e : filed) {
            if (e.slot == slot && e.time == time && e.azimuth == azimuth && e.flag == flag) return true;
        }
        return false;
    };
    for (int k = 0; k < kEventSlots; ++k) {
        SCOPED_TRACE(k);
        const bool marker = std::find(neverRises.begin(), neverRises.end(), k) != neverRises.end();
        if (marker) {
            EXPECT_EQ(t.riseTime[k], -1);
            EXPECT_EQ(t.riseAzimuth[k], 0);
            EXPECT_EQ(t.riseFlag[k], 0);
        } else if (t.riseTime[k] != 0 || t.riseAzimuth[k] != 0) {
            EXPECT_TRUE(isFiledEvent(rises, k, t.riseTime[k], t.riseAzimuth[k], t.riseFlag[k]));
        }
        if (t.setTime[k] != 0 || t.setAzimuth[k] != 0) {
            EXPECT_TRUE(isFiledEvent(sets, k, t.setTime[k], t.setAzimuth[k], t.setFlag[k]));
        }
    }
    // January 6 to 11 are circumpolar: nothing of January 5 is filed again.
    for (int k = 5; k <= 10; ++k) {
        EXPECT_EQ(t.riseTime[k], 0) << k;
        EXPECT_EQ(t.setTime[k], 0) << k;
    }
}

// A first date whose noon evaluation fails leaves the day number at noon;
// the slots still count from its 0h, so the dates after it keep their slots.
TEST(MoonDayLoop, FailingFirstDateKeepsTheSlots) {
    ComputedRun run(SiteRun(20, 69.5f, -1, {1, 6, 1990}, 10));
    const EventTable& t = run.table;
    for (int k = 0; k <= 5; ++k) {
        EXPECT_EQ(t.riseTime[k] + t.riseAzimuth[k] + t.setTime[k] + t.setAzimuth[k], 0) << k;
    }
    // January 12: 13:51 and 10:23 UT; January 13: 16:26 and 09:31 UT.
    EXPECT_EQ(t.riseTime[6], LocalTime(14, 51));
    EXPECT_EQ(t.setTime[6], LocalTime(11, 23));
    EXPECT_EQ(t.riseTime[7], LocalTime(17, 26));
    EXPECT_EQ(t.setTime[7], LocalTime(10, 31));
    EXPECT_EQ(run.screen.Row(10).substr(19, 10), " 1-17-1990");
}

// An absurd year overflows the lunar elements: the run still ends, and files
// no event whose time is not a number.
TEST(MoonDayLoop, AbsurdYearFilesNoNonNumbers) {
    for (float year : {1e6f, 1e9f, 1e30f, -3e38f}) {
        ComputedRun run(SiteRun(-100, 40, 7, {1, 1, year}, 5));
        for (int k = 0; k < kEventSlots; ++k) {
            const float cells[] = {run.table.riseTime[k], run.table.riseAzimuth[k], run.table.riseFlag[k],
                                   run.table.setTime[k],  run.table.setAzimuth[k],  run.table.setFlag[k]};
            for (float cell : cells) ASSERT_TRUE(std::isfinite(cell)) << year << " slot " << k;
        }
    }
}

// The whole loop in this process: MOON.DAT in the current directory. The
// worked run, hand-checked: moonrise 16:51 UT on January 1 (9.85 local); the
// set of slot 0 is the one the search for January 2 found at 04:29 UT; sets
// at 23:49 on January 3 and 01:02 on January 5, none on January 4; January
// 12's 00:18 UT replaces January 11's flagged repeat of 23:05; January 15's
// moonrise lies on UT January 16, which is not searched.
TEST(MoonDayLoop, WritesTheMoonFile) {
    const std::string expected = testing::ReadWholeFile("../../tests/end_to_end/data/moon_worked_run.dat");
    testing::TemporaryDirectory directory;
    std::optional<testing::InsideDirectory> inside(directory.path());

    AstroContext context;
    RunError error;
    FileSet files;
    EventTable table;
    StageMoonDays(SiteRun(-100, 40, 7, {1, 1, 1990}, 14), context, DayProgress{}, files, table);
    const bool written = files.Commit(error);
    const std::string moonFile = testing::ReadWholeFile(directory.path() / "MOON.DAT");
    inside.reset();

    EXPECT_TRUE(written) << error.message;
    EXPECT_EQ(moonFile, expected);
}

}  // namespace
}  // namespace vesperin
