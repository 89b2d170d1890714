#pragma once
// The import of the panel section of a Kelto export: one panel per panel element, each with one area that
// holds the zones and sirens of its numbered device slots. All panels of the export are read before any
// joins the site, so that an export that fails leaves the site as it was.
#include <QDomNode>
#include <QString>

#include <memory>

class TImportSink;
class TKeltoPanel;
class TMasterObject;

class TKeltoPanelImport {
public:
    // Every Kelto panel answers the remote link on this port until the installer changes it.
    static constexpr quint16 KeltoPort = 502;

    TKeltoPanelImport(TMasterObject& master, TImportSink& sink);

    // section: the second part of the export's root element; typeId: the panel-type ID as the file writes
    // it. Appends the panels read to the site's Kelto list and runs the sink's Kelto tree builder (also
    // when the section holds no panel). An empty typeId raises "no_panels_found"; any failure raises
    // EVantorError with its message and adds nothing.
    void LoadKeltoWQF(const QDomNode& section, const QString& typeId);

private:
    std::unique_ptr<TKeltoPanel> ReadPanel(
        const QDomNode& section, const QDomNode& panelNode, const QString& prefix, int position);

    TMasterObject& FMaster;
    TImportSink& FSink;
};
