#include "model/ui/site_tree_row.h"

#include "model/fire/panel_object.h"
#include "model/fire/sensor_object.h"
#include "model/fire/zone_object.h"
#include "model/items/resource_image_helpers.h"
#include "model/kelto/kelto_area.h"
#include "model/kelto/kelto_panel.h"
#include "model/kelto/kelto_siren.h"
#include "model/kelto/kelto_zone.h"
#include "model/live/live_state.h"
#include "model/live/state_picture.h"
#include "model/plans/virtual_zone_object.h"
#include "model/plans/virtual_zone_sub_object.h"
#include "model/services/vantor_log.h"
#include "model/vostrel/vostrel_area.h"
#include "model/vostrel/vostrel_panel.h"
#include "model/vostrel/vostrel_pgm.h"
#include "model/vostrel/vostrel_zone.h"

#include <QHash>
#include <QIcon>
#include <QPixmap>

#include <type_traits>

namespace {

// One icon per picture: a site has tens of thousands of rows and a handful of state pictures.
QIcon IndicatorIcon(TItemKind kind, const TLiveIndicator& indicator)
{
    static QHash<QString, QIcon> icons;
    const QString key = QString::number(int(kind))
        + QLatin1Char(indicator.Source == TIndicatorSource::IconList ? 'L' : 'R') + indicator.Picture;
    auto it = icons.constFind(key);
    if (it != icons.constEnd())
        return *it;
    QImage picture;
    try {
        picture = TResourceImageHelpers::IndicatorPicture(kind, indicator);
    } catch (const std::exception&) {
        // A name the program holds no picture for shows no picture; the row stays.
        TVantorLog::Caught("TSiteTreeRow: state picture");
    }
    const QIcon icon = picture.isNull() ? QIcon() : QIcon(QPixmap::fromImage(picture));
    icons.insert(key, icon);
    return icon;
}

} // namespace

TSiteTreeRow::TSiteTreeRow(
    QTreeWidget* tree, const TSiteObject& object, TLiveState* live, const QString& text)
    : QTreeWidgetItem(tree, QStringList { text }, ItemType)
    , FObject(object)
    , FLive(live)
{
    Init();
}

TSiteTreeRow::TSiteTreeRow(
    QTreeWidgetItem* parent, const TSiteObject& object, TLiveState* live, const QString& text)
    : QTreeWidgetItem(parent, QStringList { text }, ItemType)
    , FObject(object)
    , FLive(live)
{
    Init();
}

TSiteTreeRow::~TSiteTreeRow()
{
    TLiveViews::Unregister(this);
}

void TSiteTreeRow::Init()
{
    if (!FLive)
        return;
    TLiveViews::Register(FLive->Key(), this);
    RefreshIndicator();
}

QUuid TSiteTreeRow::ObjectId() const
{
    return std::visit(
        [](const auto& object) -> QUuid {
            using T = std::decay_t<decltype(object)>;
            if constexpr (std::is_same_v<T, std::monostate>)
                return {};
            else if (!object)
                return {};
            else if constexpr (requires { object->ID(); })
                return object->ID();
            else
                return object->ID;
        },
        FObject);
}

void TSiteTreeRow::RefreshIndicator()
{
    if (!FLive)
        return;
    TLiveIndicator indicator = FLive->Read([](const TLiveValues& v) { return v.Indicator; });
    // An item whose state no link has reported yet (a device's indicator name starts empty) shows the
    // normal state.
    if (indicator.Picture.isEmpty()) {
        indicator.Picture = StatePictureName(TStatePicture::Green);
        indicator.Source = TIndicatorSource::Resource;
    }
    // The tree lays out and repaints a row whose icon is set, even to the one it shows: a notice that
    // leaves the picture as it is changes nothing.
    if (FShownPicture && FShownPicture->first == indicator.Source
        && FShownPicture->second == indicator.Picture)
        return;
    setIcon(0, IndicatorIcon(FLive->Kind(), indicator));
    FShownPicture = std::make_pair(indicator.Source, indicator.Picture);
}

bool TSiteTreeRow::operator<(const QTreeWidgetItem& other) const
{
    return CompareItemText(*this, other) < 0;
}

int TSiteTreeRow::CompareItemText(const QTreeWidgetItem& a, const QTreeWidgetItem& b)
{
    return a.text(0).compare(b.text(0), Qt::CaseInsensitive);
}

void TSiteTreeRow::LiveStateChanged(TLiveChanges changes)
{
    if (changes & TLiveChange::Indicator)
        RefreshIndicator();
}
