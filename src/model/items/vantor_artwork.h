#pragma once
// The pictures this product draws for itself: state circles, the fire-device indicators and the
// default icon folders (the placeholder for a missing icon is a picture file of the program's own). Drawn
// with QPainter, nothing loaded from outside.
#include <QImage>
#include <QString>
#include <QStringList>

class TVantorArtwork {
public:
    // The embedded picture of that name (letter case ignored); a null image for an unknown name.
    static QImage Draw(const QString& name);
    static QStringList EmbeddedNames();
    // An icon of the icon folders, 256 x 256 (a null image for an unknown name).
    static QImage DrawIcon(const QString& name);
    // Writes the icon folders "JORV/icons/zones", "state", "pgms", "areas" and "panels" below root with
    // every icon the site items ask for. Existing files are left alone. False when a file fails.
    static bool WriteIconFolders(const QString& root);
    // The pictures of intruder items that have none of their own, as the plans and trees read them from
    // "JORV/images": "z" + a zone or siren type code ("z01" ... "z99"), "Fire" (outputs in watchdesk)
    // and "pgm" (outputs in plandesk), each as PNG and JPEG, 128 x 128.
    static QStringList ItemPictureNames();
    static QImage DrawItemPicture(const QString& name);
    // Writes "JORV/images" below root with every item picture; existing files are left alone.
    static bool WriteItemPictures(const QString& root);
    // Every picture file a site's working folder needs (the icon folders and the item pictures); what
    // exists is left alone. False when a file fails.
    static bool WriteSitePictures(const QString& root);
};
