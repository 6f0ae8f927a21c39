/*
 * Collects the entries of the current directory whose names match a pattern, and prints them in
 * columns between the directory's path and the free space. Listing and printing meet only in the
 * DirectoryListing value. Names are kept raw for matching and sorting and pass through ShownText
 * only when they are written.
 */
#include "console/DirectoryListing.h"

#include <algorithm>
#include <filesystem>

#include "files/ShownText.h"

namespace vesperin {
namespace fs = std::filesystem;
namespace {

// Counts characters, not bytes, so accented names still line up; a longer text is left uncut.
std::string PadTo(std::string text, int width) {
    const int length = Utf8Length(text);
    if (length < width) text.append(std::size_t(width - length), ' ');
    return text;
}

// A file name is outside text: anyone may name a file.
std::string EntryField(const DirectoryEntry& entry) {
    const std::size_t dot = entry.name.rfind('.');
    std::string stem = ShownText(entry.name);
    std::string extension;
    // A leading dot starts no extension: ".profile" is all stem, while "a.tar.gz" splits into
    // "a.tar" and ".gz".
    if (dot != std::string::npos && dot > 0) {
        stem = ShownText(entry.name.substr(0, dot));
        extension = ShownText(entry.name.substr(dot));
    }
    return PadTo(stem, 8) + PadTo(extension, 4) + (entry.isDirectory ? "<DIR> " : "      ");
}

}  // namespace

bool MatchesPattern(std::string_view name, std::string_view pattern) {
    // Greedy match with one backtrack point for the last "*".
    std::size_t n = 0, p = 0, starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++n, ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (starP != std::string_view::npos) {
            // Lets the last "*" take one more byte and tries again: for "a.b.loc" against "*.loc"
            // it ends up holding "a.b". Earlier stars need no retry.
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

// Works on a local result, so the caller's listing is unchanged when this gives false.
bool FileSystemLister::List(std::string_view pattern, DirectoryListing& listing, RunError& error) {
    std::error_code ec;
    const fs::path directory = fs::current_path(ec);
    if (ec) {
        error = {ec.message(), "."};
        return false;
    }
    DirectoryListing result;
    result.directory = directory.string();
    for (fs::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!MatchesPattern(name, pattern)) continue;
        // Kept apart from ec, so an entry whose type cannot be read is listed as a plain file
        // instead of ending the loop.
        std::error_code typeError;
        result.entries.push_back({name, it->is_directory(typeError)});
    }
    if (ec) {
        error = {ec.message(), result.directory};
        return false;
    }
    // The iterator promises no order.
    std::sort(result.entries.begin(), result.entries.end(),
              [](const DirectoryEntry& a, const DirectoryEntry& b) { return a.name < b.name; });
    const fs::space_info space = fs::space(directory, ec);
    if (ec) {
        error = {ec.message(), result.directory};
        return false;
    }
    result.freeBytes = space.available;
    listing = std::move(result);
    return true;
}

void WriteDirectoryListing(Console& console, const DirectoryListing& listing) {
    console.WriteLine(ShownText(listing.directory));
    int column = 0;  // characters on the current line
    for (const DirectoryEntry& entry : listing.entries) {
        const std::string field = EntryField(entry);
        const int width = Utf8Length(field);
        // Four fields of 18 fill 72 columns and a fifth would reach 90. Testing column > 0 avoids
        // an empty line before a field wider than the screen.
        if (column > 0 && column + width > kScreenColumns) {
            console.WriteLine();
            column = 0;
        }
        console.Write(field);
        column += width;
    }
    if (column > 0) console.WriteLine();
    console.WriteLine(" " + std::to_string(listing.freeBytes) + " Bytes free");
}

}  // namespace vesperin
