#pragma once
// Fills the per-plan shadow copy of an intruder area. A filled copy shares its source area's live state,
// so whatever the link writes on the source shows on every copy.
// Class operations only; never instantiated.
class TKeltoArea;
class TVostrelArea;

class TJorvObjectHelpers {
public:
    TJorvObjectHelpers() = delete;

    // Registers copy B with its source area A (B's ShadowID mapped to B's plan) and gives B A's identity,
    // settings, caption, index position and panel; B shares A's live state from then on. Item lists,
    // VzoneID and ShadowID stay B's own. A failure raises EVantorError "Error Copy Area " + message.
    static void CopyVostrelArea(TVostrelArea& A, TVostrelArea& B);
    // Brings B's arm and alarm flags, tamper, memory and assigned-to-plan up to A's (nothing to do when B
    // shares A's state).
    static void CopyAreaStates(const TVostrelArea& A, TVostrelArea& B);
    // Fills copy B of Kelto area A: A's ID, name and HasItems; B refers to A's zone list (the same list,
    // not a copy, and B does not own it) and shares A's live state; A's caption, index position and
    // panel. Kelto copies are registered nowhere. A failure raises EVantorError
    // "Error Copy Kelto area " + message.
    static void CopyKeltoArea(TKeltoArea& A, TKeltoArea& B);
};
