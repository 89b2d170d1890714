#include "designer/device_catalogue.h"

#include "model/jorv_image_helpers.h"
#include "model/sensor_type_table.h"

#include <exception>

namespace {

// The designation the device type table gives the code first.
QString designationOf(int code)
{
    const QString hex = QStringLiteral("%1").arg(code, 2, 16, QLatin1Char('0')).toUpper();
    const QStringList designations = TSensorTypeTable::Designations();
    for (const QString& designation : designations)
        if (TSensorTypeTable::GetSensorTypeIdByDesc(designation) == hex)
            return designation;
    return hex;
}

} // namespace

QString TDeviceCatalogue::TypeText(int code)
{
    return QString::number(code, 16).toUpper();
}

const QList<TDeviceCatalogueRow>& TDeviceCatalogue::Rows()
{
    static const QList<TDeviceCatalogueRow> rows = [] {
        const QString halmeno = QStringLiteral("Halmeno");
        const QString okarn = QStringLiteral("Okarn");
        const QString pelvar = QStringLiteral("Pelvar");
        const struct {
            int code;
            const QString* line;
        } table[] = { { 25, &halmeno }, { 26, nullptr }, { 29, nullptr }, { 30, nullptr }, { 31, &halmeno },
            { 27, &halmeno }, { 28, &halmeno }, { 32, &halmeno }, { 33, &halmeno }, { 34, &halmeno },
            { 35, &halmeno }, { 36, &halmeno }, { 37, &halmeno }, { 38, &halmeno }, { 39, &halmeno },
            { 40, &halmeno }, { 41, &halmeno }, { 42, &halmeno }, { 43, &halmeno }, { 44, &halmeno },
            { 45, &halmeno }, { 46, &halmeno }, { 47, &halmeno }, { 48, &halmeno }, { 49, &halmeno },
            { 50, &halmeno }, { 53, &halmeno }, { 54, &halmeno }, { 55, &halmeno }, { 56, &halmeno },
            { 59, &halmeno }, { 60, &halmeno }, { 61, &okarn }, { 62, &okarn }, { 63, &okarn },
            { 64, &okarn }, { 65, &okarn }, { 66, &okarn }, { 67, nullptr }, { 68, &halmeno },
            { 69, &halmeno }, { 70, &halmeno }, { 71, &halmeno }, { 72, &halmeno }, { 73, &halmeno },
            { 74, &halmeno }, { 75, &halmeno }, { 77, &pelvar }, { 78, &pelvar }, { 79, &pelvar },
            { 80, &pelvar }, { 82, &pelvar } };
        QList<TDeviceCatalogueRow> list;
        for (const auto& entry : table) {
            TDeviceCatalogueRow row;
            row.Code = entry.code;
            row.Line = entry.line ? *entry.line : QString();
            const QString model = designationOf(entry.code);
            row.ModelText = row.Line.isEmpty() ? model : row.Line + QLatin1Char(' ') + model;
            row.IconFile = QStringLiteral("images/") + TypeText(entry.code) + QStringLiteral(".png");
            list.append(row);
        }
        return list;
    }();
    return rows;
}

QImage TDeviceCatalogue::Icon(const TDeviceCatalogueRow& row)
{
    QImage picture;
    try {
        picture = TJorvImageHelpers::loadImageFromFile(
            QStringLiteral("images"), TypeText(row.Code), QStringLiteral("png"));
    } catch (const std::exception&) {
        // A list entry with a broken icon still lists the device.
        picture = QImage();
    }
    if (picture.isNull())
        picture = TJorvImageHelpers::loadImageFromResource(QStringLiteral("unknown_img"));
    return picture.isNull() ? picture
                            : picture.scaled(300, 300, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}
