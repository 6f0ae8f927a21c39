#pragma once
// The printout the files are for, in the format the introduction announces
// and the night plan's legend repeats.

namespace vesperin {

inline constexpr const char* kPrintoutFormat[] = {
    "In the format-  ##:##MR=Moonrise  ##:##SR=Sunrise",
    "                ##:##MS=Moonset   ##:##SS=Sunset",
    "                ##:##TE=Twilight ends",
    "                ##:##TS=Twilight starts",
    "                ##:##VT=Moon-free,Twilight free time",
};

}  // namespace vesperin
