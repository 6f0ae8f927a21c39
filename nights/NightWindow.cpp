/*
 * Turns the events of a night into spans of time and does the arithmetic on such spans.
 * CollectEvents puts table cells on the window's hour axis; AssembleNight sorts the events, has
 * StateIntervals fold them into sun, dark and moon spans, and derives the moon-free hours and the
 * flags from those. The span functions share no state and work on their arguments alone, but
 * StateIntervals and Complement take the window to end at kWindowHours, so a window of another
 * length must be rescaled first.
 */
#include "nights/NightWindow.h"

#include <algorithm>
#include <cmath>

namespace vesperin {

const char* CodeLetters(EventCode code) {
    switch (code) {
    case EventCode::Sunset: return "SS";
    case EventCode::TwilightEnds: return "TE";
    case EventCode::Moonrise: return "MR";
    case EventCode::Moonset: return "MS";
    case EventCode::TwilightStarts: return "TS";
    case EventCode::Sunrise: return "SR";
    }
    return "??";
}

void CollectEvents(const EventTable& table, int slotCount, int night, EventKind kind, EventCode code,
                   std::vector<NightEvent>& events, std::vector<EventCode>& markers) {
    const bool rise = kind == EventKind::Rise;
    const auto& time = rise ? table.riseTime : table.setTime;
    const auto& azimuth = rise ? table.riseAzimuth : table.setAzimuth;
    const auto& flag = rise ? table.riseFlag : table.setFlag;
    // Filed times lie within a day of their date; the neighbours cover odd zones.
    for (int slot = std::max(0, night - 1); slot <= night + 2 && slot < slotCount && slot < kEventSlots; ++slot) {
        // All three must be zero: an event at exactly 0:00 is kept as long as its azimuth or flag
        // is not zero.
        if (time[slot] == 0 && azimuth[slot] == 0 && flag[slot] == 0) continue;
        // A marker must not reach the sum below, where -1 in the next slot would pass for an event
        // at 24 - 1 - 12 = 11 hours.
        if (time[slot] == -1) {
            if (slot == night) markers.push_back(code);
            continue;
        }
        // For night 3, slot 3 at 18.5 gives 6.5 and slot 4 at 5.25 gives 17.25; slot 3 at 9 gives
        // -3 and falls to the night before.
        const double hours = 24.0 * (slot - night) + time[slot] - kWindowStartClock;
        // The end is left out, so an event at noon sharp belongs to the window it starts and is
        // not counted twice.
        if (hours >= 0 && hours < kWindowHours) events.push_back({code, hours});
    }
}

std::vector<Interval> StateIntervals(bool atStart, const std::vector<NightEvent>& events, EventCode begins,
                                     EventCode ends) {
    std::vector<NightEvent> sorted;
    for (const NightEvent& event : events) {
        if (event.code == begins || event.code == ends) sorted.push_back(event);
    }
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const NightEvent& a, const NightEvent& b) { return a.hours < b.hours; });
    std::vector<Interval> spans;
    bool on = atStart;
    double since = 0;
    for (const NightEvent& event : sorted) {
        const bool next = event.code == begins;
        // An event that repeats the present state neither splits the span nor moves its start.
        if (next == on) continue;
        if (on && event.hours > since) spans.push_back({since, event.hours});
        on = next;
        since = event.hours;
    }
    // A state still on runs to the window's end: on at the start, ended at 5 and begun again at 20
    // gives 0 to 5 and 20 to 24.
    if (on && kWindowHours > since) spans.push_back({since, kWindowHours});
    return spans;
}

std::vector<Interval> Complement(const std::vector<Interval>& intervals) {
    std::vector<Interval> rest;
    double since = 0;
    for (const Interval& span : intervals) {
        if (span.begin > since) rest.push_back({since, span.begin});
        // The maximum keeps a span lying inside an earlier one from moving the edge back.
        since = std::max(since, span.end);
    }
    if (kWindowHours > since) rest.push_back({since, kWindowHours});
    return rest;
}

double OverlapHours(const std::vector<Interval>& a, const std::vector<Interval>& b) {
    return TotalHours(Intersection(a, b));
}

std::vector<Interval> Intersection(const std::vector<Interval>& a, const std::vector<Interval>& b) {
    std::vector<Interval> common;
    for (const Interval& x : a) {
        for (const Interval& y : b) {
            const double begin = std::max(x.begin, y.begin);
            const double end = std::min(x.end, y.end);
            // Spans that merely touch have nothing in common and add no empty span.
            if (end > begin) common.push_back({begin, end});
        }
    }
    std::sort(common.begin(), common.end(), [](const Interval& p, const Interval& q) { return p.begin < q.begin; });
    return common;
}

std::vector<Interval> Difference(const std::vector<Interval>& a, const std::vector<Interval>& b) {
    std::vector<Interval> rest;
    for (const Interval& x : a) {
        double since = x.begin;
        for (const Interval& y : b) {
            // This skip relies on `b` being in time order: once `since` has passed a span, a later
            // entry that lies before it is ignored and its hours stay in the result.
            if (y.end <= since || y.begin >= x.end) continue;
            if (y.begin > since) rest.push_back({since, y.begin});
            since = std::max(since, y.end);
        }
        if (x.end > since) rest.push_back({since, x.end});
    }
    return rest;
}

double TotalHours(const std::vector<Interval>& spans) {
    double total = 0;
    for (const Interval& span : spans) total += span.end - span.begin;
    return total;
}

Night AssembleNight(const CivilDate& date, NightInput input) {
    Night night;
    night.date = date;
    night.events = std::move(input.events);
    // Same instant: the order of the codes, evening events first.
    std::stable_sort(night.events.begin(), night.events.end(), [](const NightEvent& a, const NightEvent& b) {
        // StateIntervals sorts stably, so this order at equal hours holds there too: a moonrise
        // and moonset at one instant switch on, then off, and leave no span.
        return a.hours < b.hours || (a.hours == b.hours && int(a.code) < int(b.code));
    });
    night.markers = std::move(input.markers);
    night.illuminatedFraction = input.illuminatedFraction;
    night.sunUp = StateIntervals(input.sunUpAtStart, night.events, EventCode::Sunrise, EventCode::Sunset);
    night.dark = StateIntervals(input.darkAtStart, night.events, EventCode::TwilightEnds, EventCode::TwilightStarts);
    night.moonUp = StateIntervals(input.moonUpAtStart, night.events, EventCode::Moonrise, EventCode::Moonset);
    night.freeHours = OverlapHours(night.dark, Complement(night.moonUp));
    auto has = [&](EventCode a, EventCode b) {
        return std::any_of(night.events.begin(), night.events.end(),
                           [&](const NightEvent& e) { return e.code == a || e.code == b; });
    };
    night.noTwilightCrossing = !has(EventCode::TwilightEnds, EventCode::TwilightStarts);
    night.noMoonEvent = !has(EventCode::Moonrise, EventCode::Moonset);
    const bool sunMarker = std::any_of(night.markers.begin(), night.markers.end(), [](EventCode code) {
        return code == EventCode::Sunrise || code == EventCode::Sunset;
    });
    // A failed search leaves it unknown whether the sun crossed the horizon, so it must not pass
    // for a midnight sun or polar night.
    night.noSunEvent = !has(EventCode::Sunrise, EventCode::Sunset) && !sunMarker;
    return night;
}

Night AssembleNight(const CivilDate& date, NightInput input, double windowHours) {
    // Assembled on a time axis stretched to kWindowHours, its hours then put
    // back: every step of the assembly keeps order and proportion.
    const double stretch = kWindowHours / windowHours;
    // A window of exactly 24 hours skips the round trip and its rounding. One of 25 has a stretch
    // of 0.96: an event at 12.5 is assembled at 12 and put back at 12.5.
    if (stretch == 1) return AssembleNight(date, std::move(input));
    for (NightEvent& event : input.events) event.hours *= stretch;
    Night night = AssembleNight(date, std::move(input));
    for (NightEvent& event : night.events) event.hours /= stretch;
    for (auto* list : {&night.sunUp, &night.dark, &night.moonUp}) {
        for (Interval& span : *list) {
            span.begin /= stretch;
            span.end /= stretch;
        }
    }
    night.freeHours /= stretch;
    return night;
}

std::vector<Interval> AtWholeMinutes(std::vector<Interval> spans) {
    for (Interval& span : spans) {
        // Each edge is rounded by itself, so spans that share an edge still share it, and a short
        // span can shrink to nothing; it stays in the list.
        span.begin = std::round(span.begin * 60) / 60;
        span.end = std::round(span.end * 60) / 60;
    }
    return spans;
}

std::vector<Interval> WithoutSlivers(std::vector<Interval> spans) {
    // Half a minute: whole-minute edges a minute apart are kept.
    constexpr double kShortestSpanHours = 0.5 / 60;
    std::erase_if(spans, [](const Interval& span) { return span.end - span.begin < kShortestSpanHours; });
    return spans;
}

int ShadeStep(double brighteningMagnitudes) {
    const double steps = kTwilightShadeMagnitudes / kShadeStepMagnitudes;
    // Rounds to the nearest step and holds it within 0 to 15: 0.34 gives 3, 2.0 gives 15 and a
    // negative brightening 0.
    return int(std::clamp(std::round(brighteningMagnitudes / kShadeStepMagnitudes), 0.0, steps));
}

}  // namespace vesperin
