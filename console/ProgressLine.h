#pragma once
// The progress display of the day loops.

#include "console/Console.h"

namespace vesperin {

// The date at row 10, column 20 as month, day and year in fields of 2, 2 and
// 4, the line not ended.
void ShowProgressDate(Console& console, float month, float day, float year);

}  // namespace vesperin
