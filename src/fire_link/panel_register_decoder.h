#pragma once
// The panel status words 597 and 598 as the reply decoder sees them: a changed, valid word is analysed
// by the panel's messages holder; each new message gives its mails and its row, and the word's priority
// goes into the panel's error list under that word's own key, so that one word never clears the other.
class TBulkReply;
class TFireReplySteps;
struct TStatusWord;

class TPanelRegisterDecoder {
public:
    explicit TPanelRegisterDecoder(TFireReplySteps& steps);

    // True when the panel's error list took the word's priority (the panel indicator then follows).
    bool ReadPanelRegister597(const TBulkReply& reply);
    bool ReadPanelRegister598(const TBulkReply& reply);

private:
    // Both words are decoded alike; what sets them apart (number, bit texts, mails) is the word's table.
    bool ReadStatusWord(const TBulkReply& reply, const TStatusWord& word);

    TFireReplySteps& FSteps;
};
