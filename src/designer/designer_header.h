#pragma once
// The header of plandesk's window: the logo, the toolbar with its icon buttons, the busy indicator, the
// style and about buttons and the language box. The icon buttons of the window (the plan strip's
// add-plan button among them) are made here: each shows its callout while the mouse is over it, and
// their pictures follow the look in force.
#include "shell/style_switch.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QComboBox;
class QEvent;
class QFrame;
class QProgressBar;
class QToolButton;
class QWidget;
class TCustomToolTip;

class TDesignerHeader : public QObject {
    Q_OBJECT

public:
    // Made in central (the window's central panel); tips open over window.
    TDesignerHeader(QWidget& central, QWidget& window);

    // An icon button named objectName whose caption is the key of its tip; the toolbar's buttons join
    // the toolbar's row.
    QToolButton* AddIconButton(QWidget* parent, const QString& objectName, const QString& key);
    QToolButton* AddToolbarButton(const QString& objectName, const QString& key);
    // The icon button of that name; none when there is no such button.
    QToolButton* ToolbarButton(const QString& objectName) const;

    // Every icon button's picture in style.
    void SetStyleIcons(TStyleBook style);
    // The add-device button's role: 0 hidden, 1 adds a device, 2 removes one (its caption, tip and picture
    // follow).
    void SetSensorButtonRole(int role, TStyleBook style);

    // The icon buttons' callout: one at a time, a new one replaces the one shown.
    void ShowIconTip(QWidget* button, const QString& key);
    void HideIconTip();
    TCustomToolTip* helptooltip() const { return FHelpTooltip; }

    // The language box: the languages read anew; the stored one (else "English", else the first)
    // chosen; a choice made current, applied to every window and stored under key.
    void PopulateCombo();
    void SelectLanguage(const QString& stored);
    void ComboBox2Change(int index, const QString& key);

    QFrame* HeaderPanel() const { return FHeader; }
    QWidget* HolderButtonsLoutNew() const { return FToolbar; }
    QProgressBar* AniIndicator1() const { return FAniIndicator; }
    QToolButton* ToggleStyleButton() const { return FToggleStyle; }
    QToolButton* AboutBtn() const { return FAboutBtn; }
    QComboBox* ComboBox2() const { return FComboBox2; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& FWindow;
    QFrame* FHeader = nullptr;
    QWidget* FToolbar = nullptr;
    QList<QToolButton*> FIconButtons;
    QProgressBar* FAniIndicator = nullptr;
    QToolButton* FToggleStyle = nullptr;
    QToolButton* FAboutBtn = nullptr;
    QComboBox* FComboBox2 = nullptr;
    QPointer<TCustomToolTip> FHelpTooltip;
};
