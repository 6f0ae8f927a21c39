#pragma once
// A stopped run: what went wrong and with what (a file name, or the keyboard).

#include <string>

namespace vesperin {

struct RunError {
    std::string message;  // "File not found", "Input past end of file", or the system's reason
    std::string subject;  // the file name, or "keyboard"
};

}  // namespace vesperin
