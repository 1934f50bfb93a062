#include "AqiTexts.h"

#include "IndexScale.h"

#include <algorithm>
#include <array>
#include <initializer_list>

namespace halvent {

std::string_view AqiPeriodText(AqiReport report, AqiInput input) {
    const std::int32_t hours = AqiPeriodHours(input);
    if (report == AqiReport::Daily) {
        return hours == 1 ? "日最大1小时平均" : hours == 8 ? "日最大8小时滑动平均" : "24小时平均";
    }
    if (hours == 24) {
        return input == AqiInput::SO2_24h ? "24小时平均" : "24小时滑动平均";
    }
    return hours == 8 ? "8小时滑动平均" : "1小时平均";
}

std::string AqiInputLabel(AqiReport report, AqiInput input) {
    return std::string(AqiPollutantName(AqiPollutantOf(input))) + " " +
           std::string(AqiPeriodText(report, input));
}

std::string_view AqiAboveTopNote(AqiEdition edition, AqiInput input) {
    switch (AqiAboveTopOf(edition, input)) {
    case AqiAboveTop::Use24Hour:
        return "二氧化硫1小时平均浓度高于800 µg/m³的，不再计算其1小时分指数，"
               "按24小时平均浓度计算的分指数报告";
    case AqiAboveTop::Use1Hour:
        return "臭氧8小时平均浓度高于800 µg/m³的，不再计算其8小时分指数，"
               "按1小时平均浓度计算的分指数报告";
    case AqiAboveTop::TopIaqi:
        return input == AqiInput::SO2_1h ? "二氧化硫1小时平均浓度值高于800 µg/m³的，IAQI按照200计"
                                         : "臭氧8小时平均浓度值高于800 µg/m³的，IAQI按照300计";
    case AqiAboveTop::BeyondScale:
        break;
    }
    return {};
}

std::string AqiNotTakenNote(AqiEdition edition, AqiReport report, AqiInput input) {
    if (AqiReportTakes(edition, report, input)) {
        return {};
    }
    std::string note = std::string(AqiEditionName(edition)) + "的" +
                       std::string(AqiReportChineseName(report)) + "不含" +
                       AqiInputChineseName(input);
    // The value of the same pollutant that the report takes instead.
    for (AqiInput other : AqiReportInputs(edition, report)) {
        if (AqiPollutantOf(other) == AqiPollutantOf(input)) {
            note += "，按" + std::string(AqiPeriodText(report, other)) + "计算";
            break;
        }
    }
    return note;
}

std::string AqiRoundedText(AqiEdition edition, AqiInput input, const ExactDecimal& value,
                           std::string_view separator) {
    std::string text = ExactDecimalText(value, ".");
    const auto decimals = AqiRoundingDecimals(edition, AqiPollutantOf(input));
    if (decimals && *decimals > 0 && text.find_first_of("eE") == std::string::npos) {
        std::size_t point = text.find('.');
        if (point == std::string::npos) {
            point = text.size();
            text += '.';
        }
        text.append(static_cast<std::size_t>(*decimals) - (text.size() - point - 1), '0');
    }
    if (const std::size_t point = text.find('.'); point != std::string::npos) {
        text.replace(point, 1, separator);
    }
    return text;
}

std::string_view AqiSensitiveTitle() {
    return "建议采取措施的敏感人群";
}

const AqiResultTitleTexts& AqiResultTitles() {
    static constexpr AqiResultTitleTexts Titles{"浓度",           "修约后浓度",
                                                "空气质量分指数", "对健康影响情况",
                                                "建议采取的措施", "空气质量指数未发布"};
    return Titles;
}

bool AqiResultRounds(const AqiResultTexts& texts) {
    return std::any_of(texts.rows.begin(), texts.rows.end(),
                       [](const AqiSubIndexTexts& row) { return !row.rounded.empty(); });
}

std::string AqiResultCopyText(const AqiResultTexts& texts) {
    constexpr std::string_view Colon = "：";
    const AqiResultTitleTexts& titles = AqiResultTitles();
    const bool rounds = AqiResultRounds(texts);
    std::string text;
    bool firstLine = true;
    const auto line = [&text, &firstLine](std::initializer_list<std::string_view> cells,
                                          std::string_view between = "\t") {
        if (!firstLine) {
            text += '\n';
        }
        firstLine = false;
        bool first = true;
        for (std::string_view cell : cells) {
            if (!first) {
                text += between;
            }
            text += cell;
            first = false;
        }
    };
    if (rounds) {
        line({"", titles.concentration, titles.rounded, titles.subIndex});
    } else {
        line({"", titles.concentration, titles.subIndex});
    }
    for (const AqiSubIndexTexts& row : texts.rows) {
        if (rounds) {
            line({row.name, row.concentration, row.rounded, row.iaqi});
        } else {
            line({row.name, row.concentration, row.iaqi});
        }
    }
    for (const std::string* field : {&texts.aqi, &texts.level, &texts.category, &texts.primary,
                                     &texts.exceeding, &texts.edition}) {
        if (!field->empty()) {
            line({*field});
        }
    }
    if (!texts.withheld.empty()) {
        line({titles.withheld, texts.withheld}, Colon);
    }
    if (texts.hasColour) {
        line({titles.health, texts.health}, Colon);
        line({titles.measures, texts.measures}, Colon);
    }
    if (!texts.sensitive.empty()) {
        line({AqiSensitiveTitle(), ""}, Colon);
        for (const std::string& sensitive : texts.sensitive) {
            line({sensitive});
        }
    }
    return text;
}

AqiResultTexts AqiResultTextsOf(const AqiResult& result, std::string_view separator) {
    AqiResultTexts texts;
    for (const AqiSubIndex& sub : result.subIndices) {
        AqiSubIndexTexts row;
        row.name = AqiInputLabel(result.report, sub.input);
        const std::string unit(AqiUnit(AqiPollutantOf(sub.input)));
        row.concentration = sub.text + " " + unit;
        if (sub.rounded) {
            row.rounded =
                AqiRoundedText(result.edition, sub.input, *sub.rounded, separator) + " " + unit;
        }
        if (sub.iaqi) {
            row.iaqi = std::to_string(*sub.iaqi);
            if (sub.beyondScale) {
                row.iaqi += "（超出分指数范围）";
            }
        } else if (sub.assessedBy) {
            row.iaqi =
                "—（按" + std::to_string(AqiPeriodHours(*sub.assessedBy)) + "小时平均浓度计算）";
        }
        texts.rows.push_back(std::move(row));
    }
    texts.edition = std::string(AqiEditionName(result.edition)) + " " +
                    std::string(AqiReportChineseName(result.report));
    for (const AqiSensitiveGroup& group : AqiSensitiveGroups(result.edition)) {
        std::string names;
        for (AqiPollutant p : group.pollutants) {
            if (std::find(result.aboveHundred.begin(), result.aboveHundred.end(), p) !=
                result.aboveHundred.end()) {
                AppendToPollutantList(names, std::string(AqiPollutantChineseName(p)) + "（" +
                                                 std::string(AqiPollutantName(p)) + "）");
            }
        }
        if (!names.empty()) {
            texts.sensitive.push_back(names + "：" + std::string(group.groups));
        }
    }
    if (result.withheld) {
        constexpr std::string_view NotPublished = "NA";
        texts.aqi = "空气质量指数为" + std::string(NotPublished);
        texts.level = "空气质量指数级别为" + std::string(NotPublished);
        texts.category = "空气质量指数类别为" + std::string(NotPublished);
        texts.primary = "首要污染物为" + std::string(NotPublished);
        std::string missing;
        for (AqiInput input : result.missing) {
            AppendToPollutantList(missing, AqiInputLabel(result.report, input));
        }
        texts.withheld = "缺测" + missing + "，其他污染物计算的空气质量指数为" +
                         std::to_string(result.aqi) + "，不大于" +
                         std::to_string(AqiWithheldUpTo(result.edition).value_or(0)) +
                         "，仅发布单项污染物浓度及分指数（" +
                         std::string(AqiEditionName(result.edition)) + " 5.3.1）";
        texts.hasColour = false;
        return texts;
    }
    const AqiLevel& level = *result.level;
    texts.aqi = "空气质量指数为" + std::to_string(result.aqi);
    texts.level = "空气质量指数级别为" + std::string(level.level);
    texts.category = "空气质量指数类别为" + std::string(level.category);
    if (!result.primary.empty()) {
        texts.primary = "首要污染物为" + result.primaryText;
    }
    if (!result.exceeding.empty()) {
        texts.exceeding = "超标污染物为" + result.exceedingText;
    }
    texts.colour = level.colour;
    texts.health = level.health;
    texts.measures = level.measures;
    return texts;
}

AqiTableTexts AqiTableTextsOf(AqiEdition edition) {
    constexpr std::array<int, 8> Heads{0, 50, 100, 150, 200, 300, 400, 500};
    AqiTableTexts table;
    table.title =
        "空气质量分指数及对应的污染物项目浓度限值（" + std::string(AqiEditionName(edition)) + "）";
    std::vector<std::string> head{"项目/分指数"};
    for (int iaqi : Heads) {
        head.push_back(std::to_string(iaqi));
    }
    table.cells.push_back(std::move(head));
    for (AqiInput input : AqiTableInputs(edition)) {
        const AqiPollutant pollutant = AqiPollutantOf(input);
        const std::int32_t hours = AqiPeriodHours(input);
        std::vector<std::string> row{std::string(AqiPollutantName(pollutant)) + ' ' +
                                     std::to_string(hours) +
                                     (hours == 8 ? "小时滑动平均" : "小时平均") + " (" +
                                     std::string(AqiUnit(pollutant)) + ')'};
        for (const AqiBreakpoint& point : AqiBreakpoints(edition, input)) {
            row.push_back(std::to_string(point.concentration));
        }
        const std::string_view above = AqiAboveTopNote(edition, input);
        if (row.size() < Heads.size() + 1 && !above.empty()) {
            const std::string mark = "(" + std::to_string(table.notes.size() + 1) + ")";
            row.push_back(mark);
            table.notes.push_back(mark + ' ' + std::string(above));
        }
        row.resize(Heads.size() + 1);
        table.cells.push_back(std::move(row));
    }
    for (std::string_view note : AqiTableNotes(edition)) {
        table.notes.push_back("(" + std::to_string(table.notes.size() + 1) + ") " +
                              std::string(note));
    }
    return table;
}

} // namespace halvent
