#pragma once
// The checks the designer's forms run on what an installer types before anything reaches the site:
// addresses, ports, PC IDs, fire loop and device address numbers (and their uniqueness on a panel), and
// the size and stored name of a picked picture. Pure functions, no widgets: every form shares them.
#include <QString>
#include <QUuid>

#include <cstdint>
#include <optional>

class TPanelObject;
class TsensorObject;
class TVostrelMaster;
class TVostrelPanel;

class TPropertyValidation {
public:
    // The largest picture file a plan item takes (bytes).
    static constexpr std::int64_t MaxPictureBytes = 204800;
    // Device addresses on a fire loop.
    static constexpr int MinAddress = 1;
    static constexpr int MaxAddress = 250;

    // True when text is not exactly four dot-separated groups of 1 to 3 decimal digits, each 0 to 255
    // (leading zeros allowed: "010.001.000.255"). Blanks, signs, empty groups, a trailing dot and groups
    // of more digits fail; nothing is converted that could overflow.
    static bool IPAddressInvalid(const QString& text);

    // A port field: empty or "0" mean unset (0); otherwise 1 to 65535 in decimal digits. Anything else,
    // long digit groups included, is no port (nullopt).
    static std::optional<std::uint16_t> ParsePort(const QString& text);
    // The field text of a stored port: empty for 0 (unset).
    static QString PortText(std::uint16_t port);

    // A PC ID field: empty (keep the stored one) or 1 to 4 decimal digits.
    static bool PCIDValid(const QString& text);

    // A decimal number field of at most maxDigits ASCII digits; nullopt for anything else.
    static std::optional<int> ParseSmallNumber(const QString& text, int maxDigits);
    // The highest loop of a fire panel model: 8 on the eight-loop model, 4 on every other one.
    static int MaxLoop(std::int16_t panelType);
    static bool LoopInRange(int loop, std::int16_t panelType);
    static bool AddressInRange(int address);
    // The device of panel (cameras skipped, skip excepted) that already uses loop and address, or none.
    // A device whose own loop or address is not a number cannot clash and is passed over.
    static const TsensorObject* DeviceAt(
        const TPanelObject& panel, int loop, int address, const TsensorObject* skip = nullptr);

    // Whether a Vostrel panel other than skip (none: every panel counts) has exactly this address (case
    // and blanks count).
    static bool CheckIPExists(const TVostrelMaster& master, const QString& IP, const TVostrelPanel* skip);

    // The size of the file at path in bytes, or -1 when there is no such file (a folder is no file).
    static std::int64_t FileSizeOf(const QString& path);
    // A picked picture may be used: it exists and holds at most MaxPictureBytes.
    static bool PictureSizeAllowed(std::int64_t size) { return size >= 0 && size <= MaxPictureBytes; }
    // Where a picked picture of an item is kept in the project: "config/images/{GUID}.ext", the
    // extension the picked file's in lower case ("png" when it has none), so two items' "icon.png" never
    // share one file.
    static QString PictureFilename(const QUuid& itemId, const QString& pickedPath);
};
