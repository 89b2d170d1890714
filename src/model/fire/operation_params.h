#pragma once
// One single-register access of the fire panel link. A write keeps the register in WordCommand and the
// value in Address: every builder and the write operation agree on that swapped naming.
#include <cstdint>

class ToperationParams {
public:
    static constexpr std::int32_t Read = 0;
    static constexpr std::int32_t Write = 1;
    static constexpr std::int32_t InputRegister = 0; // function code 4
    static constexpr std::int32_t HoldingRegister = 1; // function code 3

    std::int32_t CommandType = 0; // 0 read, 1 write; anything else is refused by the executor
    std::uint16_t Address = 0; // read: register number; write: value written
    std::uint16_t WordCommand = 0; // write: register number; read: logged only
    std::int32_t RegType = 0; // read: 0 input register, 1 holding register
};
