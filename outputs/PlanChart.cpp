#include "outputs/PlanChart.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "files/Items.h"
#include "files/ShownText.h"
#include "outputs/PlanText.h"
#include "outputs/TargetText.h"

namespace vesperin {
namespace {

// Pixels.
constexpr double kMargin = 8;
constexpr double kLabelWidth = 130;
constexpr double kHourWidth = 28;
constexpr double kTotalWidth = 110;
constexpr double kBarHeight = 16;
constexpr double kMoonBandHeight = 6;
// The band in half a bar, where the clocks went back.
constexpr double kLaneBandHeight = 4;
constexpr double kLabelLineHeight = 9;
// A target's chart: taller bars for its altitude, no event times (the
// plan's chart has them).
constexpr double kTargetBarHeight = 24;
constexpr double kTargetRowGap = 4;
// From the plan's chart, or a target's, to the next target's.
constexpr double kSectionGap = 36;
constexpr double kRowGap = 5;
// From the last row of a month to the next month's clock.
constexpr double kMonthGap = 20;
constexpr double kTitleFontSize = 14;
constexpr double kFontSize = 11;
constexpr double kEventFontSize = 8;
constexpr double kLabelGap = 3;
constexpr double kMarkRadius = 5;
// Width of a character as a share of the font size, for a sans-serif face:
// enough to keep estimated text inside the picture.
constexpr double kCharacterWidth = 0.62;
constexpr std::size_t kTitleLines = 2;

constexpr const char* kHourLinesId = "hour-lines";
constexpr const char* kTargetHourLinesId = "target-hour-lines";

// Two decimals as printf's %.2f gives them (halves to even), the last zeros
// dropped, from whole hundredths; the general form only where they would
// overflow. Appended in place: a chart of 400 nights holds some 20,000.
void AppendNumber(std::string& out, double value) {
    if (!(std::fabs(value) < 1e15)) {
        char text[400];
        const std::to_chars_result end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 2);
        out.append(text, end.ptr);
        return;
    }
    long long hundredths = std::llrint(value * 100);
    char text[32];
    char* end = text + sizeof text;
    char* p = end;
    const bool negative = hundredths < 0;
    unsigned long long rest = negative ? 0ULL - static_cast<unsigned long long>(hundredths) : hundredths;
    const unsigned cents = static_cast<unsigned>(rest % 100);
    rest /= 100;
    if (cents != 0) {
        if (cents % 10 != 0) *--p = char('0' + cents % 10);
        *--p = char('0' + cents / 10);
        *--p = '.';
    }
    do {
        *--p = char('0' + rest % 10);
        rest /= 10;
    } while (rest != 0);
    if (negative) *--p = '-';
    out.append(p, end);
}

std::string Number(double value) {
    std::string text;
    AppendNumber(text, value);
    return text;
}

// Plain ASCII text with nothing to escape goes in as it is.
void AppendEscaped(std::string& out, std::string_view text) {
    const bool plain = std::all_of(text.begin(), text.end(), [](char c) {
        const unsigned char u = static_cast<unsigned char>(c);
        return u >= 0x20 && u < 0x80 && c != '&' && c != '<' && c != '>' && c != '"' && c != '\'';
    });
    if (plain) {
        out += text;
    } else {
        out += XmlEscape(std::string(text));
    }
}

// ` name="value"` for a number.
void AppendAttribute(std::string& out, std::string_view name, double value) {
    out += ' ';
    out += name;
    out += "=\"";
    AppendNumber(out, value);
    out += '"';
}

// Elements, each appended with its line end.
void AppendRect(std::string& out, double x, double y, double width, double height, std::string_view fill,
                std::string_view extra = {}) {
    out += "<rect";
    AppendAttribute(out, "x", x);
    AppendAttribute(out, "y", y);
    AppendAttribute(out, "width", width);
    AppendAttribute(out, "height", height);
    out += " fill=\"";
    out += fill;
    out += '"';
    out += extra;
    out += "/>\n";
}

void AppendText(std::string& out, double x, double y, std::string_view text, std::string_view extra = {}) {
    out += "<text";
    AppendAttribute(out, "x", x);
    AppendAttribute(out, "y", y);
    out += extra;
    out += '>';
    AppendEscaped(out, text);
    out += "</text>\n";
}

// Characters of UTF-8 text.
std::size_t Characters(const std::string& text) { return std::size_t(Utf8Length(text)); }

double TextWidth(const std::string& text, double fontSize) {
    return double(Characters(text)) * fontSize * kCharacterWidth;
}

}  // namespace

std::string XmlEscape(const std::string& text) {
    std::string escaped;
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            switch (c) {
            case '&': escaped += "&amp;"; break;
            case '<': escaped += "&lt;"; break;
            case '>': escaped += "&gt;"; break;
            case '"': escaped += "&quot;"; break;
            case '\'': escaped += "&apos;"; break;
            default:
                // Control characters have no place in XML 1.0.
                if (c >= 0x20 || c == '\t') escaped += char(c);
            }
            ++i;
            continue;
        }
        // A site name may come in another encoding than UTF-8: a byte that
        // starts no well-formed sequence becomes the replacement character,
        // and so do U+FFFE and U+FFFF, which XML does not allow.
        const std::size_t length = Utf8CharacterLength(text, i);
        const bool notCharacter = length == 3 && text.compare(i, 2, "\xEF\xBF") == 0 &&
                                  (static_cast<unsigned char>(text[i + 2]) & 0xFE) == 0xBE;
        if (length > 0 && !notCharacter) {
            escaped.append(text, i, length);
            i += length;
        } else {
            escaped += "\xEF\xBF\xBD";
            ++i;
        }
    }
    return escaped;
}

std::vector<std::string> WrapText(const std::string& text, std::size_t characters, std::size_t lines) {
    std::vector<std::string> wrapped;
    std::string rest = text;
    while (!rest.empty() && wrapped.size() < lines) {
        if (Characters(rest) <= characters) {
            wrapped.push_back(rest);
            rest.clear();
            break;
        }
        const bool last = wrapped.size() + 1 == lines;
        // Room on the last line for the ellipsis.
        const std::string head = FirstCharacters(rest, int(last ? characters - 1 : characters));
        // A blank right after a full line is a break too.
        std::size_t cut = last ? std::string::npos : FirstCharacters(rest, int(characters + 1)).rfind(' ');
        if (cut == std::string::npos || cut == 0) cut = head.size();
        wrapped.push_back(rest.substr(0, cut));
        rest = rest.substr(cut);
        rest.erase(0, rest.find_first_not_of(' ') == std::string::npos ? rest.size() : rest.find_first_not_of(' '));
    }
    // No line asked for: no line to end with the ellipsis.
    if (!rest.empty() && !wrapped.empty()) wrapped.back() += "\xE2\x80\xA6";  // an ellipsis
    return wrapped;
}

namespace {

// Geometry shared by the head of the chart and its rows.
struct ChartFrame {
    double X(double hours) const { return kLabelWidth + hours * kHourWidth; }
};

// Hour lines of a row: one at each whole hour inside it.
int HourLines(double hours) {
    int lines = 0;
    for (int hour = 1; hour < hours; ++hour) ++lines;
    return lines;
}

// One path for the hour lines of a row: down the bar, up and one hour on,
// down again. `id` names the chart's shared one.
void AppendHourLines(std::string& svg, const ChartFrame& frame, double top, double height, int lines,
                     std::string_view id) {
    if (lines < 1) return;
    svg += "<path";
    if (!id.empty()) {
        svg += " id=\"";
        svg += id;
        svg += '"';
    }
    svg += " class=\"hours\" d=\"M";
    AppendNumber(svg, frame.X(1));
    svg += ' ';
    AppendNumber(svg, top);
    svg += 'v';
    AppendNumber(svg, height);
    std::string step = "m";
    AppendNumber(step, kHourWidth);
    step += '-';
    AppendNumber(step, height);
    step += 'v';
    AppendNumber(step, height);
    for (int line = 1; line < lines; ++line) svg += step;
    svg += "\"/>\n";
}

void AppendCircle(std::string& out, double x, double y, double r, std::string_view rest) {
    out += "<circle";
    AppendAttribute(out, "cx", x);
    AppendAttribute(out, "cy", y);
    AppendAttribute(out, "r", r);
    out += rest;
    out += "/>\n";
}

// The mark of a night without sunset or sunrise, beside its date.
void AppendPolarMark(std::string& svg, double x, double y, bool midnightSun) {
    static const std::string kSun = " class=\"midnight-sun\" fill=\"" + HexColour(kMidnightSunColour) +
                                    "\" stroke=\"" + HexColour(kMidnightSunEdgeColour) + "\" stroke-width=\"1\"";
    static const std::string kNight = " class=\"polar-night\" fill=\"" + HexColour(kDarkColour) + "\" stroke=\"" +
                                      HexColour(kPolarNightEdgeColour) + "\" stroke-width=\"1.5\"";
    AppendCircle(svg, x, y, kMarkRadius, midnightSun ? kSun : kNight);
}

double RowHeight(const ChartRow& row) { return kBarHeight + kLabelLineHeight * row.labelLines + kRowGap; }

// An altitude curve across a bar: a path through its points, each step
// relative to the last in whole hundredths, so that none drifts.
void AppendCurve(std::string& svg, const ChartFrame& frame, const Curve& curve, double top, double height,
                 std::string_view className) {
    svg += "<path class=\"";
    svg += className;
    svg += "\" d=\"M";
    long long lastX = 0;
    long long lastY = 0;
    for (std::size_t i = 0; i < curve.size(); ++i) {
        const long long x = std::llround(frame.X(curve[i].axis) * 100);
        const long long y = std::llround((top + height * (1 - HeightShare(curve[i].degrees))) * 100);
        if (i == 0) {
            AppendNumber(svg, x / 100.0);
            svg += ' ';
            AppendNumber(svg, y / 100.0);
            svg += 'l';
        } else {
            // A minus sign parts two numbers as well as a blank does.
            if (i > 1 && x - lastX >= 0) svg += ' ';
            AppendNumber(svg, (x - lastX) / 100.0);
            if (y - lastY >= 0) svg += ' ';
            AppendNumber(svg, (y - lastY) / 100.0);
        }
        lastX = x;
        lastY = y;
    }
    svg += "\"/>\n";
}

// The sky of a row, `height` tall at `top`: day, twilight and dark, the
// moonlit dark time's shades and the hours the clocks skip.
void AppendSky(std::string& svg, const ChartFrame& frame, const ChartRow& row, double top, double height) {
    for (const auto& [placed, sky] : row.sky) {
        const BandPlace band = LaneBand(placed.lane, top, height, height, height / 2);
        AppendRect(svg, frame.X(placed.axis.begin), band.top, (placed.axis.end - placed.axis.begin) * kHourWidth,
                   band.height, HexColour(SkyColour(sky)));
    }
    for (const ShadedSpan& shaded : row.moonlit) {
        const BandPlace band = LaneBand(shaded.placed.lane, top, height, height, height / 2);
        const double edge = band.height * kDarkEdgeShare;
        AppendRect(svg, frame.X(shaded.placed.axis.begin), band.top + edge,
                   (shaded.placed.axis.end - shaded.placed.axis.begin) * kHourWidth, band.height - edge,
                   HexColour(shaded.colour), " class=\"moonlit\"");
    }
    static const std::string kSkipped = HexColour(kSkippedColour);
    for (const Interval& skipped : row.skipped) {
        AppendRect(svg, frame.X(skipped.begin), top, (skipped.end - skipped.begin) * kHourWidth, height, kSkipped,
                   " class=\"skipped\"");
    }
}

// Where the clocks change, a box round the hour skipped or repeated.
void AppendClockChanges(std::string& svg, const ChartFrame& frame, const ChartRow& row, double top, double height) {
    static const std::string kChangeExtra =
        " class=\"clock-change\" stroke=\"" + HexColour(kClockChangeColour) + "\" stroke-width=\"1.5\"";
    for (const Interval& change : row.changes) {
        const double width = std::max((change.end - change.begin) * kHourWidth, 2.0);
        const double x = (frame.X(change.begin) + frame.X(change.end) - width) / 2;
        AppendRect(svg, x, top - 2, width, height + 4, "none", kChangeExtra);
    }
}

void AppendUse(std::string& svg, std::string_view id, double y) {
    svg += "<use href=\"#";
    svg += id;
    svg += '"';
    AppendAttribute(svg, "y", y);
    svg += "/>\n";
}

// The group of one night: date, shading, moon band, hour lines, clock
// changes, event times on as many lines as they need, free time and phase.
void AppendNightRow(std::string& svg, const ChartFrame& frame, const PlanNight& planned, const ChartRow& row,
                    double top) {
    const Night& night = planned.night;
    svg += "<g class=\"night\" data-date=\"";
    svg += IsoDate(night.date);
    svg += "\">\n";
    AppendText(svg, kMargin, top + kBarHeight - 4, DateText(night.date, night.weekday));
    if (row.midnightSun || row.polarNight) {
        AppendPolarMark(svg, kLabelWidth - kMarkRadius - 5, top + kBarHeight / 2, row.midnightSun);
    }
    AppendSky(svg, frame, row, top, kBarHeight);
    static const std::string kMoon = HexColour(kMoonColour);
    for (const AxisSpan& up : row.moon) {
        const BandPlace band = LaneBand(up.lane, top, kBarHeight, kMoonBandHeight, kLaneBandHeight);
        AppendRect(svg, frame.X(up.axis.begin), band.top, (up.axis.end - up.axis.begin) * kHourWidth, band.height,
                   kMoon, " class=\"moon\"");
    }
    // The hour lines over the shading and the band: every row is the
    // clock's 24 hours from noon, whatever the clocks did.
    AppendUse(svg, kHourLinesId, top);
    for (const Curve& curve : row.moonCurve) AppendCurve(svg, frame, curve, top, kBarHeight, "moon-curve");
    AppendClockChanges(svg, frame, row, top, kBarHeight);
    svg += "<g class=\"events\">\n";
    for (const RowLabel& label : row.labels) {
        AppendText(svg, frame.X(label.placed.centre), top + kBarHeight + 9 + kLabelLineHeight * label.placed.line,
                   label.text, label.polarWords ? " class=\"polar\" font-style=\"italic\"" : "");
    }
    svg += "</g>\n";
    char percent[16];
    std::snprintf(percent, sizeof percent, "%ld%%", std::lround(night.illuminatedFraction * 100));
    AppendText(svg, frame.X(kWindowHours) + 8, top + kBarHeight - 4, DurationText(night.freeHours) + " VT",
               " class=\"free\"");
    AppendText(svg, frame.X(kWindowHours) + 70, top + kBarHeight - 4, percent, " class=\"phase\"");
    svg += "</g>\n";
}

// The clock over a month's rows, with the month's name and the columns' headings.
void AppendClock(std::string& svg, const ChartFrame& frame, const NightPlan& run, const MonthOfNights* month,
                 double y, const char* first = "Free", const char* second = "Moon") {
    if (month) AppendText(svg, kMargin, y, MonthTitle(*month), " class=\"month\" font-weight=\"bold\"");
    svg += "<g class=\"clock\" text-anchor=\"middle\">\n";
    for (int hour = 0; hour <= int(kWindowHours); hour += 2) AppendText(svg, frame.X(hour), y, AxisHourText(run, hour));
    svg += "</g>\n";
    AppendText(svg, frame.X(kWindowHours) + 18, y, first);
    AppendText(svg, frame.X(kWindowHours) + 70, y, second);
}

// A legend's entries from `y` on, flowing onto the next line where one is
// full; the y of its last line.
double AppendLegend(std::string& svg, const std::vector<LegendEntry>& entries, double y, double width) {
    svg += "<g class=\"legend\">\n";
    double legendX = kLabelWidth;
    for (const LegendEntry& entry : entries) {
        const double entryWidth = 24 + TextWidth(entry.label, kFontSize);
        if (legendX > kLabelWidth && legendX + entryWidth > width - kMargin) {
            legendX = kLabelWidth;
            y += 16;
        }
        const std::string colour = HexColour(entry.colour);
        switch (entry.swatch) {
        case Swatch::Fill:
            AppendRect(svg, legendX, y, 18, 10, colour, " stroke=\"#444444\" stroke-width=\"0.5\"");
            break;
        case Swatch::Box:
            AppendRect(svg, legendX + 3, y - 1, 12, 12, "none", " stroke=\"" + colour + "\" stroke-width=\"1.5\"");
            break;
        case Swatch::MidnightSun: AppendPolarMark(svg, legendX + 9, y + 5, true); break;
        case Swatch::PolarNight: AppendPolarMark(svg, legendX + 9, y + 5, false); break;
        case Swatch::Shades: {
            constexpr int kShades = 6;
            for (int i = 0; i < kShades; ++i) {
                const double brightening = kTwilightShadeMagnitudes * i / (kShades - 1);
                AppendRect(svg, legendX + 3.0 * i, y, 3, 10, HexColour(MoonlitColour(brightening)), " class=\"shade\"");
            }
            AppendRect(svg, legendX, y, 18, 10, "none", " stroke=\"#444444\" stroke-width=\"0.5\"");
            AppendRect(svg, legendX + 18 * entry.tickShare - 0.5, y - 2, 1, 14, "#ffffff",
                       " class=\"limit-tick\" stroke=\"#444444\" stroke-width=\"0.3\"");
            break;
        }
        case Swatch::Line:
        case Swatch::DashedLine:
            svg += "<path d=\"M";
            AppendNumber(svg, legendX);
            svg += ' ';
            AppendNumber(svg, y + 5);
            svg += "h18\" stroke=\"" + colour + "\" stroke-width=\"2\"";
            if (entry.swatch == Swatch::DashedLine) svg += " stroke-dasharray=\"4 3\"";
            svg += "/>\n";
            break;
        }
        AppendText(svg, legendX + 24, y + 9, entry.label);
        legendX += entryWidth + 18;
    }
    svg += "</g>\n";
    return y;
}

// The sky of each night as a target's chart shows it, drawn once and
// used by every target's row of that night.
std::string SkyOfNight(std::size_t index) { return "sky-" + std::to_string(index); }

void AppendTargetSkies(std::string& defs, const ChartFrame& frame, const std::vector<ChartRow>& rows) {
    AppendHourLines(defs, frame, 0, kTargetBarHeight, HourLines(kWindowHours), kTargetHourLinesId);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        defs += "<g id=\"" + SkyOfNight(i) + "\">\n";
        AppendSky(defs, frame, rows[i], 0, kTargetBarHeight);
        AppendUse(defs, kTargetHourLinesId, 0);
        for (const Curve& curve : rows[i].moonCurve) AppendCurve(defs, frame, curve, 0, kTargetBarHeight, "moon-curve");
        AppendClockChanges(defs, frame, rows[i], 0, kTargetBarHeight);
        defs += "</g>\n";
    }
}

// A target's row of a night: the night's sky, the limit, the target's
// altitude, its dark hours at or above the limit and of them moon-free.
void AppendTargetRow(std::string& svg, const ChartFrame& frame, const NightPlan& run, std::size_t index,
                     const ChartRow& row, const TargetPlan& target, double top) {
    const PlanNight& planned = run.nights[index];
    const Night& night = planned.night;
    const TargetNight& t = target.nights[index];
    svg += "<g class=\"target-night\" data-date=\"";
    svg += IsoDate(night.date);
    svg += "\">\n";
    AppendText(svg, kMargin, top + kTargetBarHeight / 2 + 4, DateText(night.date, night.weekday));
    if (row.midnightSun || row.polarNight) {
        AppendPolarMark(svg, kLabelWidth - kMarkRadius - 5, top + kTargetBarHeight / 2, row.midnightSun);
    }
    AppendUse(svg, SkyOfNight(index), top);
    svg += "<path class=\"limit\" d=\"M";
    AppendNumber(svg, frame.X(0));
    svg += ' ';
    AppendNumber(svg, top + kTargetBarHeight * (1 - HeightShare(target.limitDegrees)));
    svg += 'h';
    AppendNumber(svg, kWindowHours * kHourWidth);
    svg += "\"/>\n";
    for (const Curve& curve : TargetCurve(run, planned, t)) {
        AppendCurve(svg, frame, curve, top, kTargetBarHeight, "target-curve");
    }
    const double baseline = top + kTargetBarHeight / 2 + 4;
    AppendText(svg, frame.X(kWindowHours) + 8, baseline, DurationText(t.highHours), " class=\"high\"");
    AppendText(svg, frame.X(kWindowHours) + 60, baseline, DurationText(t.moonFreeHours), " class=\"high-free\"");
    svg += "</g>\n";
}

}  // namespace

std::string PlanChart(const NightPlan& run) {
    const RunParameters& v = run.run;
    const std::string twilight = TwilightKindName(run.options.twilight);
    const ChartFrame frame;
    const double plotWidth = kWindowHours * kHourWidth;
    const double width = kLabelWidth + plotWidth + kTotalWidth;
    auto fits = [&](double fontSize) { return std::size_t((width - 2 * kMargin) / (fontSize * kCharacterWidth)); };

    std::vector<ChartRow> rows;
    rows.reserve(run.nights.size());
    const auto labelHours = [](const RowLabel& label) { return TextWidth(label.text, kEventFontSize) / kHourWidth; };
    for (const PlanNight& night : run.nights) rows.push_back(LayOutRow(run, night, labelHours, kLabelGap / kHourWidth));

    std::string svg;
    double y = kMargin;
    for (const std::string& line : WrapText("Night plan: " + ShownText(v.siteName), fits(kTitleFontSize), kTitleLines)) {
        y += kTitleFontSize + 4;
        AppendText(svg, kMargin, y, line, " font-size=\"14\" font-weight=\"bold\" class=\"site\"");
    }
    const PlanLegend wording = LegendOf(run);
    const std::string about = "Longitude " + NumberText(v.longitude) + ", latitude " + NumberText(v.latitude) + ", " +
                              (wording.clock.empty() ? "local time = " + ZoneText(v.zoneHours) : wording.clock) +
                              "; each row runs from noon to noon";
    for (const std::string& line : WrapText(about, fits(kFontSize), 2)) {
        y += kFontSize + 4;
        AppendText(svg, kMargin, y, line);
    }

    // The legend, at the top so that a long run keeps it in view.
    y = AppendLegend(svg, LegendEntries(run, rows, 0, rows.size()), y + 10, width);
    y += 10 + 14;
    AppendText(svg, kLabelWidth, y,
               "VT: moon-free dark time, dark by " + twilight +
                   " twilight with the moon down; % moon illuminated at local midnight");
    const bool curves =
        std::any_of(rows.begin(), rows.end(), [](const ChartRow& row) { return !row.moonCurve.empty(); });
    if (curves) {
        y += 14;
        AppendText(svg, kLabelWidth, y, "Altitudes: the horizon at the foot of a row, the zenith at its top");
    }

    // Each month's rows under a clock of their own, so that a long run
    // keeps the hours in view.
    y += 22;
    const std::vector<MonthOfNights> months = MonthsOf(run);
    if (months.empty()) AppendClock(svg, frame, run, nullptr, y);
    double top = y + 6;
    for (std::size_t m = 0; m < months.size(); ++m) {
        if (m > 0) {
            y = top + kMonthGap;
            top = y + 6;
        }
        AppendClock(svg, frame, run, &months[m], y);
        for (std::size_t i = months[m].first; i < months[m].first + months[m].count; ++i) {
            AppendNightRow(svg, frame, run.nights[i], rows[i], top);
            top += RowHeight(rows[i]);
        }
    }

    // A chart of its own for each target, under its name; a target that
    // never rises has its title alone.
    bool targetCharts = false;
    std::size_t charted = 0;
    for (const TargetPlan& target : run.targets) {
        if (charted == kMostTargetCharts) {
            y = top + kSectionGap;
            AppendText(svg, kMargin, y,
                       "Charts of the first " + std::to_string(kMostTargetCharts) + " targets; PLAN.TXT and " +
                           "PLAN-TARGETS.CSV hold all " + std::to_string(run.targets.size()) + ".");
            top = y + 10;
            break;
        }
        ++charted;
        y = top + kSectionGap;
        svg += "<g class=\"target\" data-label=\"";
        AppendEscaped(svg, ShownText(target.target.label));
        svg += "\">\n";
        for (const std::string& line : WrapText(TargetTitle(target), fits(kTitleFontSize), kTitleLines)) {
            AppendText(svg, kMargin, y, line, " font-size=\"14\" font-weight=\"bold\" class=\"target-title\"");
            y += kTitleFontSize + 4;
        }
        top = y;
        if (HasChart(target) && target.nights.size() == run.nights.size()) {
            targetCharts = true;
            std::vector<LegendEntry> entries = TargetLegendEntries(target);
            if (curves) entries.push_back({Swatch::Line, kMoonCurveColour, "Altitude of the moon", 0});
            y = AppendLegend(svg, entries, y, width) + 10 + 14;
            AppendText(svg, kLabelWidth, y,
                       "High: hours dark with the target at or above the limit; Free: of them with the moon down");
            y += 22;
            for (std::size_t m = 0; m < months.size(); ++m) {
                if (m > 0) y = top + kMonthGap;
                top = y + 6;
                AppendClock(svg, frame, run, &months[m], y, "High", "Free");
                for (std::size_t i = months[m].first; i < months[m].first + months[m].count; ++i) {
                    AppendTargetRow(svg, frame, run, i, rows[i], target, top);
                    top += kTargetBarHeight + kTargetRowGap;
                }
            }
        }
        svg += "</g>\n";
    }

    const double height = top + kMargin;
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Number(width) + "\" height=\"" + Number(height) +
           "\" viewBox=\"0 0 " + Number(width) + " " + Number(height) +
           "\" font-family=\"sans-serif\" font-size=\"11\">\n";
    out += "<title>" + XmlEscape("Night plan: " + ShownText(v.siteName)) + "</title>\n";
    AppendRect(out, 0, 0, width, height, "#ffffff");
    // What every row's moon band, curves, hour lines and event times share.
    out += "<style>.moon{stroke:";
    out += HexColour(kMoonEdgeColour);
    out += ";stroke-width:0.5px}.hours{stroke:";
    out += HexColour(kHourLineColour);
    out += ";stroke-width:1px}.events{font-size:8px;text-anchor:middle;fill:";
    out += HexColour(kEventTextColour);
    out += "}.moon-curve{fill:none;stroke-width:1.4px;stroke:";
    out += HexColour(kMoonCurveColour);
    out += "}.target-curve{fill:none;stroke-width:1.8px;stroke:";
    out += HexColour(kTargetCurveColour);
    out += "}.limit{stroke-width:1px;stroke-dasharray:4 3;stroke:";
    out += HexColour(kTargetCurveColour);
    out += "}</style>\n<defs>\n";
    AppendHourLines(out, frame, 0, kBarHeight, HourLines(kWindowHours), kHourLinesId);
    if (targetCharts) AppendTargetSkies(out, frame, rows);
    out += "</defs>\n";
    out += svg;
    out += "</svg>\n";
    return out;
}

}  // namespace vesperin
