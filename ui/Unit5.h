#pragma once

#include <QColor>
#include <QDialog>

class QLabel;
class QPushButton;

// Link label colours: fresh when the dialog opens, used once a label was clicked.
inline const QColor LinkFresh{0, 0, 255};
inline const QColor LinkUsed{0, 64, 0};

void SetFontColour(QLabel* label, const QColor& colour);
QColor FontColour(const QLabel* label);

class TAboutBox : public QDialog {
public:
    explicit TAboutBox(QWidget* parent = nullptr);

    QLabel* Comments;
    QLabel* Label1;
    QLabel* ProgramIcon;
    QLabel* ProductName;
    QPushButton* OKButton;

    void CommentsClick();
    void Label1Click();
    void CommentsMouseUp(Qt::MouseButton button);
    void Label1MouseUp(Qt::MouseButton button);

protected:
    void showEvent(QShowEvent* event) override;
};
