// The angle helpers are inline in astro/Angles.h: the series and the rising
// geometry call them by the hundred per date. This unit checks that the
// header stands on its own.
#include "astro/Angles.h"
