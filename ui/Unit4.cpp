#include "Unit4.h"

#include "FormLayout.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

QString GlossaryLabelText(std::string_view text) {
    return Text(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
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
