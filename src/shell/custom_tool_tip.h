#pragma once
// Tooltips of both programs: a callout that points at a control from its right (the icon buttons' help
// and the command errors shown at a panel's tree item), and the full-text tip that shows the whole text
// of a popup's label, check box or button whose text does not fit.
#include <QPointer>
#include <QString>
#include <QWidget>

class QLabel;

// A popup with a callout of FillColor whose point sits on the edge facing what it explains: beside its
// target's right edge, or beside its left edge where the right side leaves no room.
class TCustomToolTip : public QWidget {
    Q_OBJECT

public:
    static constexpr quint32 FillColor = 0xfff0e68c;
    static constexpr int CalloutHeight = 40;
    static constexpr int CalloutLength = 10;
    static constexpr int LeftPadding = 12;

    // Where the callout lives: a window of its own above everything (a button's help while the mouse is
    // over it), or a child of its owner that keeps to the owner's stacking order, under the popups opened
    // after it, and lets every click through to what lies beneath it (a message that stays a while).
    enum class TPlacement { Popup, InOwner };

    // owner: the window that owns the tooltip and frees it.
    explicit TCustomToolTip(QWidget* owner, TPlacement placement = TPlacement::Popup);

    // Shows txt beside Target, against its right edge, or against its left edge where the callout would
    // leave the target's window there (the window's last buttons); it stays inside the window, or where
    // the window has no room for it, inside the screen (a callout inside its owner: inside the owner).
    // A target that is gone shows nothing. WidthCheck is accepted for the callers' sake and changes
    // nothing (no caller sets it).
    void show(QWidget* Target, const QString& txt, bool WidthCheck = false);
    // The same against a rectangle of Target (a tree item's row).
    void ShowAt(QWidget* Target, const QRect& area, const QString& txt);
    // Moves the callout shown to a new rectangle of Target, leaving its text and its place in the
    // stacking order as they are.
    void MoveTo(QWidget* Target, const QRect& area);
    void hide();

    QLabel* Label() const { return Flabel; }
    // The control the tooltip was last shown at (none once it is gone).
    QWidget* Target() const { return FTarget; }
    TPlacement Placement() const { return FPlacement; }
    // Whether the point sits on the right edge: the callout stands left of its target.
    bool PointsRight() const { return FPointsRight; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TPlacement FPlacement;
    QLabel* Flabel;
    bool FPointsRight = false;
    int FLabelWidth = 0;
    QPointer<QWidget> FTarget;
};

// The full text of a popup's controls whose text is cut off: one tip per window, shown on mouse-over
// and closed on mouse-out of the controls it watches.
class TFullTextToolTip : public QObject {
    Q_OBJECT

public:
    explicit TFullTextToolTip(QWidget* owner);

    // Shows the tip over and hides it when the mouse leaves the control.
    void Watch(QWidget* control);
    // The text the tip would show for a control: its whole text when it does not fit, else empty (a
    // button wider than its text width + 2; a check box whose width less 20 is more than its text width
    // + 2; a label wider than its text width + 2). Other controls show nothing.
    static QString CutOffText(const QWidget* control);

    void ToolTipMouseOver(QWidget* sender);
    void ToolTipMouseOut();
    QWidget* Popup() const { return FPopup; }
    QLabel* Label() const { return FLabel; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* FPopup;
    QLabel* FLabel;
};
