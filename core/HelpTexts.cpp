#include "HelpTexts.h"

#include "Assessment.h"
#include "IndexPages.h"
#include "IndexTable.h"
#include "NumberWriting.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace halvent {

namespace {

constexpr std::array<std::string_view, 3> Glossary{
    "二氧化硫是一种无色的反应性气体，主要来自燃烧含硫燃料。吸入二氧化硫可使呼吸\r\n"
    "系统功能受损，加重已有的呼吸系统疾病(尤其是支气管炎)及心血管病。",
    "二氧化氮是一种棕红色有刺激性臭味的气体。主要来自于车辆废气、火力发电站和其\r\n"
    "他工业的燃料燃烧。二氧化氮可刺激肺部，使人较难抵抗感冒之类的呼吸系统疾病，\r\n"
    "呼吸系统有问题的人士如哮喘病患者，会较易受二氧化氮影响。",
    "总悬浮颗粒物是指空气中的所有固体和液体颗粒，具有足够小的粒径，在重力作用下\r\n"
    "不会沉降到地面。一般是指源自烟雾、尘埃、煤灰或冷凝氧化物的固体或液态水珠，\r\n"
    "能长时间悬浮于空气中，粒子大小由0.05至100微米不等，包括碳基，硫酸盐粒子。",
};

// What the table says of a range where it words it otherwise than the band of its top index:
// the air quality in short, and for 201-300 the health effects without the band's slip.
struct RowWording {
    std::string_view quality;
    std::string_view health; // "" where the band's text stands
};

constexpr std::array<RowWording, IndexTableRows - 1> Rows{{
    {"优", ""},
    {"良", ""},
    {"<150轻微污染； >151轻度污染", ""},
    {"中度污染", "心脏病和肺病患者症状显著加剧，运动耐受力降低，健康人群中普遍出现症状"},
    {"重污染", ""},
    {"重污染", ""},
}};

constexpr AboutAddresses Addresses{"www.example.org/halvent", "https://www.example.org/halvent/",
                                   "halvent@example.com", "软件使用信息反馈"};

} // namespace

const std::array<std::string_view, 3>& GlossaryTexts() {
    return Glossary;
}

IndexTableTexts IndexTableCells() {
    IndexTableTexts cells;
    cells[0][0] = "污染指数";
    for (std::size_t k = 0; k < WindowPollutants.size(); ++k) {
        cells[0][1 + k] = PollutantName(WindowPollutants[k]);
    }
    cells[0][4] = "空气质量状况";
    cells[0][5] = "对健康的影响";
    cells[0][6] = "建议采取的措施";
    std::int32_t bottom = 0;
    for (std::size_t r = 0; r < Rows.size(); ++r) {
        const auto top = static_cast<std::int32_t>(std::lround(IndexLimits[r]));
        const Band& band = BandOf(top);
        auto& row = cells[1 + r];
        row[0] = IntToStr(bottom) + "-" + IntToStr(top);
        for (std::size_t k = 0; k < WindowPollutants.size(); ++k) {
            row[1 + k] = TableConcentrationText(
                ConcentrationLimits[static_cast<std::size_t>(WindowPollutants[k])][r]);
        }
        row[4] = Rows[r].quality;
        row[5] = Rows[r].health.empty() ? band.health : Rows[r].health;
        row[6] = band.measures;
        bottom = top + 1;
    }
    return cells;
}

const IndexTableHeading& IndexTableHeadingTexts() {
    static constexpr IndexTableHeading Heading{"污染指数/浓度表", "污染指数/浓度表         ",
                                               "单位：mg/m   ", "3"};
    return Heading;
}

const AboutLines& AboutBoxLines() {
    static constexpr AboutLines Lines{"Halvent",
                                      "Halvent 图标",
                                      "版本：1.0 1    ",
                                      "作        者：Tolvin      ",
                                      "2001年2月",
                                      "个人主页：",
                                      "电子邮箱：",
                                      "Brenholt ",
                                      "个人主页链接，单击在浏览器中打开",
                                      "电子邮箱链接，单击写邮件"};
    return Lines;
}

const AboutAddresses& AboutBoxAddresses() {
    return Addresses;
}

std::string AboutMailLink() {
    return std::string("mailto:")
        .append(Addresses.mail)
        .append("?subject=")
        .append(Addresses.mailSubject);
}

} // namespace halvent
