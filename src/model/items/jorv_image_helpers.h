#pragma once
// Picture helpers of the designer and the project writer: pictures embedded in the program or read from
// icon files (the rules of TResourceImageHelpers, without its cache: every call reads anew), an item's
// pixel size from its size percentage, and a picture as Base64 text.
#include <QImage>
#include <QString>

#include <cstdint>

// Class operations only; never instantiated.
class TJorvImageHelpers {
public:
    TJorvImageHelpers() = delete;

    // The picture embedded under that name, letter case ignored ("unknown_img", "Unknown_Img.png").
    // A name the program does not hold raises EVantorError.
    static QImage loadImageFromResource(const QString& res_name);
    // The picture file Path + "/" + imgName + "." + ImageType (relative to the working folder), or the
    // embedded "unknown_img" when there is no such file. A file that cannot be decoded raises
    // EVantorError with " In load image from recource" after the reader's message. A name that would
    // leave the folder (holding "/", "\" or "..") counts as a missing file.
    static QImage loadImageFromFile(const QString& Path, const QString& imgName, const QString& ImageType);
    // HolderWidth × imgSize / 100, rounded to the nearest whole number, halves to even (an item's icon
    // side in pixels from its size percentage of the plan layout's width).
    static float calcImageSize(double HolderWidth, std::int32_t imgSize);
    // The picture as PNG in standard Base64, CR LF after every complete line of 76 characters (the
    // last line included when it is complete). A picture the PNG encoder refuses raises EVantorError.
    static QString Base64FromBitmap_old(const QImage& Bitmap);
};
