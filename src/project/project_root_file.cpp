/*
 * Builds the bytes of the root document with the writer's QXmlStreamWriter: the panel path list,
 * then one record per drawn plan, then the system plan's record. As it writes each drawn plan, the
 * plan's picture goes through TProjectPictures, and the name returned is stored back in the plan.
 * A list without a system plan raises EVantorError.
 */
#include "project/project_root_file.h"

#include "model/plans/virtual_zone_sub_object.h"
#include "model/services/common_strings_helper.h"
#include "model/services/project_file_names.h"
#include "model/services/project_record.h"
#include "model/services/value_text.h"
#include "model/services/vantor_error.h"
#include "project/project_document_writer.h"
#include "project/project_pictures.h"

const QString TProjectRootFile::SystemPlanName = QStringLiteral("PlonSystemZone_007");

QString TProjectRootFile::PanelFilePath(const QUuid& panelId)
{
    return TProjectFileNames::ConfigFolder + QLatin1Char('/') + TValueText::GuidToText(panelId)
        + QStringLiteral(".kvp");
}

int TProjectRootFile::FindSystemPlan(const QList<TPlanSaveData>& plans)
{
    for (int i = 0; i < plans.size(); ++i)
        if (plans[i].IsSystemVzone && plans[i].Name == SystemPlanName)
            return i;
    return -1;
}

QByteArray TProjectRootFile::BuildProjectDocument(
    const QStringList& panelPaths, QList<TPlanSaveData>& plans, TProjectPictures& pictures)
{
    // This is checked before anything is written, so a site without a system plan yields no
    // document and places no picture.
    const int system = FindSystemPlan(plans);
    if (system < 0)
        throw EVantorError(QStringLiteral("The site has no system plan"));

    TProjectDocumentWriter document;
    QXmlStreamWriter& w = document.Writer();
    w.writeStartElement(QStringLiteral("PROJECT"));
    w.writeAttribute(QStringLiteral("NAME"), QStringLiteral("PROJECT"));
    w.writeAttribute(QStringLiteral("KVP_VERSION"), QStringLiteral("2.0"));

    w.writeStartElement(QStringLiteral("PANELS"));
    int n = 0;
    for (const QString& path : panelPaths) {
        // Panel records are numbered from 1 in the order of panelPaths.
        w.writeEmptyElement(TProjectRecord::RecordName(QStringLiteral("Panel"), ++n));
        w.writeAttribute(QStringLiteral("PATH"), path);
    }
    w.writeEndElement(); // PANELS

    w.writeStartElement(QStringLiteral("VirtualZones"));
    for (int i = 0; i < plans.size(); ++i) {
        TPlanSaveData& plan = plans[i];
        if (plan.IsSystemVzone)
            continue;
        // The number is the plan's list position plus one, so the system plan's slot leaves a gap.
        // For plans [A, system, B], the records are numbered 1 and 3, and the system record is
        // numbered 4.
        w.writeStartElement(TProjectRecord::RecordName(QStringLiteral("VZONE"), i + 1));
        TProjectRecord::WriteProperty(
            w, QStringLiteral("VZoneName"), TCommonStringsHelper::ToUtf8(plan.Name));
        TProjectRecord::WriteProperty(w, QStringLiteral("VzoneGUID"), TValueText::GuidToText(plan.ID));
        TProjectRecord::WriteProperty(w, QStringLiteral("ZoneID"), TValueText::GuidToText(plan.ZoneID));
        TProjectRecord::WriteProperty(w, QStringLiteral("VZisSystem"), TValueText::BoolToText(false));
        const QString defaultName
            = TProjectFileNames::ImagesFolder + TValueText::GuidToText(plan.ID) + QStringLiteral(".bmp");
        // Place may rename the picture, or return the empty text for a null image that names no
        // existing file. The result overwrites plan.Filename, so the record and the later
        // PlanSaved call carry the same name.
        plan.Filename = pictures.Place(plan.Filename, defaultName, plan.Image);
        TProjectRecord::WriteProperty(w, QStringLiteral("VZoneImage"), plan.Filename);
        if (!plan.SubZones.isEmpty()) {
            w.writeStartElement(QStringLiteral("SUBZONES"));
            int k = 0;
            // Sub-zone records are numbered from 1 within each plan, and SUBZONES is left out when
            // there are none.
            for (const TVirtualZoneSubObject* sub : std::as_const(plan.SubZones)) {
                w.writeStartElement(TProjectRecord::RecordName(QStringLiteral("SUBZONE"), ++k));
                sub->SaveToXML(w);
                w.writeEndElement();
            }
            w.writeEndElement(); // SUBZONES
        }
        w.writeEndElement(); // VZONE_i
    }
    const TPlanSaveData& systemPlan = plans[system];
    w.writeStartElement(
        TProjectRecord::RecordName(QStringLiteral("VZONE"), static_cast<int>(plans.size()) + 1));
    TProjectRecord::WriteProperty(
        w, QStringLiteral("VZoneName"), TCommonStringsHelper::ToUtf8(systemPlan.Name));
    TProjectRecord::WriteProperty(w, QStringLiteral("VzoneGUID"), TValueText::GuidToText(systemPlan.ID));
    TProjectRecord::WriteProperty(w, QStringLiteral("VZisSystem"), TValueText::BoolToText(true));
    w.writeEmptyElement(QStringLiteral("PROPERTY"));
    w.writeAttribute(QStringLiteral("ID"), QStringLiteral("VZoneImage"));
    // writeEmptyElement closed PROPERTY itself, so this closes the system plan's VZONE element.
    w.writeEndElement(); // system plan record
    w.writeEndElement(); // VirtualZones
    w.writeEndElement(); // PROJECT
    return document.Finish();
}
