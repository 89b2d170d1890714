#pragma once
// The Kelto zone or siren the designer's property area edits. The click handler sets both (one to none);
// the holder refers to the item and frees nothing.
class TKeltoSiren;
class TKeltoZone;

class TKeltoGlobalObject {
public:
    TKeltoZone* Zone() const { return FZone; }
    TKeltoSiren* Siren() const { return FSiren; }
    void SetZone(TKeltoZone* v) { FZone = v; }
    void SetSiren(TKeltoSiren* v) { FSiren = v; }
    void Clear()
    {
        FZone = nullptr;
        FSiren = nullptr;
    }

private:
    TKeltoZone* FZone = nullptr;
    TKeltoSiren* FSiren = nullptr;
};
