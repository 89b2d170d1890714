#include "project/panel_file_readers.h"

#include "model/kelto_master.h"
#include "model/kelto_panel.h"
#include "model/master_object.h"
#include "model/panel_object.h"
#include "model/value_text.h"
#include "model/vantor_error.h"
#include "model/vantor_log.h"
#include "model/vostrel_master.h"
#include "model/vostrel_panel.h"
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

int TPanelFileReaders::Rank(const QUuid& panelId)
{
    int rank = static_cast<int>(FOrder.indexOf(panelId));
    if (rank >= 0)
        return rank;
    // Not known yet: (re)read the order from the root file, as a load that started anew wrote it.
    FOrder.clear();
    QFile file(FWorkFolder.isEmpty() ? TDesignerProjectLoader::ProjectFileName
                                     : QDir(FWorkFolder).filePath(TDesignerProjectLoader::ProjectFileName));
    if (file.open(QIODevice::ReadOnly)) {
        try {
            const QDomDocument document = TProjectDocument::Parse(file.readAll(), file.fileName());
            const QDomElement panels = document.documentElement().firstChildElement(QStringLiteral("PANELS"));
            for (QDomElement entry = panels.firstChildElement(); !entry.isNull(); entry = entry.nextSiblingElement()) {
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

template <typename List, typename Panel, typename IdOf> void TPanelFileReaders::Insert(List& list, Panel* panel, IdOf idOf)
{
    const int rank = Rank(idOf(panel));
    int at = static_cast<int>(list.size());
    for (int i = 0; i < list.size(); ++i)
        if (Rank(idOf(list[i])) > rank) {
            at = i;
            break;
        }
    list.insert(at, panel);
}

TDesignerProjectLoader::TPanelReaders TPanelFileReaders::Readers()
{
    TDesignerProjectLoader::TPanelReaders readers;
    readers.LoadFelkPanelNode
        = [this](const QDomElement& panel, const QString& version) { LoadFelkPanelNode(panel, version); };
    readers.ProcessVostrelPanelNode
        = [this](const QDomElement& panel, const QString& version) { ProcessVostrelPanelNode(panel, version); };
    readers.ProcessKeltoPanelNode = [this](const QDomElement& panel) { ProcessKeltoPanelNode(panel); };
    return readers;
}

void TPanelFileReaders::LoadFelkPanelNode(const QDomElement& node, const QString& version)
{
    auto panel = std::make_unique<TPanelObject>(FContext.Master().Mode());
    TFelkPanelFile::LoadFelkPanelNode(*panel, node, version, FContext);
    TPanelObject* read = panel.release();
    if (version.isEmpty())
        FContext.Master().Panels().append(read);
    else
        Insert(FContext.Master().Panels(), read, [](const TPanelObject* p) { return p->ID(); });
    // Once in the site, the panel stays there whatever its plans or the window make of it.
    TFelkPanelFile::JoinSite(*read, FContext);
}

void TPanelFileReaders::ProcessVostrelPanelNode(const QDomElement& node, const QString& version)
{
    TVostrelMaster* master = FContext.Master().VostrelMaster();
    if (!master)
        throw EVantorError(QStringLiteral("Error loading Vostrel Panel: the site has no Vostrel panel list"));
    auto panel = std::make_unique<TVostrelPanel>(FContext.Master().Mode());
    TVostrelPanelFile::ProcessVostrelPanelNode(*panel, node, version, FContext);
    // The panel belongs to the site tree from here on (the Vostrel list only refers to its panels).
    TVostrelPanel* read = panel.release();
    if (version.isEmpty())
        master->VostrelPanels().append(read);
    else
        Insert(master->VostrelPanels(), read, [](const TVostrelPanel* p) { return p->ID; });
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
    Insert(master->KeltoPanels(), read, [](const TKeltoPanel* p) { return p->ID; });
    TKeltoPanelFile::JoinSite(*read, FContext);
}
