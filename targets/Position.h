#pragma once
// J2000 places as a user types them and as the listing shows them. Each
// coordinate is either sexagesimal (right ascension in hours, "05:35:17.3";
// declination in degrees, "-05:23:28") or decimal degrees ("83.82", "-5.39").

#include <string>
#include <string_view>

namespace vesperin {

// Right ascension from "HH:MM:SS" (hours 0 to 23, the seconds may have a
// fraction) or decimal degrees from 0 to under 360. False for any other text.
bool ParseRightAscension(std::string_view text, double& radians);

// Declination from "+DD:MM:SS" (the sign may be left out; the seconds may
// have a fraction) or decimal degrees, -90 to +90. False for any other text.
bool ParseDeclination(std::string_view text, double& radians);

// Two words of digits, signs, points and colons, as a place is typed: such a
// text is read as a place, never looked up as a name.
bool LooksLikePosition(std::string_view text);

// "RA DEC", the two separated by blanks. False with the reason, naming the
// coordinate that is wrong and the forms it may take.
bool ParsePosition(std::string_view text, double& rightAscensionRadians, double& declinationRadians,
                   std::string& refusal);

// The reasons ParsePosition gives, for a coordinate typed on its own.
std::string RightAscensionRefusal(std::string_view text);
std::string DeclinationRefusal(std::string_view text);

// "00:42:44" and "+41:16:09": rounded to the nearest second (of time, of arc).
std::string RightAscensionText(double degrees);
std::string DeclinationText(double degrees);

}  // namespace vesperin
