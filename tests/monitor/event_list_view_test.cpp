// The event column on the screen: rows that wait get a face with plain texts, a right click asks before
// it confirms, a row that a full list let go while the question was open is not confirmed, and
// "Confirm all" empties the list and disables itself.
#include "monitor/event_list_view.h"

#include "monitor/event_list_model.h"
#include "monitor/event_row_face.h"
#include "records/event_log_item.h"
#include "test_support.h"

#include <QApplication>
#include <QCursor>
#include <QDeadlineTimer>
#include <QFontMetrics>
#include <QImage>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <algorithm>

using namespace vantor::test;

namespace {

class EventListView : public ::testing::Test {
protected:
    EventListView()
    {
        TEventListHooks hooks;
        hooks.Journal = [this](const QString& confirmedOn, const TeventLogItem& row) {
            if (!confirmedOn.isEmpty())
                Confirmations << row.EventDevice() + " by " + row.ConfirmedBy();
        };
        Model = std::make_unique<TEventListModel>(std::move(hooks));
        TEventListViewHost host;
        host.Ask = [this](const QString& text) {
            Questions << text;
            if (DuringQuestion)
                DuringQuestion();
            return Answer;
        };
        host.UserName = [] { return QStringLiteral("anna"); };
        host.Translate = [](const QString&) { return QString(); };
        View = new TEventListView(*Model, &Scroll, &ConfirmAll, std::move(host));
        Scroll.resize(320, 400);
        Scroll.show();
    }
    ~EventListView() override
    {
        delete View;
        Model.reset();
    }
    TeventLogItem* Add(const QString& device, bool waits)
    {
        auto row = std::make_unique<TeventLogItem>(nullptr, waits, 1);
        row->SetEventDevice(device);
        row->SetLine2L("Device: ");
        row->SetLine2R(device);
        TeventLogItem* kept = row.get();
        Model->Add(std::move(row), 0xFFA9A9A9);
        return kept;
    }
    // A mouse button going down (and up) on the row's band of the column.
    void Press(const TeventLogItem* row, Qt::MouseButton button, bool release = false)
    {
        const QPointF at = QRectF(View->RowRect(row)).topLeft() + QPointF(5, 5);
        QMouseEvent press(
            QEvent::MouseButtonPress, at, View->mapToGlobal(at), button, button, Qt::NoModifier);
        QApplication::sendEvent(View, &press);
        if (release) {
            QMouseEvent up(
                QEvent::MouseButtonRelease, at, View->mapToGlobal(at), button, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(View, &up);
        }
    }

    QScrollArea Scroll;
    QPushButton ConfirmAll;
    std::unique_ptr<TEventListModel> Model;
    TEventListView* View = nullptr;
    QStringList Questions;
    QStringList Confirmations;
    bool Answer = false;
    std::function<void()> DuringQuestion;
};

TEST_F(EventListView, OnlyWaitingRowsGetAFaceAndNamesStayPlainText)
{
    EXPECT_FALSE(ConfirmAll.isEnabled());
    Add("plain", false);
    TeventLogItem* waiting = Add("<b>Hall</b> & <i>1</i>", true);
    EXPECT_EQ(View->ShownRows(), 1);
    EXPECT_TRUE(ConfirmAll.isEnabled());
    const TEventRowFace* face = View->FaceOf(waiting);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(View->RowRect(waiting).height(), TEventRowFace::RowHeight);
    EXPECT_EQ(face->Text(3), "<b>Hall</b> & <i>1</i>");
    EXPECT_EQ(face->Text(0), waiting->DateLabelText());
    // Painted as it is: markup in a name is never read.
    QImage shot(View->RowRect(waiting).size(), QImage::Format_ARGB32);
    shot.fill(Qt::white);
    View->render(&shot, QPoint(), QRegion(View->RowRect(waiting)));
    EXPECT_NE(shot.pixel(1, 1), QColor(Qt::white).rgb()) << "the band is drawn";
    // A text set later shows at the next repaint.
    waiting->SetLine3R("later");
    waiting->Repaint();
    EXPECT_EQ(face->Text(5), "later");
}

TEST_F(EventListView, AFaceIsDrawnAgainWheneverWhatItShowsChanges)
{
    TeventLogItem* row = Add("Hall", true);
    const auto shot = [&] {
        QImage image(View->RowRect(row).size(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        View->render(&image, QPoint(), QRegion(View->RowRect(row)));
        return image;
    };
    const QImage first = shot();
    EXPECT_EQ(shot(), first) << "drawn the same way twice";

    // A text, the fill (a blink) and the text size each change the face; back to the first look, the
    // first face shows again.
    row->SetLine3R("later");
    const QImage texted = shot();
    EXPECT_NE(texted, first);
    const quint32 fill = row->FillColor();
    row->SetBackground(0xFFFF0000);
    const QImage red = shot();
    EXPECT_NE(red, texted);
    row->SetBackground(fill);
    EXPECT_EQ(shot(), texted);
    row->SetBackground(0xFFFF0000);
    EXPECT_EQ(shot(), red);
    row->SetTextSize(row->TextSize() + 4);
    EXPECT_NE(shot(), red);

    // A wider column draws the face to its new width.
    const QImage narrow = shot();
    Scroll.resize(480, 400);
    QApplication::processEvents();
    EXPECT_NE(shot().size(), narrow.size());
}

TEST_F(EventListView, ARightClickConfirmsOnlyOnYesAndOnlyARowStillListed)
{
    TeventLogItem* row = Add("door", true);
    Press(row, Qt::RightButton);
    // The question names the row as it shows: its time and its lines.
    EXPECT_EQ(Questions,
        QStringList { "Are you sure?\n\n" + row->DateLabelText().trimmed() + " "
            + row->TimeLabelText().trimmed() + "\nDevice: door" });
    EXPECT_TRUE(Model->Contains(row));
    EXPECT_TRUE(Confirmations.isEmpty());

    Answer = true;
    Press(row, Qt::RightButton);
    EXPECT_FALSE(Model->Contains(row));
    EXPECT_EQ(Confirmations, QStringList { "door by anna" });
    EXPECT_FALSE(ConfirmAll.isEnabled());
    EXPECT_EQ(View->ShownRows(), 0);

    // The list fills up while the question is open and lets the row go: nobody confirmed it, nor the
    // row that took its place in the column.
    TeventLogItem* early = Add("early", true);
    DuringQuestion = [this] {
        for (std::size_t i = 0; i < TEventListModel::MaxPendingRows; ++i)
            Add("burst", true);
    };
    Press(early, Qt::RightButton);
    EXPECT_FALSE(Model->Contains(early));
    EXPECT_TRUE(Confirmations.filter("early").isEmpty());
    EXPECT_EQ(Confirmations.size(), 1);
}

TEST_F(EventListView, RowsBelowMoveUpWhenOneGoesAndAClickActsOnTheRowUnderTheMouse)
{
    QList<QUuid> focused;
    Model->Hooks().FocusItemPlan = [&focused](const QUuid& id) { focused << id; };
    TeventLogItem* first = Add("first", true);
    TeventLogItem* second = Add("second", true);
    TeventLogItem* third = Add("third", true);
    const QUuid zone = QUuid::createUuid();
    third->SetItem(zone, true);
    EXPECT_EQ(View->sizeHint().height(), 3 * TEventRowFace::RowHeight);

    Answer = true;
    Press(first, Qt::RightButton);
    EXPECT_EQ(Confirmations, QStringList { "first by anna" });
    EXPECT_EQ(View->sizeHint().height(), 2 * TEventRowFace::RowHeight);
    EXPECT_EQ(View->RowAt(QPoint(5, 5)), second);
    EXPECT_EQ(View->RowAt(QPoint(5, TEventRowFace::RowHeight + 5)), third);
    EXPECT_EQ(View->RowAt(QPoint(5, 2 * TEventRowFace::RowHeight + 5)), nullptr) << "below the last row";

    // A left click on the intruder alarm's band (now the second) brings its item's plan back; a click
    // on the other row does nothing.
    Press(second, Qt::LeftButton, true);
    EXPECT_TRUE(focused.isEmpty());
    Press(third, Qt::LeftButton, true);
    EXPECT_EQ(focused, QList<QUuid> { zone });
    EXPECT_EQ(Model->Rows().size(), 2u) << "a left click confirms nothing";
}

// While the operator aims at the list (here an aim that lasts), the row under the pointer stays where it is
// on the screen: a new row waits below, and rows that leave, come back or grow above it move the view with
// them. Where the view has no rows above it to move by, the rows move up instead: no blank space is ever
// shown where the list holds rows. A row the operator confirms goes as always. Once the aim is over, the
// newest row comes into view with the pointer still resting on the list. Rows differ in height (every
// fifth has a text that wraps), and the view starts at the bottom or at the top of a full list.
TEST_F(EventListView, TheRowUnderThePointerStaysWhereItIsWhileTheOperatorAims)
{
    // The pointer goes back where it was: other tests' windows heed it too.
    struct TPointerBack {
        QPoint At = QCursor::pos();
        ~TPointerBack() { QCursor::setPos(At); }
    } const back;
    const QPoint away = Scroll.mapToGlobal(QPoint(Scroll.width() + 200, Scroll.height() + 200));
    QScrollBar* bar = Scroll.verticalScrollBar();
    const auto settle = [] {
        const QDeadlineTimer end(3 * TEventListView::CatchUpIntervalMs);
        waitUntil([&end] { return end.hasExpired(); });
    };
    // Rows fill the view from its top to its bottom.
    const auto noBlank = [&] {
        const QWidget* view = Scroll.viewport();
        for (const int y : { 0, view->height() / 2, view->height() - 1 })
            EXPECT_NE(View->RowAt(View->mapFrom(view, QPoint(5, y))), nullptr) << "a blank band at " << y;
    };
    const int last = static_cast<int>(TEventListModel::MaxPendingRows) - 1;
    std::vector<TeventLogItem*> rows;
    const auto rowAfter = [&](const TeventLogItem* row) -> const TeventLogItem* {
        const auto it = std::find(rows.begin(), rows.end(), row);
        return it == rows.end() || it + 1 == rows.end() ? nullptr : *(it + 1);
    };
    struct Case {
        const char* Name;
        std::function<void()> Change;
        // The row under the pointer afterwards, told before the change from the one under it now; the same
        // row when not given.
        std::function<const TeventLogItem*(const TeventLogItem*)> Under;
        // The view moves by the height of the row that comes back above it.
        bool ViewMovesDown = false;
    };
    struct Start {
        const char* Name;
        bool AtTop;
        // Where the pointer rests, from the view's top.
        int PointerY;
        std::vector<Case> Cases;
    };
    // At the top of the view the rows below the first row move up by its height when it leaves.
    QPoint at;
    const auto slidUp = [&](const TeventLogItem*) -> const TeventLogItem* {
        const int first = View->RowRect(Model->Rows().front().get()).height();
        return View->RowAt(View->mapFromGlobal(at) + QPoint(0, first));
    };
    const Start starts[] = {
        { "at the bottom", false, 200,
            {
                { "a new row: the oldest, a tall one, leaves", [&] { Add("new", true); }, {} },
                { "one more", [&] { Add("one more", true); }, {} },
                { "a row above confirmed and the oldest back at the top",
                    [&] { Model->Confirm(rows[last - 12], "bob"); }, {} },
                { "a row in view just above confirmed", [&] { Model->Confirm(rows[last - 3], "bob"); }, {} },
                { "a row above grows",
                    [&] {
                        rows[last - 6]->SetLine3R(QString(300, 'w'));
                        rows[last - 6]->Repaint();
                    },
                    {} },
                { "the row under the pointer confirmed by the operator",
                    [&] {
                        Answer = true;
                        Press(
                            View->RowAt(View->mapFromGlobal(Scroll.viewport()->mapToGlobal(QPoint(5, 200)))),
                            Qt::RightButton);
                        Answer = false;
                    },
                    rowAfter },
            } },
        { "at the top", true, 300,
            {
                { "a new row: the oldest, a tall one, leaves above the view's top", [&] { Add("new", true); },
                    slidUp },
                { "a row below confirmed and the oldest back at the top, above the view",
                    [&] { Model->Confirm(rows[40], "bob"); }, {}, true },
            } },
        { "at the top, on the first row", true, 20,
            {
                { "a new row: the row under the pointer, the oldest, leaves", [&] { Add("new", true); },
                    rowAfter },
            } },
    };
    for (const Start& start : starts) {
        SCOPED_TRACE(start.Name);
        QCursor::setPos(away);
        View->SetAimHold(TEventListView::AimHoldMs);
        Model->ConfirmAll("bob", {});
        rows.clear();
        // A full list: one row more and the oldest waiting one is held back.
        for (int i = 0; i <= last; ++i) {
            rows.push_back(Add(QString("row %1").arg(i), true));
            if (i % 5 == 0) {
                rows.back()->SetLine3R(QString(120, 'x'));
                rows.back()->Repaint();
            }
        }
        ASSERT_TRUE(waitUntil([&] { return bar->maximum() > 0 && bar->value() == bar->maximum(); }));
        if (start.AtTop)
            bar->setValue(0);
        // An aim that lasts as long as the cases take, whatever the machine's pace.
        View->SetAimHold(600000);
        at = Scroll.viewport()->mapToGlobal(QPoint(Scroll.viewport()->width() / 2, start.PointerY));
        QCursor::setPos(at);
        ASSERT_TRUE(waitUntil([&] { return View->KeepsItsPlace(); })) << "the pointer moved onto the list";
        const TeventLogItem* under = View->RowAt(View->mapFromGlobal(at));
        ASSERT_NE(under, nullptr);
        for (const Case& c : start.Cases) {
            SCOPED_TRACE(c.Name);
            const int before = bar->value();
            if (c.Under)
                under = c.Under(under);
            ASSERT_NE(under, nullptr);
            c.Change();
            EXPECT_EQ(View->RowAt(View->mapFromGlobal(at)), under);
            noBlank();
            settle();
            EXPECT_EQ(View->RowAt(View->mapFromGlobal(at)), under);
            noBlank();
            if (!start.AtTop)
                EXPECT_LT(bar->value(), bar->maximum()) << "the newest row waits below";
            else if (c.ViewMovesDown)
                EXPECT_EQ(bar->value(), before + View->RowRect(Model->Rows().front().get()).height());
            else
                EXPECT_EQ(bar->value(), before) << "the view stays at the top";
        }
        // The aim over, the pointer still on the list: the newest row comes into view.
        View->SetAimHold(0);
        EXPECT_FALSE(View->KeepsItsPlace());
        EXPECT_TRUE(waitUntil([&] { return bar->value() == bar->maximum(); }))
            << "the newest row comes into view with the pointer resting on the list";
        noBlank();
    }
}

// A press acts on the row the screen showed where it was made, for the right button and the left alike: a
// move of the list that the screen has not shown yet moves no press, and once the list is drawn anew, the
// same place is the row drawn there now.
TEST_F(EventListView, APressActsOnTheRowTheScreenShowedThere)
{
    for (int i = 0; i < 40; ++i)
        Add(QString("row %1").arg(i), true);
    QScrollBar* bar = Scroll.verticalScrollBar();
    ASSERT_TRUE(waitUntil([&] { return bar->maximum() > 0 && bar->value() == bar->maximum(); }));
    QApplication::processEvents();
    const QPoint at = Scroll.viewport()->mapToGlobal(QPoint(20, 100));
    const TeventLogItem* shown = View->RowAt(View->mapFromGlobal(at));
    ASSERT_NE(shown, nullptr);
    const QString shownDevice = shown->EventDevice();
    EXPECT_EQ(View->RowShownAt(at), shown);

    // The list moves up by two rows and is not drawn before the press: the press still takes the row
    // that was drawn there.
    bar->setValue(bar->value() - 2 * TEventRowFace::RowHeight);
    const TeventLogItem* moved = View->RowAt(View->mapFromGlobal(at));
    ASSERT_NE(moved, shown);
    const auto rightPress = [&] {
        const QPointF local = View->mapFromGlobal(QPointF(at));
        QMouseEvent press(
            QEvent::MouseButtonPress, local, QPointF(at), Qt::RightButton, Qt::RightButton, Qt::NoModifier);
        QApplication::sendEvent(View, &press);
    };
    Answer = true;
    rightPress();
    ASSERT_EQ(Questions.size(), 1);
    EXPECT_TRUE(Questions.back().endsWith("Device: " + shownDevice)) << Questions.back().toStdString();
    EXPECT_EQ(Confirmations, QStringList { shownDevice + " by anna" });

    // A left click likewise: the row drawn there brings its item's plan back, not the row moved there.
    QList<QUuid> focused;
    Model->Hooks().FocusItemPlan = [&focused](const QUuid& id) { focused << id; };
    View->repaint();
    for (const auto& row : Model->Rows())
        row->SetItem(QUuid::createUuid(), true);
    const TeventLogItem* clicked = View->RowAt(View->mapFromGlobal(at));
    ASSERT_NE(clicked, nullptr);
    const QUuid clickedItem = clicked->ItemID();
    bar->setValue(bar->value() + TEventRowFace::RowHeight);
    ASSERT_NE(View->RowAt(View->mapFromGlobal(at)), clicked);
    const QPointF local = View->mapFromGlobal(QPointF(at));
    QMouseEvent down(
        QEvent::MouseButtonPress, local, QPointF(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(View, &down);
    QMouseEvent up(
        QEvent::MouseButtonRelease, local, QPointF(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(View, &up);
    EXPECT_EQ(focused, QList<QUuid> { clickedItem });

    // Drawn anew, the place shows the row that moved there.
    View->repaint();
    const TeventLogItem* now = View->RowAt(View->mapFromGlobal(at));
    ASSERT_NE(now, nullptr);
    const QString nowDevice = now->EventDevice();
    EXPECT_EQ(View->RowShownAt(at), now);
    rightPress();
    EXPECT_EQ(Confirmations.size(), 2);
    EXPECT_EQ(Confirmations.back(), nowDevice + " by anna");
}

// A text too long for the column is wrapped and its row grows to show it whole (a word wider than the
// column is broken); the rows below follow, and a click on the grown row's last line is a click on it. The
// text keeps a readable contrast with the row's fill in both looks.
TEST_F(EventListView, LongTextsWrapAndTheirRowGrowsAndEveryTextStaysReadable)
{
    Scroll.resize(260, 400);
    QApplication::processEvents();
    TeventLogItem* first = Add("short", true);
    TeventLogItem* error = Add("error", true);
    const QString text = "The panel refused the request because the zone is not ready to be armed "
                         "(Zone-with-an-unbreakably-long-name-0123456789)";
    error->SetLine2L("Error: ");
    error->SetLine2R(text);
    error->SetLine3L("Panel: ");
    error->SetLine3R("Vostrel 1");
    error->Repaint();
    TeventLogItem* last = Add("last", true);
    QApplication::processEvents();

    const QRect band = View->RowRect(error);
    EXPECT_GT(band.height(), TEventRowFace::RowHeight) << "the row grew";
    EXPECT_EQ(View->RowRect(first).height(), TEventRowFace::RowHeight);
    EXPECT_EQ(band.top(), View->RowRect(first).bottom() + 1);
    EXPECT_EQ(View->RowRect(last).top(), band.bottom() + 1);
    EXPECT_EQ(View->sizeHint().height(), View->RowRect(last).bottom() + 1);
    const QStringList lines = View->FaceOf(error)->ShownLines(View->width(), View->font());
    ASSERT_GT(lines.size(), 4);
    EXPECT_EQ(
        lines.mid(1).join(QString()).remove(' '), QString("Error: " + text + "Panel: Vostrel 1").remove(' '))
        << "every character shows: " << lines.join('|').toStdString();
    const QFontMetrics bold([&] {
        QFont f = View->font();
        f.setPointSizeF(error->TextSize());
        f.setBold(true);
        return f;
    }());
    for (const QString& line : lines.mid(1))
        EXPECT_LE(bold.horizontalAdvance(line.trimmed()), View->width() - 20) << line.toStdString();
    EXPECT_EQ(View->RowAt(QPoint(5, band.bottom() - 3)), error);
    EXPECT_EQ(View->RowAt(QPoint(5, band.bottom() + 3)), last);

    // Wider, the text needs fewer lines.
    Scroll.resize(900, 400);
    QApplication::processEvents();
    EXPECT_LT(View->RowRect(error).height(), band.height());

    // Firebrick text on the light look's grey (2.8:1) and on the dark look's blue is drawn darker, its hue
    // kept, to at least 4.5:1.
    for (const quint32 fill : { 0xFFA9A9A9u, 0xFFADD8E6u }) {
        error->SetTextColor(0xFFB22222u);
        error->SetBackground(fill);
        QImage shot(View->RowRect(error).size(), QImage::Format_ARGB32);
        View->render(&shot, QPoint(), QRegion(View->RowRect(error)));
        double best = 1;
        for (int y = 2; y < shot.height() - 2; ++y)
            for (int x = 2; x < shot.width() - 2; ++x)
                best = std::max(best, TEventRowFace::Contrast(shot.pixelColor(x, y), QColor::fromRgba(fill)));
        EXPECT_GE(best, TEventRowFace::MinContrast) << std::hex << fill;
        const QColor shown = TEventRowFace::ReadableOn(QColor(0xB2, 0x22, 0x22), QColor::fromRgba(fill));
        EXPECT_GE(TEventRowFace::Contrast(shown, QColor::fromRgba(fill)), TEventRowFace::MinContrast);
        EXPECT_EQ(shown.hslHue(), QColor(0xB2, 0x22, 0x22).hslHue());
    }
    // A colour that reads well already stays as it is.
    EXPECT_EQ(TEventRowFace::ReadableOn(Qt::black, QColor(0xA9, 0xA9, 0xA9)), QColor(Qt::black));
    EXPECT_EQ(TEventRowFace::ReadableOn(Qt::white, QColor(0x1D, 0x24, 0x30)), QColor(Qt::white));
}

TEST_F(EventListView, ConfirmAllEmptiesTheListAndDisablesItself)
{
    Add("one", true);
    Add("two", false);
    Add("three", true);
    ConfirmAll.click();
    EXPECT_EQ(Model->Rows().size(), 3u) << "No keeps every row";
    Answer = true;
    ConfirmAll.click();
    EXPECT_TRUE(Model->Rows().empty());
    EXPECT_EQ(View->ShownRows(), 0);
    EXPECT_EQ(Confirmations, (QStringList { "one by anna", "three by anna" }));
    EXPECT_FALSE(ConfirmAll.isEnabled());
}

} // namespace
