#include "Unit4.h"

#include "FormLayout.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

const std::array<const char*, 3> GlossaryTexts{
    "二氧化硫是一种无色的反应性气体，主要来自燃烧含硫燃料。吸入二氧化硫可使呼吸\r\n"
    "系统功能受损，加重已有的呼吸系统疾病(尤其是支气管炎)及心血管病。",
    "二氧化氮是一种棕红色有刺激性臭味的气体。主要来自于车辆废气、火力发电站和其\r\n"
    "他工业的燃料燃烧。二氧化氮可刺激肺部，使人较难抵抗感冒之类的呼吸系统疾病，\r\n"
    "呼吸系统有问题的人士如哮喘病患者，会较易受二氧化氮影响。",
    "总悬浮颗粒物是指空气中的所有固体和液体颗粒，具有足够小的粒径，在重力作用下\r\n"
    "不会沉降到地面。一般是指源自烟雾、尘埃、煤灰或冷凝氧化物的固体或液态水珠，\r\n"
    "能长时间悬浮于空气中，粒子大小由0.05至100微米不等，包括碳基，硫酸盐粒子。",
};

QString GlossaryLabelText(const char* text) {
    return QString::fromUtf8(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

TForm4::TForm4(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Form4"));
    PlaceSizeableDialog(this, QStringLiteral("名词解释"), {590, 301}, {192, 107});

    QGroupBox* group = PlaceGroupBox(this, QStringLiteral("名词解释"), 24, 16, 529, 209);

    const struct {
        const char* name;
        bool subscript;
        int top;
        const char* description;
    } rows[] = {{"SO", true, 32, "SO2 名词解释"},
                {"NO", true, 80, "NO2 名词解释"},
                {"TSP", false, 128, "TSP 名词解释"}};
    QLabel* explanations[3];
    for (int i = 0; i < 3; ++i) {
        const auto& row = rows[i];
        PlaceLabel(group, QString::fromLatin1(row.name), 16, row.top, 13);
        if (row.subscript) {
            PlaceLabel(group, QStringLiteral("2"), 36, row.top + 8);
        }
        PlaceLabel(group, QStringLiteral("："), 48, row.top);
        explanations[i] = PlaceLabel(group, QString(), 64, row.top);
        explanations[i]->setAccessibleDescription(QString::fromUtf8(row.description));
    }
    Label1 = explanations[0];
    Label2 = explanations[1];
    Label3 = explanations[2];
    NameLabels(explanations, 1);

    Button1 = PlaceOkButton(this, {248, 240, 89, 25});
    connect(Button1, &QPushButton::clicked, this, &TForm4::Button1Click);
}

void TForm4::Button1Click() {
    close();
}
