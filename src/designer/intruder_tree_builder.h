#pragma once
// The intruder part of the designer's object tree: for each Vostrel or Kelto panel a row with its remove
// button, a row per area that has something to show, and below it a row per zone and output (Vostrel) or
// zone and siren (Kelto) with its icon and place button, and one per camera of the area, as a fire camera
// has. Each of those items also gets its plan picture, shown only while the item is placed. Panels are
// built once: a build after an import or a project load only builds the panels added since.
#include <QString>

class QTreeWidgetItem;
class TDesignerTree;
class TKeltoArea;
class TKeltoPanel;
class TMasterObject;
class TPlanItemPresentation;
class TsensorObject;
class TVostrelArea;
class TVostrelPanel;

class TIntruderTreeBuilder {
public:
    TIntruderTreeBuilder(TDesignerTree& tree, TMasterObject& master);

    // Builds the rows of every panel of the family whose CreatedGui is not set yet. A failure stops the
    // build with "Error Creating UI for Vorstel " (or "Error Creating UI for Kelto ") + its message; the
    // panels built before keep their rows.
    void BuildVostrelTree();
    void BuildKeltoTree();

    // The row of a camera just added to an area of a built panel, as the build makes it (the area gets
    // its row first when it has none). None when the panel has no row.
    QTreeWidgetItem* AddCameraRow(TVostrelArea& area, TsensorObject& camera);
    QTreeWidgetItem* AddCameraRow(TKeltoArea& area, TsensorObject& camera);

    // Ten blanks, the panel's name, then its address in brackets (empty brackets when it has none).
    static QString VostrelPanelText(const TVostrelPanel& panel);
    // The same; an address that is a whole number is no address.
    static QString KeltoPanelText(const TKeltoPanel& panel);

    // Default names that the tree text does not repeat: "Z?N..." of at least 5 characters (zones),
    // "PGM..." of at least 4 (outputs), "S?R..." of at least 5 (sirens), letter case ignored.
    static bool IsDefaultZoneName(const QString& name);
    static bool IsDefaultPGMName(const QString& name);
    static bool IsDefaultSirenName(const QString& name);

private:
    void BuildVostrelPanel(TVostrelPanel& panel);
    void BuildKeltoPanel(TKeltoPanel& panel);
    // A panel's row: its text and its remove button.
    QTreeWidgetItem* PanelRow(QTreeWidgetItem* row, const QString& text);
    // The row of one zone, output or siren: text, icon, plan picture, caption and place button.
    void BuildItem(QTreeWidgetItem* row, TPlanItemPresentation& item, QString& name, const QString& kindWord,
        bool defaultName, const QString& iconName, int pictureKind, bool vostrel, bool usesImageList,
        const QString& addKey, const QString& removeKey);

    template <class TArea, class TAreas>
    QTreeWidgetItem* CameraRow(TArea& area, const void* panel, const TAreas* areas,
        const QString& defaultName, TsensorObject& camera, int position);

    TDesignerTree& FTree;
    TMasterObject& FMaster;
};
