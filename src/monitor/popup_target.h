#pragma once
// The model object a popup is asked for: one of the kinds that offer commands. Tree rows and plan items
// hand the window one of these with the click.
#include <variant>

class TKeltoArea;
class TKeltoPanel;
class TKeltoSiren;
class TKeltoZone;
class TPanelObject;
class TsensorObject;
class TVostrelArea;
class TVostrelPanel;
class TVostrelPGM;
class TVostrelZone;
class TzoneObject;

struct TPopupTarget {
    using TObject = std::variant<std::monostate, TPanelObject*, TzoneObject*, TsensorObject*, TVostrelPanel*,
        TVostrelArea*, TVostrelZone*, TVostrelPGM*, TKeltoPanel*, TKeltoArea*, TKeltoZone*, TKeltoSiren*>;

    TPopupTarget() = default;
    template <class T>
    TPopupTarget(T* object, bool itemEnabled = true)
        : Object(object)
        , ItemEnabled(itemEnabled)
    {
    }

    template <class T> T* As() const
    {
        const auto* held = std::get_if<T*>(&Object);
        return held ? *held : nullptr;
    }
    bool IsEmpty() const { return std::holds_alternative<std::monostate>(Object); }

    TObject Object;
    // Whether the item's row or icon is enabled (a greyed device offers no commands).
    bool ItemEnabled = true;
};
