/*
 * Helpers shared by the project file tests. Each test gets its own folder, named after it, and
 * Save writes the site there. ReadAll takes the written files as a map keyed by relative path, and
 * ExpectSameFiles compares two such maps. TLoadedSite reads a folder back: it connects a designer
 * master, its Vostrel and Kelto masters, the panel readers and the loader to a recording window,
 * then waits for the load to end. The older-layout helpers turn a saved file set into one root
 * file with its pictures inlined as Base64, and RootOf and ChildNames let tests check the XML
 * shape.
 */
#include "project_test_support.h"

#include "model/kelto/kelto_panel.h"
#include "model/plans/virtual_zone_object.h"
#include "model/vostrel/vostrel_panel.h"
#include "project/project_file_set.h"
#include "project/save_kvp_thread.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>

namespace vantor::test {

QString FreshFolder(bool configFolders)
{
    // The name comes from the running gtest case, so this must be called from inside a test body.
    const QString name = QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name());
    const QString work = QDir(QDir::currentPath()).filePath(name);
    // Removing first drops files that an earlier run of the same test left behind, so ReadAll
    // later sees only what this save wrote.
    QDir(work).removeRecursively();
    // mkpath also creates the missing parent folders, so asking for config/images creates work and
    // config as well.
    QDir().mkpath(configFolders ? QDir(work).filePath(QStringLiteral("config/images")) : work);
    return QFileInfo(work).canonicalFilePath();
}

TFiles ReadAll(const QString& work)
{
    TFiles files;
    // Hidden files are included and subfolders are walked, so the pictures under config/images are
    // in the set; folders themselves are not entries.
    QDirIterator it(work, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        // A file that cannot be opened is left out of the set without a failure.
        if (file.open(QIODevice::ReadOnly))
            files[QDir(work).relativeFilePath(path)] = file.readAll();
    }
    return files;
}

void ExpectSameFiles(const TFiles& after, const TFiles& before)
{
    // Each mismatch adds a non-fatal failure and the loop goes on, so one run reports every
    // difference.
    for (const auto& [name, bytes] : before) {
        const auto it = after.find(name);
        if (it == after.end()) {
            ADD_FAILURE() << "missing: " << name.toStdString();
            continue;
        }
        if (it->second == bytes)
            continue;
        // Only .kvp files are treated as text; any other differing file, such as a picture, is
        // reported by name alone.
        if (!name.endsWith(QLatin1String(".kvp"))) {
            ADD_FAILURE() << "differs: " << name.toStdString();
            continue;
        }
        const QList<QByteArray> a = it->second.split('\n');
        const QList<QByteArray> b = bytes.split('\n');
        qsizetype line = 0;
        while (line < a.size() && line < b.size() && a[line] == b[line])
            ++line;
        ADD_FAILURE() << "differs: " << name.toStdString() << " at line " << line + 1
                      << ":\n  now:    " << (line < a.size() ? a[line].toStdString() : "(end)")
                      << "\n  before: " << (line < b.size() ? b[line].toStdString() : "(end)");
    }
    // This second pass reports files that only the new set has, which the first loop cannot see.
    for (const auto& file : after)
        if (!before.count(file.first))
            ADD_FAILURE() << "new: " << file.first.toStdString();
}

QString Save(QList<TPlanSaveData> plans, TMasterObject& master, const QString& work,
    TRemovePanelFileData* remover, QList<TPlanSaveData>* saved)
{
    TsaveWorker worker(TProjectFileSet::RootFileName, &master, std::move(plans), work);
    worker.FileRemover = remover;
    worker.Execute();
    if (saved)
        *saved = worker.Plans();
    return worker.Ferr;
}

// Members are built in declaration order, so master, recorder and the family masters exist before
// readers and loader are handed references to them.
TLoadedSite::TLoadedSite(const QString& work, std::chrono::milliseconds timeout)
    : readers(master, recorder, work)
    , loader(recorder, readers.Readers(), work)
{
    master.SetVostrelMaster(&vostrel);
    master.SetKeltoMaster(&kelto);
    loader.SetMaster(&master);
    // The text of each worker status message is collected in Posted, which tests compare with the
    // loader's finished message.
    bridge.RegisterMessageHandler(
        TMessagingSystem::WM_WORKER_STATUS, [this](TMessage& m) { Posted << m.Text; });
    loader.SetMsgSys(&bridge);
    loader.ReadFileChunk();
    // If the load does not finish in time, the test gets a non-fatal failure and the constructor
    // goes on, building Plans from whatever zones exist.
    EXPECT_TRUE(waitUntil([this] { return loader.LoadFinished(); }, timeout));
    // The status text may arrive after LoadFinished turns true, so this waits for at least one
    // message; its result is not checked.
    waitUntil([this] { return !Posted.isEmpty(); });
    Plans = TPlanSaveData::FromPlans(master.VirtualZones());
}

// Nothing owns the loaded objects here, so the destructor deletes the panels and plan zones that
// the load put into the masters.
TLoadedSite::~TLoadedSite()
{
    qDeleteAll(vostrel.VostrelPanels());
    qDeleteAll(kelto.KeltoPanels());
    qDeleteAll(master.VirtualZones());
}

namespace {

// Every property id naming a picture file of the set carries the picture itself instead.
QByteArray InlinePictures(QByteArray text, const TFiles& files, const QList<QByteArray>& ids)
{
    // Only the exact self-closing form, with ID before VALUE, is replaced; every picture is tried
    // with every id.
    for (const auto& [path, bytes] : files)
        if (path.startsWith(QLatin1String("config/images/")))
            for (const QByteArray& id : ids)
                text.replace("<PROPERTY ID=\"" + id + "\" VALUE=\"" + path.toUtf8() + "\"/>",
                    "<PROPERTY ID=\"" + id + "\">" + bytes.toBase64() + "</PROPERTY>");
    return text;
}

} // namespace

QByteArray InlinePanelElement(const TFiles& files, const QString& panelPath)
{
    QByteArray element = files.at(panelPath);
    // Drops the first line, the XML declaration, so the element can be embedded in another
    // document; with no newline, indexOf gives -1 and nothing is removed.
    element.remove(0, element.indexOf('\n') + 1);
    return InlinePictures(element, files, { "Image", "IMAGE" });
}

QByteArray OlderLayoutRoot(const TFiles& files, const QByteArray& panels)
{
    // Throws std::out_of_range when the set has no root file.
    QByteArray root = InlinePictures(files.at(TProjectFileSet::RootFileName), files, { "VZoneImage" });
    root.replace(" KVP_VERSION=\"2.0\"", "");
    const qsizetype from = root.indexOf("<PANELS>");
    // Example: with <PANELS> at 100 and </PANELS> at 300, to is 309, and the 209 bytes from 100
    // are replaced by panels.
    const qsizetype to = root.indexOf("</PANELS>") + qsizetype(strlen("</PANELS>"));
    root.replace(from, to - from, panels);
    return root;
}

QString WriteOlderLayout(const QString& work, const QByteArray& root)
{
    // The folder sits beside work with an _old suffix and is emptied first; its config/images
    // stays empty.
    const QString old = work + QStringLiteral("_old");
    QDir(old).removeRecursively();
    QDir().mkpath(old + QStringLiteral("/config/images"));
    QFile out(QDir(old).filePath(TProjectFileSet::RootFileName));
    // A failed open is a non-fatal failure, and the folder is still returned.
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(root);
    return old;
}

QDomElement RootOf(const QByteArray& bytes)
{
    // Parse errors are not reported; bytes that do not parse give a null element, which has no
    // children.
    QDomDocument document;
    document.setContent(bytes);
    return document.documentElement();
}

// Lists direct child elements only, in document order; a repeated tag appears once for each
// occurrence.
QStringList ChildNames(const QDomElement& element)
{
    QStringList names;
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
        names << child.tagName();
    return names;
}

} // namespace vantor::test
