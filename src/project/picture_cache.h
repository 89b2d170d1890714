#pragma once
// The pictures of one project load, each file decoded once: the items of a large site share a handful of
// icon files, and decoding the same file for every item would cost seconds and hundreds of megabytes.
// Every picture is read under a size limit, so a file that claims a huge size cannot exhaust memory.
// One thread at a time (the panel readers guard it with a lock); the images handed out share their data.
#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QString>

#include <functional>

class TPictureCache {
public:
    // Largest picture accepted, counted at 32-bit pixels (16 million pixels), whatever the file's own
    // depth. Every picture handed out has pixels of at most 32 bits: one whose channels are deeper
    // (16-bit or floating-point) is converted once read. While reading it, the decoder holds it at its
    // own depth: twice this for 16-bit channels, four times for floating-point ones. Reading sets the
    // process's image reader allocation limit to that deepest need (256 MB).
    static constexpr qint64 MaxDecodedBytes = qint64(64) * 1024 * 1024;

    // The picture of the file at that absolute path; a null image when it cannot be read, with the reason
    // in failure. Failures are remembered too: a broken file is asked once per load.
    QImage Load(const QString& absolutePath, QString* failure = nullptr);
    // The same under a key of the caller's (a project-relative name): the file is looked for with
    // resolve (an empty path: no such file) only the first time the key is asked for.
    QImage Load(const QString& key, const std::function<QString()>& resolve, QString* failure = nullptr);
    // How many files were decoded (or tried) since the cache was made.
    int DecodeCount() const { return FDecodes; }

    // One file, read anew under the size limit.
    static QImage ReadLimited(const QString& absolutePath, QString* failure = nullptr);
    // Picture bytes (an inline picture of the older layout) under the same limit.
    static QImage DecodeLimited(const QByteArray& bytes, QString* failure = nullptr);

private:
    // The picture decoded just now, or an earlier one of the same pixels: items of many files that hold
    // one picture share one image, and with it every copy made of it for the screen.
    QImage Shared(const QImage& image);

    struct TEntry {
        QImage Image;
        QString Failure;
    };
    QHash<QString, TEntry> FEntries;
    QHash<QByteArray, QImage> FByContent;
    int FDecodes = 0;
};
