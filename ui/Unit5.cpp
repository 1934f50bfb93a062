#include "Unit5.h"

#include "AppIcon.h"
#include "DialogLook.h"
#include "FormLayout.h"
#include "HelpTexts.h"
#include "ShellApi.h"

#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <qdrawutil.h>
#include <string>
#include <string_view>

void SetFontColour(QLabel* label, const QColor& colour) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

QColor FontColour(const QLabel* label) {
    return label->palette().color(QPalette::WindowText);
}

namespace {

constexpr QColor LinkDesign{0, 0, 128};

// A label that reports a left click (pressed and released over it) and then every button
// released over it, in that order. A double click is one click.
class LinkLabel : public QLabel {
    Q_OBJECT
public:
    LinkLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
        setTextFormat(Qt::PlainText);
        setCursor(Qt::PointingHandCursor);
        QFont underlined = font();
        underlined.setUnderline(true);
        setFont(underlined);
        SetFontColour(this, LinkDesign);
    }

signals:
    void Clicked();
    void MouseUp(Qt::MouseButton button);

protected:
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton) {
            leftPressed = true;
        }
    }

    // The second press of a double click is no new click (Qt passes it on as a press). Its
    // release still counts as a mouse-up.
    void mouseDoubleClickEvent(QMouseEvent*) override {}

    void mouseReleaseEvent(QMouseEvent* event) override {
        const bool click = event->button() == Qt::LeftButton && leftPressed;
        if (event->button() == Qt::LeftButton) {
            leftPressed = false;
        }
        if (!rect().contains(event->position().toPoint())) {
            return;
        }
        if (click) {
            emit Clicked();
        }
        emit MouseUp(event->button());
    }

private:
    bool leftPressed = false;
};

// A raised bevel inside a lowered one.
class BevelPanel : public QFrame {
public:
    using QFrame::QFrame;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        qDrawShadeRect(&painter, rect(), palette(), true);
        qDrawShadeRect(&painter, rect().adjusted(1, 1, -1, -1), palette(), false);
    }
};

LinkLabel* Link(std::string_view text, const QString& description, QWidget* parent, int x, int y) {
    auto* label = new LinkLabel(Text(text), parent);
    label->setAccessibleDescription(description);
    label->move(x, y);
    FitToText(label);
    return label;
}

} // namespace

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("关于"));
    setWindowIcon(AppIcon());
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFont(SansFont(11));
    setFixedSize(275, 236);

    auto* panel = new BevelPanel(this);
    panel->setGeometry(8, 8, 257, 185);

    ProgramIcon = new QLabel(panel);
    ProgramIcon->setObjectName(QStringLiteral("ProgramIcon"));
    ProgramIcon->setGeometry(8, 8, 49, 49);
    ProgramIcon->setScaledContents(true);
    const halvent::AboutLines& lines = halvent::AboutBoxLines();
    ProgramIcon->setAccessibleName(Text(lines.iconName));

    ProductName = PlaceLabel(panel, Text(lines.product), 80, 16);
    ProductName->setObjectName(QStringLiteral("ProductName"));
    ProductName->setFont(RoundFont(21));
    FitToText(ProductName);
    PlaceLabel(panel, Text(lines.version), 80, 48);
    PlaceLabel(panel, Text(lines.author), 8, 80);
    PlaceLabel(panel, Text(lines.date), 160, 80);
    PlaceLabel(panel, Text(lines.webLabel), 8, 104);
    PlaceLabel(panel, Text(lines.mailLabel), 8, 128);
    QLabel* maker = PlaceLabel(panel, Text(lines.maker), 24, 152);
    maker->setFont(RoundFont(19));
    FitToText(maker);

    auto* comments =
        Link(halvent::AboutBoxAddresses().shownWeb, Text(lines.webDescription), panel, 72, 104);
    connect(comments, &LinkLabel::Clicked, this, &TAboutBox::CommentsClick);
    connect(comments, &LinkLabel::MouseUp, this, &TAboutBox::CommentsMouseUp);
    Comments = comments;
    Comments->setObjectName(QStringLiteral("Comments"));

    auto* mail =
        Link(halvent::AboutBoxAddresses().mail, Text(lines.mailDescription), panel, 72, 128);
    connect(mail, &LinkLabel::Clicked, this, &TAboutBox::Label1Click);
    connect(mail, &LinkLabel::MouseUp, this, &TAboutBox::Label1MouseUp);
    Label1 = mail;
    Label1->setObjectName(QStringLiteral("Label1"));

    OKButton = new QPushButton(OkCaption, this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setGeometry(111, 204, 75, 25);
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
}

void TAboutBox::CommentsClick() {
    const std::string address(halvent::AboutBoxAddresses().openedWeb);
    ShellExecuteA(this, "open", address.c_str(), nullptr, nullptr, SW_SHOW);
}

void TAboutBox::Label1Click() {
    const std::string link = halvent::AboutMailLink();
    ShellExecuteA(this, nullptr, link.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

void TAboutBox::CommentsMouseUp(Qt::MouseButton) {
    SetFontColour(Comments, LinkUsed);
}

void TAboutBox::Label1MouseUp(Qt::MouseButton) {
    SetFontColour(Label1, LinkUsed);
}

void TAboutBox::showEvent(QShowEvent* event) {
    // Decoded at the first showing, not at start-up, and for the screen the box is shown on.
    if (ProgramIcon->pixmap().isNull() ||
        ProgramIcon->pixmap().devicePixelRatio() != devicePixelRatio()) {
        ProgramIcon->setPixmap(AppPicture(devicePixelRatio()));
    }
    QRect frame = frameGeometry();
    frame.moveCenter(screen()->geometry().center());
    move(frame.topLeft());
    QDialog::showEvent(event);
}

#include "Unit5.moc"
