#include "AqiCommand.h"

#include "AqiDecimal.h"
#include "AqiPublished.h"
#include "AqiTexts.h"
#include "AsciiText.h"
#include "Conventions.h"
#include "JsonOut.h"
#include "NumberText.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace halvent::cli {

namespace {

std::pair<std::string_view, std::string_view> SplitPair(const std::string& value) {
    const std::size_t equals = value.find('=');
    if (equals == std::string::npos) {
        throw UsageError(value + ": a reading takes KEY=VALUE, KEY one of " + AqiColumnKeyList());
    }
    return {std::string_view(value).substr(0, equals), std::string_view(value).substr(equals + 1)};
}

std::string Heading(AqiEdition edition, AqiReport report) {
    return "标准: " + std::string(AqiEditionName(edition)) + " " +
           std::string(AqiReportChineseName(report)) + '\n';
}

std::string ForwardReading(const std::vector<std::string>& values, const AqiSettings& settings,
                           AqiEdition edition, const std::string& separator, Format format) {
    std::array<std::string, AqiInputCount> typed;
    std::array<std::string, AqiInputCount> texts;
    AqiTexts given{};
    for (const std::string& value : values) {
        const auto [key, text] = SplitPair(value);
        const auto found = FindAqiInput(settings.report, key);
        if (!found) {
            throw UsageError(value + ": the key is no value of the " +
                             std::string(AqiReportName(settings.report)) + " report (" +
                             AqiColumnKeyList() + ")");
        }
        const AqiInput input = *found;
        if (given[AqiSlot(input)]) {
            throw UsageError(value + ": " + AqiInputName(input) + " is given twice");
        }
        typed[AqiSlot(input)] = std::string(text);
        texts[AqiSlot(input)] = AqiCoreText(input, text, settings, separator);
        try {
            ReadExactDecimal(texts[AqiSlot(input)], separator);
        } catch (const ConvertError& e) {
            throw ConvertError(std::string(TrimBlanks(key)) + ": " + e.message());
        }
        given[AqiSlot(input)] = texts[AqiSlot(input)];
    }
    const AqiResult result = AssessAqi(edition, settings.report, given, separator);
    const AqiLevel& level = *result.level;
    for (const AqiSubIndex& sub : result.subIndices) {
        // CO typed in µg/m³ reads as far above the table, and the AQI as 500.
        if (AqiPollutantOf(sub.input) == AqiPollutant::CO && sub.beyondScale) {
            const std::string warning =
                "halvent-cli: warning: " + AqiInputName(sub.input) + " " +
                typed[AqiSlot(sub.input)] + " lies above " +
                std::to_string(AqiBreakpoints(edition, sub.input).back().concentration) +
                " mg/m³, the top of its table; CO is read in mg/m³: for µg/m³, divide by 1000\n";
            std::fputs(warning.c_str(), stderr);
        }
    }

    if (format == Format::Text) {
        const AqiResultTexts t = AqiResultTextsOf(result);
        std::string out = Heading(edition, settings.report);
        for (std::size_t k = 0; k < t.rows.size(); ++k) {
            const AqiInput input = result.subIndices[k].input;
            out += t.rows[k].name + ": " + typed[AqiSlot(input)] + " " +
                   std::string(AqiUnitOf(input, settings)) + ", IAQI " + t.rows[k].iaqi + '\n';
        }
        for (const std::string* line : {&t.aqi, &t.level, &t.category, &t.primary, &t.exceeding}) {
            if (!line->empty()) {
                out += *line + '\n';
            }
        }
        out += "颜色: " + ColourText(t.colour) + '\n';
        out += "对健康的影响: " + t.health + '\n';
        out += "建议采取的措施: " + t.measures + '\n';
        return out;
    }

    Json subIndices = Json::array();
    for (const AqiSubIndex& sub : result.subIndices) {
        Json entry;
        entry["key"] = AqiInputKey(sub.input);
        entry["name"] = AqiInputName(sub.input);
        entry["concentration"] = JsonNumber(
            ExactDecimalText(ReadExactDecimal(typed[AqiSlot(sub.input)], separator), "."));
        entry["unit"] = AqiUnitOf(sub.input, settings);
        entry["iaqi"] = sub.iaqi ? Json(*sub.iaqi) : Json(nullptr);
        entry["beyond_scale"] = sub.beyondScale;
        entry["assessed_by"] = sub.assessedBy ? Json(AqiInputKey(*sub.assessedBy)) : Json(nullptr);
        subIndices.push_back(std::move(entry));
    }
    const auto names = [](const std::vector<AqiPollutant>& pollutants) {
        Json list = Json::array();
        for (AqiPollutant p : pollutants) {
            list.push_back(AqiPollutantName(p));
        }
        return list;
    };
    Json json;
    json["standard"] = AqiEditionName(edition);
    json["report"] = AqiReportName(settings.report);
    json["sub_indices"] = std::move(subIndices);
    json["aqi"] = result.aqi;
    json["primary"] = names(result.primary);
    json["exceeding"] = names(result.exceeding);
    json["level"] = level.level;
    json["category"] = level.category;
    json["colour"] = ColourText(level.colour);
    json["health"] = level.health;
    json["measures"] = level.measures;
    return Dump(json);
}

bool IsOneOf(std::string_view text, std::span<const std::string_view> names) {
    return std::any_of(names.begin(), names.end(), [&](std::string_view n) {
        return EqualIgnoringAsciiCase(TrimBlanks(text), n);
    });
}

// The pollutants of the values a primary pollutant column names, each once, in table order.
std::vector<AqiPollutant> PollutantsOf(const std::vector<AqiInput>& inputs) {
    std::vector<AqiPollutant> pollutants;
    for (AqiPollutant p : AqiPollutants) {
        if (std::any_of(inputs.begin(), inputs.end(),
                        [&](AqiInput input) { return AqiPollutantOf(input) == p; })) {
            pollutants.push_back(p);
        }
    }
    return pollutants;
}

std::string ReverseReading(const std::vector<std::string>& values, const AqiSettings& settings,
                           AqiEdition edition, const std::string& separator, Format format) {
    std::optional<std::string> aqiText;
    std::string primaryText;
    for (const std::string& value : values) {
        const auto [key, text] = SplitPair(value);
        if (IsOneOf(key, AqiIndexColumnNames()) && !aqiText) {
            aqiText = std::string(text);
        } else if (IsOneOf(key, AqiPrimaryColumnNames()) && primaryText.empty()) {
            primaryText = std::string(text);
        } else {
            throw UsageError(value + ": a reverse reading takes aqi=N and, above 50, "
                                     "primary=POLLUTANTS, each once");
        }
    }
    if (!aqiText) {
        throw UsageError("a reverse reading needs aqi=N");
    }
    std::int32_t aqi = 0;
    std::vector<AqiInput> primary;
    try {
        aqi = ReadPublishedAqi(*aqiText);
    } catch (const ConvertError& e) {
        throw ConvertError("aqi: " + e.message());
    }
    try {
        primary = ParseAqiPrimary(settings.report, primaryText);
    } catch (const ConvertError& e) {
        throw ConvertError("primary: " + e.message());
    }
    const std::vector<AqiBounds> bounds = AqiBoundsOf(edition, settings.report, aqi, primary);

    if (format == Format::Text) {
        std::string out = Heading(edition, settings.report);
        out += "空气质量指数: " + std::to_string(aqi) + '\n';
        out += "首要污染物: " +
               (primary.empty() ? std::string("—") : AqiPollutantListText(PollutantsOf(primary))) +
               '\n';
        for (const AqiBounds& b : bounds) {
            out += AqiInputLabel(settings.report, b.input) + ": ";
            if (b.low) {
                out += AqiBoundText(b.input, *b.low, settings, separator) +
                       (b.lowIncluded ? " ≤ c" : " < c");
            } else {
                out += "c";
            }
            if (b.high) {
                out += " ≤ " + AqiBoundText(b.input, *b.high, settings, separator);
            }
            if (!b.low && !b.high) {
                out += " 不限";
            }
            out += ' ';
            out += AqiUnitOf(b.input, settings);
            out += '\n';
        }
        return out;
    }

    Json list = Json::array();
    for (const AqiBounds& b : bounds) {
        const auto text = [&](const std::optional<ExactDecimal>& v) -> std::optional<std::string> {
            if (!v) {
                return std::nullopt;
            }
            return AqiBoundText(b.input, *v, settings, ".");
        };
        Json entry;
        entry["key"] = AqiInputKey(b.input);
        entry["name"] = AqiInputName(b.input);
        entry["unit"] = AqiUnitOf(b.input, settings);
        entry["low"] = JsonNumber(text(b.low));
        entry["low_included"] = b.lowIncluded;
        entry["high"] = JsonNumber(text(b.high));
        list.push_back(std::move(entry));
    }
    Json names = Json::array();
    for (AqiPollutant p : PollutantsOf(primary)) {
        names.push_back(AqiPollutantName(p));
    }
    Json json;
    json["standard"] = AqiEditionName(edition);
    json["report"] = AqiReportName(settings.report);
    json["aqi"] = aqi;
    json["primary"] = std::move(names);
    json["ranges"] = std::move(list);
    return Dump(json);
}
} // namespace

bool IsAqiReading(const std::vector<std::string>& values) {
    return !values.empty() && std::all_of(values.begin(), values.end(), [](const std::string& v) {
        return v.find('=') != std::string::npos;
    });
}

std::string AqiReading(const std::vector<std::string>& values, const AqiSettings& settings,
                       const std::string& separator, Format format) {
    const AqiEdition edition = settings.edition.value_or(NewestAqiEdition());
    return settings.reverse ? ReverseReading(values, settings, edition, separator, format)
                            : ForwardReading(values, settings, edition, separator, format);
}

} // namespace halvent::cli
