#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

// What the old daily index and the AQI share: the scale's top, the index up to which no
// pollutant is primary, and how published reports list their primary pollutants.
namespace halvent {

// Every sub-index and overall index of a reading lies in 0 ... IndexScaleTop.
inline constexpr std::int32_t IndexScaleTop = 500;

// At or below this overall index no pollutant is primary.
inline constexpr std::int32_t NoPrimaryUpTo = 50;

// Joins the names of a list of primary pollutants ("SO2、NO2").
inline constexpr std::string_view PollutantListSeparator = "、";

// Appends `name` to a list of primary pollutants, after the separator unless the list is empty.
void AppendToPollutantList(std::string& list, std::string_view name);

// "<what> above 50 names its primary pollutant", for a report without one.
std::string PrimaryRequiredMessage(std::string_view what);

// "<what> of 50 or less has no primary pollutant", for a report that names one.
std::string NoPrimaryAllowedMessage(std::string_view what);

// Throws ConvertError "'<text>' is not a valid primary pollutant list: " and the reason's parts.
[[noreturn]] void FailPrimaryList(std::string_view text,
                                  std::initializer_list<std::string_view> why);

// `names` joined by `separator` ("index, aqi, api").
std::string JoinNames(std::span<const std::string_view> names, std::string_view separator);

} // namespace halvent
