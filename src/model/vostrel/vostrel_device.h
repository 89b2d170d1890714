#pragma once
// One device on a Vostrel panel's bus, as the designer imports, places and saves it. Devices carry no
// live state; the monitor never shows them.
#include "model/items/plan_item_presentation.h"
#include "model/services/program_mode.h"
#include "model/services/search_functions.h"

#include <QDomNode>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QXmlStreamWriter>

class TVostrelDevice : public TPlanItemPresentation {
public:
    // FsearchNode, when given, lets the record reader tell an empty value of a numbered series from its
    // end and read the icon's Base64 text.
    explicit TVostrelDevice(const SearchProperty& FsearchProperty, TProgramMode mode = TProgramMode::Designer,
        const SearchNode& FsearchNode = {});

    QString Name;
    QString DeviceType;
    QString Identification;
    QStringList Areas;
    QStringList Fields;
    QString Input;
    QString Output;
    QStringList MODS;

    const SearchProperty& PropertySearch() const { return FSearchProperty; }

    // "TYPE", "IDENTIFICATION", "INPUT", "OUTPUT"; a missing one gives an empty text.
    void addProperties(const QDomNode& Node);
    // Reads a device record written by SaveVostrelDeviceNode back, so that a saved device survives a
    // reload: the export settings, the three series, the presentation, "SubZoneID" and the icon. A
    // failure raises EVantorError "Error reading kvp properties item [" + Name + "]" + message.
    void addKVPProperties(const QDomNode& Node);
    // Writes the whole record element, properties "NAME" to "IMAGE"; the icon goes in as Base64 PNG
    // text (empty when the device has no icon).
    void SaveVostrelDeviceNode(QXmlStreamWriter& writer, const QString& elementName) const;

    // The device's indicator shows a copy of the given picture.
    void SetImageIndicator(const QImage& Img);
    const QImage& IndicatorImage() const { return FIndicatorImage; }

private:
    QImage FIndicatorImage;
    SearchProperty FSearchProperty;
    SearchNode FSearchNode;
};
