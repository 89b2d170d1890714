#pragma once
// The input/output word of a module as the reply decoder sees it: two bits per channel (four outputs in
// the low byte, four inputs in the high byte); each channel whose state changed gives its row and its
// sound, and the module's indicator follows the highest level of its channels.
#include <cstdint>

class TBulkReply;
class TFireReplySteps;
class TsensorObject;

class TModuleChannelDecoder {
public:
    // Channel states of the word.
    static constexpr int Normal = 0;
    static constexpr int Active = 1;
    static constexpr int Break = 2;
    static constexpr int Short = 3;

    explicit TModuleChannelDecoder(TFireReplySteps& steps);

    // A "READ_IO" reply of a module.
    void ReadIO(const TBulkReply& reply);
    void ParseOutput(const TBulkReply& reply);
    void ParseInput(const TBulkReply& reply);
    // The state of the channel whose low bit is lowBit: 0 normal, 1 active, 2 break, 3 short.
    static int DecodeChannelBits(std::uint16_t word, int lowBit);

private:
    void Parse(const TBulkReply& reply, bool outputs);

    TFireReplySteps& FSteps;
};
