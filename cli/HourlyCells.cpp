#include "HourlyCells.h"

#include <algorithm>
#include <map>

namespace halvent::cli::hourly {

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    return text;
}

std::optional<CellState> MarkerState(std::string_view cell) {
    cell = Trim(cell);
    if (cell.empty() || EqualIgnoringAsciiCase(cell, "na") || cell == "\u2014") {
        return CellState::Missing;
    }
    if (cell == "/") {
        return CellState::NotMonitored;
    }
    return std::nullopt;
}

// The names a pollutant's 1-hour column goes by, lower case: symbols, the platform's own
// spellings and the Chinese names. Units in brackets and a trailing 浓度 are dropped first.
std::optional<AqiPollutant> PollutantOfName(std::string_view name) {
    static const std::map<std::string, AqiPollutant, std::less<>> names{
        {"so2", AqiPollutant::SO2},      {"二氧化硫", AqiPollutant::SO2},
        {"no2", AqiPollutant::NO2},      {"二氧化氮", AqiPollutant::NO2},
        {"co", AqiPollutant::CO},        {"一氧化碳", AqiPollutant::CO},
        {"o3", AqiPollutant::O3},        {"臭氧", AqiPollutant::O3},
        {"臭氧1小时", AqiPollutant::O3}, {"o3_1h", AqiPollutant::O3},
        {"pm10", AqiPollutant::PM10},    {"可吸入颗粒物", AqiPollutant::PM10},
        {"pm2.5", AqiPollutant::PM25},   {"pm2_5", AqiPollutant::PM25},
        {"pm25", AqiPollutant::PM25},    {"细颗粒物", AqiPollutant::PM25},
    };
    const auto find = [&](std::string_view text) -> std::optional<AqiPollutant> {
        std::string key = AsciiLowered(Trim(text));
        for (std::string_view suffix : {"浓度", "(μg/m³)", "(µg/m³)", "(mg/m³)"}) {
            if (key.size() > suffix.size() && key.ends_with(suffix)) {
                key.resize(key.size() - suffix.size());
            }
        }
        const auto it = names.find(key);
        return it == names.end() ? std::nullopt : std::optional(it->second);
    };
    if (auto p = find(name)) {
        return p;
    }
    // 细颗粒物(PM2.5), 颗粒物(PM10), PM2.5(μg/m³), with ASCII or full-width brackets.
    for (std::string_view open : {"(", "（"}) {
        const std::size_t at = name.find(open);
        if (at == std::string_view::npos) {
            continue;
        }
        std::string_view inner = name.substr(at + open.size());
        for (std::string_view close : {")", "）"}) {
            const std::size_t end = inner.find(close);
            if (end != std::string_view::npos) {
                inner = inner.substr(0, end);
            }
        }
        if (auto p = find(inner)) {
            return p;
        }
        if (auto p = find(name.substr(0, at))) {
            return p;
        }
    }
    return std::nullopt;
}

} // namespace halvent::cli::hourly

namespace halvent::cli {

using hourly::Micro;
using hourly::Trim;

std::optional<std::int64_t> ReadMicroUnits(std::string_view text) {
    text = Trim(text);
    std::int64_t whole = 0;
    std::size_t i = 0;
    std::size_t intDigits = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++intDigits) {
        whole = whole * 10 + (text[i] - '0');
        if (whole >= 1'000'000'000) {
            return std::nullopt;
        }
    }
    std::int64_t fraction = 0;
    std::size_t fracDigits = 0;
    if (i < text.size() && text[i] == '.') {
        for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++fracDigits) {
            if (fracDigits == 6) {
                if (text[i] != '0') {
                    return std::nullopt;
                }
                continue;
            }
            fraction = fraction * 10 + (text[i] - '0');
        }
    }
    if (i != text.size() || intDigits + fracDigits == 0) {
        return std::nullopt;
    }
    for (std::size_t k = std::min<std::size_t>(fracDigits, 6); k < 6; ++k) {
        fraction *= 10;
    }
    return whole * Micro + fraction;
}

std::string MeanText(std::int64_t sum, std::int64_t count) {
    std::int64_t whole = sum / (count * Micro);
    std::int64_t rest = sum % (count * Micro);
    std::string text = std::to_string(whole);
    if (rest != 0) {
        text += '.';
        for (int k = 0; k < 12 && rest != 0; ++k) {
            rest *= 10;
            text += static_cast<char>('0' + rest / (count * Micro));
            rest %= count * Micro;
        }
    }
    return text;
}

} // namespace halvent::cli
