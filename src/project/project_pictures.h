#pragma once
// The plan and item pictures of one save. Each picture goes to the file its owner names when that name
// is a safe path below "config/", else to the owner's default name; it is written whenever the file does
// not hold that very picture yet, and two different pictures never share one file name.
#include <QImage>
#include <QString>

#include <map>
#include <set>

class TProjectFileSet;

class TProjectPictures {
public:
    explicit TProjectPictures(TProjectFileSet& files);

    // The file name the picture is kept under. current: the owner's file name (may be empty or refused);
    // defaultName: the owner's own default ("config/images/" + GUID + ".png" or ".bmp"). A null image
    // writes nothing: it keeps its name while that names a file of the project, else it gets none.
    QString Place(const QString& current, const QString& defaultName, const QImage& image);

    // Every file name handed out during this save, with or without a picture.
    const std::set<QString>& Names() const { return FNames; }

    // "config/images/X.png" numbered n: "config/images/X_n.png".
    static QString Numbered(const QString& name, int n);

private:
    bool FileHolds(const QString& path, const QImage& image) const;
    bool Stage(const QString& path, const QImage& image);

    TProjectFileSet& FFiles;
    std::map<QString, QImage> FPlaced;
    std::set<QString> FNames;
};
