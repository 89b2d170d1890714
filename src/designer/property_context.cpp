/*
 * Helpers the property panes share: each hook of TPropertyEditorHooks is tested before it is
 * called, so an unset hook makes its step do nothing or give null or an empty path. Redraws prefer
 * the window's hooks and fall back to the graphic the designer tree keeps for an object: a fire
 * item is only restyled, any other item realigned to the layout's holder.
 */
#include "designer/property_context.h"

#include "designer/designer_tree.h"
#include "designer/property_validation.h"
#include "model/fire/sensor_object.h"
#include "model/plans/master_object.h"
#include "model/plans/sensor_object_settings.h"
#include "model/plans/virtual_zone_object.h"
#include "model/ui/image_sensor.h"
#include "model/ui/plan_item_graphic.h"
#include "model/ui/plan_scene.h"

#include <QFrame>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>

namespace {

TPlanItemLook LookOf(const TsensorObject& sensor)
{
    return TimageSensor::LookOf(sensor, sensor.CustomName());
}

} // namespace

TPropertyContext::TPropertyContext(
    QWidget& holder, TDesignerTree& tree, TMasterObject& master, TPropertyEditorHooks hooks)
    : FHolder(holder)
    , FTree(tree)
    , FMaster(master)
    , FHooks(std::move(hooks))
{
}

QTreeWidget& TPropertyContext::TreeView() const
{
    return FTree.Tree();
}

void TPropertyContext::ShowHideSettingsPanels(const QString& name) const
{
    // Only direct child frames count as panes; the isEmpty test keeps an empty name from showing
    // panes that have no object name.
    for (QFrame* panel : FHolder.findChildren<QFrame*>(Qt::FindDirectChildrenOnly))
        panel->setVisible(!name.isEmpty() && panel->objectName() == name);
}

void TPropertyContext::ShowPercent(TItemDisplayPanel& p, int value)
{
    // e.g. 75 shows as 75%.
    p.Percent->setText(QString::number(value) + QLatin1Char('%'));
}

void TPropertyContext::ShowPicture(QLabel* label, const QImage& picture)
{
    // A null picture clears the label.
    label->setPixmap(picture.isNull() ? QPixmap() : QPixmap::fromImage(picture));
}

TvirtualZoneObject* TPropertyContext::ShownPlan() const
{
    return FHooks.ShownPlan ? FHooks.ShownPlan() : nullptr;
}

TVirtualZoneSubObject* TPropertyContext::ShownSubzone() const
{
    return FHooks.ShownSubzone ? FHooks.ShownSubzone() : nullptr;
}

bool TPropertyContext::OnShownPlan(const TPlanItemPresentation& item) const
{
    const TvirtualZoneObject* plan = ShownPlan();
    // False with no shown plan, for an item not added, or for one on another plan.
    return plan && item.Added && item.VZoneID == plan->ID();
}

void TPropertyContext::ShowError(const QString& key, QLineEdit* focus) const
{
    if (FHooks.ShowError)
        FHooks.ShowError(key);
    // The field is focused even when no error hook is set.
    if (focus)
        focus->setFocus();
}

void TPropertyContext::ClearErrorLabel() const
{
    if (FHooks.ErrorLabel)
        FHooks.ErrorLabel->clear();
}

void TPropertyContext::RefreshSensor(TsensorObject& sensor) const
{
    if (FHooks.RedrawSensor)
        FHooks.RedrawSensor(sensor);
    else if (TPlanItemGraphic* graphic = FTree.GraphicOf(&sensor))
        graphic->SetLook(LookOf(sensor));
}

void TPropertyContext::RefreshItem(TPlanItemPresentation& item) const
{
    if (FHooks.RedrawItem)
        FHooks.RedrawItem(item);
    else if (TPlanItemGraphic* graphic = FTree.GraphicOf(&item)) {
        const QSizeF holder = FTree.Layout().HolderSize();
        // Before the holder has an area (0 x 0) the graphic is left where it is.
        if (holder.width() > 0 && holder.height() > 0)
            graphic->Realign(holder);
    }
}

void TPropertyContext::StoreCurrentSettings(const TItemDisplayPanel::TValues& v, int fontSize) const
{
    TvirtualZoneObject* plan = ShownPlan();
    TSensorObjectSettings* settings = plan ? plan->CurrentSettings() : nullptr;
    // Without a shown plan or its settings nothing is stored.
    if (!settings)
        return;
    settings->SetTextColor(v.TextColor);
    settings->SetFontSize(static_cast<float>(fontSize));
    settings->SetImageSizePercent(v.ImageSize);
    settings->SetHasBackground(v.HasBackground);
    settings->SetBackgroundColor(v.Background);
    settings->SetIsBold(v.Bold);
    settings->SetIsTextVisible(v.Visible);
}

void TPropertyContext::SetRowText(const void* object, const QString& text) const
{
    // An object with no row in the tree is skipped.
    if (QTreeWidgetItem* row = FTree.ItemOf(object))
        row->setText(0, text);
}

bool TPropertyContext::PickPicture(QString& path, QImage& picture) const
{
    path = FHooks.PickPicture ? FHooks.PickPicture() : QString();
    // A cancelled dialog gives an empty path: false, and no error shown.
    if (path.isEmpty())
        return false;
    // The file's size is checked before anything is decoded.
    if (!TPropertyValidation::PictureSizeAllowed(TPropertyValidation::FileSizeOf(path))) {
        ShowError(QStringLiteral("fsize_error"));
        return false;
    }
    QImageReader reader(path);
    // Applies the orientation the file records, such as a rotated photo's.
    reader.setAutoTransform(true);
    picture = reader.read();
    if (picture.isNull()) {
        // Nothing changes: the item keeps its picture and its file name.
        ShowError(QStringLiteral("image_load_error"));
        return false;
    }
    return true;
}
