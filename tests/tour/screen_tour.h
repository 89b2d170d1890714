#pragma once
// The screen tour's driver: runs the screen checks on each window, popup, form and box a tour opens, in
// each language and look, and saves a picture of each into the tour folder when one is given
// (VANTOR_TOUR_DIR, set by scripts/tour: "<folder>/<Language>-<look>/<NN>-<name>.png"; CI saves none).
// The findings of all shots are kept for the test to report at its end.
//
// A tour (see watchdesk_tour_test.cpp) walks its program's screens once per variant:
//   for (const TTourVariant& variant : TScreenTour::Variants()) {
//       tour.Begin(variant);                       // the program switches to variant.Language/Style
//       tour.Shot(&window, "main-window");         // a window or a popup already shown
//       tour.ShotModal("about-box", [&] { window.aboutBtnClick(); });   // a modal form or box
//   }
//   EXPECT_EQ(tour.Report(), "");
#include "screen_checks.h"

#include "shell/style_switch.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace vantor::tour {

struct TTourVariant {
    QString Language; // the name the language index gives ("English", "Deutsch")
    TStyleBook Style = TStyleBook::Dark;
    QString Name() const { return Language + QLatin1Char('-') + TStyleSwitch::Name(Style); }
};

class TScreenTour {
public:
    // langFolder: the language files the program reads (the keys the checks compare with).
    explicit TScreenTour(const QString& langFolder);

    // English and German, each dark and light.
    static QList<TTourVariant> Variants();
    // The folder pictures go to (empty: none are saved).
    static QString PictureFolder();

    // The shots that follow belong to this variant.
    void Begin(const TTourVariant& variant);
    const TTourVariant& Variant() const { return FVariant; }

    // Checks the shown widget checked (a window, or a popup inside one) and saves a picture of pictured
    // (checked when none: give the window for a popup, so that the picture shows where it opened; a
    // popup that is a window of its own is drawn over it there).
    void Shot(QWidget* checked, const QString& name, QWidget* pictured = nullptr);
    // Runs open, which shows a window (modal: open returns when it closes). The first new window that
    // comes up is shot once it is laid out (after inside, when given, ran on it), then closed (a dialog
    // is rejected). A finding "NoWindow" when none came up within the time-out.
    void ShotModal(const QString& name, const std::function<void()>& open,
        const std::function<void(QWidget*)>& inside = {});

    // Every finding so far, each line "<variant> <shot>: <check>: <where>: <what>".
    QStringList Findings() const { return FFindings; }
    QStringList ShotNames() const { return FShots; }
    // The findings as one text, empty when there are none (what a test expects empty).
    QString Report() const;
    // A finding that no check produces (a shot the tour could not take, say).
    void AddFinding(const QString& shot, const QString& check, const QString& what);

    const TLanguageKeys& Keys() const { return FKeys; }

private:
    TLanguageKeys FKeys;
    TTourVariant FVariant;
    int FCounter = 0;
    QStringList FFindings;
    QStringList FShots;
};

// Writes the demo site (the program demosite) into the working folder, for panels at those ports, with
// the language files of the source tree; the failure's text, empty on success.
QString WriteDemoSite(
    const QString& demosite, const QList<int>& fire, const QList<int>& vostrel, const QList<int>& kelto);

// Lets the event loop run until done() holds or timeoutMs passes; false on the time-out.
bool WaitFor(const std::function<bool()>& done, int timeoutMs = 10000);
// Lets the event loop run for that long (layouts and repaints settle).
void Settle(int ms = 50);

} // namespace vantor::tour
