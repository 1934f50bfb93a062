#include "AqiCommand.h"

#include "AqiDecimal.h"
#include "AqiPublished.h"
#include "AqiTexts.h"
#include "AsciiText.h"
#include "IndexScale.h"
#include "JsonOut.h"
#include "NumberText.h"
#include "WindowTexts.h"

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
        const auto found = FindAqiInput(edition, settings.report, key, settings.particulates);
        if (!found) {
            // A value another edition's report takes: say which edition leaves it out.
            for (AqiEdition other : AqiEditions) {
                if (const auto elsewhere = FindAqiInput(other, settings.report, key)) {
                    throw UsageError(value + ": the " +
                                     std::string(AqiReportName(settings.report)) + " report of " +
                                     std::string(AqiEditionName(edition)) + " takes no " +
                                     AqiInputName(*elsewhere) + " value");
                }
            }
            throw UsageError(value + ": the key is no value of the " +
                             std::string(AqiReportName(settings.report)) + " report (" +
                             AqiColumnKeyList() + ")");
        }
        const AqiInput input = *found;
        if (given[AqiSlot(input)]) {
            throw UsageError(value + ": " + AqiInputName(input) + " is given twice");
        }
        typed[AqiSlot(input)] = std::string(text);
        if (IsAqiNotMonitored(edition, text)) {
            texts[AqiSlot(input)] = std::string(text);
        } else {
            texts[AqiSlot(input)] = AqiCoreText(input, text, settings, separator);
            try {
                ReadExactDecimal(texts[AqiSlot(input)], separator);
            } catch (const ConvertError& e) {
                throw ConvertError(std::string(TrimBlanks(key)) + ": " + e.message());
            }
        }
        given[AqiSlot(input)] = texts[AqiSlot(input)];
    }
    const AqiResult result =
        AssessAqi(edition, settings.report, given, separator, settings.particulates);
    const AqiLevel& level = *result.level;
    const AqiResultTexts t = AqiResultTextsOf(result, separator);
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
        std::string out = Heading(edition, settings.report);
        for (std::size_t k = 0; k < t.rows.size(); ++k) {
            const AqiInput input = result.subIndices[k].input;
            out += t.rows[k].name + ": " + typed[AqiSlot(input)] + " " +
                   std::string(AqiUnitOf(input, settings));
            if (!t.rows[k].rounded.empty()) {
                out += ", 修约 " + t.rows[k].rounded;
            }
            out += ", IAQI " + t.rows[k].iaqi + '\n';
        }
        for (const std::string* line :
             {&t.aqi, &t.level, &t.category, &t.primary, &t.exceeding, &t.withheld}) {
            if (!line->empty()) {
                out += *line + '\n';
            }
        }
        if (t.hasColour) {
            out += "颜色: " + ColourText(t.colour) + '\n';
            out += "对健康的影响: " + t.health + '\n';
            out += "建议采取的措施: " + t.measures + '\n';
        }
        for (const std::string& group : t.sensitive) {
            out += std::string(AqiSensitiveTitle()) + ": " + group + '\n';
        }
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
        entry["rounded"] =
            JsonNumber(!sub.rounded ? std::nullopt
                       : settings.milligram && AqiPollutantOf(sub.input) != AqiPollutant::CO
                           ? std::optional(AqiBoundText(sub.input, *sub.rounded, settings, "."))
                           : std::optional(AqiRoundedText(edition, sub.input, *sub.rounded, ".")));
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
    // 5.3.1: a withheld AQI and all that follows from it is published as none.
    const auto published = [&](Json value) { return result.withheld ? Json(nullptr) : value; };
    json["aqi"] = published(result.aqi);
    json["primary"] = published(names(result.primary));
    if (AqiNamesExceeding(edition)) {
        json["exceeding"] = names(result.exceeding);
    }
    json["level"] = published(level.level);
    json["level_number"] = published(static_cast<int>(&level - AqiLevels(edition).data()) + 1);
    json["category"] = published(level.category);
    json["colour"] = published(ColourText(level.colour));
    json["health"] = published(level.health);
    json["measures"] = published(level.measures);
    if (AqiWithheldUpTo(edition)) {
        Json missing = Json::array();
        for (AqiInput input : result.missing) {
            missing.push_back(AqiInputKey(input));
        }
        json["missing"] = std::move(missing);
        json["withheld"] = result.withheld ? Json(t.withheld) : Json(nullptr);
    }
    if (!AqiSensitiveGroups(edition).empty()) {
        json["sensitive_groups"] = t.sensitive;
    }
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
            throw UsageError(value + ": a reverse reading takes aqi=N and, above " +
                             IntToStr(NoPrimaryUpTo) + ", primary=POLLUTANTS, each once");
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
        primary = ParseAqiPrimary(edition, settings.report, primaryText, settings.particulates);
    } catch (const ConvertError& e) {
        throw ConvertError("primary: " + e.message());
    }
    const std::vector<AqiBounds> bounds =
        AqiBoundsOf(edition, settings.report, aqi, primary, settings.particulates);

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
                out += (b.highIncluded ? " ≤ " : " < ") +
                       AqiBoundText(b.input, *b.high, settings, separator);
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
        entry["high_included"] = b.highIncluded;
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

std::string AqiReading(const std::vector<std::string>& values, const AqiSettings& settings,
                       const std::string& separator, Format format) {
    const AqiEdition edition = settings.edition.value_or(NewestAqiEdition());
    return settings.reverse ? ReverseReading(values, settings, edition, separator, format)
                            : ForwardReading(values, settings, edition, separator, format);
}

} // namespace halvent::cli
