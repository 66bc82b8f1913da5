// Blocks written here with their opening and closing lines only (B, C, D, E, G, K and 1): the
// back office fills none of their registers yet, and the file still needs their frame.
#pragma once

#include "sped/icms-ipi/BlocoFiscal.h"

namespace spedfiscal {

class TBlocoSimples : public TBlocoFiscal {
public:
    using TBlocoFiscal::TBlocoFiscal;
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

#define SPEDFISCAL_BLOCO_SIMPLES(X)                                             \
    class TBloco_##X : public TBlocoSimples {                                   \
    public:                                                                     \
        TBloco_##X() : TBlocoSimples(QStringLiteral(#X)) {}                     \
        TOpenBlocos *Registro##X##001New() { return &Abertura(); }              \
        TOpenBlocos &Registro##X##001() { return Abertura(); }                  \
        TRegistroX990 &Registro##X##990() { return Fechamento(); }              \
    };

SPEDFISCAL_BLOCO_SIMPLES(B)
SPEDFISCAL_BLOCO_SIMPLES(C)
SPEDFISCAL_BLOCO_SIMPLES(D)
SPEDFISCAL_BLOCO_SIMPLES(E)
SPEDFISCAL_BLOCO_SIMPLES(G)
SPEDFISCAL_BLOCO_SIMPLES(K)
SPEDFISCAL_BLOCO_SIMPLES(1)

#undef SPEDFISCAL_BLOCO_SIMPLES

} // namespace spedfiscal
