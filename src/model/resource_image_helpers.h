#pragma once
// State pictures of the monitor: the process-wide picture cache (embedded pictures and icon files,
// each decoded once), the icon size of plan items and the rule that turns an event priority into the
// picture an item shows. Thread-safe: the link threads ask for pictures too.
#include <QImage>
#include <QString>

class TResourceImageHelpers {
public:
    TResourceImageHelpers() = delete;

    // The cached embedded picture of that name (letter case ignored when looking it up; the cache key
    // is the name as given). An unknown name raises EVantorError and caches nothing.
    static QImage loadImageFromResource(const QString& res_name);
    // The cached picture of the file path + "/" + imgName + "." + imageType. A missing or undecodable
    // file gives the "unknown_img" placeholder, cached under the file's key so the disk is asked once.
    static QImage loadImageFromFile(const QString& path, const QString& imgName, const QString& imageType);
    // Holder width x imgSize / 100, rounded to the nearest whole number, halves to even.
    static float calcImageSize(double holderWidth, int imgSize);

    // How many pictures were decoded (or drawn) so far; a cache hit decodes nothing.
    static int DecodeCount();
};
