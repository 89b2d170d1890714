/*
 * Stateless checks over typed text that accept only ASCII '0' to '9', so other scripts' digits
 * never pass, and that never hand toInt more digits than an int holds. A bad value gives nullopt,
 * or true from IPAddressInvalid, and nothing is thrown. The clash checks walk the panel's devices
 * and the Vostrel master's panels. The picture helpers ask QFileInfo about the picked file and
 * build a stored name from the item's id.
 */
#include "designer/property_validation.h"

#include "model/fire/panel_object.h"
#include "model/fire/sensor_object.h"
#include "model/services/project_file_names.h"
#include "model/services/value_text.h"
#include "model/vostrel/vostrel_master.h"
#include "model/vostrel/vostrel_panel.h"

#include <QFileInfo>

namespace {

bool isAsciiDigit(QChar c)
{
    // A code-point range test, so only '0' to '9' count.
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool allAsciiDigits(const QString& text)
{
    for (const QChar c : text)
        if (!isAsciiDigit(c))
            return false;
    // Empty text passes; each caller that needs at least one digit tests for emptiness itself.
    return true;
}

} // namespace

bool TPropertyValidation::IPAddressInvalid(const QString& text)
{
    const QStringList groups = text.split(QLatin1Char('.'));
    // split keeps empty parts, so "1.2.3." gives four groups whose last one is empty and is
    // rejected below; "1.2.3.4.5" gives five groups.
    if (groups.size() != 4)
        return true;
    for (const QString& group : groups) {
        if (group.isEmpty() || group.size() > 3 || !allAsciiDigits(group))
            return true;
        // A group has at most three digits, so toInt sees at most 999 and cannot overflow; "256"
        // is rejected here.
        if (group.toInt() > 255)
            return true;
    }
    return false;
}

std::optional<std::uint16_t> TPropertyValidation::ParsePort(const QString& text)
{
    if (text.isEmpty())
        return std::uint16_t { 0 };
    // Five digits at most keeps toInt within 99999, so "65536" fails the range test below; "0" or
    // "00000" passes and means unset.
    if (text.size() > 5 || !allAsciiDigits(text))
        return std::nullopt;
    const int value = text.toInt();
    if (value > 65535)
        return std::nullopt;
    return static_cast<std::uint16_t>(value);
}

QString TPropertyValidation::PortText(std::uint16_t port)
{
    // The reverse of ParsePort: 0 becomes an empty field, so an unset port stays unset over a
    // round trip.
    return port == 0 ? QString() : QString::number(port);
}

bool TPropertyValidation::PCIDValid(const QString& text)
{
    return text.size() <= 4 && allAsciiDigits(text);
}

std::optional<int> TPropertyValidation::ParseSmallNumber(const QString& text, int maxDigits)
{
    // A maxDigits above 9 is refused, because ten digits can exceed an int. Example: ("123", 2)
    // fails on length, while ("07", 2) gives 7.
    if (text.isEmpty() || text.size() > maxDigits || maxDigits > 9 || !allAsciiDigits(text))
        return std::nullopt;
    return text.toInt();
}

int TPropertyValidation::MaxLoop(std::int16_t panelType)
{
    // Felk8 gets 8 loops; every other type value, including unknown ones, gets 4.
    return panelType == TPanelObject::Felk8 ? 8 : 4;
}

bool TPropertyValidation::LoopInRange(int loop, std::int16_t panelType)
{
    // Loops count from 1: on a four-loop panel 0 and 5 fail, and 1 to 4 pass.
    return loop >= 1 && loop <= MaxLoop(panelType);
}

bool TPropertyValidation::AddressInRange(int address)
{
    return address >= MinAddress && address <= MaxAddress;
}

const TsensorObject* TPropertyValidation::DeviceAt(
    const TPanelObject& panel, int loop, int address, const TsensorObject* skip)
{
    for (const TsensorObject* device : panel.getAllSensors()) {
        if (!device || device == skip || device->SensorGroup() == QLatin1String("CAMERA"))
            continue;
        // The stored loop and address are text, so they are trimmed and parsed under the
        // nine-digit ceiling; a value with blanks still compares, and one that is not a number is
        // passed over.
        const auto itsLoop = ParseSmallNumber(device->loopIndex().trimmed(), 9);
        const auto itsAddress = ParseSmallNumber(device->NumberinTview().trimmed(), 9);
        if (itsLoop && itsAddress && *itsLoop == loop && *itsAddress == address)
            return device;
    }
    return nullptr;
}

bool TPropertyValidation::CheckIPExists(
    const TVostrelMaster& master, const QString& IP, const TVostrelPanel* skip)
{
    for (const TVostrelPanel* panel : master.VostrelPanels())
        if (panel && panel != skip && panel->IP == IP)
            return true;
    return false;
}

std::int64_t TPropertyValidation::FileSizeOf(const QString& path)
{
    const QFileInfo info(path);
    // -1 marks an empty path, a missing file or a folder, and PictureSizeAllowed rejects it.
    if (path.isEmpty() || !info.exists() || info.isDir())
        return -1;
    return info.size();
}

QString TPropertyValidation::PictureFilename(const QUuid& itemId, const QString& pickedPath)
{
    // Only a suffix of one to five lowercase ASCII letters or digits is kept. Example: "Logo.JPEG"
    // gives "jpeg", while "a.tar-gz" or a file with no suffix gives "png".
    QString suffix = QFileInfo(pickedPath).suffix().toLower();
    bool plain = !suffix.isEmpty() && suffix.size() <= 5;
    for (const QChar c : std::as_const(suffix))
        plain = plain && ((c >= QLatin1Char('a') && c <= QLatin1Char('z')) || isAsciiDigit(c));
    if (!plain)
        suffix = QStringLiteral("png");
    // The name comes from the item's id, not from the picked file's name, so each item gets its
    // own file.
    return TProjectFileNames::ImagesFolder + TValueText::GuidToText(itemId) + QLatin1Char('.') + suffix;
}
