// Blocks written with their opening and closing lines only, for the blocks of either file whose
// registers the back office never fills while the file still needs their frame.
#pragma once

#include "sped/common/BlocoSPED.h"

namespace sped {

// The frame-only block on top of a file's block base `TBase`; its opening register carries no
// tree and starts without data.
template <class TBase>
class TBlocoMoldura : public TBase {
public:
    explicit TBlocoMoldura(const QString &letra) : TBase(letra) {}
    TOpenBlocos &Abertura() override { return m_abertura; }
    TRegistroX990 &Fechamento() override { return m_fechamento; }
    void AlocaRegistros() override
    {
        m_abertura = TOpenBlocos();
        m_fechamento = {};
    }

private:
    TOpenBlocos m_abertura;
    TRegistroX990 m_fechamento;
};

// Declares the frame-only block TBloco_X on `TBase` with its register accessors
// (RegistroX001New, RegistroX001, RegistroX990).
#define SPED_BLOCO_MOLDURA(TBase, X)                                         \
    class TBloco_##X : public TBlocoMoldura<TBase> {                         \
    public:                                                                  \
        TBloco_##X() : TBlocoMoldura(QStringLiteral(#X)) {}                  \
        TOpenBlocos *Registro##X##001New() { return &Abertura(); }           \
        TOpenBlocos &Registro##X##001() { return Abertura(); }               \
        TRegistroX990 &Registro##X##990() { return Fechamento(); }           \
    };

} // namespace sped
