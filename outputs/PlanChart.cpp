#include "outputs/PlanChart.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "files/Items.h"
#include "files/ShownText.h"
#include "outputs/PlanText.h"

namespace vesperin {
namespace {

// Pixels.
constexpr double kMargin = 8;
constexpr double kLabelWidth = 130;
constexpr double kHourWidth = 28;
constexpr double kTotalWidth = 110;
constexpr double kRowHeight = 30;
constexpr double kBarHeight = 16;
constexpr double kMoonBandHeight = 6;
constexpr double kTitleFontSize = 14;
constexpr double kFontSize = 11;
constexpr double kEventFontSize = 8;
// Width of a character as a share of the font size, for a sans-serif face:
// enough to keep estimated text inside the picture.
constexpr double kCharacterWidth = 0.62;
constexpr std::size_t kTitleLines = 2;

constexpr const char* kDayColour = "#cfe6ff";
constexpr const char* kTwilightColour = "#6f8fbf";
constexpr const char* kDarkColour = "#0f1a33";
// Orange: far in hue from every blue of the sky, light or dark.
constexpr const char* kMoonColour = "#ff8c1a";
constexpr const char* kMoonEdgeColour = "#7a3d00";
constexpr const char* kHourLineColour = "#9a9a9a";
constexpr const char* kClockChangeColour = "#d62728";
constexpr const char* kHourLinesId = "hour-lines";

bool Inside(const std::vector<Interval>& spans, double t) {
    return std::any_of(spans.begin(), spans.end(), [t](const Interval& s) { return s.begin <= t && t < s.end; });
}

const char* Colour(Sky sky) {
    switch (sky) {
    case Sky::Day: return kDayColour;
    case Sky::Twilight: return kTwilightColour;
    case Sky::Dark: return kDarkColour;
    }
    return kDayColour;
}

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

void AppendLine(std::string& out, std::string_view before, double x1, double y1, double x2, double y2,
                std::string_view after = {}) {
    out += "<line";
    out += before;
    AppendAttribute(out, "x1", x1);
    AppendAttribute(out, "y1", y1);
    AppendAttribute(out, "x2", x2);
    AppendAttribute(out, "y2", y2);
    out += after;
    out += "/>\n";
}

// Characters of UTF-8 text.
std::size_t Characters(const std::string& text) { return std::size_t(Utf8Length(text)); }


}  // namespace

std::vector<SkySpan> SkySpans(const Night& night, double windowHours) {
    std::vector<double> cuts = {0, windowHours};
    for (const auto* list : {&night.sunUp, &night.dark}) {
        for (const Interval& span : *list) {
            cuts.push_back(span.begin);
            cuts.push_back(span.end);
        }
    }
    std::sort(cuts.begin(), cuts.end());
    std::vector<SkySpan> spans;
    for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
        const double begin = cuts[i];
        const double end = cuts[i + 1];
        if (!(end > begin)) continue;
        const double middle = (begin + end) / 2;
        // Darkness is worked out here; where the sun file disagrees, it wins.
        const Sky sky = Inside(night.dark, middle)    ? Sky::Dark
                        : Inside(night.sunUp, middle) ? Sky::Day
                                                      : Sky::Twilight;
        if (!spans.empty() && spans.back().sky == sky && spans.back().span.end == begin) {
            spans.back().span.end = end;
        } else {
            spans.push_back({{begin, end}, sky});
        }
    }
    return spans;
}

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
    double plotHours = kWindowHours;
    double rowsTop = 0;
    double X(double hours) const { return kLabelWidth + hours * kHourWidth; }
};

// Hour lines of a row `hours` long: one at each whole hour inside it.
int HourLines(double hours) {
    int lines = 0;
    for (int hour = 1; hour < hours; ++hour) ++lines;
    return lines;
}

// One path for the hour lines of a row: down the bar, up and one hour on,
// down again. `id` names the chart's shared one.
void AppendHourLines(std::string& svg, const ChartFrame& frame, double top, int lines, std::string_view id) {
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
    AppendNumber(svg, kBarHeight);
    std::string step = "m";
    AppendNumber(step, kHourWidth);
    step += '-';
    AppendNumber(step, kBarHeight);
    step += 'v';
    AppendNumber(step, kBarHeight);
    for (int line = 1; line < lines; ++line) svg += step;
    svg += "\"/>\n";
}

// The group of one night: date, shading, moon band, hour lines, clock
// changes, event times where there is room, free time and phase.
void AppendNightRow(std::string& svg, const ChartFrame& frame, const NightPlan& plan, const PlanNight& planned,
                    std::size_t row) {
    const Night& night = planned.night;
    const double hours = planned.WindowHours();
    const double top = frame.rowsTop + kRowHeight * double(row);
    const double bandTop = top + (kBarHeight - kMoonBandHeight) / 2;
    svg += "<g class=\"night\" data-date=\"";
    svg += IsoDate(night.date);
    svg += "\">\n";
    AppendText(svg, kMargin, top + kBarHeight - 4, DateText(night.date, night.weekday));
    for (const SkySpan& span : SkySpans(night, hours)) {
        AppendRect(svg, frame.X(span.span.begin), top, (span.span.end - span.span.begin) * kHourWidth, kBarHeight,
                   Colour(span.sky));
    }
    for (const Interval& up : night.moonUp) {
        AppendRect(svg, frame.X(up.begin), bandTop, (up.end - up.begin) * kHourWidth, kMoonBandHeight, kMoonColour,
                   " class=\"moon\"");
    }
    // The hour lines over the shading and the band: every whole hour of
    // the window is a whole hour of the clock (windows start at noon, the
    // clocks change by whole hours). A 24-hour row draws the chart's one
    // set of them; a longer or shorter one its own.
    const int lines = HourLines(hours);
    if (lines == HourLines(kWindowHours)) {
        svg += "<use href=\"#";
        svg += kHourLinesId;
        svg += '"';
        AppendAttribute(svg, "y", top);
        svg += "/>\n";
    } else {
        AppendHourLines(svg, frame, top, lines, {});
    }
    // Where the clocks change, a mark across the row.
    static const std::string kChangeExtra = std::string(" stroke=\"") + kClockChangeColour + "\" stroke-width=\"2\"";
    for (const ClockChange& change : planned.clockChanges) {
        const double at = frame.X((change.dayNumber - planned.start) * 24);
        AppendLine(svg, " class=\"clock-change\"", at, top - 2, at, top + kBarHeight + 2, kChangeExtra);
    }
    // Event times at their places, where the one before leaves room.
    svg += "<g class=\"events\">\n";
    double freeFrom = kLabelWidth;
    for (const NightEvent& event : night.events) {
        const std::string label = ClockText(plan, planned, event.hours) + CodeLetters(event.code);
        const double half = double(Characters(label)) * kEventFontSize * kCharacterWidth / 2;
        const double at = frame.X(event.hours);
        if (at - half < freeFrom || at + half > frame.X(frame.plotHours)) continue;
        AppendText(svg, at, top + kBarHeight + 9, label);
        freeFrom = at + half + 3;
    }
    svg += "</g>\n";
    char percent[16];
    std::snprintf(percent, sizeof percent, "%ld%%", std::lround(night.illuminatedFraction * 100));
    AppendText(svg, frame.X(frame.plotHours) + 8, top + kBarHeight - 4, DurationText(night.freeHours) + " VT",
               " class=\"free\"");
    AppendText(svg, frame.X(frame.plotHours) + 70, top + kBarHeight - 4, percent, " class=\"phase\"");
    svg += "</g>\n";
}

}  // namespace

std::string PlanChart(const NightPlan& run) {
    const InitialValues& v = run.run;
    const std::string twilight = TwilightKindName(run.options.twilight);
    ChartFrame frame;
    for (const PlanNight& night : run.nights) {
        frame.plotHours = std::max(frame.plotHours, std::ceil(night.WindowHours() - 1e-9));
    }
    const double plotWidth = frame.plotHours * kHourWidth;
    const double width = kLabelWidth + plotWidth + kTotalWidth;
    auto fits = [&](double fontSize) { return std::size_t((width - 2 * kMargin) / (fontSize * kCharacterWidth)); };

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
    y += 10;
    const std::string darkLabel = "Dark (" + twilight + ")";
    const struct {
        const char* colour;
        std::string label;
    } legend[] = {{kDayColour, "Day"}, {kTwilightColour, "Twilight"}, {kDarkColour, darkLabel}, {kMoonColour, "Moon up"}};
    svg += "<g class=\"legend\">\n";
    double legendX = kLabelWidth;
    for (const auto& entry : legend) {
        AppendRect(svg, legendX, y, 18, 10, entry.colour, " stroke=\"#444444\" stroke-width=\"0.5\"");
        AppendText(svg, legendX + 24, y + 9, entry.label);
        legendX += 24 + double(Characters(entry.label)) * kFontSize * kCharacterWidth + 24;
    }
    const bool clocksChange = std::any_of(run.nights.begin(), run.nights.end(),
                                          [](const PlanNight& night) { return !night.clockChanges.empty(); });
    if (clocksChange) {
        AppendRect(svg, legendX, y, 2, 10, kClockChangeColour);
        AppendText(svg, legendX + 8, y + 9, "Clocks change");
    }
    svg += "</g>\n";
    y += 10 + 14;
    AppendText(svg, kLabelWidth, y,
               "VT: moon-free dark time, dark by " + twilight +
                   " twilight with the moon down; % moon illuminated at local midnight");

    // The clock above the rows.
    y += 22;
    svg += "<g class=\"clock\" text-anchor=\"middle\">\n";
    for (int hour = 0; hour <= int(kWindowHours); hour += 2) {
        const std::string label =
            run.nights.empty() ? HoursAndMinutes((12 + hour) % 24 * 60) : ClockText(run, run.nights.front(), hour);
        AppendText(svg, frame.X(hour), y, label.substr(0, 2));
    }
    svg += "</g>\n";
    AppendText(svg, frame.X(frame.plotHours) + 18, y, "Free");
    AppendText(svg, frame.X(frame.plotHours) + 70, y, "Moon");
    frame.rowsTop = y + 6;

    for (std::size_t i = 0; i < run.nights.size(); ++i) AppendNightRow(svg, frame, run, run.nights[i], i);

    const double height = frame.rowsTop + kRowHeight * double(run.nights.size()) + kMargin;
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Number(width) + "\" height=\"" + Number(height) +
           "\" viewBox=\"0 0 " + Number(width) + " " + Number(height) +
           "\" font-family=\"sans-serif\" font-size=\"11\">\n";
    out += "<title>" + XmlEscape("Night plan: " + ShownText(v.siteName)) + "</title>\n";
    AppendRect(out, 0, 0, width, height, "#ffffff");
    // What every row's moon band, hour lines and event times share.
    out += "<style>.moon{stroke:";
    out += kMoonEdgeColour;
    out += ";stroke-width:0.5px}.hours{stroke:";
    out += kHourLineColour;
    out += ";stroke-width:1px}.events{font-size:8px;text-anchor:middle;fill:#333333}</style>\n<defs>\n";
    AppendHourLines(out, frame, 0, HourLines(kWindowHours), kHourLinesId);
    out += "</defs>\n";
    out += svg;
    out += "</svg>\n";
    return out;
}

}  // namespace vesperin
