#pragma once
// The chart's canvas as SVG text. Numbers to hundredths; text widths
// estimated from the characters (kAverageCharacterWidth: a viewer's font is not known here); shapes
// of a class the style sheet names take their strokes, and groups of such a
// class their text style, from it. Definitions go into <defs>, each <use>d.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "outputs/ChartCanvas.h"
#include "outputs/ChartDrawing.h"

namespace vesperin {

// Text for use inside an XML element or attribute.
std::string XmlEscape(const std::string& text);

// A class of the style sheet: the stroke of its shapes (left unfilled
// where `unfilled`), or the text style of its groups.
struct SvgStrokeClass {
    const char* name;
    Stroke stroke;
    bool unfilled = false;
};
struct SvgTextClass {
    const char* name;
    TextStyle text;
};

class SvgCanvas : public ChartCanvas {
public:
    // `text` is the document's own text style.
    SvgCanvas(const TextStyle& text, std::vector<SvgStrokeClass> strokes, std::vector<SvgTextClass> texts);

    double TextWidth(const std::string& text, const TextStyle& style) override;
    void Text(double x, double y, const std::string& text, const TextStyle& style, Mark mark) override;
    void FillRect(double x, double y, double width, double height, ChartColour fill, Mark mark) override;
    void EdgedRect(double x, double y, double width, double height, ChartColour fill, const Stroke& edge, Mark mark,
                   int edgeLayer) override;
    void StrokeRect(double x, double y, double width, double height, const Stroke& stroke, Mark mark) override;
    void Segments(const std::vector<Segment>& segments, const Stroke& stroke, Mark mark) override;
    void Polyline(const std::vector<Point>& points, const Stroke& stroke, Mark mark) override;
    void Disc(double x, double y, double radius, ChartColour fill, const Stroke& edge, Mark mark) override;
    void BeginGroup(const char* svgClass, const char* dataName, const std::string& dataValue) override;
    void EndGroup() override;
    void BeginDefinition(const std::string& id) override;
    void EndDefinition() override;
    void Use(const std::string& id, double dy) override;
    void BeginLayers(double, double, double) override {}
    void EndLayers() override {}

    // The <style> element of the classes.
    std::string StyleSheet() const;
    // The definitions (for <defs>).
    const std::string& Definitions() const { return defs_; }
    // The body's text, the canvas left empty.
    std::string TakeBody() { return std::exchange(body_, {}); }
    // Markup of the document's own (a column's group) in the body.
    void AppendMarkup(std::string_view markup) { Out() += markup; }
    // Room for a body of about `bytes`, so that a large chart is written
    // into one buffer rather than copied as it grows.
    void ReserveBody(std::size_t bytes) { body_.reserve(bytes); }

private:
    std::string& Out() { return defining_ ? defs_ : body_; }
    const SvgStrokeClass* StrokeClass(const char* name) const;
    void AppendStroke(std::string& out, const Stroke& stroke) const;

    TextStyle text_;
    std::vector<SvgStrokeClass> strokes_;
    std::vector<SvgTextClass> texts_;
    std::vector<TextStyle> inherited_;  // the text style of each open group
    std::string body_;
    std::string defs_;
    bool defining_ = false;
};

// Numbers as the SVG writes them: to hundredths, the last zeros dropped.
void AppendSvgNumber(std::string& out, double value);
std::string SvgNumber(double value);

}  // namespace vesperin
