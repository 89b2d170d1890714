#pragma once
// The files one save writes, gathered in memory and put in place together: every file is first written
// beside its target under a temporary name (owner-only), and only when all of them are written are they
// renamed over their targets, the root file last. A failure before that leaves every previous file as it
// was and removes the temporary ones. A target that already holds exactly the new bytes (a regular file of
// this user, owner-only) is left as it is: a save that changes nothing rewrites nothing.
#include "model/services/project_file_names.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <utility>
#include <vector>

class TProjectFileSet {
public:
    // workFolder: the project folder (the process's working folder when empty).
    explicit TProjectFileSet(const QString& workFolder = QString());

    // A file of the set, by its project-relative path: "project.kvp" or a path below "config/". Any
    // other path raises EVantorError. A path added twice keeps the last content.
    void AddFile(const QString& relativePath, const QByteArray& content);
    bool Contains(const QString& relativePath) const;
    const std::vector<std::pair<QString, QByteArray>>& Files() const { return FFiles; }

    // Writes the set. The folders its files go into ("config", "config/images") are made when missing,
    // owner-only, never through a link. Raises EVantorError with the file system's message; nothing of the
    // set is in place then (folders made stay). The files are written by a few threads; a failure reported
    // is the one of the first file in the set's order.
    void Commit();
    // The files the last Commit wrote (the others already held their bytes).
    int WrittenCount() const { return FWrittenCount; }

    QString AbsolutePath(const QString& relativePath) const;
    const QString& WorkFolder() const { return FWorkFolder; }

    static inline const QString& RootFileName = TProjectFileNames::RootFile;

private:
    // The folders of the files in order, below work.
    static void MakeFolders(
        const QString& work, const std::vector<const std::pair<QString, QByteArray>*>& order);

    QString FWorkFolder;
    std::vector<std::pair<QString, QByteArray>> FFiles;
    // Where each path stands in FFiles.
    QHash<QString, std::size_t> FIndex;
    int FWrittenCount = 0;
};
