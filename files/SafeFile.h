#pragma once
// Files as the programs write and read them: a new file replaces the old one
// only when its whole content is on the disk, and a file is read whole.

#include <cstddef>
#include <string>
#include <string_view>

#include "files/RunError.h"

namespace vesperin {

// A file being written: the whole content is kept until Commit, which writes
// it to a temporary file beside the target and renames it over the target,
// so a failed write leaves the previous file as it was. Commit is that of a
// FileSet (files/FileSet.h) of this one file: the folder's lock, the kept
// mode and the temporary removed on a signal come with it.
class OutputFile {
public:
    explicit OutputFile(std::string name) : name_(std::move(name)) {}
    OutputFile(std::string name, std::string content) : name_(std::move(name)), content_(std::move(content)) {}
    const std::string& name() const { return name_; }
    const std::string& content() const { return content_; }
    void Append(std::string_view text) { content_ += text; }
    // The file of this name in `folder` (FileSet::Add places its files so).
    void PlaceIn(const std::string& folder);
    bool Commit(RunError& error) const;

private:
    std::string name_;
    std::string content_;
};

// A file being read: its bytes and the read position; the items of all its
// lines form one stream.
class InputFile {
public:
    InputFile(std::string name, std::string bytes) : name_(std::move(name)), bytes_(std::move(bytes)) {}
    const std::string& name() const { return name_; }
    const std::string& bytes() const { return bytes_; }
    std::size_t position = 0;
    int itemsRead = 0;  // counts items for error reports

private:
    std::string name_;
    std::string bytes_;
};

// Opens and reads a whole file; "File not found" or the system's reason
// ("File too large" past 64 MiB; a FIFO without a writer reads as empty).
bool OpenInputFile(const std::string& name, InputFile& file, RunError& error);

}  // namespace vesperin
