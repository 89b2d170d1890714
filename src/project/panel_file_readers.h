#pragma once
// The panel readers of both programs, bound for the project loading: each makes its panel (in the site's
// mode), reads it with the family's file reader and adds it to the site; a panel that fails to read is
// freed and never added.
#include "project/designer_project_loader.h"
#include "project/panel_read_context.h"

#include <QList>
#include <QUuid>

#include <memory>

class TPanelFileReaders {
public:
    TPanelFileReaders(TMasterObject& master, TPanelReadSink& sink, const QString& workFolder = QString());

    // The three readers, for TDesignerProjectLoader; they live as long as this object.
    TDesignerProjectLoader::TPanelReaders Readers();

    void LoadFelkPanelNode(const QDomElement& panel, const QString& version);
    // A fire panel file in two steps: the reading of its bytes (any thread, several at once; null for a
    // file of another family) and the joining of what it read to the site (GUI thread).
    std::unique_ptr<TPreparedPanelFile> ReadFelkPanel(
        const QByteArray& bytes, const QString& fileName, const QString& version) const;
    void JoinFelkPanel(std::unique_ptr<TPreparedPanelFile> read, const QString& version);
    void ProcessVostrelPanelNode(const QDomElement& panel, const QString& version);
    void ProcessKeltoPanelNode(const QDomElement& panel);

    TPanelReadContext& Context() { return FContext; }

private:
    // Panel files are read in whatever order their loaders finish; each panel takes the place the root
    // file gives it among the panels of its family, so that a load followed by a save writes the same
    // files. The order is taken from the root file once per load.
    int Rank(const QUuid& panelId);
    // The monitor lists panels in the order their files finished loading; it never saves them.
    bool InFinishOrder() const;
    // Where a panel of that ID goes in list so that panels keep the root file's order.
    template <typename List, typename IdOf> qsizetype Position(const List& list, const QUuid& id, IdOf idOf);

    TPanelReadContext FContext;
    QString FWorkFolder;
    QList<QUuid> FOrder;
};
