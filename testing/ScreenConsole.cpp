/*
 * Emulates a terminal on a grid of one-character cells, with a 1-based cursor that stays inside
 * the grid. Write splits text into characters for Put, and Put and NewLine advance the cursor and
 * scroll. ReadLine records a shot, then echoes the scripted line through that same path.
 */
#include "testing/ScreenConsole.h"

#include <algorithm>

#include "files/ShownText.h"

namespace vesperin {

ScreenConsole::ScreenConsole(std::vector<std::string> input) : input_(std::move(input)) { Clear(); }

void ScreenConsole::Clear() {
    for (auto& row : cells_) row.fill(" ");
    row_ = 1;
    column_ = 1;
}

void ScreenConsole::MoveTo(int row, int column) {
    row_ = std::clamp(row, 1, kScreenRows);
    column_ = std::clamp(column, 1, kScreenColumns);
}

void ScreenConsole::NewLine() {
    column_ = 1;
    if (row_ < kScreenRows) {
        ++row_;
        return;
    }
    // The top row's cells come round to the bottom and are blanked there; the cursor stays on the
    // last row.
    std::rotate(cells_.begin(), cells_.begin() + 1, cells_.end());
    cells_.back().fill(" ");
}

void ScreenConsole::Put(std::string character) {
    cells_[std::size_t(row_ - 1)][std::size_t(column_ - 1)] = std::move(character);
    // The wrap happens at once, so 80 characters from column 1 followed by '\n' leave an empty row
    // below them.
    if (column_ == kScreenColumns) NewLine();
    else ++column_;
}

void ScreenConsole::Write(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\n') {
            NewLine();
            ++i;
            continue;
        }
        if (c == '\r') {
            column_ = 1;
            ++i;
            continue;
        }
        // Continuation bytes (10xxxxxx) stay with their lead byte: C3 A9 fills one cell and moves
        // the cursor one column.
        std::size_t end = i + 1;
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
        Put(std::string(text.substr(i, end - i)));
        i = end;
    }
}

void ScreenConsole::WriteLine(std::string_view text) {
    Write(text);
    NewLine();
}

std::optional<std::string> ScreenConsole::ReadLine() {
    shots_.push_back(Shot());
    if (next_ >= input_.size()) return std::nullopt;
    std::string line = input_[next_++];
    // As the terminal does: enough of an over-long line to tell it is too long.
    if (line.size() > kLongestLine + 1) line.resize(kLongestLine + 1);
    // The echo shows what was typed as the terminal's transcript does.
    WriteLine(ShownText(line));
    return line;
}

void ScreenConsole::WaitForKey() { waitedForKey_ = true; }

std::string ScreenConsole::Row(int row) const {
    std::string text;
    // Row 0 turns into a huge index, so at() throws std::out_of_range for it as for row 26.
    for (const std::string& cell : cells_.at(std::size_t(row - 1))) text += cell;
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

ScreenShot ScreenConsole::Shot() const {
    ScreenShot shot;
    for (int row = 1; row <= kScreenRows; ++row) shot.rows.push_back(Row(row));
    shot.cursorRow = row_;
    shot.cursorColumn = column_;
    return shot;
}

}  // namespace vesperin
