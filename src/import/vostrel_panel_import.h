#pragma once
// The import of the panel section of a Vostrel export: one panel per panel element, with its areas,
// users, zones, outputs, bus devices and settings records. An item that the export puts in several areas
// becomes one object per area. All panels of the export are read before any joins the site, so that an
// export that fails leaves the site as it was.
#include <QDomNode>
#include <QString>

#include <memory>

class TImportSink;
class TMasterObject;
class TVostrelDevice;
class TVostrelPanel;
class TVostrelPGM;
class TVostrelZone;

class TVostrelPanelImport {
public:
    TVostrelPanelImport(TMasterObject& master, TImportSink& sink);

    // section: the second part of the export's root element; typeId: the panel-type ID as the file writes
    // it. Appends the panels read to the site's Vostrel list and runs the sink's Vostrel tree builder (also
    // when the section holds no panel). An empty typeId raises "no_panels_found"; any failure raises
    // EVantorError with its message and adds nothing.
    void LoadVostrelWQF(const QDomNode& section, const QString& typeId);

    // One item from its export element, with a new GUID. The zone also reads the settings all zones
    // share from the zones container; a non-empty name is decoded (DecodeHexName).
    static void CreateEzone(std::unique_ptr<TVostrelZone>& zone, const QDomNode& zonesContainer,
        const QString& prefix, const QDomNode& zoneNode);
    static void CreatePGM(
        std::unique_ptr<TVostrelPGM>& pgm, const QString& pgm4Mode, const QDomNode& pgmNode);
    static void CreateDevice(std::unique_ptr<TVostrelDevice>& device, const QDomNode& deviceNode);

private:
    std::unique_ptr<TVostrelPanel> ReadPanel(const QDomNode& panelNode, const QString& prefix);

    TMasterObject& FMaster;
    TImportSink& FSink;
};
