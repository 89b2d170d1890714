#pragma once
// A named polygon drawn on a plan picture to outline a part of it (a room a fire zone covers).
// Coordinates are pixels of the plan bitmap as loaded.
#include <QDomNode>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QUuid>
#include <QXmlStreamWriter>

#include <cstdint>
#include <vector>

class QPainter;

// A corner of a sub-zone: two single-precision values, as stored in the plan's record.
struct TSubZonePoint {
    float X = 0;
    float Y = 0;
    bool operator==(const TSubZonePoint&) const = default;
};

class TVirtualZoneSubObject {
public:
    static constexpr std::uint32_t DefaultLineColor = 0xFF006400u;
    // Tool tip key of the remove button the tree shows beside a sub-zone.
    static QString RemoveButtonHint() { return QStringLiteral("tooltip_remove_panel_from_plan"); }

    TVirtualZoneSubObject();

    const QString& Name() const { return FName; }
    // Also sets the tree caption: ten blanks, then the name.
    void SetName(const QString& value);
    const QString& Caption() const { return FCaption; }

    QUuid ID;
    std::uint32_t LineColor = DefaultLineColor;
    float LineWidth = 5;
    std::vector<TSubZonePoint> Points;
    TSubZonePoint LabelPos;
    // Whether a screen that supervises the site shows it as supervised. A sub-zone whose plan's fire zone
    // is gone from the site stays on its plan: the monitor clears this when it reads the project, and the
    // outline is drawn grey, so that nothing suggests the gone zone is supervised. The zone's detectors
    // left the site with it, and any device still placed in the sub-zone belongs to a zone that is there:
    // its alarm fills the sub-zone as any other. Not saved.
    bool Supervised = true;

    // Writes the six PROPERTY elements of the sub-zone into the element the writer is inside.
    void SaveToXML(QXmlStreamWriter& writer) const;
    // Reads them back from the children of node. Raises EConvertError on a malformed ID, colour or
    // coordinate; what was read before stays.
    void LoadFromXML(const QDomNode& node);

    // Outline, name box and name; the polygon filled red when alarm is set. The outline of a sub-zone not
    // supervised is drawn in the grey of its line colour's lightness, as the items of a lost panel are, in
    // alarm too. An empty sub-zone draws nothing.
    void DrawOnBitmap(QImage& bmp, bool alarm) const;
    // The same with a painter of one's own, in the plan picture's pixels (a painter scaled to a smaller
    // picture of the plan draws it smaller); the painter is left as it was.
    void DrawOn(QPainter& painter, bool alarm) const;
    // Bounding box of the points; an empty rectangle for no points.
    QRectF GetRect() const;
    // Centre of GetRect(); (0, 0) for no points.
    QPointF GetCenter() const;
    bool IsEmpty() const { return Points.empty(); }

private:
    QString FName;
    QString FCaption;
};
