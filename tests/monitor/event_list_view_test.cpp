// The event column on the screen: rows that wait get a face with plain texts, a right click asks before
// it confirms, a row that a full list let go while the question was open is not confirmed, and
// "Confirm all" empties the list and disables itself.
#include "monitor/event_list_view.h"

#include "monitor/event_list_model.h"
#include "monitor/event_row_widget.h"
#include "records/event_log_item.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>

#include <gtest/gtest.h>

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
    static void Press(QWidget* widget, Qt::MouseButton button)
    {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), widget->mapToGlobal(QPointF(5, 5)), button,
            button, Qt::NoModifier);
        QApplication::sendEvent(widget, &press);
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
    TEventRowWidget* face = View->WidgetOf(waiting);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->height(), TEventRowWidget::RowHeight);
    EXPECT_EQ(face->Text(3), "<b>Hall</b> & <i>1</i>");
    EXPECT_EQ(face->Text(0), waiting->DateLabelText());
    // Painted as it is: markup in a name is never read.
    QImage shot(face->size(), QImage::Format_ARGB32);
    face->render(&shot);
    EXPECT_FALSE(shot.isNull());
    // A text set later shows at the next repaint.
    waiting->SetLine3R("later");
    waiting->Repaint();
    EXPECT_EQ(face->Text(5), "later");
}

TEST_F(EventListView, ARightClickConfirmsOnlyOnYesAndOnlyARowStillListed)
{
    TeventLogItem* row = Add("door", true);
    QPointer<TEventRowWidget> face = View->WidgetOf(row);
    Press(face, Qt::RightButton);
    EXPECT_EQ(Questions, QStringList { "Are you sure?" });
    EXPECT_TRUE(Model->Contains(row));
    EXPECT_TRUE(Confirmations.isEmpty());

    Answer = true;
    Press(face, Qt::RightButton);
    EXPECT_FALSE(Model->Contains(row));
    EXPECT_EQ(Confirmations, QStringList { "door by anna" });
    EXPECT_FALSE(ConfirmAll.isEnabled());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(face) << "the face goes once its handler has returned";

    // The list fills up while the question is open and lets the row go: nobody confirmed it.
    TeventLogItem* early = Add("early", true);
    face = View->WidgetOf(early);
    DuringQuestion = [this] {
        for (std::size_t i = 0; i < TEventListModel::MaxRows; ++i)
            Add("burst", true);
    };
    Press(face, Qt::RightButton);
    EXPECT_FALSE(Model->Contains(early));
    EXPECT_TRUE(Confirmations.filter("early").isEmpty());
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
