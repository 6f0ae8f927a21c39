// CivilZone for a program that carries no zone: Find never finds one, so
// no CivilZone exists and its other members are never called.

#include <exception>

#include "night/CivilTime.h"

namespace vesperin {

bool CivilZone::Available() { return false; }

std::optional<CivilZone> CivilZone::Find(const std::string&) { return std::nullopt; }

const std::string& CivilZone::Name() const { std::terminate(); }
CivilOffset CivilZone::OffsetAt(double) const { std::terminate(); }
int CivilZone::StandardOffsetMinutes(const CivilDate&) const { std::terminate(); }
double CivilZone::DayNumberOfCivil(const CivilDate&, int) const { std::terminate(); }
CivilDate CivilZone::CivilDateOf(double, int*) const { std::terminate(); }
std::vector<ClockChange> CivilZone::ChangesBetween(double, double) const { std::terminate(); }

}  // namespace vesperin
