#pragma once
// Where a fire panel keeps what the poller reads, by panel type: the change register, the two status
// words, the zone words and, per loop, the blocks of detector states, dust levels and module words, and
// the system-sensor words. Pure arithmetic, shared by the poller and the panel simulator.
#include <cstdint>
#include <vector>

class TFireRegisterMap {
public:
    static constexpr int ChangeRegister = 596;
    // What the change register answers while nothing changed.
    static constexpr std::uint16_t NoChange = 0xAA55;
    static constexpr int Status597 = 597;
    static constexpr int Status598 = 598;
    // Detector words come in blocks of 50, five blocks (250 detectors) per loop.
    static constexpr int BlockSize = 50;
    static constexpr int BlocksPerLoop = 5;
    static constexpr int DetectorsPerLoop = BlockSize * BlocksPerLoop;
    // System sensors: 100 words per loop.
    static constexpr int SystemWords = 100;

    // panelType as the panel holds it: 0 and 1 the four-loop panels with 96 zones, 2 the eight-loop
    // panel and 3 the four-loop panel with 200 zones. Any other type is read as type 0.
    explicit TFireRegisterMap(int panelType);

    int PanelType() const { return FType; }
    // Whether the panel numbers its blocks the way of types 2 and 3.
    bool Wide() const { return FType == 2 || FType == 3; }
    int LoopCount() const { return FType == 2 ? 8 : 4; }

    // Zone words: zone number k (from 1) is at ZoneBase() + k - 1; read in ZoneRequests() requests of
    // ZoneRequestSize() words.
    int ZoneBase() const { return FType == 2 ? 4000 : 500; }
    int ZoneWordCount() const { return Wide() ? 200 : 96; }
    int ZoneRequests() const { return Wide() ? 4 : 1; }
    int ZoneRequestSize() const { return Wide() ? 50 : 96; }
    int ZoneRegister(int zone) const { return ZoneBase() + zone - 1; }

    // Block b (1 to 5) of loop L, and the word of detector S (1 to 250) of loop L.
    int GeneralBlock(int loop, int block) const;
    int GeneralRegister(int loop, int detector) const;
    int DustBase() const { return FType == 2 ? 8000 : 6000; }
    int DustBlock(int loop, int block) const;
    int DustRegister(int loop, int detector) const;
    int ModuleBlock(int loop, int block) const;
    int ModuleRegister(int loop, int detector) const;

    // The loops whose system sensors are read (every loop of the type but none on type 1), and where.
    std::vector<int> SystemLoops() const;
    static int SystemBlock(int loop) { return SystemWords * loop; }
    static int SystemRegister(int loop, int sensor) { return SystemWords * loop + sensor - 1; }

private:
    int FType;
};
