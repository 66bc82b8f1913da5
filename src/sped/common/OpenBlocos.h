// The opening register of every SPED block: whether the block carries data.
#pragma once

namespace sped {

enum TDAZuIndMov : int { imComDados, imSemDados };

// Every opening register (0001, C001 ...) derives from it; all but 9001 start without data.
class TOpenBlocos {
public:
    virtual ~TOpenBlocos() = default;
    TDAZuIndMov IND_MOV = imSemDados;
};

} // namespace sped
