#include "plan/DataFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <filesystem>

#include "console/Keyboard.h"

namespace vesperin {
namespace {

constexpr const char* kFileNotFound = "File not found";
constexpr const char* kInputPastEndOfFile = "Input past end of file";
constexpr int kZoneWidth = 14;
constexpr int kSignificantDigits = 7;
constexpr std::size_t kLargestInputFile = std::size_t(64) << 20;  // bytes

// The exact decimal digits of a positive finite float: value = digits * 10^exponent.
// A float is a 24-bit integer times a power of two, so the expansion is finite:
// m * 2^k for k >= 0, and m * 2^-k = m * 5^k * 10^-k otherwise. The integer is
// kept in limbs of nine decimal digits, least significant first.
std::string ExactDecimal(float value, int& exponent) {
    int binaryExponent = 0;
    const float fraction = std::frexp(value, &binaryExponent);
    std::uint32_t mantissa = std::uint32_t(std::ldexp(fraction, 24));
    binaryExponent -= 24;
    while ((mantissa & 1u) == 0) {
        mantissa >>= 1;
        ++binaryExponent;
    }
    constexpr std::uint32_t kLimb = 1000000000;
    std::vector<std::uint32_t> limbs{mantissa};  // mantissa < 2^24 < kLimb
    auto multiply = [&limbs](std::uint32_t factor) {  // factor < 2^31
        std::uint64_t carry = 0;
        for (std::uint32_t& limb : limbs) {
            const std::uint64_t product = std::uint64_t(limb) * factor + carry;
            limb = std::uint32_t(product % kLimb);
            carry = product / kLimb;
        }
        for (; carry > 0; carry /= kLimb) limbs.push_back(std::uint32_t(carry % kLimb));
    };
    for (int k = binaryExponent; k > 0; k -= 30) multiply(std::uint32_t(1) << std::min(k, 30));
    for (int k = -binaryExponent; k > 0; k -= 13) {
        std::uint32_t power = 1;
        for (int i = 0; i < std::min(k, 13); ++i) power *= 5;
        multiply(power);
    }
    exponent = binaryExponent < 0 ? binaryExponent : 0;
    std::string text = std::to_string(limbs.back());
    for (auto it = limbs.rbegin() + 1; it != limbs.rend(); ++it) {
        const std::string group = std::to_string(*it);
        text += std::string(9 - group.size(), '0') + group;
    }
    return text;
}

std::string TwoDigits(int value) {
    std::string text = std::to_string(value);
    return text.size() < 2 ? "0" + text : text;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Takes a CR LF (or a lone LF or CR) at the position; false when there is none.
bool TakeLineEnd(const std::string& bytes, std::size_t& pos) {
    if (pos < bytes.size() && bytes[pos] == '\r') {
        ++pos;
        if (pos < bytes.size() && bytes[pos] == '\n') ++pos;
        return true;
    }
    if (pos < bytes.size() && bytes[pos] == '\n') {
        ++pos;
        return true;
    }
    return false;
}

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

// A text of nothing but blanks (or none at all) would leave the reader
// nothing to find: it would take the next item, or run past the end of the
// file. Such a text is written between quotes; every other text as held.
std::string TextAsWritten(const std::string& text) {
    if (std::all_of(text.begin(), text.end(), IsBlank)) return "\"" + text + "\"";
    return text;
}

std::string SystemReason(int errorNumber) { return std::strerror(errorNumber); }

// The system sees a name only up to its first NUL byte, so such a name would
// reach another file; it is refused as the system refuses a bad name.
bool RefusesName(const std::string& name, RunError& error) {
    if (name.find('\0') == std::string::npos) return false;
    error = {SystemReason(EINVAL), name};
    return true;
}

bool WriteAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += std::size_t(written);
    }
    return true;
}

}  // namespace

std::string FormatNumber(float value) {
    if (std::isnan(value)) return " NAN";
    if (std::isinf(value)) return value < 0 ? "-INF" : " INF";
    if (value == 0) return " 0";
    const std::string sign = value < 0 ? "-" : " ";

    int e = 0;
    const std::string exact = ExactDecimal(std::fabs(value), e);
    std::string digits = exact.substr(0, kSignificantDigits);
    e += int(exact.size() - digits.size());
    if (exact.size() > digits.size() && exact[kSignificantDigits] >= '5') {
        int i = int(digits.size()) - 1;
        while (i >= 0 && digits[std::size_t(i)] == '9') digits[std::size_t(i--)] = '0';
        if (i >= 0) {
            ++digits[std::size_t(i)];
        } else {
            digits.insert(digits.begin(), '1');
            digits.pop_back();
            ++e;
        }
    }
    while (digits.size() > 1 && digits.back() == '0') {
        digits.pop_back();
        ++e;
    }

    const int n = int(digits.size());
    if (e >= -7 && e <= 7 && n + e <= 7) {
        if (n + e <= 0) return sign + "." + std::string(std::size_t(-(n + e)), '0') + digits;
        if (e < 0) return sign + digits.substr(0, std::size_t(n + e)) + "." + digits.substr(std::size_t(n + e));
        return sign + digits + std::string(std::size_t(e), '0');
    }
    std::string text = sign + digits.substr(0, 1);
    if (n > 1) text += "." + digits.substr(1);
    const int written = e + n - 1;
    return text + "E" + (written < 0 ? "-" : "+") + TwoDigits(std::abs(written));
}

float AsWritten(float value) {
    std::string text = FormatNumber(value);
    if (text.front() == ' ') text.erase(0, 1);
    float read = value;
    return ParseDecimalNumber(text, read) ? read : value;
}

void WriteZonedLine(OutputFile& file, const std::vector<Item>& items) {
    std::string line;
    int length = 0;  // characters since the line start
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Item& item = items[i];
        const std::string text = item.isNumber ? FormatNumber(item.number) + " " : TextAsWritten(item.text);
        line += text;
        length += Utf8Length(text);
        if (i + 1 < items.size()) {
            const int pad = kZoneWidth - length % kZoneWidth;
            line.append(std::size_t(pad), ' ');
            length += pad;
        }
    }
    line += "\r\n";
    file.Append(line);
}

bool OutputFile::Commit(RunError& error) const {
    // Past a file size limit a write should fail with a reason to report,
    // not end the program by the signal.
    std::signal(SIGXFSZ, SIG_IGN);
    if (RefusesName(name_, error)) return false;

    const std::filesystem::path target(name_);
    const std::filesystem::path directory = target.parent_path();
    const std::string base = target.filename().string();
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        const std::string candidate =
            (directory / ("." + base + "." + std::to_string(getpid()) + "-" + std::to_string(attempt) + ".tmp"))
                .string();
        fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) temporary = candidate;
        else if (errno != EEXIST) break;
    }
    if (fd < 0) {
        error = {SystemReason(errno), name_};
        return false;
    }

    bool ok = WriteAll(fd, content_) && ::fsync(fd) == 0;
    int reason = ok ? 0 : errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        reason = errno;
    }
    if (ok && std::rename(temporary.c_str(), name_.c_str()) != 0) {
        ok = false;
        reason = errno;
    }
    if (!ok) {
        ::unlink(temporary.c_str());
        error = {SystemReason(reason), name_};
        return false;
    }
    // Makes the rename itself durable; the file is complete either way.
    const int directoryFd = ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directoryFd >= 0) {
        ::fsync(directoryFd);
        ::close(directoryFd);
    }
    return true;
}

bool OpenInputFile(const std::string& name, InputFile& file, RunError& error) {
    if (RefusesName(name, error)) return false;
    // Not blocking in the open itself: a FIFO without a writer then reads as
    // an empty file instead of waiting for one forever.
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error = {errno == ENOENT ? kFileNotFound : SystemReason(errno), name};
        return false;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::string bytes;
    char buffer[4096];
    for (;;) {
        // Far more than any file of the programs; a device such as
        // /dev/zero would otherwise fill the memory.
        if (bytes.size() > kLargestInputFile) {
            error = {SystemReason(EFBIG), name};
            ::close(fd);
            return false;
        }
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            error = {SystemReason(errno), name};
            ::close(fd);
            return false;
        }
        if (got == 0) break;
        bytes.append(buffer, std::size_t(got));
    }
    ::close(fd);
    file = InputFile(name, std::move(bytes));
    return true;
}

bool ReadNumberItem(InputFile& file, float& value, RunError& error) {
    const std::string& bytes = file.bytes();
    std::size_t pos = file.position;
    while (pos < bytes.size() && (IsBlank(bytes[pos]) || IsLineEnd(bytes[pos]))) ++pos;
    if (pos >= bytes.size()) {
        error = {kInputPastEndOfFile, file.name()};
        return false;
    }
    const std::size_t start = pos;
    while (pos < bytes.size() && !IsBlank(bytes[pos]) && bytes[pos] != ',' && !IsLineEnd(bytes[pos])) ++pos;
    const std::string_view item(bytes.data() + start, pos - start);
    while (pos < bytes.size() && IsBlank(bytes[pos])) ++pos;
    if (pos < bytes.size() && bytes[pos] == ',') ++pos;
    else TakeLineEnd(bytes, pos);

    file.position = pos;
    ++file.itemsRead;
    float parsed = 0;
    if (!ParseDecimalNumber(item, parsed)) {
        error = {"Bad number in item " + std::to_string(file.itemsRead), file.name()};
        return false;
    }
    value = parsed;
    return true;
}

bool ReadTextItem(InputFile& file, std::string& value, RunError& error) {
    const std::string& bytes = file.bytes();
    std::size_t pos = file.position;
    while (pos < bytes.size() && IsBlank(bytes[pos])) ++pos;
    if (pos >= bytes.size()) {
        error = {kInputPastEndOfFile, file.name()};
        return false;
    }
    std::string text;
    if (bytes[pos] == '"') {
        std::size_t close = bytes.find('"', pos + 1);
        std::size_t end = close;
        if (close == std::string::npos) {
            // Unclosed: the rest of the line.
            end = pos + 1;
            while (end < bytes.size() && !IsLineEnd(bytes[end])) ++end;
        }
        text = bytes.substr(pos + 1, end - pos - 1);
        pos = close == std::string::npos ? end : close + 1;
        while (pos < bytes.size() && IsBlank(bytes[pos])) ++pos;
        if (pos < bytes.size() && bytes[pos] == ',') ++pos;
        else TakeLineEnd(bytes, pos);
    } else {
        const std::size_t start = pos;
        while (pos < bytes.size() && bytes[pos] != ',' && !IsLineEnd(bytes[pos])) ++pos;
        text = bytes.substr(start, pos - start);
        while (!text.empty() && text.back() == ' ') text.pop_back();
        if (pos < bytes.size() && bytes[pos] == ',') ++pos;
        else TakeLineEnd(bytes, pos);
    }
    file.position = pos;
    ++file.itemsRead;
    value = std::move(text);
    return true;
}

bool WriteLocationFile(const std::string& name, const Location& site, RunError& error) {
    OutputFile file(name);
    WriteZonedLine(file, {site.longitude, site.latitude, site.zoneHours, site.siteName});
    return file.Commit(error);
}

bool ReadLocationFile(const std::string& name, Location& site, RunError& error) {
    InputFile file("", "");
    if (!OpenInputFile(name, file, error)) return false;
    Location read;
    if (!ReadNumberItem(file, read.longitude, error) || !ReadNumberItem(file, read.latitude, error) ||
        !ReadNumberItem(file, read.zoneHours, error) || !ReadTextItem(file, read.siteName, error)) {
        return false;
    }
    site = std::move(read);
    return true;
}

bool WriteInitialFile(const RunParameters& parameters, RunError& error) {
    OutputFile file(kInitialFileName);
    WriteZonedLine(file, {parameters.dayCount, parameters.site.longitude, parameters.latitudeRadians,
                          parameters.startDate.day, parameters.startDate.month, parameters.startDate.year,
                          parameters.site.zoneHours, parameters.site.latitude, parameters.site.siteName});
    return file.Commit(error);
}

bool ReadInitialFile(InitialValues& values, RunError& error) {
    InputFile file("", "");
    if (!OpenInputFile(kInitialFileName, file, error)) return false;
    InitialValues read;
    for (float* field : {&read.dayCount, &read.longitude, &read.latitudeRadians, &read.day, &read.month, &read.year,
                         &read.zoneHours}) {
        if (!ReadNumberItem(file, *field, error)) return false;
    }
    values = read;
    return true;
}

bool WriteEventFile(const std::string& name, const EventTable& table, float dayCount, RunError& error) {
    OutputFile file(name);
    // The table ends at slot 400 whatever count a file may have carried in.
    for (int k = 0; k < kEventSlots && float(k) <= dayCount; ++k) {
        WriteZonedLine(file, {table.riseTime[k], table.riseAzimuth[k], table.riseFlag[k], table.setTime[k],
                              table.setAzimuth[k], table.setFlag[k]});
    }
    return file.Commit(error);
}

}  // namespace vesperin
