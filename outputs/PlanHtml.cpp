/*
 * Writes a night plan as one HTML page, with its style, script and SVG charts inline. The Append
 * functions add to a single string, so the order in which PlanHtml calls them is the order on the
 * page: header, contents, months, targets, ranking, schedule, summary. Ids and data attributes tie
 * the parts together: a month key such as 2025-03 joins the pieces hidden together, a date joins a
 * night's rows, and a target's number, counted from one, is its anchor. The script takes what it
 * shows from the tables, so their columns, classes and attributes are its input.
 */
#include "outputs/PlanHtml.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include "astro/Calendar.h"
#include "ephemeris/Planets.h"
#include "files/ShownText.h"
#include "outputs/ChartRows.h"
#include "outputs/PlanChart.h"
#include "outputs/PlanSettings.h"
#include "outputs/PlanText.h"
#include "outputs/TargetText.h"

namespace vesperin {
namespace {

// The page's own look: light, the tables' heads kept in view, the panel in
// a corner. Colours of the sky are the chart's.
constexpr const char* kStyle = R"css(
body{font-family:sans-serif;margin:0 auto;padding:0 1em 4em;max-width:1100px;color:#222;background:#fff;line-height:1.35}
header dl{display:grid;grid-template-columns:max-content 1fr;gap:.15em 1em;margin:.5em 0}
header dt{font-weight:bold}header dd{margin:0}
nav ul{list-style:none;padding:0}nav ol{columns:12em;padding-left:2em;margin:.2em 0 .6em}nav ol li{margin:0 0 .2em}
h2{margin-top:1.6em;border-bottom:1px solid #ccc}
figure{margin:.5em 0;overflow-x:auto}figure svg{display:block;max-width:100%;height:auto}
table{border-collapse:collapse;font-size:.85em;margin:.5em 0;font-variant-numeric:tabular-nums}
th,td{border:1px solid #d4d4d4;padding:.15em .4em;text-align:left;white-space:nowrap}
thead th{position:sticky;top:0;background:#eef2f8}
tbody tr:nth-child(even){background:#f7f7f7}
tbody tr:hover,tbody tr.shown{background:#ffe9c7}
td.number{text-align:right}
g.shown>text:first-of-type{fill:#b35900;font-weight:bold}
th button{font:inherit;border:0;background:none;padding:0;cursor:pointer;text-decoration:underline dotted}
th[aria-sort=ascending] button::after{content:" \25B2"}th[aria-sort=descending] button::after{content:" \25BC"}
.toggle{font-size:.7em;margin-left:1em;vertical-align:middle}
.summary p{margin:.25em 0}
#panel{position:fixed;right:1em;bottom:1em;max-width:24em;max-height:70vh;overflow:auto;background:#fffdf7;
border:1px solid #b58b46;border-radius:6px;padding:.5em .8em;box-shadow:0 2px 8px rgba(0,0,0,.25);font-size:.85em}
#panel h2{margin:.1em 0 .3em;font-size:1.1em;border:0}
#panel dl{display:grid;grid-template-columns:max-content 1fr;gap:.1em .8em;margin:0}
#panel dt{font-weight:bold}#panel dd{margin:0}
td.reason{white-space:normal;min-width:24em}
td.schedule .block{display:block;border-left:.7em solid;padding-left:.3em;margin:.05em 0}
#panel dd.reason{grid-column:1/3;margin:0 0 .3em 1em;color:#555;white-space:normal}
#panel .close{float:right;border:0;background:none;font-size:1.2em;cursor:pointer}
)css";

// Plain JavaScript, written to read without scripts in mind: what it
// shows comes from the tables already on the page.
constexpr const char* kScript = R"js(
(function () {
  "use strict";
  function add(parent, tag, text, className) {
    var element = document.createElement(tag);
    if (text !== undefined) element.textContent = text;
    if (className) element.className = className;
    parent.appendChild(element);
    return element;
  }

  // A month shown or hidden: its chart and table, and its part of each target.
  document.querySelectorAll("section.month").forEach(function (section) {
    var month = section.getAttribute("data-month");
    var button = add(section.querySelector("h2"), "button", "Hide", "toggle");
    button.type = "button";
    button.setAttribute("aria-expanded", "true");
    button.addEventListener("click", function () {
      var hide = button.getAttribute("aria-expanded") === "true";
      document.querySelectorAll('[data-in-month="' + month + '"]').forEach(function (part) {
        part.hidden = hide;
      });
      button.setAttribute("aria-expanded", hide ? "false" : "true");
      button.textContent = hide ? "Show" : "Hide";
    });
  });

  // A target's table sorted by a column: by each cell's data-key, numbers
  // as numbers; again the other way round.
  document.querySelectorAll("table.sortable").forEach(function (table) {
    var heads = table.tHead.rows[0].cells;
    Array.prototype.forEach.call(heads, function (head, column) {
      var button = document.createElement("button");
      button.type = "button";
      while (head.firstChild) button.appendChild(head.firstChild);
      head.appendChild(button);
      button.addEventListener("click", function () {
        var ascending = head.getAttribute("aria-sort") !== "ascending";
        Array.prototype.forEach.call(heads, function (h) { h.removeAttribute("aria-sort"); });
        head.setAttribute("aria-sort", ascending ? "ascending" : "descending");
        var body = table.tBodies[0];
        var rows = Array.prototype.slice.call(body.rows);
        function key(row) {
          var text = row.cells[column].getAttribute("data-key");
          var value = parseFloat(text);
          return isNaN(value) ? text : value;
        }
        rows.sort(function (a, b) {
          var x = key(a), y = key(b);
          var order = (typeof x === typeof y) ? (x < y ? -1 : x > y ? 1 : 0) : (typeof x === "number" ? -1 : 1);
          if (order === 0) order = a.getAttribute("data-index") - b.getAttribute("data-index");
          return ascending ? order : -order;
        });
        rows.forEach(function (row) { body.appendChild(row); });
      });
    });
  });

  // The pointer on a night, in a chart or a table: the night in the panel.
  var panel = document.getElementById("panel");
  var shown = null;
  function pair(list, term, value) {
    add(list, "dt", term);
    add(list, "dd", value);
  }
  function showNight(date) {
    var row = document.querySelector('tr.night[data-date="' + date + '"]');
    if (!row || shown === date) return;
    shown = date;
    // The night marked wherever it stands: its rows in the tables and charts.
    document.querySelectorAll(".shown").forEach(function (r) { r.classList.remove("shown"); });
    document.querySelectorAll('[data-date="' + date + '"]').forEach(function (r) { r.classList.add("shown"); });
    panel.textContent = "";
    var close = add(panel, "button", "\u00d7", "close");
    close.type = "button";
    close.setAttribute("aria-label", "Close");
    close.addEventListener("click", function () { panel.hidden = true; shown = null; });
    add(panel, "h2", row.cells[0].textContent);
    var list = add(panel, "dl");
    var heads = row.closest("table").tHead.rows[0].cells;
    for (var i = 1; i < row.cells.length; i++) {
      var cell = row.cells[i];
      if (cell.classList.contains("schedule")) {
        // Each block with its reason below it.
        cell.querySelectorAll(".block").forEach(function (block) {
          pair(list, heads[i].textContent, block.textContent);
          add(list, "dd", block.title, "reason");
        });
        continue;
      }
      var text = cell.textContent.trim();
      if (text) pair(list, heads[i].textContent, text);
    }
    document.querySelectorAll("section.target").forEach(function (target) {
      var night = target.querySelector('tbody tr[data-date="' + date + '"]');
      if (!night) {
        pair(list, target.getAttribute("data-target"), target.getAttribute("data-reach"));
        return;
      }
      var span = night.querySelector("td.window").textContent.trim() || "none";
      var free = night.querySelector("td.free").textContent.trim();
      // The Moon has no moon-free time: "--".
      pair(list, target.getAttribute("data-target"), free === "--" ? span : span + " (moon-free " + free + ")");
    });
    panel.hidden = false;
  }
  document.addEventListener("pointerover", function (event) {
    var night = event.target.closest && event.target.closest("[data-date]");
    if (night) showNight(night.getAttribute("data-date"));
  });
})();
)js";

// Escapes plain text for markup, in elements and in quoted attributes alike. It has to be applied
// once: a name with an ampersand escaped twice would show the letters amp on the page. Charts, the
// style and the script are markup already and go out without it.
std::string Text(const std::string& text) { return XmlEscape(text); }

// A night's events of a kind as PLAN.TXT shows them, in time order; a
// search the files mark as failed as its dashes or question marks.
std::string EventCell(const NightPlan& plan, const PlanNight& planned, EventCode code) {
    // Times come first and the failure marks after them, joined by spaces, so a night with neither
    // gives an empty cell, which the panel skips.
    std::string cell;
    for (const NightEvent& event : planned.night.events) {
        if (event.code == code) cell += (cell.empty() ? "" : " ") + ClockText(plan, planned, event.hours);
    }
    for (const EventCode failed : planned.night.markers) {
        if (failed != code) continue;
        const bool rise = code == EventCode::Moonrise || code == EventCode::Sunrise;
        cell += (cell.empty() ? "" : " ") + std::string(rise ? "--:--" : "??:??");
    }
    return cell;
}

// The head and the rows of the month tables both loop over this list, so an event added here gets
// its heading and its cells together, in this order.
constexpr struct {
    EventCode code;
    const char* heading;
} kEventColumns[] = {
    {EventCode::Sunset, "Sunset"},     {EventCode::TwilightEnds, "Twilight ends"},
    {EventCode::Moonrise, "Moonrise"}, {EventCode::Moonset, "Moonset"},
    {EventCode::TwilightStarts, "Twilight starts"}, {EventCode::Sunrise, "Sunrise"},
};

// Counted from zero, while the months in the plan run from 1 to 12, so it is read at month - 1:
// month 3 gives Mar.
constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// March 2025 gives 2025-03. The zero padding matters: a target's rows take their month from the
// first seven characters of the date, and the script hides a month by comparing the two texts.
std::string MonthKey(const MonthOfNights& month) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d", month.year, month.month);
    return text;
}

std::string Percent(double fraction) { return std::to_string(std::lround(fraction * 100)) + "%"; }

// A cell with its sort key.
void AppendCell(std::string& out, const std::string& text, const std::string& key, const char* className = nullptr) {
    // Takes plain text and key and escapes both. The script reads a key as a number where it can:
    // 90 sorts before 100, though as text the order is the other way. An empty key stays text and
    // sorts after the numbers when ascending, before them when descending, so nights without a
    // value gather at one end.
    out += "<td";
    if (className) out += std::string(" class=\"") + className + "\"";
    out += " data-key=\"" + Text(key) + "\">" + Text(text) + "</td>";
}

// Whole minutes make the sort key for times and durations: 1.5 hours gives 90. A clock text would
// not do, since the script's parseFloat stops at the colon and reads 21:30 as 21.
std::string Minutes(double hours) { return std::to_string(std::lround(hours * 60)); }

std::string ClockChanges(const PlanNight& planned) {
    std::string text;
    for (const ClockChange& change : planned.clockChanges) {
        // The same instant is read with the offset before the change and the one after it, so the
        // cell shows what the clock jumped from and to.
        const LocalMinute before = LocalMinuteOf(change.dayNumber, change.beforeMinutes);
        const LocalMinute after = LocalMinuteOf(change.dayNumber, change.afterMinutes);
        // The new date is written out where the jump crosses midnight: a clock put back from 00:00
        // to 23:00 shows the earlier date before the 23:00. Several changes in one night are
        // parted by semicolons.
        text += (text.empty() ? "" : "; ") + HoursAndMinutes(before.minutes) + " \xE2\x86\x92 " +
                (after.date == before.date ? "" : IsoDate(after.date) + " ") + HoursAndMinutes(after.minutes);
    }
    return text;
}

// A drawing of the chart as the page holds it inline: without its XML
// declaration, its ids (and the references to them) made its own by `prefix`.
std::string Inline(const std::string& svg, const std::string& prefix) {
    // Copies the SVG through, stopping after each id and each href to a fragment to put the prefix
    // in. With the prefix m2025-03-, an id of sky becomes m2025-03-sky and a reference to #sky
    // becomes #m2025-03-sky, so charts sharing one page do not answer to each other's names.
    // References written another way, such as url(#sky), are copied unchanged, so the charts have
    // to use href.
    std::string out;
    out.reserve(svg.size() + 1024);
    // Starts at the svg tag, which drops the XML declaration. Without such a tag find gives npos,
    // which is not below the size, so the loop does not run and the result is empty.
    for (std::size_t at = svg.find("<svg"); at < svg.size();) {
        // The leading space keeps names that merely end in id, such as data-id, from matching.
        const std::size_t id = svg.find(" id=\"", at);
        const std::size_t href = svg.find("href=\"#", at);
        const std::size_t next = std::min(id, href);
        if (next == std::string::npos) {
            out.append(svg, at, std::string::npos);
            break;
        }
        // 5 and 7 are the lengths of the two search texts, so value is where the name itself
        // begins; going on from there means that match is not found again.
        const std::size_t value = next == id ? id + 5 : href + 7;
        out.append(svg, at, value - at);
        out += prefix;
        at = value;
    }
    return out;
}

void AppendHeader(std::string& out, const NightPlan& plan) {
    const RunParameters& v = plan.run;
    const PlanLegend legend = LegendOf(plan);
    const std::string site = ShownText(v.siteName);
    out += "<header>\n<h1>Night plan: " + Text(site) + "</h1>\n<dl>\n";
    const auto item = [&out](const std::string& term, const std::string& value) {
        out += "<dt>" + Text(term) + "</dt><dd>" + Text(value) + "</dd>\n";
    };
    item("Site", site);
    if (!plan.place.empty()) item("Place", ShownText(plan.place));
    item("Longitude, latitude", PlaceText(v.longitude, v.latitude));
    item("Clock", legend.clock.empty() ? "local time = " + ZoneText(v.zoneHours) : legend.clock);
    const int nights = int(plan.nights.size());
    item("Nights", "from " + DateText(DateOfNight(v, 0), WeekdayOfNight(v, 0)) + ", " + std::to_string(nights) +
                       (nights == 1 ? " night" : " nights") + ", each from noon to the next noon");
    // The altitude is negative below the horizon and the sentence says below already, so the sign
    // is turned: -18 gives 18.
    const int degrees = -int(TwilightAltitudeDegrees(legend.twilight));
    item("Twilight", std::string(TwilightKindName(legend.twilight)) + ": dark with the sun's centre " +
                         std::to_string(degrees) + " degrees below the horizon");
    if (legend.solved) {
        char moonlight[256];
        // snprintf cuts the text at the buffer's end, so a longer sentence here needs a larger
        // buffer as well.
        std::snprintf(moonlight, sizeof moonlight,
                      "moonlit dark time counts as good while the moon brightens the sky by %g mag or less; "
                      "extinction %g mag per airmass, the dark sky %g mag per square arcsecond at the zenith",
                      plan.options.moonBrighteningLimit, plan.options.sky.extinction,
                      plan.options.sky.darkZenithMagnitude);
        item("Moonlight", moonlight);
    } else {
        item("Events", "as MOON.DAT and SUN.DAT hold them");
    }
    if (!plan.targets.empty()) {
        char limit[160];
        if (plan.options.maxAirmass) {
            std::snprintf(limit, sizeof limit, "airmass %g or less (%.1f degrees up or more)", *plan.options.maxAirmass,
                          LimitAltitudeDegrees(plan.options));
        } else {
            std::snprintf(limit, sizeof limit, "%g degrees up or more", plan.options.minAltitudeDegrees);
        }
        item("Targets", limit);
        if (plan.options.moonAvoidance) {
            char avoidance[160];
            std::snprintf(avoidance, sizeof avoidance, "%g degrees at full moon, %g days wide",
                          plan.options.moonAvoidance->distanceDegrees, plan.options.moonAvoidance->widthDays);
            item("Moon avoidance", avoidance);
        }
    }
    if (plan.options.horizon) {
        const HorizonProfile& horizon = *plan.options.horizon;
        item("Horizon", ShownText(horizon.fileName) + ": " + HorizonPointsText(horizon) +
                            " (azimuth and altitude, degrees); the targets count only in its open sky");
    }
    // The settings as options, so that the plan can be made again.
    std::string settings;
    for (const PlanSetting& setting : PlanSettings(plan)) {
        if (!setting.value.empty()) settings += (settings.empty() ? "" : " ") + std::string(setting.option) + " " + setting.value;
    }
    if (!settings.empty()) item("Settings", settings);
    out += "</dl>\n<p>Times are local, on the clock above, to the minute. Free: dark with the moon down; "
           "Moonlit: moonlit dark time still good; Sky: the sky at the zenith mid-dark, V mag per square "
           "arcsecond; Moon: illuminated at local midnight.</p>\n</header>\n";
}

void AppendContents(std::string& out, const NightPlan& plan, const std::vector<MonthOfNights>& months,
                    bool scheduled, bool ranked) {
    // scheduled and ranked have to match whether those sections are written, or the list has links
    // that lead nowhere; PlanHtml takes both from the pointers it later tests.
    out += "<nav id=\"contents\">\n<h2>Contents</h2>\n<ul>\n<li>Months<ol>\n";
    for (const MonthOfNights& month : months) {
        out += "<li><a href=\"#month-" + MonthKey(month) + "\">" + MonthTitle(month) + "</a></li>\n";
    }
    out += "</ol></li>\n";
    if (!plan.targets.empty()) {
        out += "<li>Targets<ol>\n";
        for (std::size_t t = 0; t < plan.targets.size(); ++t) {
            // Anchors count from one: the first target is target-1. AppendTarget, the ranking and
            // the summary build the same id, so a change of its form goes into all four.
            out += "<li><a href=\"#target-" + std::to_string(t + 1) + "\">" +
                   Text(ShownText(plan.targets[t].target.label)) + "</a></li>\n";
        }
        out += "</ol></li>\n";
    }
    if (ranked) out += "<li><a href=\"#ranking\">Ranking</a></li>\n";
    if (scheduled) out += "<li><a href=\"#schedule\">Schedule</a></li>\n";
    out += "<li><a href=\"#summary\">Summary</a></li>\n</ul>\n</nav>\n";
}

std::string Filters(const TargetPlace& target) { return target.wishes.narrowband ? "narrowband" : "broadband"; }

// A night's blocks, a line each in its target's colour of the chart's
// lane, the reason in its title.
std::string ScheduleCell(const NightPlan& plan, const RunSchedule& schedule, std::size_t night) {
    // block.night and block.target are indexes into this plan's nights and targets, so the
    // schedule has to be made from the same plan in the same order.
    const PlanNight& planned = plan.nights[night];
    std::string cell;
    for (const ScheduledBlock& block : schedule.blocks) {
        if (std::size_t(block.night) != night) continue;
        const std::string name = ShownText(plan.targets[std::size_t(block.target)].target.label);
        // The reason sits in the title attribute, where the script picks it up to put below the
        // block in the panel. The class block is what it searches for.
        cell += "<span class=\"block\" style=\"border-color:" + HexColour(ScheduleColour(std::size_t(block.target))) +
                "\" data-target=\"" + Text(name) + "\" title=\"" + Text(block.reason) + "\">" + Text(name) + " " +
                ClockText(plan, planned, block.beginHours) + "\xE2\x80\x93" + ClockText(plan, planned, block.endHours) +
                "</span>";
    }
    return cell;
}

void AppendMonth(std::string& out, const NightPlan& plan, const ChartFigures& figures, const RunSchedule* schedule,
                 const std::vector<MonthOfNights>& months, std::size_t m) {
    const MonthOfNights& month = months[m];
    const std::string key = MonthKey(month);
    // The h2 has to stay in the section, since the script puts the Hide button in it; the inner
    // div carries data-in-month, so hiding the month leaves the heading and its button in view.
    out += "<section class=\"month\" id=\"month-" + key + "\" data-month=\"" + key + "\">\n<h2>" +
           MonthTitle(month) + "</h2>\n<div data-in-month=\"" + key + "\">\n<figure>\n" +
           Inline(NightsMonthChart(plan, figures, m), "m" + key + "-") + "</figure>\n<table class=\"nights\">\n<thead><tr><th>Date</th>";
    for (const auto& column : kEventColumns) out += std::string("<th>") + column.heading + "</th>";
    out += "<th>All night</th><th>Moon</th><th>Free</th>";
    // These conditions have to be the same as in the rows below: the panel takes the heading for a
    // cell by its position, so one column too few would shift the terms that follow.
    if (!plan.options.asFiled) out += "<th>Moonlit</th><th>Sky</th>";
    out += "<th>Clocks</th>";
    if (schedule) out += "<th>Schedule</th>";
    out += "</tr></thead>\n<tbody>\n";
    for (std::size_t i = month.first; i < month.first + month.count; ++i) {
        const PlanNight& planned = plan.nights[i];
        const Night& night = planned.night;
        const std::string date = IsoDate(night.date);
        // The mark needs both the disagreement and the cross-check option; a disagreement alone
        // adds nothing to the date.
        const bool marked = night.fileDisagrees && plan.options.crossCheck;
        // Among the page's tables the class night belongs to these rows alone, though others carry
        // data-date too: the script looks for it to find the row that fills the panel. The date is
        // a th, yet counts as the row's first cell and becomes the panel's title.
        out += "<tr class=\"night\" data-date=\"" + date + "\"><th scope=\"row\">" +
               DateText(night.date, night.weekday) + (marked ? "!" : "") + "</th>";
        for (const auto& column : kEventColumns) out += "<td>" + EventCell(plan, planned, column.code) + "</td>";
        std::string markers;
        for (const char* marker : AllNightMarkers(night)) markers += (markers.empty() ? "" : " ") + std::string(marker);
        out += "<td>" + markers + "</td><td class=\"number\">" + Percent(night.illuminatedFraction) +
               "</td><td class=\"number\">" + DurationText(night.freeHours) + "</td>";
        if (!plan.options.asFiled) {
            char sky[16] = "";
            if (night.skyMagnitude) std::snprintf(sky, sizeof sky, "%.1f", *night.skyMagnitude);
            out += "<td class=\"number\">" + DurationText(night.usableMoonlitHours) + "</td><td class=\"number\">" +
                   sky + "</td>";
        }
        out += "<td>" + ClockChanges(planned) + "</td>";
        if (schedule) out += "<td class=\"schedule\">" + ScheduleCell(plan, *schedule, i) + "</td>";
        out += "</tr>\n";
    }
    out += "</tbody>\n</table>\n</div>\n</section>\n";
}

std::string Spans(const NightPlan& plan, const PlanNight& planned, const std::vector<Interval>& spans) {
    std::string text;
    // Spans are parted by commas, and an empty list gives an empty text. The dash is written as
    // UTF-8 bytes, as the page's charset declares.
    for (const Interval& span : spans) {
        text += (text.empty() ? "" : ", ") + ClockText(plan, planned, span.begin) + "\xE2\x80\x93" +
                ClockText(plan, planned, span.end);
    }
    return text;
}

std::string Degrees(std::optional<double> degrees) {
    // No value gives an empty text, which serves as cell and sort key alike; 41.6 gives 42.
    return degrees ? std::to_string(std::lround(*degrees)) : std::string();
}

void AppendTarget(std::string& out, const NightPlan& plan, const ChartFigures& figures,
                  const std::vector<MonthOfNights>& months, std::size_t index) {
    const TargetPlan& target = plan.targets[index];
    const std::string name = ShownText(target.target.label);
    const std::string title = TargetTitle(target);
    // What keeps a target from the limit, for the panel: the title's words after the name.
    const bool tabled = target.reach != TargetReach::NeverRises && target.reach != TargetReach::NeverReaches &&
                        target.nights.size() == plan.nights.size();
    // A target gets its nightly table when its reach is neither of the two never kinds and it has
    // a night for every night of the plan. The table reads both lists by one index, so the lengths
    // have to be equal.
    out += "<section class=\"target\" id=\"target-" + std::to_string(index + 1) + "\" data-target=\"" + Text(name) +
           "\"";
    // Without a table the script finds no row for the night and shows data-reach beside the
    // target's name instead. The 2 skips the separator after the name, and min keeps the start
    // within the title.
    if (!tabled) out += " data-reach=\"" + Text(title.substr(std::min(title.size(), name.size() + 2))) + "\"";
    out += ">\n<h2>" + Text(title) + "</h2>\n<div class=\"summary\">\n";
    const TargetSummary summary = SummarizeTarget(plan, target);
    std::string best;
    for (const std::size_t k : summary.bestNights) {
        best += (best.empty() ? "" : ", ") + IsoDate(plan.nights[k].night.date) + " (" +
                DurationText(SummaryHours(target, target.nights[k])) + ")";
    }
    std::string observable;
    for (const auto& [year, month] : summary.observableMonths) {
        observable += (observable.empty() ? "" : ", ") + std::string(kMonths[month - 1]) + " " + std::to_string(year);
    }
    // A planet or the Moon counts its minutes high, as PLAN.TXT says.
    const bool body = target.target.SolarSystem();
    const std::string minutes = body ? "30 minutes high" : "30 moon-free minutes";
    out += "<p>Best nights: " + (best.empty() ? "none with " + minutes : best) + "</p>\n";
    out += "<p>Observable (" + minutes + " or more a night): " + (observable.empty() ? "no month" : observable) +
           "</p>\n";
    for (const PlanetEvent& event : target.events) out += "<p>" + PlanetEventLine(plan, event) + "</p>\n";
    out += "</div>\n";
    if (!tabled) {
        out += "</section>\n";
        return;
    }
    // Its chart a month at a time, where it has one. Every target's month
    // defines the same skies of its nights: the first charted target's are
    // the page's, and the others use them.
    if (std::find(figures.charted.begin(), figures.charted.end(), index) != figures.charted.end()) {
        // Compared with the front of the charted list, not with index 0, since the plan's first
        // target may have no chart.
        const bool first = figures.charted.front() == index;
        for (std::size_t m = 0; m < months.size(); ++m) {
            const std::string key = MonthKey(months[m]);
            // The prefix holds the month and not the target, so the charts of one month keep the
            // same ids and a chart without definitions finds those of the first. The t keeps them
            // apart from the month charts, which use m.
            std::string svg = Inline(TargetMonthChart(plan, figures, m, index), "t" + key + "-");
            const std::size_t defs = svg.find("<defs>");
            const std::size_t end = svg.find("</defs>\n", defs);
            // Cuts from the opening tag through the closing one; 8 is the length of the closing
            // tag with its newline. If either tag is absent the drawing stays whole. Left in, the
            // definitions would repeat the same ids on the page.
            if (!first && defs != std::string::npos && end != std::string::npos) svg.erase(defs, end + 8 - defs);
            out += "<figure data-in-month=\"" + key + "\">\n" + svg + "</figure>\n";
        }
    }
    const bool moon = target.target.kind == TargetKind::Moon;
    // Head and cells are matched by position when sorting, so a column added here needs its
    // AppendCell in the same place and under the same condition.
    out += "<table class=\"sortable\">\n<thead><tr><th>Date</th><th>Window</th><th>High</th><th>Free</th>"
           "<th>Moonlit</th><th>Longest free</th><th>Transit</th><th>Alt</th><th>Best</th><th>Sep</th>"
           "<th>Moon</th><th>Sky</th>";
    if (body) out += "<th>Mag</th><th>Diam</th><th>Lit</th><th>Elong</th>";
    const bool horizon = plan.options.horizon.has_value();
    if (horizon) out += "<th>Hidden</th>";
    out += "</tr></thead>\n<tbody>\n";
    for (std::size_t k = 0; k < plan.nights.size(); ++k) {
        const PlanNight& planned = plan.nights[k];
        const TargetNight& t = target.nights[k];
        const std::string date = IsoDate(planned.night.date);
        const std::string month = date.substr(0, 7);
        // data-index is the night's place in the plan and settles ties in sorting: two nights with
        // equal keys, at 3 and 7, come as 3, 7 ascending and 7, 3 descending. data-in-month hides
        // the row with its month while the table stays.
        out += "<tr data-date=\"" + date + "\" data-index=\"" + std::to_string(k) + "\" data-in-month=\"" + month +
               "\">";
        AppendCell(out, DateText(planned.night.date, planned.night.weekday), std::to_string(k));
        // Sorts by the start of the first span; a night with no span has an empty key.
        AppendCell(out, Spans(plan, planned, t.high), t.high.empty() ? "" : Minutes(t.high.front().begin), "window");
        AppendCell(out, DurationText(t.highHours), Minutes(t.highHours), "number");
        // Both classes count: number aligns the cell, and free is how the script finds the
        // moon-free time for the panel, as it finds the span by window.
        AppendCell(out, FreeHoursText(target, t), Minutes(t.moonFreeHours), "number free");
        AppendCell(out, DurationText(t.usableMoonlitHours), Minutes(t.usableMoonlitHours), "number");
        // For the Moon this column stays empty even if a span is set, as it has no moon-free time.
        const bool longest = t.longest && !moon;
        AppendCell(out, longest ? Spans(plan, planned, {*t.longest}) : "",
                   longest ? Minutes(t.longest->end - t.longest->begin) : "");
        AppendCell(out, t.transitHours ? ClockText(plan, planned, *t.transitHours) : "",
                   t.transitHours ? Minutes(*t.transitHours) : "");
        AppendCell(out, t.transitHours ? Degrees(t.transitAltitudeDegrees) : "",
                   t.transitHours ? Degrees(t.transitAltitudeDegrees) : "", "number");
        AppendCell(out, Degrees(t.highestDarkDegrees), Degrees(t.highestDarkDegrees), "number");
        AppendCell(out, Degrees(t.moonSeparationDegrees), Degrees(t.moonSeparationDegrees), "number");
        AppendCell(out, Percent(planned.night.illuminatedFraction),
                   std::to_string(std::lround(planned.night.illuminatedFraction * 100)), "number");
        char sky[16] = "";
        if (t.skyMagnitude) std::snprintf(sky, sizeof sky, "%.1f", *t.skyMagnitude);
        AppendCell(out, sky, sky, "number");
        if (body) {
            // At the middle of its longest span high, as PLAN.TXT gives them.
            const std::optional<PlanetFigures>& f = t.figures;
            // f can be empty on a night, which leaves the four cells blank but present, so the row
            // keeps its column count. The Moon gets no magnitude even when it has figures.
            char magnitude[16] = "", diameter[16] = "";
            if (f && !moon) std::snprintf(magnitude, sizeof magnitude, "%.1f", f->magnitude);
            if (f) std::snprintf(diameter, sizeof diameter, "%.1f\"", f->diameterArcseconds);
            AppendCell(out, magnitude, magnitude, "number");
            // The key has more digits than the text: 12.34 and 12.31 both read 12.3 yet sort
            // apart. The quote mark in the text is escaped by AppendCell.
            AppendCell(out, diameter, f ? std::to_string(f->diameterArcseconds) : "", "number");
            AppendCell(out, f ? Percent(f->illuminatedFraction) : "",
                       f ? std::to_string(std::lround(f->illuminatedFraction * 100)) : "", "number");
            // The letter E or W follows the rounded degrees in the text alone, so sorting goes by
            // the size of the angle and mixes both sides.
            AppendCell(out, f ? std::to_string(std::lround(f->elongationDegrees)) + (f->east ? "E" : "W") : "",
                       f ? std::to_string(f->elongationDegrees) : "", "number");
        }
        if (horizon) AppendCell(out, DurationText(t.hiddenHours), Minutes(t.hiddenHours), "number");
        out += "</tr>\n";
    }
    out += "</tbody>\n</table>\n</section>\n";
}

std::string Fixed(double value, int decimals) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// The ranking the targets came from, as vesperin best's screen shows it;
// a planned object's name leads to its section.
void AppendRanking(std::string& out, const NightPlan& plan, const PlanRanking& ranking) {
    out += "<section id=\"ranking\">\n<h2>Ranking</h2>\n<p>The targets are the first of " +
           std::to_string(ranking.objectsRanked) + " objects ranked by their usable hours over the run: dark, at or "
           "above " + Fixed(ranking.limitDegrees, 1) + " degrees, the moon down or its moonlight still good" +
           (ranking.minHours > 0 ? ", on nights of at least " + Fixed(ranking.minHours, 1) + " hours" : "") + "." +
           (ranking.withoutMagnitude > 0
                ? " " + std::to_string(ranking.withoutMagnitude) + " objects without a magnitude passed over."
                : "") +
           (ranking.withoutSize > 0 ? " " + std::to_string(ranking.withoutSize) + " objects without a size passed over."
                                    : "") +
           " Transit: local time on the night of " + IsoDate(ranking.transitNight) + ".</p>\n"
           "<table class=\"sortable ranking\">\n<thead><tr><th>Rank</th><th>Name</th><th>Common name</th><th>Kind</th>"
           "<th>Mag</th><th>Size</th><th>Hours</th><th>Free</th><th>Best night</th><th>Its hours</th><th>Transit</th>"
           "<th>Months</th></tr></thead>\n<tbody>\n";
    for (const RankingRow& row : ranking.rows) {
        const std::string name = ShownText(row.name);
        // The rank does for data-index what the night's place does in the target tables; the
        // script sorts any table of class sortable and reads data-index on ties.
        out += "<tr data-index=\"" + std::to_string(row.rank) + "\">";
        AppendCell(out, std::to_string(row.rank), std::to_string(row.rank), "number");
        // The number of targets stands for not found, as no target has that position. The loop
        // goes on after a match, so of two targets with the same label the last one gets the link.
        std::size_t planned = plan.targets.size();
        for (std::size_t t = 0; t < plan.targets.size(); ++t) {
            if (ShownText(plan.targets[t].target.label) == name) planned = t;
        }
        if (planned < plan.targets.size()) {
            // Written by hand because AppendCell escapes its text and would show the link as
            // letters; the data-key has to be given here for sorting.
            out += "<td data-key=\"" + Text(name) + "\"><a href=\"#target-" + std::to_string(planned + 1) + "\">" +
                   Text(name) + "</a></td>";
        } else {
            AppendCell(out, name, name);
        }
        AppendCell(out, ShownText(row.commonName), ShownText(row.commonName));
        AppendCell(out, ShownText(row.kind), ShownText(row.kind));
        // Two decimals, then the end zeros and a bare point are dropped: 8.40 gives 8.4, and 10.00
        // is cut back to its point and then to 10. The point stops the loop, so the zero of 10
        // stays.
        std::string magnitude = row.magnitude ? Fixed(*row.magnitude, 2) : "";
        // As the ranking gives it: 9.96 stays apart from 10.
        while (!magnitude.empty() && magnitude.back() == '0') magnitude.pop_back();
        if (!magnitude.empty() && magnitude.back() == '.') magnitude.pop_back();
        AppendCell(out, magnitude, magnitude, "number");
        std::string size;
        // The minor axis is added after a major one alone: 12 and 8.5 give 12.0x8.5', 12 without a
        // minor axis gives 12.0', and no major axis gives an empty cell.
        if (row.majorAxisArcmin) size = Fixed(*row.majorAxisArcmin, 1);
        if (row.majorAxisArcmin && row.minorAxisArcmin) size += "x" + Fixed(*row.minorAxisArcmin, 1);
        if (!size.empty()) size += "'";
        AppendCell(out, size, row.majorAxisArcmin ? Fixed(*row.majorAxisArcmin, 2) : "", "number");
        // One decimal is shown and three are sorted by, so 5.24 and 5.21 both read 5.2 and still
        // keep their order.
        AppendCell(out, Fixed(row.usableHours, 1), Fixed(row.usableHours, 3), "number");
        AppendCell(out, Fixed(row.moonFreeHours, 1), Fixed(row.moonFreeHours, 3), "number");
        const std::string best = row.bestNight ? IsoDate(*row.bestNight) : "";
        AppendCell(out, best, best);
        AppendCell(out, Fixed(row.bestNightHours, 1), Fixed(row.bestNightHours, 3), "number");
        const std::string transit = row.transitMinutes ? HoursAndMinutes(*row.transitMinutes) : "";
        AppendCell(out, transit, transit);
        std::string months;
        for (const RankingRow::Month& month : row.observableMonths) {
            months += (months.empty() ? "" : ", ") + std::string(kMonths[month.month - 1]) + " " +
                      std::to_string(month.year);
        }
        AppendCell(out, months, std::to_string(row.observableMonths.size()));
        out += "</tr>\n";
    }
    out += "</tbody>\n</table>\n</section>\n";
}

// Hours to a tenth: "10.0 h".
std::string Hours(double hours) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f h", hours);
    return text;
}

// The schedule: its rules, each target's hours against its goal, then
// every block with its reason, as PLAN-SCHEDULE.CSV gives them.
void AppendSchedule(std::string& out, const NightPlan& plan, const RunSchedule& schedule) {
    // If the plan holds no schedule options, the rules described are the defaults of
    // ScheduleOptions.
    const ScheduleOptions rules = plan.options.schedule.value_or(ScheduleOptions{});
    out += "<section id=\"schedule\">\n<h2>Schedule</h2>\n<p>Blocks of at least " +
           std::to_string(rules.minBlockMinutes) + " minutes (a night's last may be shorter) in " +
           std::to_string(kScheduleStepMinutes) + "-minute steps; " + std::to_string(rules.switchCostMinutes) +
           " minutes lost at each change of target; " +
           (rules.flipPauseMinutes ? std::to_string(*rules.flipPauseMinutes) +
                                         " minutes kept free either side of a transit for the meridian flip"
                                   : std::string("no pause for a meridian flip")) +
           ".</p>\n<table class=\"schedule-targets\">\n<thead><tr><th>Target</th><th>Priority</th><th>Filters</th>"
           "<th>Goal</th><th>Scheduled</th><th>Nights used</th><th>Usable</th><th>Note</th></tr></thead>\n<tbody>\n";
    // The summaries stand in the order of the plan's targets. The test of both lengths stops at
    // the shorter list, so a target without a summary gets no row.
    for (std::size_t t = 0; t < plan.targets.size() && t < schedule.targets.size(); ++t) {
        const TargetScheduleSummary& summary = schedule.targets[t];
        const TargetPlace& target = plan.targets[t].target;
        std::string note;
        // The small margin absorbs rounding in the hours: 9.9999999 of 10 is not short, 9.5 of 10
        // is.
        if (summary.goalHours && summary.scheduledHours + 1e-6 < *summary.goalHours) note = "short of its goal";
        // A target with no night used has the note on its goal replaced: with 3 usable hours it
        // reads never the best of the usable, with 0 never usable.
        if (summary.nightsUsed == 0) note = summary.usableHours > 0 ? "never the best of the usable" : "never usable";
        // ScheduleColour gets the target's position here and in ScheduleCell, so a target has one
        // colour in both.
        out += "<tr data-target=\"" + Text(ShownText(target.label)) + "\"><th scope=\"row\"><span class=\"block\" "
               "style=\"border-left:.7em solid " + HexColour(ScheduleColour(t)) + ";padding-left:.3em\">" +
               Text(ShownText(target.label)) + "</span></th><td class=\"number\">" +
               std::to_string(target.wishes.priority) + "</td><td>" + Filters(target) + "</td><td class=\"number\">" +
               (summary.goalHours ? Hours(*summary.goalHours) : "none") + "</td><td class=\"number\">" +
               Hours(summary.scheduledHours) + "</td><td class=\"number\">" + std::to_string(summary.nightsUsed) +
               "</td><td class=\"number\">" + Hours(summary.usableHours) + "</td><td>" + note + "</td></tr>\n";
    }
    out += "</tbody>\n</table>\n<table class=\"blocks\">\n<thead><tr><th>Date</th><th>Start</th><th>End</th>"
           "<th>Target</th><th>Filters</th><th>Altitude</th><th>Moon</th><th>Brightening</th><th>Reason</th>"
           "</tr></thead>\n<tbody>\n";
    for (const ScheduledBlock& block : schedule.blocks) {
        const PlanNight& planned = plan.nights[std::size_t(block.night)];
        const TargetPlace& target = plan.targets[std::size_t(block.target)].target;
        const std::string date = IsoDate(planned.night.date);
        char brightening[16] = "";
        if (block.brighteningMagnitudes) std::snprintf(brightening, sizeof brightening, "%.2f", *block.brighteningMagnitudes);
        // data-date brings up the night's panel from here as well, and data-in-month hides the row
        // with its month, leaving the table's other months in view.
        out += "<tr data-date=\"" + date + "\" data-in-month=\"" + date.substr(0, 7) + "\"><td>" + date + "</td><td>" +
               ClockText(plan, planned, block.beginHours) + "</td><td>" + ClockText(plan, planned, block.endHours) +
               "</td><td>" + Text(ShownText(target.label)) + "</td><td>" + Filters(target) + "</td><td>" +
               std::to_string(std::lround(block.lowestDegrees)) + "\xE2\x80\x93" +
               std::to_string(std::lround(block.highestDegrees)) + "</td><td>" + (block.moonUp ? "up" : "down") +
               "</td><td class=\"number\">" + brightening + "</td><td class=\"reason\">" + Text(block.reason) +
               "</td></tr>\n";
    }
    out += "</tbody>\n</table>\n</section>\n";
}

void AppendSummary(std::string& out, const NightPlan& plan, const std::vector<MonthOfNights>& months) {
    out += "<section id=\"summary\">\n<h2>Summary</h2>\n<table class=\"months\">\n<thead><tr><th>Month</th>"
           "<th>Nights</th><th>Free</th><th>Nights with 30 minutes free</th></tr></thead>\n<tbody>\n";
    for (const MonthOfNights& month : months) {
        double free = 0;
        int good = 0;
        // A month is a run of nights in the plan: first 31 and count 28 cover 31 to 58.
        for (std::size_t i = month.first; i < month.first + month.count; ++i) {
            free += plan.nights[i].night.freeHours;
            // The heading gives the limit in words, so it has to be changed along with
            // kShortestObservingHours. A night of exactly that length counts.
            if (plan.nights[i].night.freeHours >= kShortestObservingHours) ++good;
        }
        out += "<tr><th scope=\"row\"><a href=\"#month-" + MonthKey(month) + "\">" + MonthTitle(month) +
               "</a></th><td class=\"number\">" + std::to_string(month.count) + "</td><td class=\"number\">" +
               DurationText(free) + "</td><td class=\"number\">" + std::to_string(good) + "</td></tr>\n";
    }
    out += "</tbody>\n</table>\n";
    if (!plan.targets.empty()) {
        out += "<table class=\"targets\">\n<thead><tr><th>Target</th><th>Free in all</th><th>Best night</th>"
               "<th>Nights with 30 minutes free</th></tr></thead>\n<tbody>\n";
        for (std::size_t t = 0; t < plan.targets.size(); ++t) {
            const TargetPlan& target = plan.targets[t];
            double free = 0;
            int good = 0;
            // Sums the target's own list, whatever its length, so a target without a nightly table
            // still gets a row here.
            for (const TargetNight& night : target.nights) {
                free += night.moonFreeHours;
                if (night.moonFreeHours >= kShortestObservingHours) ++good;
            }
            // Takes the first of the best nights; with none the cell is empty, and front is not
            // called on an empty list.
            const TargetSummary summary = SummarizeTarget(plan, target);
            const std::string best =
                summary.bestNights.empty() ? "" : IsoDate(plan.nights[summary.bestNights.front()].night.date);
            out += "<tr><th scope=\"row\"><a href=\"#target-" + std::to_string(t + 1) + "\">" +
                   Text(ShownText(target.target.label)) + "</a></th><td class=\"number\">" + DurationText(free) +
                   "</td><td>" + best + "</td><td class=\"number\">" + std::to_string(good) + "</td></tr>\n";
        }
        out += "</tbody>\n</table>\n";
    }
    out += "</section>\n";
}

}  // namespace

std::string PlanHtml(const NightPlan& plan) { return PlanHtml(plan, ChartFiguresOf(plan)); }

// figures has to come from the same plan, since its charted list holds positions in plan.targets.
// Either pointer may be null: no schedule drops its section and the column in the month tables, no
// ranking drops its section.
std::string PlanHtml(const NightPlan& plan, const ChartFigures& figures, const RunSchedule* schedule,
                     const PlanRanking* ranking) {
    const std::vector<MonthOfNights> months = MonthsOf(plan);
    std::string out = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
                      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
    // The style and, further down, the script are joined in unescaped, since browsers read them as
    // raw text up to their end tags.
    out += "<title>Night plan: " + Text(ShownText(plan.run.siteName)) + "</title>\n<style>" + kStyle + "</style>\n";
    out += "</head>\n<body>\n";
    AppendHeader(out, plan);
    AppendContents(out, plan, months, schedule != nullptr, ranking != nullptr);
    out += "<main>\n";
    for (std::size_t m = 0; m < months.size(); ++m) AppendMonth(out, plan, figures, schedule, months, m);
    for (std::size_t t = 0; t < plan.targets.size(); ++t) AppendTarget(out, plan, figures, months, t);
    if (ranking) AppendRanking(out, plan, *ranking);
    if (schedule) AppendSchedule(out, plan, *schedule);
    AppendSummary(out, plan, months);
    // The script runs as soon as it is read and looks up the panel and the sections at once, so it
    // has to come after them. The panel starts hidden and is filled at the first night pointed at.
    out += "</main>\n<aside id=\"panel\" aria-live=\"polite\" hidden></aside>\n<script>" + std::string(kScript) +
           "</script>\n</body>\n</html>\n";
    return out;
}

}  // namespace vesperin
