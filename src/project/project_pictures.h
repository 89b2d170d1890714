#pragma once
// The plan and item pictures of one save. Each picture goes to the file its owner names when that name
// is a safe path below "config/", else to the owner's default name; it is written whenever the file does
// not hold that very picture yet, and two different pictures never share one file name.
#include <QImage>
#include <QString>

#include <map>
#include <set>
#include <vector>

class TProjectFileSet;

class TProjectPictures {
public:
    explicit TProjectPictures(TProjectFileSet& files);

    // The file name the picture is kept under. current: the owner's file name (may be empty or refused);
    // defaultName: the owner's own default ("config/images/" + GUID + ".png" or ".bmp"). A null image
    // writes nothing: it keeps its name while that names a file of the project, else it gets none.
    QString Place(const QString& current, const QString& defaultName, const QImage& image);

    // A picture about to be placed: the arguments of a later Place call.
    struct TRequest {
        QString Current;
        QString DefaultName;
        QImage Image;
    };
    // Looks, side by side on a few threads, at what placing each picture under the name it asks for
    // would take (is the file there already, else the encoded bytes), so that the Place calls that follow
    // in order find it done. Changes nothing that Place decides.
    void Prepare(const std::vector<TRequest>& requests);

    // Every file name handed out during this save, with or without a picture.
    const std::set<QString>& Names() const { return FNames; }

    // "config/images/X.png" numbered n: "config/images/X_n.png".
    static QString Numbered(const QString& name, int n);

private:
    bool FileHolds(const QString& path, const QImage& image) const;
    bool Stage(const QString& path, const QImage& image);

    TProjectFileSet& FFiles;
    std::map<QString, QImage> FPlaced;
    // What Prepare found for a file name and a picture (by its cache key).
    struct TStaged {
        qint64 Key = 0;
        bool Holds = false;
        bool Encoded = false;
        QByteArray Bytes;
    };
    std::map<QString, std::vector<TStaged>> FPrepared;
    bool Encode(const QString& path, const QImage& image, QByteArray& bytes) const;
    std::set<QString> FNames;
};
