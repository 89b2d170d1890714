// The checks of the designer's forms: addresses, ports, PC IDs, loop and address numbers and their
// uniqueness on a fire panel, picture sizes and the name a picked picture is kept under.
#include "designer/property_validation.h"
#include "model/fire/panel_object.h"
#include "model/fire/sensor_object.h"
#include "model/fire/zone_object.h"
#include "model/vostrel/vostrel_master.h"
#include "model/vostrel/vostrel_panel.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <memory>

TEST(PropertyValidationTest, AddressTextIsFourGroupsOfAtMostThreeDigitsUpTo255)
{
    // Each case pairs an address text with what IPAddressInvalid must return for it: true means
    // the text is rejected. Groups of up to three digits may carry leading zeros ("001", "000"),
    // but a four-digit group fails even when its value, as in "0001", is in range.
    const struct {
        const char* text;
        bool invalid;
    } cases[] = {
        { "1.2.3.4", false },
        { "255.255.255.255", false },
        { "001.2.3.4", false },
        { "010.001.000.255", false },
        { "0.0.0.0", false },
        { "256.1.1.1", true },
        { "1.2.3", true },
        { "1.2.3.4.5", true },
        { "1.2.3.4.", true },
        { "1..3.4", true },
        { " 1.2.3.4", true },
        { "1.2.3.4 ", true },
        { "1.2.3.a", true },
        { "", true },
        { "+1.2.3.4", true },
        { "-1.2.3.4", true },
        // Long digit groups: never read as a (wrapped) number.
        { "0001.2.3.4", true },
        { "4294967297.2.3.4", true },
        { "99999999999999999999.1.1.1", true },
        // Digits of other scripts are no address digits.
        { "\xd9\xa1.2.3.4", true },
    };
    // Each input is read with fromUtf8, so the multi-byte case reaches the check as its own
    // characters, not as separate bytes. A failure message carries the input text.
    for (const auto& c : cases)
        EXPECT_EQ(TPropertyValidation::IPAddressInvalid(QString::fromUtf8(c.text)), c.invalid) << c.text;
}

// ParsePort returns the port for a valid text, 0 for an unset port (empty text or "0"), and
// nullopt for text it rejects. "00080" gives 80, but the nine-character "000065535" is rejected
// although its value fits, so the text's length is limited and not only its value.
TEST(PropertyValidationTest, PortIsUnsetWhenEmptyOrZeroAndOtherwise1To65535)
{
    const struct {
        const char* text;
        std::optional<std::uint16_t> port;
    } cases[] = {
        { "", 0 },
        { "0", 0 },
        { "1", 1 },
        { "502", 502 },
        { "65535", 65535 },
        { "00080", 80 },
        { "65536", std::nullopt },
        { "70000", std::nullopt },
        { "99999999999", std::nullopt },
        { "000065535", std::nullopt },
        { "-1", std::nullopt },
        { "12a", std::nullopt },
        { " 80", std::nullopt },
    };
    for (const auto& c : cases)
        EXPECT_EQ(TPropertyValidation::ParsePort(QString::fromLatin1(c.text)), c.port) << c.text;
    // PortText is the way back: 0 gives the empty text, which ParsePort in turn reads as 0, so an
    // unset port survives a round trip.
    EXPECT_EQ(TPropertyValidation::PortText(0), QString());
    EXPECT_EQ(TPropertyValidation::PortText(7001), QStringLiteral("7001"));
}

TEST(PropertyValidationTest, PCIDIsEmptyOrUpToFourDigits)
{
    // PCIDValid accepts the empty text and up to four digits, nothing else. A twenty-digit text
    // fails like any other over-long one.
    const struct {
        const char* text;
        bool valid;
    } cases[] = {
        { "", true },
        { "1", true },
        { "12", true },
        { "1234", true },
        { "12345", false },
        { "12a4", false },
        { " 123", false },
        { "99999999999999999999", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(TPropertyValidation::PCIDValid(QString::fromLatin1(c.text)), c.valid) << c.text;
}

TEST(PropertyValidationTest, LoopAndAddressRanges)
{
    // The allowed loop numbers depend on the panel type: Felk takes 1 to 4, Felk8 1 to 8, Felk4
    // rejects 5, and Tarvo takes 4.
    const struct {
        int loop;
        std::int16_t type;
        bool ok;
    } loops[] = {
        { 0, TPanelObject::Felk, false },
        { 1, TPanelObject::Felk, true },
        { 4, TPanelObject::Felk, true },
        { 5, TPanelObject::Felk, false },
        { 5, TPanelObject::Felk8, true },
        { 8, TPanelObject::Felk8, true },
        { 9, TPanelObject::Felk8, false },
        { 4, TPanelObject::Tarvo, true },
        { 5, TPanelObject::Felk4, false },
    };
    for (const auto& c : loops)
        EXPECT_EQ(TPropertyValidation::LoopInRange(c.loop, c.type), c.ok) << c.loop << " on " << c.type;
    // Device addresses run from 1 to 250. Each pair checks one side of a bound.
    for (const auto& [address, ok] : { std::pair { 0, false }, { 1, true }, { 250, true }, { 251, false } })
        EXPECT_EQ(TPropertyValidation::AddressInRange(address), ok) << address;

    // "007" fits three characters and gives 7, while "1000" needs four and fails. Empty text and a
    // trailing space also fail. A limit of 20 characters still does not let the fourteen-digit
    // value through.
    EXPECT_EQ(TPropertyValidation::ParseSmallNumber(QStringLiteral("007"), 3), 7);
    EXPECT_EQ(TPropertyValidation::ParseSmallNumber(QStringLiteral("1000"), 3), std::nullopt);
    EXPECT_EQ(TPropertyValidation::ParseSmallNumber(QString(), 3), std::nullopt);
    EXPECT_EQ(TPropertyValidation::ParseSmallNumber(QStringLiteral("1 "), 3), std::nullopt);
    EXPECT_EQ(TPropertyValidation::ParseSmallNumber(QStringLiteral("99999999999999"), 20), std::nullopt);
}

TEST(PropertyValidationTest, LoopAndAddressAreUniqueOnOnePanelCamerasAndBadNumbersAside)
{
    auto makePanel = [] {
        auto panel = std::make_unique<TPanelObject>(TProgramMode::Designer);
        panel->SetID(QUuid::createUuid());
        return panel;
    };
    // Each panel gets its own fresh UUID, so the two panels are told apart.
    auto panel = makePanel();
    auto other = makePanel();
    auto zoneA = std::make_unique<TzoneObject>(TProgramMode::Designer);
    auto zoneB = std::make_unique<TzoneObject>(TProgramMode::Designer);
    auto elsewhere = std::make_unique<TzoneObject>(TProgramMode::Designer);
    auto device = [](const char* type, const char* loop, const char* address, const char* name) {
        auto s = std::make_unique<TsensorObject>(TProgramMode::Designer);
        s->SetsensType(QString::fromLatin1(type));
        s->SetloopIndex(QString::fromLatin1(loop));
        s->SetNumberinTview(QString::fromLatin1(address));
        s->SetName(QString::fromLatin1(name));
        s->setSensorType();
        return s;
    };
    // Only north's pointer is kept. Moving the unique_ptr zones into the panel below does not move
    // the zone objects themselves, so the pointer stays valid.
    TsensorObject* north = zoneA->AddSensor(device("1", "2", "7", "North"));
    zoneB->AddSensor(device("3E7", "2", "9", "Cam"));
    // Broken's address "x" is no number. The lookup of loop 3, address 0 below expects no device,
    // so a bad address is not read as 0.
    zoneB->AddSensor(device("1", "3", "x", "Broken"));
    elsewhere->AddSensor(device("1", "1", "5", "Far"));
    panel->AddZone(std::move(zoneA));
    panel->AddZone(std::move(zoneB));
    other->AddZone(std::move(elsewhere));

    EXPECT_EQ(TPropertyValidation::DeviceAt(*panel, 2, 7), north);
    // When north itself is passed as the device to leave out, the same slot reports no holder.
    EXPECT_EQ(TPropertyValidation::DeviceAt(*panel, 2, 7, north), nullptr);
    EXPECT_EQ(TPropertyValidation::DeviceAt(*panel, 2, 9), nullptr) << "cameras hold no loop address";
    EXPECT_EQ(TPropertyValidation::DeviceAt(*panel, 1, 5), nullptr) << "another panel's device";
    EXPECT_EQ(TPropertyValidation::DeviceAt(*panel, 3, 0), nullptr);
}

TEST(PropertyValidationTest, PictureSizeLimitAndStoredName)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The QFile is closed when the lambda returns, so all size bytes are on disk before FileSizeOf
    // reads the file.
    auto write = [&](const QString& name, qint64 size) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(size, 'x'));
        return f.fileName();
    };
    const struct {
        qint64 size;
        bool allowed;
    } sizes[] = { { 0, true }, { 204800, true }, { 204801, false } };
    for (const auto& c : sizes) {
        const QString path = write(QStringLiteral("p%1.png").arg(c.size), c.size);
        EXPECT_EQ(TPropertyValidation::FileSizeOf(path), c.size);
        EXPECT_EQ(TPropertyValidation::PictureSizeAllowed(TPropertyValidation::FileSizeOf(path)), c.allowed);
    }
    // FileSizeOf gives -1 both for a file that does not exist and for a directory.
    // PictureSizeAllowed rejects -1.
    EXPECT_EQ(TPropertyValidation::FileSizeOf(dir.filePath(QStringLiteral("missing.png"))), -1);
    EXPECT_EQ(TPropertyValidation::FileSizeOf(dir.path()), -1);
    EXPECT_FALSE(TPropertyValidation::PictureSizeAllowed(-1));

    const QUuid id = QUuid::fromString(QStringLiteral("{0a1b2c3d-0000-4000-8000-00000000abcd}"));
    const QUuid other = QUuid::fromString(QStringLiteral("{0a1b2c3d-0000-4000-8000-00000000abce}"));
    // The stored name is the ID in braces and upper case under config/images. The picked file's
    // extension is kept but lower-cased, so ".PNG" becomes ".png".
    EXPECT_EQ(TPropertyValidation::PictureFilename(id, QStringLiteral("/home/x/icon.PNG")),
        QStringLiteral("config/images/{0A1B2C3D-0000-4000-8000-00000000ABCD}.png"));
    EXPECT_NE(TPropertyValidation::PictureFilename(id, QStringLiteral("/a/icon.png")),
        TPropertyValidation::PictureFilename(other, QStringLiteral("/b/icon.png")));
    EXPECT_TRUE(TPropertyValidation::PictureFilename(id, QStringLiteral("/a/b.jpeg"))
                    .endsWith(QStringLiteral(".jpeg")));
    // With no usable extension, as in "noext" or a path ending in "..", the name ends in ".png".
    EXPECT_TRUE(TPropertyValidation::PictureFilename(id, QStringLiteral("/a/noext"))
                    .endsWith(QStringLiteral(".png")));
    EXPECT_TRUE(TPropertyValidation::PictureFilename(id, QStringLiteral("/a/b./.."))
                    .endsWith(QStringLiteral(".png")));
}

TEST(PropertyValidationTest, AnotherVostrelPanelWithTheSameAddress)
{
    TVostrelMaster master;
    TVostrelPanel first(TProgramMode::Designer);
    TVostrelPanel second(TProgramMode::Designer);
    first.IP = QStringLiteral("10.0.0.2");
    second.IP = QStringLiteral("10.0.0.3");
    master.VostrelPanels() << &first << &second;
    EXPECT_FALSE(TPropertyValidation::CheckIPExists(master, QStringLiteral("10.0.0.2"), &first));
    EXPECT_TRUE(TPropertyValidation::CheckIPExists(master, QStringLiteral("10.0.0.2"), &second));
    EXPECT_TRUE(TPropertyValidation::CheckIPExists(master, QStringLiteral("10.0.0.3"), nullptr));
    EXPECT_FALSE(TPropertyValidation::CheckIPExists(master, QStringLiteral("10.0.0.3 "), nullptr));
    // The list is emptied because first and second are local objects destroyed before master.
    // Afterwards master holds no pointers to them.
    master.VostrelPanels().clear();
}
