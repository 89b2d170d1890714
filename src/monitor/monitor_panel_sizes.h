#pragma once
// The sizes watchdesk's side columns are shown with: the event column's width at the window's left, the
// sites tree's width at its right and the height of the panels list under the events. They are stored
// in the registry in the user's number format whenever the operator drags a column, and read back at
// start, where a width that does not fit the screen gives way to the default.
#include <QRect>
#include <QString>

class QSplitter;

class TMonitorPanelSizes {
public:
    // Registry values.
    static const QString RegEventPnl; // "EventPnl"
    static const QString RegTreeviewPnl; // "TreeviewPnl"
    static const QString RegMiniPnlHeight; // "MiniPnlHeight"
    static constexpr int DefaultPanelWidth = 265;
    static constexpr int MinPanelsListHeight = 190;

    // Reads the stored sizes (a size not stored yet is stored as it is). area: the screen's available
    // area; windowLeft and windowWidth: the window on that screen; columnHeight: the height of the
    // window's central column (the panels list takes at most half of it).
    void Restore(const QRect& area, int windowLeft, int windowWidth, int columnHeight);
    // Gives the side columns their widths in the window's splitter and the panels list its height in the
    // event column; height: what the event column has above the footer.
    void Apply(QSplitter* holder, QSplitter* eventColumn, int height) const;
    // Keeps and stores the sizes the operator dragged the columns to.
    void Save(int eventWidth, int treeWidth, int panelsListHeight);

private:
    int FEventWidth = 325;
    int FTreeWidth = 325;
    int FPanelsListHeight = MinPanelsListHeight;
};
