#include "HourlyTime.h"

#include "Aqi.h"
#include "HourlyCells.h"

#include <array>
#include <cstdio>

namespace halvent::cli::hourly {

namespace {

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
std::int64_t DaysOf(std::int64_t y, unsigned m, unsigned d) {
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

bool Digits(std::string_view text, std::size_t n, unsigned& value) {
    if (text.size() < n) {
        return false;
    }
    value = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return false;
        }
        value = value * 10 + static_cast<unsigned>(text[i] - '0');
    }
    return true;
}

bool ValidDate(unsigned y, unsigned m, unsigned d) {
    static constexpr std::array<unsigned, 12> length{31, 29, 31, 30, 31, 30,
                                                     31, 31, 30, 31, 30, 31};
    if (y < 1900 || m < 1 || m > 12 || d < 1 || d > length[m - 1]) {
        return false;
    }
    return m != 2 || d < 29 || (y % 4 == 0 && (y % 100 != 0 || y % 400 == 0));
}

// "2022-01-04", "2022/01/04" or "20220104" at the start of `text`: days, and the rest.
std::optional<std::int64_t> ReadDate(std::string_view& text) {
    unsigned y = 0, m = 0, d = 0;
    if (!Digits(text, 4, y)) {
        return std::nullopt;
    }
    if (text.size() >= 10 && (text[4] == '-' || text[4] == '/') && text[7] == text[4] &&
        Digits(text.substr(5), 2, m) && Digits(text.substr(8), 2, d)) {
        text.remove_prefix(10);
    } else if (Digits(text.substr(4), 2, m) && Digits(text.substr(6), 2, d)) {
        text.remove_prefix(8);
    } else {
        return std::nullopt;
    }
    if (!ValidDate(y, m, d)) {
        return std::nullopt;
    }
    return DaysOf(y, m, d);
}

} // namespace

std::string DateText(std::int64_t days) {
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const auto doe = static_cast<unsigned>(days - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2);
    return IsoDateText(
        {static_cast<std::int32_t>(y), static_cast<std::int32_t>(m), static_cast<std::int32_t>(d)});
}

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

std::string HourText(std::int64_t hour) {
    char text[8];
    std::snprintf(text, sizeof text, "T%02lld:00",
                  static_cast<long long>(hour - FloorDiv(hour, 24) * 24));
    return DateText(FloorDiv(hour, 24)) + text;
}

std::optional<std::int64_t> ReadTimepoint(std::string_view text) {
    text = Trim(text);
    const std::optional<std::int64_t> days = ReadDate(text);
    if (!days || text.empty() || (text[0] != 'T' && text[0] != ' ')) {
        return std::nullopt;
    }
    text.remove_prefix(1);
    unsigned h = 0, minutes = 0, seconds = 0;
    if (!Digits(text, 2, h)) {
        return std::nullopt;
    }
    text.remove_prefix(2);
    if (!text.empty() && text[0] == ':') {
        text.remove_prefix(1);
    }
    if (!text.empty()) {
        if (!Digits(text, 2, minutes)) {
            return std::nullopt;
        }
        text.remove_prefix(2);
        if (!text.empty() && text[0] == ':') {
            text.remove_prefix(1);
            if (!Digits(text, 2, seconds) || text.size() != 2) {
                return std::nullopt;
            }
            text.remove_prefix(2);
        }
        if (!text.empty()) {
            return std::nullopt;
        }
    }
    if (minutes != 0 || seconds != 0 || h > 24) {
        return std::nullopt;
    }
    return *days * 24 + h;
}

std::optional<std::int64_t> ReadDateHour(std::string_view date, std::string_view hour) {
    date = Trim(date);
    hour = Trim(hour);
    const std::optional<std::int64_t> days = ReadDate(date);
    unsigned h = 0;
    if (!days || !date.empty() || hour.empty() || hour.size() > 2 ||
        !Digits(hour, hour.size(), h) || h > 24) {
        return std::nullopt;
    }
    return *days * 24 + h;
}

} // namespace halvent::cli::hourly
