/*
 * Writes drawing calls as compact SVG text, each appending an element to the string that Out()
 * gives. Two things are left out to save space: text attributes equal to the style inherited from
 * the enclosing group, and strokes that a class already sets. The output therefore looks right
 * only together with StyleSheet's rules and the base text style given to the constructor. Groups
 * and definitions must be closed in pairs, since inherited_ follows the open groups and defining_
 * marks an open definition.
 */
#include "outputs/SvgCanvas.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

#include "files/Items.h"
#include "files/ShownText.h"

namespace vesperin {
namespace {

// Whole hundredths as the chart writes numbers: the last zeros dropped.
char* WriteHundredths(char* at, long long hundredths) {
    // The sign is written apart, because -5 hundredths divided by 100 is 0 and would lose it.
    // Examples: -5 gives "-0.05", 1250 gives "12.5", 300 gives "3". The subtraction from an
    // unsigned zero holds for the lowest long long too.
    const bool negative = hundredths < 0;
    const unsigned long long rest = negative ? 0ULL - static_cast<unsigned long long>(hundredths) : hundredths;
    const unsigned cents = static_cast<unsigned>(rest % 100);
    if (negative) *at++ = '-';
    at = std::to_chars(at, at + 24, rest / 100).ptr;
    if (cents != 0) {
        *at++ = '.';
        *at++ = char('0' + cents / 10);
        if (cents % 10 != 0) *at++ = char('0' + cents % 10);
    }
    return at;
}

// At most 400 characters.
char* WriteSvgNumber(char* at, double value) {
    // Two decimals as printf's %.2f gives them (halves to even), the last
    // zeros dropped, from whole hundredths; the general form only where they
    // would overflow.
    if (!(std::fabs(value) < 1e15)) return std::to_chars(at, at + 400, value, std::chars_format::fixed, 2).ptr;
    // Under the default rounding mode 0.125 becomes 12 hundredths, "0.12". A value such as -0.004
    // becomes integer 0 and is written "0", without a sign. NaN fails the comparison above and so
    // never reaches this conversion.
    return WriteHundredths(at, std::llrint(value * 100));
}

// Plain ASCII text with nothing to escape goes in as it is.
void AppendEscaped(std::string& out, std::string_view text) {
    // This test must refuse every byte that XmlEscape would change or drop; a new escape there
    // needs its character here as well.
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

// ` name="value"` for a number, put together before it is appended: a chart
// holds some 20,000 of them. At most 420 characters for a name of 16.
constexpr std::size_t kAttributeRoom = 420;
// Writes no terminating zero and checks no bounds: the caller provides kAttributeRoom for each
// attribute and goes on from the returned end.
char* WriteAttribute(char* at, std::string_view name, double value) {
    *at++ = ' ';
    at = std::copy(name.begin(), name.end(), at);
    *at++ = '=';
    *at++ = '"';
    at = WriteSvgNumber(at, value);
    *at++ = '"';
    return at;
}

void AppendAttribute(std::string& out, std::string_view name, double value) {
    char text[kAttributeRoom];
    out.append(text, WriteAttribute(text, name, value));
}

// The value goes in unescaped, so it must hold no quote, ampersand or angle bracket; outside text
// needs AppendEscaped.
void AppendAttribute(std::string& out, std::string_view name, std::string_view value) {
    out += ' ';
    out += name;
    out += "=\"";
    out += value;
    out += '"';
}

void AppendClass(std::string& out, const char* svgClass) {
    if (*svgClass != '\0') AppendAttribute(out, "class", svgClass);
}

bool SameColour(ChartColour a, ChartColour b) { return a.red == b.red && a.green == b.green && a.blue == b.blue; }

const char* AnchorOf(Align align) {
    switch (align) {
    case Align::Left: return "start";
    case Align::Centre: return "middle";
    case Align::Right: return "end";
    }
    return "start";
}

// The tag is left open, so that the caller can add fill, class and stroke before closing it.
void AppendRectStart(std::string& out, double x, double y, double width, double height) {
    char text[5 + 4 * kAttributeRoom];
    char* p = std::copy_n("<rect", 5, text);
    p = WriteAttribute(p, "x", x);
    p = WriteAttribute(p, "y", y);
    p = WriteAttribute(p, "width", width);
    p = WriteAttribute(p, "height", height);
    out.append(text, p);
}

// A step of a path, relative: a minus sign parts two numbers as well as a blank.
void AppendStep(std::string& out, char command, double dx, double dy) {
    out += command;
    AppendSvgNumber(out, dx);
    // A blank before the second number unless its minus sign parts them; a
    // tiny negative step is written "0", and needs the blank too.
    const std::size_t second = out.size();
    AppendSvgNumber(out, dy);
    // The written text decides, not the sign of dy: a step of 3 and -0.001 must give "3 0", since
    // "30" would be one number. A step of 3 and -4 gives "3-4".
    if (out[second] != '-') out.insert(second, 1, ' ');
}

}  // namespace

void AppendSvgNumber(std::string& out, double value) {
    char text[400];
    out.append(text, WriteSvgNumber(text, value));
}

std::string SvgNumber(double value) {
    std::string text;
    AppendSvgNumber(text, value);
    return text;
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
            // Line feeds and carriage returns are dropped with the other control characters; the
            // tab stays.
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
        // U+FFFE and U+FFFF are EF BF BE and EF BF BF, which differ in the last bit that the mask
        // clears. The length is tested first, so that the third byte is there to read.
        const bool notCharacter = length == 3 && text.compare(i, 2, "\xEF\xBF") == 0 &&
                                  (static_cast<unsigned char>(text[i + 2]) & 0xFE) == 0xBE;
        if (length > 0 && !notCharacter) {
            escaped.append(text, i, length);
            i += length;
        } else {
            escaped += "\xEF\xBF\xBD";
            // Stepping a single byte lets a good character right after a broken sequence still be
            // found.
            ++i;
        }
    }
    return escaped;
}

// `text` must be the style that the surrounding document sets, because Text leaves out whatever
// equals it.
SvgCanvas::SvgCanvas(const TextStyle& text, std::vector<SvgStrokeClass> strokes, std::vector<SvgTextClass> texts)
    : text_(text), strokes_(std::move(strokes)), texts_(std::move(texts)) {}

// An estimate, as no font is measured: the face plays no part, so bold text gets the same width as
// regular.
double SvgCanvas::TextWidth(const std::string& text, const TextStyle& style) {
    return double(Utf8Length(text)) * style.size * kAverageCharacterWidth;
}

// Names are compared by content, not by pointer. Null means that no stroke rule exists for the
// class, and the element must then carry its own stroke.
const SvgStrokeClass* SvgCanvas::StrokeClass(const char* name) const {
    for (const SvgStrokeClass& c : strokes_) {
        if (std::string_view(c.name) == name) return &c;
    }
    return nullptr;
}

void SvgCanvas::AppendStroke(std::string& out, const Stroke& stroke) const {
    AppendAttribute(out, "stroke", HexColour(stroke.colour));
    AppendAttribute(out, "stroke-width", stroke.width);
    // A dashOn of zero or less means a solid line.
    if (stroke.dashOn > 0) {
        out += " stroke-dasharray=\"";
        AppendSvgNumber(out, stroke.dashOn);
        out += ' ';
        AppendSvgNumber(out, stroke.dashOff);
        out += '"';
    }
}

void SvgCanvas::Text(double x, double y, const std::string& text, const TextStyle& style, Mark mark) {
    const TextStyle& inherited = inherited_.empty() ? text_ : inherited_.back();
    std::string& out = Out();
    char start[5 + 2 * kAttributeRoom];
    char* p = std::copy_n("<text", 5, start);
    p = WriteAttribute(p, "x", x);
    p = WriteAttribute(p, "y", y);
    out.append(start, p);
    // From here on an attribute is written where the style differs from the inherited one: in a
    // group of size 10, text of size 10 gets no font-size.
    if (style.size != inherited.size) AppendAttribute(out, "font-size", style.size);
    if (style.face != inherited.face) {
        if (style.face == Face::Bold) AppendAttribute(out, "font-weight", "bold");
        if (style.face == Face::Italic) AppendAttribute(out, "font-style", "italic");
    }
    if (style.align != inherited.align) AppendAttribute(out, "text-anchor", AnchorOf(style.align));
    if (!SameColour(style.colour, inherited.colour)) AppendAttribute(out, "fill", HexColour(style.colour));
    AppendClass(out, mark.svgClass);
    out += '>';
    AppendEscaped(out, text);
    out += "</text>\n";
}

void SvgCanvas::FillRect(double x, double y, double width, double height, ChartColour fill, Mark mark) {
    std::string& out = Out();
    AppendRectStart(out, x, y, width, height);
    AppendAttribute(out, "fill", HexColour(fill));
    AppendClass(out, mark.svgClass);
    out += "/>\n";
}

void SvgCanvas::EdgedRect(double x, double y, double width, double height, ChartColour fill, const Stroke& edge,
                          Mark mark, int) {
    std::string& out = Out();
    AppendRectStart(out, x, y, width, height);
    AppendAttribute(out, "fill", HexColour(fill));
    AppendClass(out, mark.svgClass);
    // The class rule replaces `edge` altogether: CSS rules win over such attributes anyway. To
    // change the look of a mark with a stroke class, change the class.
    if (StrokeClass(mark.svgClass) == nullptr) AppendStroke(out, edge);
    out += "/>\n";
}

void SvgCanvas::StrokeRect(double x, double y, double width, double height, const Stroke& stroke, Mark mark) {
    std::string& out = Out();
    AppendRectStart(out, x, y, width, height);
    // SVG paints a shape black unless told otherwise, so a bare outline has to say "none".
    AppendAttribute(out, "fill", "none");
    AppendClass(out, mark.svgClass);
    if (StrokeClass(mark.svgClass) == nullptr) AppendStroke(out, stroke);
    out += "/>\n";
}

// Joins all segments into one path, moving relatively from the end of one to the start of the
// next. Segments (10,20)-(10,50) and (30,20)-(30,50) become "M10 20v30m20-30v30".
void SvgCanvas::Segments(const std::vector<Segment>& segments, const Stroke& stroke, Mark mark) {
    if (segments.empty()) return;
    std::string& out = Out();
    out += "<path";
    AppendClass(out, mark.svgClass);
    out += " d=\"M";
    AppendSvgNumber(out, segments.front().from.x);
    out += ' ';
    AppendSvgNumber(out, segments.front().from.y);
    Point at = segments.front().from;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const Segment& s = segments[i];
        if (i > 0) AppendStep(out, 'm', s.from.x - at.x, s.from.y - at.y);
        const double dx = s.to.x - s.from.x;
        const double dy = s.to.y - s.from.y;
        // Upright and level lines need one number instead of two. A segment of no length comes
        // here too and gives "v0".
        if (dx == 0) {
            out += 'v';
            AppendSvgNumber(out, dy);
        } else if (dy == 0) {
            out += 'h';
            AppendSvgNumber(out, dx);
        } else {
            AppendStep(out, 'l', dx, dy);
        }
        at = s.to;
    }
    out += '"';
    // No fill is turned off here, because each segment is a subpath of its own, a straight line
    // without area.
    if (StrokeClass(mark.svgClass) == nullptr) AppendStroke(out, stroke);
    out += "/>\n";
}

void SvgCanvas::Polyline(const std::vector<Point>& points, const Stroke& stroke, Mark mark) {
    if (points.empty()) return;
    std::string& out = Out();
    out += "<path";
    AppendClass(out, mark.svgClass);
    // Each step relative to the last in whole hundredths, so that none drifts.
    out += " d=\"M";
    long long lastX = 0;
    long long lastY = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        // Positions are rounded before they are subtracted. For x at 0, 0.004 and 0.008 the
        // hundredths are 0, 0 and 1, so the steps add up to 0.01; rounding each step of 0.004
        // would stay at 0.
        const long long x = std::llround(points[i].x * 100);
        const long long y = std::llround(points[i].y * 100);
        // A number from WriteHundredths takes at most 21 characters, so two with their separators
        // fit well.
        char text[96];
        char* p = text;
        if (i == 0) {
            p = WriteHundredths(p, x);
            *p++ = ' ';
            p = WriteHundredths(p, y);
            *p++ = 'l';
        } else {
            // The first step follows the "l" directly and needs no blank; later pairs repeat that
            // command without naming it. Points (1,2), (4,1), (5,3) give "M1 2l3-1 1 2".
            if (i > 1 && x - lastX >= 0) *p++ = ' ';
            p = WriteHundredths(p, x - lastX);
            if (y - lastY >= 0) *p++ = ' ';
            p = WriteHundredths(p, y - lastY);
        }
        out.append(text, p);
        lastX = x;
        lastY = y;
    }
    out += '"';
    // With a stroke class the fill is left out as well, so a class meant for lines must be marked
    // `unfilled`, or the area under the curve is painted.
    if (StrokeClass(mark.svgClass) == nullptr) {
        AppendAttribute(out, "fill", "none");
        AppendStroke(out, stroke);
    }
    out += "/>\n";
}

void SvgCanvas::Disc(double x, double y, double radius, ChartColour fill, const Stroke& edge, Mark mark) {
    std::string& out = Out();
    out += "<circle";
    AppendAttribute(out, "cx", x);
    AppendAttribute(out, "cy", y);
    AppendAttribute(out, "r", radius);
    AppendClass(out, mark.svgClass);
    AppendAttribute(out, "fill", HexColour(fill));
    // The edge is written whatever the class, unlike in EdgedRect; a stroke rule for the class
    // would still override it.
    AppendStroke(out, edge);
    out += "/>\n";
}

void SvgCanvas::BeginGroup(const char* svgClass, const char* dataName, const std::string& dataValue) {
    std::string& out = Out();
    out += "<g";
    AppendClass(out, svgClass);
    // An empty name means no data attribute. The value is escaped but the name is not, so it must
    // already be fit for XML.
    if (*dataName != '\0') {
        out += " data-";
        out += dataName;
        out += "=\"";
        AppendEscaped(out, dataValue);
        out += '"';
    }
    out += ">\n";
    TextStyle style = inherited_.empty() ? text_ : inherited_.back();
    // The whole class string is compared, so two names in one string match no entry. Among entries
    // of the same name the last wins.
    for (const SvgTextClass& c : texts_) {
        if (std::string_view(c.name) == svgClass) style = c.text;
    }
    // Pushed even when no class matched, because EndGroup takes one entry off for each group.
    inherited_.push_back(style);
}

void SvgCanvas::EndGroup() {
    Out() += "</g>\n";
    if (!inherited_.empty()) inherited_.pop_back();
}

// defining_ is a single flag, so definitions cannot be nested: the first EndDefinition clears it.
// The id is written unescaped, here and in Use.
void SvgCanvas::BeginDefinition(const std::string& id) {
    defining_ = true;
    defs_ += "<g id=\"" + id + "\">\n";
}

void SvgCanvas::EndDefinition() {
    defs_ += "</g>\n";
    defining_ = false;
}

// Places the definition of the same id, moved down by dy; with no x written there is no sideways
// shift.
void SvgCanvas::Use(const std::string& id, double dy) {
    std::string& out = Out();
    out += "<use href=\"#";
    out += id;
    out += '"';
    AppendAttribute(out, "y", dy);
    out += "/>\n";
}

std::string SvgCanvas::StyleSheet() const {
    std::string css = "<style>";
    for (const SvgStrokeClass& c : strokes_) {
        css += '.';
        css += c.name;
        css += '{';
        if (c.unfilled) css += "fill:none;";
        css += "stroke:" + HexColour(c.stroke.colour) + ";stroke-width:";
        AppendSvgNumber(css, c.stroke.width);
        // A px in the style sheet equals one unit of the drawing, so the width matches the bare
        // number AppendStroke writes.
        css += "px";
        if (c.stroke.dashOn > 0) {
            css += ";stroke-dasharray:";
            AppendSvgNumber(css, c.stroke.dashOn);
            css += ' ';
            AppendSvgNumber(css, c.stroke.dashOff);
        }
        css += '}';
    }
    for (const SvgTextClass& c : texts_) {
        css += '.';
        css += c.name;
        css += '{';
        // Only differences from the base style become rules, in step with what BeginGroup records
        // for the class. A class equal to the base gives an empty rule.
        std::string rules;
        if (c.text.size != text_.size) rules += "font-size:" + SvgNumber(c.text.size) + "px;";
        if (c.text.align != text_.align) rules += std::string("text-anchor:") + AnchorOf(c.text.align) + ";";
        if (!SameColour(c.text.colour, text_.colour)) rules += "fill:" + HexColour(c.text.colour) + ";";
        // Takes off the last semicolon, which the closing brace makes needless; the test keeps
        // pop_back from an empty string.
        if (!rules.empty()) rules.pop_back();
        css += rules + '}';
    }
    return css + "</style>\n";
}

}  // namespace vesperin
