#include "tools/ProgramBeside.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <string>

#include "files/ShownText.h"

namespace vesperin {

int RunProgramBeside(const char* command, const char* name, char** argv) {
    // The folder of this program's own file, whatever folder or PATH it was
    // started from.
    std::string path(4096, '\0');
    const ssize_t size = readlink("/proc/self/exe", path.data(), path.size());
    int failure = size < 0 ? errno : ENAMETOOLONG;
    if (size > 0 && std::size_t(size) < path.size()) {
        path.resize(std::size_t(size));
        path.resize(path.rfind('/') + 1);
        path += name;
        execv(path.c_str(), argv);
        failure = errno;
    } else {
        path = name;
    }
    std::cerr << command << ": cannot start " << ShownText(path) << ": " << std::strerror(failure) << "\n";
    return 1;
}

}  // namespace vesperin
