/*
 * Builds the site's panels for the three families and adds each to its family's list. Each reader
 * makes the panel, fills it through the family's file reader with the shared FContext, inserts it,
 * then calls the family's JoinSite. Fire panel files may also come in two steps: ReadFelkPanel
 * yields a TPreparedPanelFile on any thread, and JoinFelkPanel adds it later. Outside monitor
 * mode, the insertion point comes from Position. Position ranks panels by the root file's PANELS
 * list, which Rank reads on demand and keeps in FOrder.
 */
#include "project/panel_file_readers.h"

#include "model/fire/panel_object.h"
#include "model/kelto/kelto_master.h"
#include "model/kelto/kelto_panel.h"
#include "model/plans/master_object.h"
#include "model/services/project_file_names.h"
#include "model/services/value_text.h"
#include "model/services/vantor_error.h"
#include "model/services/vantor_log.h"
#include "model/vostrel/vostrel_master.h"
#include "model/vostrel/vostrel_panel.h"
#include "project/felk_panel_file.h"
#include "project/kelto_panel_file.h"
#include "project/project_document.h"
#include "project/vostrel_panel_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <limits>

#include <memory>

TPanelFileReaders::TPanelFileReaders(TMasterObject& master, TPanelReadSink& sink, const QString& workFolder)
    : FContext(master, sink, workFolder)
    , FWorkFolder(workFolder)
{
}

// The panel's index in FOrder, rereading the root file on a miss. With FOrder [A, B, C], Rank(B)
// is 1. An ID still absent after the reread gets INT_MAX, so it sorts after every listed panel.
int TPanelFileReaders::Rank(const QUuid& panelId)
{
    int rank = static_cast<int>(FOrder.indexOf(panelId));
    if (rank >= 0)
        return rank;
    // Not known yet: (re)read the order from the root file, as a load that started anew wrote it.
    FOrder.clear();
    // An empty work folder leaves the bare file name, resolved against the process's working
    // folder.
    const QString path = FWorkFolder.isEmpty() ? TProjectFileNames::RootFile
                                               : QDir(FWorkFolder).filePath(TProjectFileNames::RootFile);
    if (QFileInfo::exists(path)) {
        try {
            const QDomDocument document = TProjectDocument::Parse(
                TProjectDocument::ReadFile(path, path, TProjectDocument::MaxRootFileBytes), path,
                TProjectDocument::MaxRootFileBytes);
            const QDomElement panels = document.documentElement().firstChildElement(QStringLiteral("PANELS"));
            for (QDomElement entry = panels.firstChildElement(); !entry.isNull();
                 entry = entry.nextSiblingElement()) {
                // The panel's ID is taken from its file name without the last suffix, so
                // "dir/name.ext" gives "name".
                const QString name = QFileInfo(entry.attribute(QStringLiteral("PATH"))).completeBaseName();
                FOrder << TValueText::TryTextToGuid(name);
            }
        } catch (const std::exception&) {
            // No order to keep: panels stay in the order they were read.
            TVantorLog::Caught("TPanelFileReaders: panel order of the root file");
        }
    }
    rank = static_cast<int>(FOrder.indexOf(panelId));
    return rank >= 0 ? rank : std::numeric_limits<int>::max();
}

// Returns the first index whose rank exceeds the new panel's, so the panel goes after every panel
// of equal or lower rank. With list ranks [0, 2, INT_MAX] and a new rank of 1, the result is 1. A
// new unknown panel (INT_MAX) goes to the end, since no rank exceeds INT_MAX.
template <typename List, typename IdOf>
qsizetype TPanelFileReaders::Position(const List& list, const QUuid& id, IdOf idOf)
{
    const int rank = Rank(id);
    for (qsizetype i = 0; i < list.size(); ++i)
        if (Rank(idOf(list[i])) > rank)
            return i;
    return list.size();
}

bool TPanelFileReaders::InFinishOrder() const
{
    return FContext.Master().Mode() == TProgramMode::Monitor;
}

// The lambdas capture this, so the readers must not be called after this object is gone.
TDesignerProjectLoader::TPanelReaders TPanelFileReaders::Readers()
{
    TDesignerProjectLoader::TPanelReaders readers;
    readers.LoadFelkPanelNode
        = [this](const QDomElement& panel, const QString& version) { LoadFelkPanelNode(panel, version); };
    readers.ProcessVostrelPanelNode = [this](const QDomElement& panel, const QString& version) {
        ProcessVostrelPanelNode(panel, version);
    };
    readers.ProcessKeltoPanelNode = [this](const QDomElement& panel) { ProcessKeltoPanelNode(panel); };
    readers.ReadFelkPanel = [this](const QByteArray& bytes, const QString& fileName, const QString& version) {
        return ReadFelkPanel(bytes, fileName, version);
    };
    // Only panel files are read in two steps.
    readers.JoinFelkPanel = [this](std::unique_ptr<TPreparedPanelFile> read) {
        // The prepared read carries no version of its own, so the loader's panel-file version is
        // used for placement.
        JoinFelkPanel(std::move(read), TDesignerProjectLoader::PanelFileVersion);
    };
    return readers;
}

void TPanelFileReaders::LoadFelkPanelNode(const QDomElement& node, const QString& version)
{
    // The one-step path reads and joins on the calling thread.
    JoinFelkPanel(TFelkPanelFile::ReadFelkPanel(node, version, FContext), version);
}

std::unique_ptr<TPreparedPanelFile> TPanelFileReaders::ReadFelkPanel(
    const QByteArray& bytes, const QString& fileName, const QString& version) const
{
    return TFelkPanelFile::StreamFelkPanelFile(bytes, fileName, version, FContext);
}

void TPanelFileReaders::JoinFelkPanel(std::unique_ptr<TPreparedPanelFile> prepared, const QString& version)
{
    // A null result, or one prepared by another family's reader, fails the cast and raises.
    auto* read = dynamic_cast<TFelkPanelFile::TRead*>(prepared.get());
    if (!read || !read->Panel)
        throw EVantorError(QStringLiteral("Error loading fire panel: nothing was read"));
    TFelkPanelFile::ReportRead(*read, FContext);
    std::unique_ptr<TPanelObject> panel = std::move(read->Panel);
    TMasterObject& site = FContext.Master();
    // Passes -1 when no root-file placement applies: an empty version (older layout) or monitor
    // mode.
    const qsizetype at = version.isEmpty() || InFinishOrder()
        ? -1
        : Position(site.Panels(), panel->ID(), [](const TPanelObject* p) { return p->ID(); });
    TPanelObject* added = site.AddPanel(std::move(panel), at);
    // Once in the site, the panel stays there whatever its plans or the window make of it.
    TFelkPanelFile::JoinSite(*added, FContext);
}

void TPanelFileReaders::ProcessVostrelPanelNode(const QDomElement& node, const QString& version)
{
    TVostrelMaster* master = FContext.Master().VostrelMaster();
    // Raising before the panel is made leaves nothing to free.
    if (!master)
        throw EVantorError(QStringLiteral("Error loading Vostrel Panel: the site has no Vostrel panel list"));
    auto panel = std::make_unique<TVostrelPanel>(FContext.Master().Mode());
    // If this raises, the unique_ptr frees the panel and it is never listed.
    TVostrelPanelFile::ProcessVostrelPanelNode(*panel, node, version, FContext);
    // The panel belongs to the site tree from here on (the Vostrel list only refers to its panels).
    TVostrelPanel* read = panel.release();
    if (version.isEmpty() || InFinishOrder())
        master->VostrelPanels().append(read);
    else
        master->VostrelPanels().insert(
            Position(master->VostrelPanels(), read->ID, [](const TVostrelPanel* p) { return p->ID; }), read);
    TVostrelPanelFile::JoinSite(*read, FContext);
}

void TPanelFileReaders::ProcessKeltoPanelNode(const QDomElement& node)
{
    TKeltoMaster* master = FContext.Master().KeltoMaster();
    if (!master)
        throw EVantorError(QStringLiteral("Error loading Kelto Panel: the site has no Kelto panel list"));
    auto panel = std::make_unique<TKeltoPanel>(FContext.Master().Mode());
    TKeltoPanelFile::ProcessKeltoPanelNode(*panel, node, FContext);
    // The panel belongs to the site tree from here on (the Kelto list only refers to its panels).
    TKeltoPanel* read = panel.release();
    // Kelto readers take no version, so their panels are ordered by the root file whenever the
    // mode is not monitor.
    if (InFinishOrder())
        master->KeltoPanels().append(read);
    else
        master->KeltoPanels().insert(
            Position(master->KeltoPanels(), read->ID, [](const TKeltoPanel* p) { return p->ID; }), read);
    TKeltoPanelFile::JoinSite(*read, FContext);
}
