/*
 * Turns a loop, block and detector number into a register address by the map's panel type. Each
 * *Register method is the first word of block 1 plus detector − 1, and each block starts BlockSize
 * words after the one before.
 */
#include "fire_link/fire_register_map.h"

// A type outside 0 to 3 becomes 0, so Wide and the bases only ever see the four known types.
TFireRegisterMap::TFireRegisterMap(int panelType)
    : FType(panelType >= 0 && panelType <= 3 ? panelType : 0)
{
}

int TFireRegisterMap::GeneralBlock(int loop, int block) const
{
    const int offset = BlockSize * (block - 1);
    // Loop 2, block 3 gives offset 100. Type 0 then gives 1000·2 + 100 = 2100, and a wide type
    // gives 1000 + 250 + 100 = 1350.
    return Wide() ? 1000 + DetectorsPerLoop * (loop - 1) + offset : 1000 * loop + offset;
}

int TFireRegisterMap::GeneralRegister(int loop, int detector) const
{
    return GeneralBlock(loop, 1) + detector - 1;
}

int TFireRegisterMap::DustBlock(int loop, int block) const
{
    // Types 0 and 1 start their dust blocks one word further on.
    const int first = Wide() ? DustBase() : 6001;
    return first + DetectorsPerLoop * (loop - 1) + BlockSize * (block - 1);
}

int TFireRegisterMap::DustRegister(int loop, int detector) const
{
    return DustBlock(loop, 1) + detector - 1;
}

int TFireRegisterMap::ModuleBlock(int loop, int block) const
{
    const int first = Wide() ? 5000 : 5001;
    return first + DetectorsPerLoop * (loop - 1) + BlockSize * (block - 1);
}

int TFireRegisterMap::ModuleRegister(int loop, int detector) const
{
    return ModuleBlock(loop, 1) + detector - 1;
}

std::vector<int> TFireRegisterMap::SystemLoops() const
{
    std::vector<int> loops;
    // Type 1 reads no system sensors, so its list stays empty.
    if (FType == 1)
        return loops;
    const int last = Wide() ? 8 : 4;
    for (int loop = 1; loop <= last; ++loop)
        loops.push_back(loop);
    return loops;
}
