#pragma once
// The register plan of one fire device, computed once from its loop and address when its type is set.
// All address arithmetic is unsigned 16-bit and wraps.
#include <QUuid>

#include <cstdint>

class ToperationSetts {
public:
    ToperationSetts(
        std::int32_t inType, bool IsSystemSensor, std::int32_t LoopIndex, std::int32_t SensorNumber);

    std::int32_t SensorType() const { return FType; }
    std::int32_t LoopIndex() const { return FLoop; }
    std::int32_t SensorNumber() const { return FNumber; }
    bool IsSystemSensor() const { return FIsSystemSensor; }
    const QUuid& ID() const { return FID; }

    // Channel-switch value base (512 L + 2 S), written to RegMChannel + channel.
    std::uint16_t WriteAddrCH() const { return FWriteAddrCH; }
    std::uint16_t RegMChannel() const { return FRegMChannel; }
    // General state word: 1000 L + S - 1, or 100 L + S - 1 for a system device.
    std::uint16_t GeneralAddress() const { return FGeneralAddress; }
    // Dust level word: 6000 + 250 (L - 1) + S.
    std::uint16_t DustAddress() const { return FDustAddress; }
    // Enable/disable value base (1000 L + 2 S), written to EnableRegister.
    std::uint16_t EnableAddress() const { return FEnableAddress; }
    std::uint16_t EnableRegister() const { return FEnableRegister; }
    // The module's input/output word: 5000 + 250 (L - 1) + S.
    std::uint16_t ReadMCAddress() const { return FReadMCAddress; }

private:
    std::int32_t FType;
    std::int32_t FLoop;
    std::int32_t FNumber;
    bool FIsSystemSensor;
    QUuid FID;
    std::uint16_t FWriteAddrCH;
    std::uint16_t FRegMChannel;
    std::uint16_t FGeneralAddress;
    std::uint16_t FDustAddress;
    std::uint16_t FEnableAddress;
    std::uint16_t FEnableRegister;
    std::uint16_t FReadMCAddress;
};
