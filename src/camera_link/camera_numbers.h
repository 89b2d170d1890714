#pragma once
// The numbers the designer gives its cameras (a camera's NumberinTview, fixed at creation): a new camera
// gets one more than the highest number in use, so that deleting a camera never makes two cameras share
// a number.
#include <QList>
#include <QString>

class TsensorObject;

class TCameraNumbers {
public:
    TCameraNumbers() = delete;

    // One more than the highest decimal NumberinTview among the cameras (1 for the first camera); numbers
    // that are not decimal are passed over.
    static int NextNumber(const QList<TsensorObject*>& cameras);
    // The number as the camera lists show it: at least three digits, leading zeros (7 gives "007").
    static QString NumberText(int number);
};
