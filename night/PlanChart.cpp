/*
 * Draws the night plan as one SVG string. PlanChart lays out a row per night, turning hours since
 * the window's start into pixels, and writes the elements in painting order: background, hour
 * lines, then each night's sky bars, moon bands and figures, and last the legend. SkySpans reduces
 * a night's sun and dark intervals to adjoining spans that cover the window, and each becomes a
 * coloured bar. Text to be read passes through XmlEscape, while Number keeps the coordinates
 * short.
 */
#include "night/PlanChart.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "night/PlanText.h"

namespace vesperin {
namespace {

// Pixels.
constexpr double kLabelWidth = 130;
constexpr double kHourWidth = 28;
constexpr double kTotalWidth = 110;
constexpr double kTop = 64;
constexpr double kRowHeight = 18;
constexpr double kBarHeight = 14;
constexpr double kMoonBandHeight = 6;
constexpr double kLegendHeight = 44;

constexpr const char* kDayColour = "#cfe6ff";
constexpr const char* kTwilightColour = "#6f8fbf";
constexpr const char* kDarkColour = "#0f1a33";
constexpr const char* kMoonColour = "#ffd84d";

// Half open: a time at a span's end is outside it, so touching spans never both claim an instant.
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

std::string Number(double value) {
    // Two decimals as printf's %.2f gives them, without its cost.
    char text[400];
    // The longest finite double takes a sign, 309 digits, the point and two decimals, 313
    // characters, so the buffer suffices and the error code is not looked at.
    const std::to_chars_result end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 2);
    // The point stops the stripping of zeros, so 130.00 becomes 130 and not 13; 0.50 becomes 0.5.
    std::string s(text, end.ptr);
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s;
}

// fill and extra go in as they are, so they must already be valid markup, and extra must begin
// with a space.
std::string Rect(double x, double y, double width, double height, const std::string& fill,
                 const std::string& extra = "") {
    return "<rect x=\"" + Number(x) + "\" y=\"" + Number(y) + "\" width=\"" + Number(width) + "\" height=\"" +
           Number(height) + "\" fill=\"" + fill + "\"" + extra + "/>";
}

// Escapes the text itself, so callers pass it raw; escaping it beforehand would show the entities.
std::string Text(double x, double y, const std::string& text, const std::string& extra = "") {
    return "<text x=\"" + Number(x) + "\" y=\"" + Number(y) + "\"" + extra + ">" + XmlEscape(text) + "</text>";
}

}  // namespace

// Cuts the window at each boundary of sunUp and dark, then names each piece by the sky at its
// middle, which holds for the whole piece since no boundary lies inside it. With the sun up 0 to 4
// and 16 to 24 and dark 6 to 14, the cuts 0, 4, 6, 14, 16, 24 give day, twilight, dark, twilight,
// day.
std::vector<SkySpan> SkySpans(const Night& night) {
    std::vector<double> cuts = {0, kWindowHours};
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
        // Intervals that share a boundary, or touch the window's ends, leave equal cuts; these
        // empty pieces are dropped.
        if (!(end > begin)) continue;
        const double middle = (begin + end) / 2;
        // Darkness is worked out here; where the sun file disagrees, it wins.
        const Sky sky = Inside(night.dark, middle)    ? Sky::Dark
                        : Inside(night.sunUp, middle) ? Sky::Day
                                                      : Sky::Twilight;
        // Exact comparison works here, as both ends come from the same cut. Dark 6 to 14 with the
        // sun up until 8 gives pieces 6 to 8 and 8 to 14, which join into one dark span.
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
        // starts no well-formed sequence becomes the replacement character.
        const std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
        // Length 0 means a continuation byte without a lead. 0xC0 and 0xC1 could only begin
        // overlong forms, and leads above 0xF4 pass the last code point.
        bool good = length > 0 && c <= 0xF4 && c != 0xC0 && c != 0xC1 && i + length <= text.size();
        // The lead byte's payload bits come first and each following byte adds six: C3 A9 gives 3,
        // then 3 * 64 + 41 = 233.
        unsigned long code = length == 4 ? c & 0x07u : length == 3 ? c & 0x0Fu : c & 0x1Fu;
        for (std::size_t k = 1; good && k < length; ++k) {
            const unsigned char next = static_cast<unsigned char>(text[i + k]);
            good = (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3Fu);
        }
        // The least code that needs this length; E0 80 AF decodes to 2F, below 0x800, and is
        // refused as overlong.
        const unsigned long smallest = length == 4 ? 0x10000 : length == 3 ? 0x800 : 0x80;
        good = good && code >= smallest && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF) &&
               code != 0xFFFE && code != 0xFFFF;
        if (good) {
            escaped.append(text, i, length);
            i += length;
        } else {
            escaped += "\xEF\xBF\xBD";
            // Only one byte is passed over, so a broken sequence cannot swallow what follows: C3
            // before an ampersand gives the replacement character, then the escaped ampersand.
            ++i;
        }
    }
    return escaped;
}

std::string PlanChart(const InitialValues& parameters, const std::vector<Night>& nights) {
    const double plotWidth = kWindowHours * kHourWidth;
    const double width = kLabelWidth + plotWidth + kTotalWidth;
    const double rowsBottom = kTop + kRowHeight * double(nights.size());
    const double height = rowsBottom + kLegendHeight;
    const InitialValues& v = parameters;
    auto x = [&](double hours) { return kLabelWidth + hours * kHourWidth; };

    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Number(width) + "\" height=\"" + Number(height) +
           "\" viewBox=\"0 0 " + Number(width) + " " + Number(height) +
           "\" font-family=\"sans-serif\" font-size=\"11\">\n";
    // The title does not go through Text, so it is escaped here.
    svg += "<title>" + XmlEscape("Night plan: " + parameters.siteName) + "</title>\n";
    svg += Rect(0, 0, width, height, "#ffffff") + "\n";
    svg += Text(8, 18, "Night plan: " + parameters.siteName, " font-size=\"14\" font-weight=\"bold\"") + "\n";
    svg += Text(8, 34,
                "Longitude " + NumberText(v.longitude) + ", latitude " + NumberText(parameters.latitude) +
                    ", local time = " + ZoneText(v.zoneHours) + "; each row runs from noon to noon, local time") +
           "\n";

    // Hour lines with the local clock above them.
    svg += "<g class=\"hours\" stroke=\"#888888\" stroke-width=\"0.5\">\n";
    for (int hour = 0; hour <= int(kWindowHours); ++hour) {
        svg += "<line x1=\"" + Number(x(hour)) + "\" y1=\"" + Number(kTop - 4) + "\" x2=\"" + Number(x(hour)) +
               "\" y2=\"" + Number(rowsBottom) + "\"/>\n";
    }
    svg += "</g>\n<g class=\"clock\" text-anchor=\"middle\">\n";
    for (int hour = 0; hour <= int(kWindowHours); hour += 2) {
        svg += Text(x(hour), kTop - 8, ClockText(hour).substr(0, 2)) + "\n";
    }
    svg += "</g>\n";
    svg += Text(x(kWindowHours) + 18, kTop - 8, "Free") + "\n";
    svg += Text(x(kWindowHours) + 70, kTop - 8, "Moon") + "\n";

    for (std::size_t i = 0; i < nights.size(); ++i) {
        const Night& night = nights[i];
        const double top = kTop + kRowHeight * double(i) + (kRowHeight - kBarHeight) / 2;
        const std::string date = DateText(night.date);
        svg += "<g class=\"night\" data-date=\"" + date.substr(0, 10) + "\">\n";
        svg += Text(8, top + kBarHeight - 3, date) + "\n";
        for (const SkySpan& span : SkySpans(night)) {
            svg += Rect(x(span.span.begin), top, (span.span.end - span.span.begin) * kHourWidth, kBarHeight,
                        Colour(span.sky)) +
                   "\n";
        }
        for (const Interval& up : night.moonUp) {
            // Drawn after the sky so that it lies on top; it starts 4 pixels below the bar's top
            // and is 6 high, so the sky's colour shows above and below it.
            svg += Rect(x(up.begin), top + (kBarHeight - kMoonBandHeight) / 2, (up.end - up.begin) * kHourWidth,
                        kMoonBandHeight, kMoonColour,
                        " fill-opacity=\"0.85\" stroke=\"#8a6d00\" stroke-width=\"0.5\" class=\"moon\"") +
                   "\n";
        }
        char percent[16];
        std::snprintf(percent, sizeof percent, "%ld%%", std::lround(night.illuminatedFraction * 100));
        svg += Text(x(kWindowHours) + 8, top + kBarHeight - 3, DurationText(night.freeHours) + " VT",
                    " class=\"free\"") +
               "\n";
        svg += Text(x(kWindowHours) + 70, top + kBarHeight - 3, percent) + "\n";
        svg += "</g>\n";
    }

    // Legend.
    const double legendTop = rowsBottom + 14;
    const struct {
        const char* colour;
        const char* label;
    } legend[] = {{kDayColour, "Day"},
                  {kTwilightColour, "Twilight"},
                  {kDarkColour, "Astronomical dark"},
                  {kMoonColour, "Moon up"}};
    svg += "<g class=\"legend\">\n";
    double legendX = kLabelWidth;
    for (const auto& entry : legend) {
        svg += Rect(legendX, legendTop, 18, 10, entry.colour, " stroke=\"#444444\" stroke-width=\"0.5\"") + "\n";
        svg += Text(legendX + 24, legendTop + 9, entry.label) + "\n";
        // Entries begin at 130, 280, 430 and 580; a label much longer than the present ones would
        // run into the next swatch.
        legendX += 150;
    }
    svg += "</g>\n";
    svg += Text(kLabelWidth, legendTop + 28, "VT: moon-free, twilight-free time; % moon illuminated at local midnight") +
           "\n";
    svg += "</svg>\n";
    return svg;
}

}  // namespace vesperin
