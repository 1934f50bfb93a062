#include "Single.h"

#include "Assessment.h"
#include "DialogTexts.h"
#include "IndexTexts.h"
#include "JsonOut.h"
#include "NumberText.h"
#include "ScaleRules.h"

namespace halvent::cli {

namespace {

std::string UnitName(const Settings& settings) {
    return settings.microgram ? "µg/m3" : "mg/m3";
}

// The core's error with the pollutant it concerns in front.
[[noreturn]] void Rethrow(Pollutant p, const ConvertError& e) {
    throw ConvertError(std::string(PollutantName(p)) + ": " + e.message());
}

} // namespace

std::string AssessReading(const std::array<std::string, 3>& concentrations,
                          const Settings& settings, Format format) {
    const Particulate particulate = settings.particulate.value_or(Particulate::TSP);
    const auto pollutants = ReportedPollutants(particulate);
    for (std::size_t k = 0; k < 3; ++k) {
        try {
            CheckedSubIndexOfText(pollutants[k], concentrations[k], settings.separator,
                                  settings.microgram ? -3 : 0);
        } catch (const ConvertError& e) {
            Rethrow(pollutants[k], e);
        }
    }
    std::array<std::string, 3> texts = concentrations;
    if (settings.microgram) {
        for (std::string& text : texts) {
            text = ShiftDecimalPoint(text, -3, settings.separator);
        }
    }

    SubIndices subIndices;
    for (std::size_t k = 0; k < 3; ++k) {
        subIndices[k] = SubIndexOfText(pollutants[k], texts[k], settings.separator);
    }
    const Assessment a = Assess(subIndices, particulate);

    if (format == Format::Text) {
        std::string out;
        for (std::size_t k = 0; k < 3; ++k) {
            out.append("浓度(" + UnitName(settings) + ") ")
                .append(PollutantName(pollutants[k]))
                .append(": ")
                .append(concentrations[k]) += '\n';
        }
        for (std::size_t k = 0; k < 3; ++k) {
            out.append("污染指数 ")
                .append(PollutantName(pollutants[k]))
                .append(": ")
                .append(IntToStr(*a.subIndices[k])) += '\n';
        }
        out.append(OverallIndexLine(a)) += '\n';
        out.append(a.band->grade) += '\n';
        out.append(PrimaryPollutantLine(a)) += '\n';
        out.append("颜色: ").append(ColourText(a.band->colour)) += '\n';
        out.append("对健康的影响: ").append(a.band->health) += '\n';
        out.append("建议采取的措施: ").append(a.band->measures) += '\n';
        return out;
    }

    Json inputs;
    Json indices;
    for (std::size_t k = 0; k < 3; ++k) {
        const std::string name(PollutantName(pollutants[k]));
        inputs[name] = concentrations[k];
        indices[name] = *a.subIndices[k];
    }
    Json primary = Json::array();
    for (Pollutant p : a.primary) {
        primary.push_back(PollutantName(p));
    }
    // Members in this order; ordered_json keeps it.
    Json json;
    json["inputs"] = std::move(inputs);
    json["unit"] = UnitName(settings);
    json["sub_indices"] = std::move(indices);
    json["index"] = a.overall;
    json["primary"] = std::move(primary);
    json["grade"] = a.band->grade;
    json["grade_code"] = a.band->code;
    json["colour"] = ColourText(a.band->colour);
    json["health"] = a.band->health;
    json["measures"] = a.band->measures;
    json["table"] = PollutantName(ParticulatePollutant(particulate));
    return Dump(json);
}

std::string ConcentrationsReading(const std::array<std::string, 3>& indices,
                                  const Settings& settings, Format format) {
    const Particulate particulate = settings.particulate.value_or(Particulate::TSP);
    const auto pollutants = ReportedPollutants(particulate);
    std::array<std::int32_t, 3> values{};
    for (std::size_t k = 0; k < 3; ++k) {
        try {
            values[k] = CheckedIndexOfText(indices[k]);
        } catch (const ConvertError& e) {
            Rethrow(pollutants[k], e);
        }
    }

    if (format == Format::Text) {
        std::array<IndexTexts, 3> results;
        for (std::size_t k = 0; k < 3; ++k) {
            results[k] = MakeIndexTexts(pollutants[k], values[k], settings);
        }
        std::string out;
        for (std::size_t k = 0; k < 3; ++k) {
            out.append("污染指数 ")
                .append(PollutantName(pollutants[k]))
                .append(": ")
                .append(indices[k]) += '\n';
        }
        // 999 marks a reading above the table: no concentration.
        for (std::size_t k = 0; k < 3; ++k) {
            out.append("浓度(" + UnitName(settings) + ") ")
                .append(PollutantName(pollutants[k]))
                .append(": ")
                .append(results[k].concentration.value_or("")) += '\n';
        }
        for (std::size_t k = 0; settings.interval && k < 3; ++k) {
            out.append("范围 ").append(PollutantName(pollutants[k])).append(": ");
            if (results[k].low) {
                out.append(*results[k].low).append(" ").append(*results[k].high);
            }
            out += '\n';
        }
        return out;
    }

    // JSON numbers always have ".".
    Settings point = settings;
    point.separator = ".";
    Json inputs;
    Json numbers;
    Json concentrations;
    Json ranges;
    for (std::size_t k = 0; k < 3; ++k) {
        const std::string name(PollutantName(pollutants[k]));
        const IndexTexts t = MakeIndexTexts(pollutants[k], values[k], point);
        inputs[name] = indices[k];
        numbers[name] = values[k];
        concentrations[name] = JsonNumber(t.concentration);
        if (settings.interval) {
            ranges[name] = t.low ? Json{{"low", JsonNumber(t.low)}, {"high", JsonNumber(t.high)}}
                                 : Json(nullptr);
        }
    }
    Json json;
    json["inputs"] = std::move(inputs);
    json["indices"] = std::move(numbers);
    json["concentrations"] = std::move(concentrations);
    if (settings.interval) {
        json["ranges"] = std::move(ranges);
    }
    json["unit"] = UnitName(settings);
    json["table"] = PollutantName(ParticulatePollutant(particulate));
    return Dump(json);
}

} // namespace halvent::cli
