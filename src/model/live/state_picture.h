#pragma once
// The state circles an item's indicator shows on the plans and in the trees. Their names are the texts by
// which the image lists, the indicator messages and the project files know them.
#include <QString>

#include <cstdint>

enum class TStatePicture : std::uint8_t { Gray, Green, Orange, Red };

// "gray_circle", "green_circle", "orange_circle" or "red_circle".
inline QString StatePictureName(TStatePicture picture)
{
    switch (picture) {
    case TStatePicture::Gray:
        return QStringLiteral("gray_circle");
    case TStatePicture::Green:
        return QStringLiteral("green_circle");
    case TStatePicture::Orange:
        return QStringLiteral("orange_circle");
    case TStatePicture::Red:
        return QStringLiteral("red_circle");
    }
    return QString();
}
