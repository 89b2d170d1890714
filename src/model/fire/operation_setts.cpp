/*
 * Computes every register address once in the constructor from loop L and sensor number S, then
 * cuts each result to its low 16 bits.
 */
#include "model/fire/operation_setts.h"

namespace {
// Wrapping 16-bit arithmetic done in 32-bit unsigned to keep signed overflow out.
std::uint16_t Word(std::int64_t value)
{
    return static_cast<std::uint16_t>(static_cast<std::uint64_t>(value) & 0xFFFFu);
}
} // namespace

ToperationSetts::ToperationSetts(
    std::int32_t inType, bool IsSystemSensor, std::int32_t LoopIndex, std::int32_t SensorNumber)
    : FType(inType)
    , FLoop(LoopIndex)
    , FNumber(SensorNumber)
    , FIsSystemSensor(IsSystemSensor)
    , FID(QUuid::createUuid())
{
    const std::int64_t L = LoopIndex;
    const std::int64_t S = SensorNumber;
    // Example, loop 2 sensor 5: channel base 1034, general word 2004 (204 for a system device),
    // dust word 6255, enable base 2010, module word 5255.
    FWriteAddrCH = Word(512 * L + 2 * S);
    FRegMChannel = 504;
    FGeneralAddress = IsSystemSensor ? Word(100 * L + S - 1) : Word(1000 * L + S - 1);
    FDustAddress = Word(250 * L + S + 5750);
    FEnableAddress = Word(1000 * L + 2 * S);
    FEnableRegister = 501;
    FReadMCAddress = Word(250 * L + S + 4750);
}
