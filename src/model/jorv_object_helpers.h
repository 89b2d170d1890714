#pragma once
// Fills the per-plan shadow copy of an intruder area and brings a copy's state up to its source area's.
// Class operations only; never instantiated.
class TKeltoArea;
class TVostrelArea;

class TJorvObjectHelpers {
public:
    TJorvObjectHelpers() = delete;

    // Registers copy B with its source area A (B's ShadowID mapped to B's plan) and gives B A's identity,
    // settings, caption, indicator picture, index position, panel and assigned-to-plan flag. Flags,
    // priority, item lists, VzoneID and ShadowID stay B's own. A failure raises EVantorError
    // "Error Copy Area " + message.
    static void CopyVostrelArea(TVostrelArea& A, TVostrelArea& B);
    // Copies A's arm and alarm flags into B through B's flag writers (index by index, so a group of A
    // with several flags set leaves only the highest on B), then tamper, memory and assigned-to-plan.
    static void CopyAreaStates(const TVostrelArea& A, TVostrelArea& B);
    // Fills copy B of Kelto area A: A's ID, name and HasItems; B refers to A's zone list (the same list,
    // not a copy, and B does not own it); A's caption and indicator name (the caller loads the picture);
    // index position, panel and assigned-to-plan flag. Kelto copies are registered nowhere. A failure
    // raises EVantorError "Error Copy Kelto area " + message.
    static void CopyKeltoArea(TKeltoArea& A, TKeltoArea& B);
};
