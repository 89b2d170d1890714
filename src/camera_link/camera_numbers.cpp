/*
 * Picks the next free camera number and formats numbers for display.
 */
#include "camera_link/camera_numbers.h"

#include "model/fire/sensor_object.h"

#include <algorithm>

int TCameraNumbers::NextNumber(const QList<TsensorObject*>& cameras)
{
    int highest = 0;
    for (const TsensorObject* camera : cameras) {
        bool ok = false;
        // Null cameras and numbers that are not decimal are skipped, so an empty list gives 1.
        const int number = camera ? camera->NumberinTview().toInt(&ok) : 0;
        if (ok)
            highest = std::max(highest, number);
    }
    return highest + 1;
}

QString TCameraNumbers::NumberText(int number)
{
    // A precision of 3 pads with zeros: 7 gives "007", and 1234 stays "1234".
    return QString::asprintf("%.*d", 3, number);
}
