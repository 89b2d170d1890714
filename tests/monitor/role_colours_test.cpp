// The accounts' role colours of the user administration and of the inbox's receivers stay readable in both
// looks: every entry's text keeps a contrast of at least 4.5:1 (relative luminance as the web's
// accessibility guidelines define it) to the background the list draws behind it, read from the drawn
// list itself with the look's style sheet in force.
#include "monitor/inbox_form.h"
#include "monitor/user_settings_form.h"

#include "form_test_support.h"
#include "shell/style_switch.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QListWidget>

#include <algorithm>
#include <cmath>
#include <functional>

using namespace vantor::test;

namespace {

double channel(int value)
{
    const double c = value / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(const QColor& c)
{
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

double contrast(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST(RoleColourContrast, TheRatioIsTheGuidelinesOne)
{
    EXPECT_NEAR(contrast(Qt::black, Qt::white), 21.0, 1e-9);
    EXPECT_NEAR(contrast(QColor(0x77, 0x77, 0x77), Qt::white), 4.48, 0.01);
    EXPECT_NEAR(contrast(QColor(0xFF, 0x7F, 0x50), QColor(0xE4, 0xE8, 0xEE)), 2.03, 0.01);
}

// The colour most of a row's pixels have: the background drawn behind its text.
QColor drawnBackground(const QImage& list, const QRect& row)
{
    QHash<QRgb, int> counts;
    for (int y = row.top(); y <= row.bottom(); ++y)
        for (int x = row.left(); x <= row.right(); ++x)
            if (list.rect().contains(x, y))
                ++counts[list.pixel(x, y)];
    QRgb most = 0;
    int best = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > best) {
            best = it.value();
            most = it.key();
        }
    return QColor::fromRgb(most);
}

class RoleColours : public TMonitorFixture {
protected:
    void SetUp() override
    {
        TMonitorFixture::SetUp();
        AddUser("admin", "a", UserLevelAdministrator);
        AddUser("chief", "c", UserLevelAdministrator);
        AddUser("op", "o", UserLevelNormal);
        AddUser("tech", "t", UserLevelMaintenance);
        LogIn("admin");
    }
    void TearDown() override { TStyleSwitch::Apply(TStyleBook::Dark); }

    // Shows the form in the look as the main window styles its dialogs and checks each entry of its list.
    void ExpectReadable(QWidget& form, QListWidget& list, TStyleBook look)
    {
        SCOPED_TRACE(TStyleSwitch::Name(look).toStdString());
        form.resize(700, 500);
        form.show();
        TStyleSwitch::SetStyleLookup(&form, QStringLiteral("panelmainbackground"));
        list.clearSelection();
        QApplication::processEvents();
        const QImage drawn = list.viewport()->grab().toImage();
        ASSERT_GT(list.count(), 0);
        for (int row = 0; row < list.count(); ++row) {
            QListWidgetItem* entry = list.item(row);
            const QColor text = entry->foreground().color();
            const QColor behind = drawnBackground(drawn, list.visualItemRect(entry));
            EXPECT_GE(contrast(text, behind), 4.5)
                << entry->text().toStdString() << ": " << text.name().toStdString() << " on "
                << behind.name().toStdString();
        }
        form.hide();
    }
};

TEST_F(RoleColours, EveryAccountsColourIsReadableInTheUserListAndTheInboxInBothLooks)
{
    for (const TStyleBook look : { TStyleBook::Dark, TStyleBook::Light }) {
        TStyleSwitch::Apply(look);
        Host.Dark = look == TStyleBook::Dark;
        {
            SCOPED_TRACE("user list");
            TuserSettingsForm form(Host, *Session);
            ExpectReadable(form, *form.userListBox, look);
            // Current user, administrator, normal and maintenance user: four colours, each its own.
            QSet<QRgb> colours;
            for (int row = 0; row < form.userListBox->count(); ++row)
                colours << form.userListBox->item(row)->foreground().color().rgb();
            EXPECT_EQ(colours.size(), 4);
        }
        {
            SCOPED_TRACE("inbox");
            TinboxForm form(Host, *Session);
            ExpectReadable(form, *form.UserListBox, look);
        }
    }
}

} // namespace
