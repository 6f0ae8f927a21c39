/*
 * Turns a finished ranking into the screen's lines, a spreadsheet, a targets file and the rows a
 * plan prints. Small helpers make the text of one value each, and a missing magnitude, size, night
 * or transit becomes an empty string, so callers need no check of their own. The screen's tables,
 * the targets file and the plan's rows stop at the first object without usable hours, which holds
 * only while the objects come with the most hours first; the spreadsheet lists every object. Best
 * nights and months are indexes into the ranking's own lists and become dates only here.
 */
#include "ranking/RankingText.h"

#include <cmath>
#include <cstdio>

#include "civil/CivilDate.h"
#include "files/Items.h"
#include "files/ShownText.h"
#include "outputs/PlanCsv.h"

namespace vesperin {
namespace {

// Indexed by month less one, so a month outside 1 to 12 would read past the table.
constexpr const char* kMonthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
// The widest common name the table shows, characters.
constexpr int kCommonNameWidth = 22;

std::string Fixed(double value, int decimals) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// Outside text as shown, cut to `width` characters and padded to it.
std::string Cell(const std::string& text, int width) {
    // Cleaned before it is measured, so the width counts the characters that are really printed.
    std::string shown = ShownText(text);
    if (Utf8Length(shown) > width) {
        std::string cut;
        // Stops one character short of the width to leave room for the "~": a name of 12
        // characters in a cell of 10 keeps 9 and the mark.
        for (std::size_t i = 0; i < shown.size() && Utf8Length(cut) < width - 1;) {
            std::size_t length = 1;
            // Bytes of the form 10xxxxxx continue a UTF-8 character; taking them along with their
            // first byte keeps the cut from splitting a letter.
            while (i + length < shown.size() && (static_cast<unsigned char>(shown[i + length]) & 0xC0) == 0x80) {
                ++length;
            }
            cut += shown.substr(i, length);
            i += length;
        }
        shown = cut + "~";
    }
    // The padding is counted in characters, not bytes, or a name with accented letters would pull
    // the later columns to the left.
    return shown + std::string(std::size_t(std::max(0, width - Utf8Length(shown))), ' ');
}

// Pads by bytes, which is enough for the plain digits and signs it is given here. Text already as
// wide or wider is left whole, never cut, so a long number pushes the row out instead of losing
// digits.
std::string Right(const std::string& text, std::size_t width) {
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

// The magnitude to two decimals, as the source gives most, without trailing
// zeros ("9.96", "8.4"): a rounded 10.0 would hide that 9.96 is brighter than 10.
std::string MagnitudeText(const RankedObject& object) {
    if (!object.magnitude) return "";
    // Two decimals always leave a point in the text, and the loop below stops there at the latest:
    // "10.00" becomes "10." and then "10", never "1".
    std::string text = Fixed(*object.magnitude, 2);
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
    return text;
}

std::string SizeText(const RankedObject& object) {
    if (!object.majorAxisArcmin) return "";
    std::string text = Fixed(*object.majorAxisArcmin, 1);
    // The minor axis is added only when known, so a size reads "21.6x11.2'" or just "21.6'".
    if (object.minorAxisArcmin) text += "x" + Fixed(*object.minorAxisArcmin, 1);
    return text + "'";
}

std::string DateText(const Ranking& ranking, int night) {
    // A negative index stands for no night at all, as with an object that has no usable hours;
    // night 0 is the run's first.
    if (night < 0) return "";
    const CivilDate& d = ranking.nights[std::size_t(night)];
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.year, d.month, d.day);
    return text;
}

std::string MonthText(const RankMonth& month) { return kMonthNames[month.month - 1]; }

// The months an object is observable in, "Mar Apr May" or runs of three or
// more as "Jan-Jun".
std::string MonthsText(const Ranking& ranking, const RankedObject& object, const char* separator) {
    // Indexes into ranking.months in rising order, not calendar months, so a run can cross the new
    // year: December and the January after it are neighbours.
    const std::vector<std::size_t> months = ObservableMonths(object);
    std::string text;
    for (std::size_t i = 0; i < months.size();) {
        std::size_t j = i;
        while (j + 1 < months.size() && months[j + 1] == months[j] + 1) ++j;
        if (!text.empty()) text += separator;
        text += MonthText(ranking.months[months[i]]);
        // From i to j is one unbroken run. Three months or more become a range, two are written
        // out and one stands alone: indexes 0, 1, 2, 4, 10, 11 of a year from January give
        // "Jan-Mar May Nov Dec".
        if (j >= i + 2) {
            text += "-" + MonthText(ranking.months[months[j]]);
        } else if (j == i + 1) {
            text += separator + MonthText(ranking.months[months[j]]);
        }
        i = j + 1;
    }
    return text;
}

std::string TransitText(const RankTotals& totals) {
    return totals.transitMinutes ? HoursAndMinutes(*totals.transitMinutes) : "";
}

std::string HeadRow() {
    return "Rank  " + Cell("Name", 10) + " " + Cell("Common name", kCommonNameWidth) + " " +
           Cell("Kind", 17) + "   Mag  " + Cell("Size", 12) + "   Hours   Free  " + Cell("Best night", 10) +
           "  Hours  Transit  Months";
}

// The totals are passed apart from the object so that the same row serves the whole run and a
// single month. The months column comes from the object itself, so it covers the whole run even in
// one month's table; it stands last because its length varies.
std::string Row(const Ranking& ranking, std::size_t rank, const RankedObject& object, const RankTotals& totals) {
    return Right(std::to_string(rank), 4) + "  " + Cell(object.place.label, 10) + " " +
           Cell(object.commonName, kCommonNameWidth) + " " + Cell(object.kind, 17) + " " +
           Right(MagnitudeText(object), 6) + "  " + Cell(SizeText(object), 12) + " " +
           Right(Fixed(totals.usableHours, 1), 7) + " " + Right(Fixed(totals.moonFreeHours, 1), 6) + "  " +
           Cell(DateText(ranking, totals.bestNight), 10) + " " + Right(Fixed(totals.bestNightHours, 1), 6) + "  " +
           Right(TransitText(totals), 7) + "  " + MonthsText(ranking, object, " ");
}

}  // namespace

std::vector<std::string> RankingLines(const Ranking& ranking, const std::string& siteName, std::size_t top,
                                      bool perMonth) {
    std::vector<std::string> lines;
    // The heading needs a first and a last night, so a ranking without nights gives no lines at
    // all.
    if (ranking.nights.empty()) return lines;
    lines.push_back("Best targets at " + ShownText(siteName) + ", " + std::to_string(ranking.nights.size()) +
                    " nights from " + DateText(ranking, 0) + " to " +
                    DateText(ranking, int(ranking.nights.size() - 1)));
    lines.push_back("Usable hours: at or above " +
                    Fixed(ranking.limitDegrees, 1) + " degrees" +
                    (ranking.horizonFile.empty() ? "" : " and above the horizon of " + ShownText(ranking.horizonFile)) +
                    " in the dark, moon down or moonlit still good" +
                    (ranking.minHours > 0 ? ", on nights of at least " + Fixed(ranking.minHours, 1) + " hours" : ""));
    std::string passed = std::to_string(ranking.objects.size()) + " objects ranked";
    if (ranking.withoutMagnitude > 0) {
        passed += "; " + std::to_string(ranking.withoutMagnitude) + " without a magnitude passed over";
    }
    if (ranking.withoutSize > 0) passed += "; " + std::to_string(ranking.withoutSize) + " without a size passed over";
    // Transit times shift from night to night, so the line names the night they belong to: the
    // run's middle one, or each month's own in the monthly tables.
    lines.push_back(passed + ". Transit: local time on the night of " +
                    (perMonth ? std::string("the middle of each month") : DateText(ranking, int(ranking.middleNight))) +
                    ".");
    // Appends a blank line, the column heads and up to `top` rows. With `whole` set the run's
    // totals are read and `month` is ignored.
    const auto table = [&](const std::vector<const RankedObject*>& order, std::size_t month, bool whole) {
        lines.push_back("");
        lines.push_back(HeadRow());
        std::size_t rank = 0;
        for (const RankedObject* object : order) {
            const RankTotals& totals = whole ? object->run : object->months[month];
            // Leaves the loop instead of skipping the object, as the order given has the most
            // hours first and nothing after this one can have any.
            if (rank == top || totals.usableHours <= 0) break;
            ++rank;
            lines.push_back(Row(ranking, rank, *object, totals));
        }
        if (rank == 0) lines.push_back("   (no object has usable hours)");
    };
    if (!perMonth) {
        std::vector<const RankedObject*> order;
        // Pointers into ranking.objects, already in the run's order; they have the type MonthOrder
        // gives, so one table routine serves both.
        for (const RankedObject& object : ranking.objects) order.push_back(&object);
        table(order, 0, true);
        return lines;
    }
    for (std::size_t m = 0; m < ranking.months.size(); ++m) {
        int nights = 0;
        // Each comparison adds 1 or 0, which counts the nights that fall in month m. A run that
        // starts or ends inside a month counts only its own nights there.
        for (const int month : ranking.monthOfNight) nights += month == int(m);
        lines.push_back("");
        lines.push_back(std::string(kMonthNames[ranking.months[m].month - 1]) + " " +
                        std::to_string(ranking.months[m].year) + " (" + std::to_string(nights) + " nights)");
        table(MonthOrder(ranking, m), m, false);
    }
    return lines;
}

std::string RankingCsv(const Ranking& ranking) {
    std::string csv = CsvRow({"rank", "name", "common_name", "kind", "magnitude", "major_arcmin", "minor_arcmin",
                              "usable_hours", "moon_free_hours", "best_night", "best_night_hours", "months",
                              "transit"});
    // The rank counts on through objects with no usable hours, which keep their row with 0.000
    // hours and an empty best night. The cells below must stay in the order of the header row
    // above.
    std::size_t rank = 0;
    for (const RankedObject& object : ranking.objects) {
        ++rank;
        csv += CsvRow({std::to_string(rank), ShownText(object.place.label), ShownText(object.commonName),
                       object.kind, MagnitudeText(object),
                       object.majorAxisArcmin ? Fixed(*object.majorAxisArcmin, 2) : "",
                       object.minorAxisArcmin ? Fixed(*object.minorAxisArcmin, 2) : "",
                       Fixed(object.run.usableHours, 3), Fixed(object.run.moonFreeHours, 3),
                       DateText(ranking, object.run.bestNight), Fixed(object.run.bestNightHours, 3),
                       MonthsText(ranking, object, " "), TransitText(object.run)});
    }
    return csv;
}

std::string RankingTargets(const Ranking& ranking, std::size_t top) {
    std::string names;
    std::size_t count = 0;
    for (; count < ranking.objects.size() && count < top; ++count) {
        // Leaving here keeps `count` at the number of names written, which the comment line then
        // states; that is why the comment is put together after the loop.
        if (ranking.objects[count].run.usableHours <= 0) break;
        names += ranking.objects[count].place.label + "\n";
    }
    return "# The best " + std::to_string(count) + " targets of vesperin best, in rank order\n" + names;
}

PlanRanking RankingRowsOf(const Ranking& ranking, std::size_t top) {
    PlanRanking out;
    out.objectsRanked = ranking.objects.size();
    out.withoutMagnitude = ranking.withoutMagnitude;
    out.withoutSize = ranking.withoutSize;
    out.limitDegrees = ranking.limitDegrees;
    out.minHours = ranking.minHours;
    // The middle night is an index, so it is looked up only when the run has nights.
    if (!ranking.nights.empty()) out.transitNight = ranking.nights[ranking.middleNight];
    for (const RankedObject& object : ranking.objects) {
        if (out.rows.size() == top || object.run.usableHours <= 0) break;
        RankingRow row;
        // Taken before the row is added, so the first row gets rank 1.
        row.rank = out.rows.size() + 1;
        // Names are copied as they stand, without ShownText, unlike in the screen's table and the
        // spreadsheet.
        row.name = object.place.label;
        row.commonName = object.commonName;
        row.kind = object.kind;
        row.magnitude = object.magnitude;
        row.majorAxisArcmin = object.majorAxisArcmin;
        row.minorAxisArcmin = object.minorAxisArcmin;
        row.usableHours = object.run.usableHours;
        row.moonFreeHours = object.run.moonFreeHours;
        if (object.run.bestNight >= 0) row.bestNight = ranking.nights[std::size_t(object.run.bestNight)];
        row.bestNightHours = object.run.bestNightHours;
        for (const std::size_t m : ObservableMonths(object)) {
            // Year and month replace the index, so the rows can be read without the ranking they
            // came from.
            row.observableMonths.push_back({ranking.months[m].year, ranking.months[m].month});
        }
        row.transitMinutes = object.run.transitMinutes;
        out.rows.push_back(std::move(row));
    }
    return out;
}

}  // namespace vesperin
