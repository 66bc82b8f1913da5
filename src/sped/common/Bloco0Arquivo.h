// What block 0 of both SPED files shares: the header register 0000, the opening register 0001
// that owns the tree, the closing register 0990, and their creation with the block's period.
#pragma once

#include "sped/common/BlocoSPED.h"

#include <memory>

namespace sped {

// `TBase` is the file's block base; `T0000` and `T0001` are the file's own registers 0000 and
// 0001. The file's block 0 derives from it, adds its tree and writers, and allocates the
// registers in its own constructor (AlocaRegistros is virtual and it may add registers).
template <class TBase, class T0000, class T0001>
class TBloco0Arquivo : public TBase {
public:
    TBloco0Arquivo() : TBase(QStringLiteral("0")) {}

    T0000 &Registro0000() { return *m_0000; }
    T0001 &Registro0001() { return *m_0001; }
    TRegistroX990 &Registro0990() { return m_0990; }
    TOpenBlocos &Abertura() override { return *m_0001; }
    TRegistroX990 &Fechamento() override { return m_0990; }

    // A fresh header keeps the period of the block: a file without its dates is never right.
    void AlocaRegistros() override
    {
        m_0000 = std::make_unique<T0000>();
        m_0000->DT_INI = this->DT_INI();
        m_0000->DT_FIN = this->DT_FIN();
        m_0001 = std::make_unique<T0001>();
        m_0990 = {};
    }
    void DescartaRegistros() override
    {
        m_0000.reset();
        m_0001.reset();
    }

    // Single registers: the existing object.
    T0000 *Registro0000New() { return m_0000.get(); }
    T0001 *Registro0001New() { return m_0001.get(); }

    void WriteRegistro0001() { this->WriteX001(); }
    void WriteRegistro0990() { this->WriteFechamento(); }

protected:
    std::unique_ptr<T0000> m_0000;
    std::unique_ptr<T0001> m_0001;
    TRegistroX990 m_0990;
};

} // namespace sped
