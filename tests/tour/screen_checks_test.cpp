// The screen checks' cut texts: a label, check box or button wide enough itself whose text reaches beyond
// the edge of a parent (a form too small for what it holds) is cut, and so is a column header narrower
// than its text; what a scroll box holds beyond its edge, and what fits, is not.
#include "screen_checks.h"

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTableWidget>

#include <gtest/gtest.h>

using namespace vantor::tour;

namespace {

QStringList CutTexts(QWidget* top)
{
    const TLanguageKeys keys;
    const TScreenChecks checks(keys, QStringLiteral("English"));
    QStringList cut;
    for (const TFinding& finding : checks.Check(top))
        if (finding.Check == QLatin1String("CutText"))
            cut << finding.What;
    return cut;
}

TEST(ScreenChecks, TextsReachingBeyondTheirParentAndNarrowHeadersAreCut)
{
    QWidget form;
    form.setObjectName("form");
    form.resize(400, 300);
    // A panel too small for its controls: they keep their own width and run over its right edge.
    auto* panel = new QWidget(&form);
    panel->setGeometry(10, 10, 120, 100);
    auto* label = new QLabel("A label that runs over the edge", panel);
    label->setGeometry(10, 10, label->sizeHint().width(), label->sizeHint().height());
    auto* box = new QCheckBox("A check box over the edge", panel);
    box->setGeometry(10, 40, box->sizeHint().width(), box->sizeHint().height());
    auto* button = new QPushButton("A button over the edge", panel);
    button->setGeometry(10, 70, button->sizeHint().width() + 10, button->sizeHint().height());
    auto* fits = new QLabel("Fits", panel);
    fits->setGeometry(QRect(QPoint(60, 0), fits->sizeHint()));
    // In a scroll box, what lies beyond the box's edge is scrolled to, not cut.
    auto* scroll = new QScrollArea(&form);
    scroll->setGeometry(150, 10, 100, 60);
    auto* content = new QWidget;
    content->resize(400, 60);
    auto* scrolled = new QLabel("A long text that the scroll box reveals", content);
    scrolled->setGeometry(0, 0, scrolled->sizeHint().width(), scrolled->sizeHint().height());
    scroll->setWidget(content);
    // A table whose second column is narrower than its header.
    auto* table = new QTableWidget(1, 3, &form);
    table->setGeometry(10, 130, 380, 120);
    table->setHorizontalHeaderLabels({ "No", "State / Event Type", "Zone" });
    table->horizontalHeader()->resizeSection(1, 40);
    table->horizontalHeader()->setStretchLastSection(true);
    form.show();
    QApplication::processEvents();

    const QStringList cut = CutTexts(&form);
    const auto has = [&cut](const char* text) {
        for (const QString& what : cut)
            if (what.contains(QLatin1String(text)))
                return true;
        return false;
    };
    EXPECT_TRUE(has("A label that runs over the edge")) << cut.join('|').toStdString();
    EXPECT_TRUE(has("A check box over the edge")) << cut.join('|').toStdString();
    EXPECT_TRUE(has("A button over the edge")) << cut.join('|').toStdString();
    EXPECT_TRUE(has("State / Event Type")) << cut.join('|').toStdString();
    EXPECT_FALSE(has("Fits"));
    EXPECT_FALSE(has("the scroll box reveals"));
    EXPECT_FALSE(has("\"No\"")) << "a wide enough header";
    EXPECT_FALSE(has("Zone"));

    // Given room, none of them is cut.
    panel->resize(380, 100);
    table->horizontalHeader()->resizeSection(1, table->horizontalHeader()->sectionSizeHint(1));
    QApplication::processEvents();
    EXPECT_EQ(CutTexts(&form), QStringList());
}

} // namespace
