#pragma once
// The indicator of a panel or an area: the name of the picture shown (Circle), where that picture comes
// from, or a picture handed in. Link threads and the GUI thread both write it, so it has its own lock.
#include "model/plan_item_presentation.h"

#include <QImage>
#include <QMutex>
#include <QMutexLocker>
#include <QString>

class TItemIndicator {
public:
    QString Circle() const
    {
        QMutexLocker lock(&FLock);
        return FCircle;
    }
    void SetCircle(const QString& name)
    {
        QMutexLocker lock(&FLock);
        FCircle = name;
    }
    TIndicatorSource Source() const
    {
        QMutexLocker lock(&FLock);
        return FSource;
    }
    QImage Image() const
    {
        QMutexLocker lock(&FLock);
        return FImage;
    }
    // A picture handed in; Circle stays.
    void SetImageIndicatorBitmap(const QImage& bmp)
    {
        QMutexLocker lock(&FLock);
        FImage = bmp;
        FSource = TIndicatorSource::Bitmap;
    }
    // The picture of that name of the class's icon list; Circle := the name.
    void SetImageIndicatorBitmapByName(const QString& imageName) { SetNamed(imageName, TIndicatorSource::IconList); }
    // The cached state picture of that name; Circle := the name.
    void SetImageIndicatorResourceByName(const QString& imageName) { SetNamed(imageName, TIndicatorSource::Resource); }

private:
    void SetNamed(const QString& name, TIndicatorSource source)
    {
        QMutexLocker lock(&FLock);
        FCircle = name;
        FSource = source;
        FImage = QImage();
    }

    mutable QMutex FLock;
    QString FCircle = QStringLiteral("green_circle");
    TIndicatorSource FSource = TIndicatorSource::Resource;
    QImage FImage;
};
