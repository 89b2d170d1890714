#pragma once
// The one Vostrel item the designer's property area edits: a PGM, a zone or a bus device. Setting one
// clears the other two; the holder refers to the item and frees nothing.
#include <QUuid>

class TPlanItemPresentation;
class TVostrelDevice;
class TVostrelPGM;
class TVostrelZone;

class TVostrelGlobalObject {
public:
    TVostrelPGM* PGM() const { return FPGM; }
    TVostrelZone* Zone() const { return FZone; }
    TVostrelDevice* Device() const { return FDevice; }
    void SetPGM(TVostrelPGM* v)
    {
        Clear();
        FPGM = v;
    }
    void SetZone(TVostrelZone* v)
    {
        Clear();
        FZone = v;
    }
    void SetDevice(TVostrelDevice* v)
    {
        Clear();
        FDevice = v;
    }
    void Clear()
    {
        FPGM = nullptr;
        FZone = nullptr;
        FDevice = nullptr;
    }

private:
    TVostrelPGM* FPGM = nullptr;
    TVostrelZone* FZone = nullptr;
    TVostrelDevice* FDevice = nullptr;
};
