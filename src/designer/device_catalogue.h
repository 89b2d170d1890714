#pragma once
// The fire devices an installer can add by hand: 52 types in a fixed order, each with its type code, the
// product line word, a model text and the icon file it shows ("images/" + the code in upper-case hex +
// ".png", the placeholder picture when there is none). The program writes its own pictures of the types,
// and of a camera, into the working folder where an installation left none.
#include <QImage>
#include <QList>
#include <QString>

struct TDeviceCatalogueRow {
    int Code = 0;
    QString Line; // "Halmeno", "Okarn", "Pelvar" or empty
    QString ModelText; // the line word (when any), a blank and the model designation
    QString IconFile; // "images/19.png" and so on
};

class TDeviceCatalogue {
public:
    TDeviceCatalogue() = delete;

    static const QList<TDeviceCatalogueRow>& Rows();
    // The type code as a device keeps it: upper-case hexadecimal without leading zeros.
    static QString TypeText(int code);
    // The row's icon from the working folder, or the placeholder "unknown_img" when the file is missing
    // or cannot be read; 300 x 300.
    static QImage Icon(const TDeviceCatalogueRow& row);

    // The product's own picture of a fire device type (code as a device keeps it), 300 x 300: a detector
    // in the colour of its product line with its code.
    static QImage DrawIcon(const QString& code, const QString& line = QString());
    // Writes "images/<code>.png" below root for every type of the catalogue and of the device type
    // table, and the camera's "images/cameraNoBorder.png"; files that exist are left alone. False when
    // one cannot be written.
    static bool WriteIcons(const QString& root);
    // The picture a device of the type (code as a device keeps it) goes back to: "images/<code>.png" from
    // the working folder; without a readable file there, for a type the program draws (WriteIcons), its
    // own drawing of that type. Only a type the program does not know gets the placeholder "unknown_img".
    static QImage TypePicture(const QString& code);
    // The picture a new camera gets: "images/cameraNoBorder.png" from the working folder when it can be
    // read, else the program's own camera picture "camDefault".
    static QImage CameraPicture();
};
