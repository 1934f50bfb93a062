#include "GuiTest.h"
#include "HelpTexts.h"
#include "Project1.h"
#include "ShellApi.h"
#include "Unit1.h"
#include "Unit4.h"
#include "Unit5.h"
#include "Unit6.h"

#include <QAccessible>
#include <QGroupBox>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>
#include <QWindow>
#include <QtTest/QTest>
#include <map>
#include <numeric>
#include <vector>

namespace {

// What the shell layer was asked, with the link colours at that moment.
struct Opened {
    ShellRequest request;
    QColor commentsColour;
    QColor label1Colour;
};

QStringList CellTexts(const QTableWidget* grid) {
    QStringList texts;
    for (int row = 0; row < grid->rowCount(); ++row) {
        for (int column = 0; column < grid->columnCount(); ++column) {
            const QTableWidgetItem* cell = grid->item(row, column);
            texts << (cell ? cell->text() : QStringLiteral("<none>"));
        }
    }
    return texts;
}

QString Utf8(std::string_view text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

QString TableCell(std::size_t row, std::size_t column) {
    return QString::fromStdString(halvent::IndexTableCells()[row][column]);
}

QStringList TableLiterals() {
    QStringList texts;
    for (const auto& row : halvent::IndexTableCells()) {
        for (const std::string& cell : row) {
            texts << QString::fromStdString(cell);
        }
    }
    return texts;
}

constexpr int ColumnWidths[7] = {64, 64, 61, 59, 172, 418, 392};
constexpr int RowHeight = 24;

// Where the layout puts a cell while the grid is not scrolled, in the grid's own coordinates.
QRect CellRect(const QTableWidget* grid, int row, int column) {
    const int x = std::accumulate(ColumnWidths, ColumnWidths + column, grid->frameWidth());
    return {x, grid->frameWidth() + row * RowHeight, ColumnWidths[column], RowHeight};
}

// Clicks the middle of a cell on whichever part of the grid shows it.
void ClickCell(QTableWidget* grid, int row, int column) {
    const QPoint at = CellRect(grid, row, column).center();
    QWidget* shown = grid->childAt(at);
    QTest::mouseClick(shown, Qt::LeftButton, {}, shown->mapFrom(grid, at));
}

} // namespace

class HelpDialogsTest : public QObject {
    Q_OBJECT

    GuiTest::ModalGuard modals;
    std::vector<Opened> opened;
    ShellHandler previousShell;

private slots:
    void initTestCase() {
        CreateForms();
        previousShell = SetShellHandler([this](const ShellRequest& request) {
            opened.push_back(
                {request, FontColour(AboutBox->Comments), FontColour(AboutBox->Label1)});
        });
    }

    void cleanupTestCase() {
        SetShellHandler(previousShell);
        DestroyForms();
    }

    void cleanup() {
        QVERIFY(modals.verifyDone());
        opened.clear();
    }

    void glossaryShowsTextsOnEveryShowing_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("so2")
            << 0
            << QStringList{
                   "二氧化硫是一种无色的反应性气体，主要来自燃烧含硫燃料。吸入二氧化硫可使呼吸",
                   "系统功能受损，加重已有的呼吸系统疾病(尤其是支气管炎)及心血管病。"};
        QTest::newRow("no2")
            << 1
            << QStringList{
                   "二氧化氮是一种棕红色有刺激性臭味的气体。主要来自于车辆废气、火力发电站和其",
                   "他工业的燃料燃烧。二氧化氮可刺激肺部，使人较难抵抗感冒之类的呼吸系统疾病，",
                   "呼吸系统有问题的人士如哮喘病患者，会较易受二氧化氮影响。"};
        QTest::newRow("tsp")
            << 2
            << QStringList{
                   "总悬浮颗粒物是指空气中的所有固体和液体颗粒，具有足够小的粒径，在重力作用下",
                   "不会沉降到地面。一般是指源自烟雾、尘埃、煤灰或冷凝氧化物的固体或液态水珠，",
                   "能长时间悬浮于空气中，粒子大小由0.05至100微米不等，包括碳基，硫酸盐粒子。"};
    }

    void glossaryShowsTextsOnEveryShowing() {
        QFETCH(int, row);
        QFETCH(QStringList, lines);
        QCOMPARE(Utf8(halvent::GlossaryTexts()[row]), lines.join("\r\n"));

        QLabel* label = std::array{Form4->Label1, Form4->Label2, Form4->Label3}[row];
        label->setText(QStringLiteral("left over"));
        for (int showing = 0; showing < 2; ++showing) {
            QString shown;
            QRect labelBox;
            QSize needed;
            QRect groupBox;
            modals.expect([&](QWidget* window) {
                QCOMPARE(window, static_cast<QWidget*>(Form4));
                shown = label->text();
                labelBox = label->geometry();
                needed = label->sizeHint();
                groupBox = label->parentWidget()->rect();
                QTest::mouseClick(Form4->Button1, Qt::LeftButton);
                QVERIFY(!Form4->isVisible());
            });
            Form1->N2Click();
            QCOMPARE(modals.handled(), 1);
            QVERIFY(modals.verifyDone());
            QCOMPARE(shown, lines.join('\n'));
            // The label grows with its text and stays inside its group.
            QVERIFY(labelBox.width() >= needed.width() && labelBox.height() >= needed.height());
            QVERIFY(groupBox.contains(labelBox));
            label->setText(QStringLiteral("changed between showings"));
        }
    }

    void tableHoldsItsOwnLiteralsAfterTwoShowings() {
        QStringList first;
        QStringList second;
        modals.expect([&](QWidget*) { first = CellTexts(Form6->StringGrid1()); });
        Form1->N5Click();
        Form6->StringGrid1()->item(4, 5)->setText(QStringLiteral("scribbled"));
        Form6->StringGrid1()->item(0, 0)->setText(QString());
        modals.expect([&](QWidget* window) {
            second = CellTexts(Form6->StringGrid1());
            QTest::mouseClick(Form6->Button1, Qt::LeftButton);
            QVERIFY(!window->isVisible());
        });
        Form1->N5Click();
        QCOMPARE(modals.handled(), 2);

        QCOMPARE(first.size(), 49);
        QCOMPARE(first, TableLiterals());
        QCOMPARE(second, first);
        // Cells that deliberately differ from the assessment's own texts and figures.
        QCOMPARE(first[6 * 7 + 3], QStringLiteral("1.0"));
        QCOMPARE(first[3 * 7 + 4], QStringLiteral("<150轻微污染； >151轻度污染"));
        QCOMPARE(first[4 * 7 + 4], QStringLiteral("中度污染"));
        QCOMPARE(first[6 * 7 + 6], first[5 * 7 + 6]);
    }

    void tableGridLooksAndSelectsLikeAStringGrid() {
        QTableWidget* grid = nullptr;
        QColor header, corner, body;
        QModelIndexList dragged;
        QModelIndex afterHeaderClick, afterBandClick, afterUp, afterLeft, afterDown;
        QWidget* afterTab = nullptr;
        bool editorOpened = true;
        QString typedCell;
        modals.expect([&](QWidget*) {
            grid = Form6->StringGrid1();
            const QImage picture = grid->grab().toImage();
            const auto blankCorner = [&](int row, int column) {
                return picture.pixelColor(CellRect(grid, row, column).bottomRight() - QPoint(3, 3));
            };
            header = blankCorner(0, 2);
            corner = blankCorner(2, 0);
            body = blankCorner(2, 2);

            // A drag from (2, 2) up over the header row; the mouse stays with the body's view.
            QWidget* view = grid->viewport();
            const QPoint pressed = view->mapFrom(grid, CellRect(grid, 2, 2).center());
            QTest::mousePress(view, Qt::LeftButton, {}, pressed);
            QTest::mouseMove(view, view->mapFrom(grid, CellRect(grid, 0, 3).center()));
            QTest::mouseRelease(view, Qt::LeftButton, {},
                                view->mapFrom(grid, CellRect(grid, 0, 3).center()));
            dragged = grid->selectionModel()->selectedIndexes();

            grid->setCurrentCell(1, 1);
            ClickCell(grid, 0, 4);
            afterHeaderClick = grid->currentIndex();
            ClickCell(grid, 3, 0);
            afterBandClick = grid->currentIndex();
            QTest::keyClick(grid, Qt::Key_Up);
            afterUp = grid->currentIndex();
            QTest::keyClick(grid, Qt::Key_Left);
            afterLeft = grid->currentIndex();
            QTest::keyClick(grid, Qt::Key_Down);
            afterDown = grid->currentIndex();
            // Tab moves the focus only in the active window: wait until the dialog is.
            QVERIFY(QTest::qWaitForWindowActive(Form6));
            grid->setFocus();
            QTest::keyClick(grid, Qt::Key_Tab);
            afterTab = QApplication::focusWidget();

            QTest::mouseDClick(view, Qt::LeftButton, {}, pressed);
            QTest::keyClicks(grid, "9");
            editorOpened = grid->findChild<QLineEdit*>() != nullptr;
            typedCell = grid->item(2, 2)->text();
        });
        Form1->N5Click();
        QVERIFY(grid);

        const QPalette palette = grid->palette();
        QCOMPARE(header, palette.color(QPalette::Button));
        QCOMPARE(corner, palette.color(QPalette::Button));
        QCOMPARE(body, palette.color(QPalette::Base));
        QVERIFY(header != body);
        QVERIFY(grid->showGrid());

        for (int column = 1; column < 7; ++column) {
            QCOMPARE(grid->columnWidth(column), ColumnWidths[column]);
            QCOMPARE(grid->rowHeight(column), RowHeight);
        }

        // Dragging from (2, 2) up into the header row selects the range below the header.
        QCOMPARE(dragged.size(), 4);
        for (const QModelIndex& index : dragged) {
            QVERIFY(index.row() >= 1 && index.row() <= 2);
            QVERIFY(index.column() >= 2 && index.column() <= 3);
        }
        QCOMPARE(afterHeaderClick, grid->model()->index(1, 1));
        QCOMPARE(afterBandClick, grid->model()->index(1, 1));
        QCOMPARE(afterUp, grid->model()->index(1, 1));
        QCOMPARE(afterLeft, grid->model()->index(1, 1));
        QCOMPARE(afterDown, grid->model()->index(2, 1));
        QCOMPARE(afterTab, static_cast<QWidget*>(Form6->Button1));

        QVERIFY(!editorOpened);
        QCOMPARE(typedCell, TableCell(2, 2));
    }

    // The first row and the first column are fixed: scrolling moves the body under them. The
    // layout's grid has room for every row, so a shorter one shows the header row staying put.
    void tableFixedCellsStayWhenScrolled_data() {
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("right");
        QTest::addColumn<QRect>("fixed"); // columns across, rows down: cells that must not move
        QTest::newRow("band column, far right and far bottom") << 209 << true << QRect(0, 0, 1, 7);
        QTest::newRow("header row, short grid at the bottom") << 110 << false << QRect(0, 0, 7, 1);
        QTest::newRow("corner, short grid far right and bottom")
            << 110 << true << QRect(0, 0, 1, 1);
    }

    void tableFixedCellsStayWhenScrolled() {
        QFETCH(int, height);
        QFETCH(bool, right);
        QFETCH(QRect, fixed);
        QImage before, after;
        QRect region;
        int scrolledRight = 0, scrolledDown = 0;
        modals.expect([&](QWidget*) {
            QTableWidget* grid = Form6->StringGrid1();
            const QRect layout = grid->geometry();
            grid->resize(layout.width(), height);
            grid->scrollToTop();
            grid->horizontalScrollBar()->setValue(0);
            QApplication::processEvents();
            // Inside the frame, not over the scroll bars.
            const QRect shown(QPoint(grid->frameWidth(), grid->frameWidth()),
                              grid->viewport()->geometry().bottomRight());
            region = (CellRect(grid, fixed.top(), fixed.left()) |
                      CellRect(grid, fixed.bottom(), fixed.right())) &
                     shown;
            before = grid->grab().toImage().copy(region);

            QScrollBar* horizontal = grid->horizontalScrollBar();
            QScrollBar* vertical = grid->verticalScrollBar();
            if (right) {
                horizontal->setValue(horizontal->maximum());
            }
            vertical->setValue(vertical->maximum());
            QApplication::processEvents();
            scrolledRight = horizontal->value();
            scrolledDown = vertical->value();
            after = grid->grab().toImage().copy(region);

            grid->setGeometry(layout);
            grid->scrollToTop();
            horizontal->setValue(0);
        });
        Form1->N5Click();
        QVERIFY(!region.isEmpty());
        // The grid really scrolled the way the row asks.
        QCOMPARE(scrolledRight > 0, right);
        QCOMPARE(scrolledDown > 0, height < 209);
        QCOMPARE(after, before);
    }

    // A screen reader reads every cell, and names each row and column by its fixed cell.
    void tableCellsForScreenReaders() {
        std::map<QAccessible::Role, QStringList> read;
        modals.expect([&](QWidget*) {
            QAccessibleInterface* table =
                QAccessible::queryAccessibleInterface(Form6->StringGrid1());
            for (int i = 0; i < table->childCount(); ++i) {
                const QAccessibleInterface* child = table->child(i);
                read[child->role()] << child->text(QAccessible::Name);
            }
        });
        Form1->N5Click();
        QStringList headerRow, bandColumn;
        for (int i = 0; i < 7; ++i) {
            headerRow << TableCell(0, i);
            bandColumn << TableCell(i, 0);
        }
        QCOMPARE(read[QAccessible::Cell], TableLiterals());
        QCOMPARE(read[QAccessible::ColumnHeader], headerRow);
        QCOMPARE(read[QAccessible::RowHeader], bandColumn);
    }

    void linkLabelsOpenAndChangeColour_data() {
        QTest::addColumn<bool>("mail");
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<bool>("opens");
        QTest::newRow("web left click") << false << Qt::LeftButton << true;
        QTest::newRow("mail left click") << true << Qt::LeftButton << true;
        QTest::newRow("web right release") << false << Qt::RightButton << false;
        QTest::newRow("mail right release") << true << Qt::RightButton << false;
        QTest::newRow("mail middle release") << true << Qt::MiddleButton << false;
    }

    void linkLabelsOpenAndChangeColour() {
        QFETCH(bool, mail);
        QFETCH(Qt::MouseButton, button);
        QFETCH(bool, opens);
        QLabel* clicked = mail ? AboutBox->Label1 : AboutBox->Comments;
        QLabel* other = mail ? AboutBox->Comments : AboutBox->Label1;

        QColor clickedAtOpen, otherAtOpen, clickedAfter, otherAfter;
        modals.expect([&](QWidget* window) {
            QCOMPARE(window, static_cast<QWidget*>(AboutBox));
            clickedAtOpen = FontColour(clicked);
            otherAtOpen = FontColour(other);
            QTest::mouseClick(clicked, button);
            clickedAfter = FontColour(clicked);
            otherAfter = FontColour(other);
        });
        Form1->N3Click();
        QVERIFY(modals.verifyDone());

        QCOMPARE(clickedAtOpen, QColor(0, 0, 255));
        QCOMPARE(otherAtOpen, QColor(0, 0, 255));
        QCOMPARE(clickedAfter, QColor(0, 64, 0));
        QCOMPARE(otherAfter, QColor(0, 0, 255));

        if (!opens) {
            QVERIFY(opened.empty());
        } else {
            QCOMPARE(opened.size(), std::size_t(1));
            const ShellRequest& request = opened[0].request;
            QCOMPARE(request.owner, static_cast<QWidget*>(AboutBox));
            QVERIFY(!request.params.has_value());
            QVERIFY(!request.directory.has_value());
            if (mail) {
                QVERIFY(!request.verb.has_value());
                QCOMPARE(request.file, QStringLiteral("mailto:") +
                                           Utf8(halvent::AboutBoxAddresses().mail) +
                                           QStringLiteral("?subject=软件使用信息反馈"));
                QCOMPARE(request.showCommand, 1);
            } else {
                QCOMPARE(request.verb, std::optional<QString>(QStringLiteral("open")));
                QCOMPARE(request.file, Utf8(halvent::AboutBoxAddresses().openedWeb));
                QCOMPARE(request.showCommand, 5);
            }
            // The link opens while the label is still blue; the colour changes after.
            QCOMPARE(mail ? opened[0].label1Colour : opened[0].commentsColour, QColor(0, 0, 255));
        }

        // The next showing starts blue again.
        QColor clickedReopened, otherReopened;
        modals.expect([&](QWidget*) {
            clickedReopened = FontColour(clicked);
            otherReopened = FontColour(other);
        });
        Form1->N3Click();
        QCOMPARE(clickedReopened, QColor(0, 0, 255));
        QCOMPARE(otherReopened, QColor(0, 0, 255));
    }

    // Through the window, as the window system sends them: a double click is a click and a
    // double click, so the address goes out once; two clicks apart are two clicks.
    void linkOpensOncePerClick_data() {
        QTest::addColumn<bool>("mail");
        QTest::addColumn<bool>("doubleClick");
        QTest::addColumn<std::size_t>("opens");
        QTest::newRow("web double click") << false << true << std::size_t(1);
        QTest::newRow("mail double click") << true << true << std::size_t(1);
        QTest::newRow("web two single clicks") << false << false << std::size_t(2);
        QTest::newRow("mail two single clicks") << true << false << std::size_t(2);
    }

    void linkOpensOncePerClick() {
        QFETCH(bool, mail);
        QFETCH(bool, doubleClick);
        QFETCH(std::size_t, opens);
        QLabel* link = mail ? AboutBox->Label1 : AboutBox->Comments;
        QColor after;
        modals.expect([&](QWidget* window) {
            QVERIFY(QTest::qWaitForWindowExposed(window));
            QWindow* handle = window->windowHandle();
            const QPoint at = link->mapTo(window, link->rect().center());
            if (doubleClick) {
                QTest::mouseDClick(handle, Qt::LeftButton, {}, at);
            } else {
                QTest::mouseClick(handle, Qt::LeftButton, {}, at);
                QTest::mouseClick(handle, Qt::LeftButton, {}, at);
            }
            after = FontColour(link);
        });
        Form1->N3Click();
        QVERIFY(modals.verifyDone());
        QCOMPARE(opened.size(), opens);
        QCOMPARE(after, LinkUsed);
    }

    void linkNeedsPressAndReleaseOverIt() {
        QColor afterOutside, afterForeignPress;
        modals.expect([&](QWidget*) {
            QLabel* link = AboutBox->Comments;
            QTest::mousePress(link, Qt::LeftButton);
            QTest::mouseRelease(link, Qt::LeftButton, {}, QPoint(link->width() + 5, -5));
            afterOutside = FontColour(link);
            // A release without its press on the label is no click either.
            QTest::mouseRelease(link, Qt::LeftButton);
            afterForeignPress = FontColour(link);
        });
        Form1->N3Click();
        QCOMPARE(afterOutside, QColor(0, 0, 255));
        QVERIFY(opened.empty());
        QCOMPARE(afterForeignPress, QColor(0, 64, 0));
    }

    void aboutBoxClosesWithOk_data() {
        QTest::addColumn<int>("key");
        QTest::newRow("return") << int(Qt::Key_Return);
        QTest::newRow("keypad enter") << int(Qt::Key_Enter);
        QTest::newRow("ok button") << 0;
    }

    void aboutBoxClosesWithOk() {
        QFETCH(int, key);
        bool stillVisible = true;
        modals.expect([&](QWidget*) {
            if (key != 0) {
                QTest::keyClick(AboutBox, Qt::Key(key));
            } else {
                QTest::mouseClick(AboutBox->OKButton, Qt::LeftButton);
            }
            stillVisible = AboutBox->isVisible();
        });
        Form1->N3Click();
        QVERIFY(!stillVisible);
        QCOMPARE(AboutBox->result(), int(QDialog::Accepted));
    }

    void aboutBoxIsFixedAndCentred() {
        QRect frame;
        QRect screen;
        // Wherever it was left, it opens in the middle of the screen.
        AboutBox->move(0, 0);
        modals.expect([&](QWidget* window) {
            frame = window->frameGeometry();
            screen = window->screen()->geometry();
        });
        Form1->N3Click();
        QCOMPARE(AboutBox->size(), QSize(275, 236));
        QCOMPARE(AboutBox->minimumSize(), AboutBox->maximumSize());
        const Qt::WindowFlags flags = AboutBox->windowFlags();
        QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QVERIFY(qAbs(frame.center().x() - screen.center().x()) <= 1);
        QVERIFY(qAbs(frame.center().y() - screen.center().y()) <= 1);
        QVERIFY(AboutBox->OKButton->isDefault());
        QCOMPARE(AboutBox->ProductName->text(), QStringLiteral("Halvent"));
        QCOMPARE(AboutBox->ProgramIcon->pixmap().deviceIndependentSize(), QSizeF(32, 32));
    }

    // The pictures are decoded only when first asked for; asking gives the icon's own pictures,
    // at every size a title bar wants and at double resolution.
    void windowsCarryTheProgramIcon() {
        for (QWidget* window : std::initializer_list<QWidget*>{Form1, Form4, AboutBox, Form6}) {
            const QIcon icon = window->windowIcon();
            const QList<QSize> sizes = icon.availableSizes();
            QVERIFY2(sizes.contains(QSize(16, 16)) && sizes.contains(QSize(32, 32)),
                     window->metaObject()->className());
            for (int size : {16, 32, 64}) {
                const QImage shown = icon.pixmap(size).toImage().convertToFormat(
                    QImage::Format_ARGB32_Premultiplied);
                const QImage picture = QImage(QStringLiteral(":/icons/halvent-%1.png").arg(size))
                                           .convertToFormat(QImage::Format_ARGB32_Premultiplied);
                QVERIFY(!picture.isNull());
                QCOMPARE(shown, picture);
            }
            QCOMPARE(icon.pixmap(QSize(32, 32), 2.0).size(), QSize(64, 64));
        }
    }

    void screenReadersGetMeaning_data() {
        QTest::addColumn<QWidget*>("widget");
        QTest::addColumn<QString>("name");
        QTest::newRow("web link") << static_cast<QWidget*>(AboutBox->Comments)
                                  << Utf8(halvent::AboutBoxAddresses().shownWeb);
        QTest::newRow("mail link")
            << static_cast<QWidget*>(AboutBox->Label1) << Utf8(halvent::AboutBoxAddresses().mail);
        QTest::newRow("so2 glossary") << static_cast<QWidget*>(Form4->Label1) << QString();
        QTest::newRow("tsp glossary") << static_cast<QWidget*>(Form4->Label3) << QString();
        QTest::newRow("table") << static_cast<QWidget*>(Form6->StringGrid1())
                               << QStringLiteral("污染指数/浓度表");
    }

    void screenReadersGetMeaning() {
        QFETCH(QWidget*, widget);
        QFETCH(QString, name);
        if (auto* label = qobject_cast<QLabel*>(widget); label && name.isEmpty()) {
            name = label->text();
        }
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
        QVERIFY(accessible);
        QCOMPARE(accessible->text(QAccessible::Name), name);
        QVERIFY(!accessible->text(QAccessible::Description).isEmpty());
    }

    void shellLayerPassesWhatItIsGiven() {
        ShellExecuteA(nullptr, "print", "file.txt", "-x", "/tmp", 0);
        ShellExecuteA(AboutBox, nullptr, nullptr, nullptr, nullptr, 1);
        QCOMPARE(opened.size(), std::size_t(2));
        QCOMPARE(opened[0].request.verb, std::optional<QString>(QStringLiteral("print")));
        QCOMPARE(opened[0].request.file, QStringLiteral("file.txt"));
        QCOMPARE(opened[0].request.params, std::optional<QString>(QStringLiteral("-x")));
        QCOMPARE(opened[0].request.directory, std::optional<QString>(QStringLiteral("/tmp")));
        QCOMPARE(opened[1].request.owner, static_cast<QWidget*>(AboutBox));
        QVERIFY(!opened[1].request.verb && !opened[1].request.params);
        QVERIFY(opened[1].request.file.isEmpty());
    }
};

QTEST_MAIN(HelpDialogsTest)
#include "tst_helpdialogs.moc"
