// Blocks A, D, F, I, M, P and 1 as the back office writes them: their opening and closing lines,
// with the opening register telling whether the block has data.
#pragma once

#include "sped/pis-cofins/BlocoPisCofins.h"

namespace spedpiscofins {

class TBlocoSemRegistros : public TBlocoPisCofins {
public:
    explicit TBlocoSemRegistros(const QString &letra) : TBlocoPisCofins(letra) {}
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

class TBloco_A : public TBlocoSemRegistros {
public:
    TBloco_A() : TBlocoSemRegistros(QStringLiteral("A")) {}
    TOpenBlocos *RegistroA001New() { return &Abertura(); }
    TRegistroX990 &RegistroA990() { return Fechamento(); }
};

class TBloco_D : public TBlocoSemRegistros {
public:
    TBloco_D() : TBlocoSemRegistros(QStringLiteral("D")) {}
    TOpenBlocos *RegistroD001New() { return &Abertura(); }
    TRegistroX990 &RegistroD990() { return Fechamento(); }
};

class TBloco_F : public TBlocoSemRegistros {
public:
    TBloco_F() : TBlocoSemRegistros(QStringLiteral("F")) {}
    TOpenBlocos *RegistroF001New() { return &Abertura(); }
    TRegistroX990 &RegistroF990() { return Fechamento(); }
};

class TBloco_I : public TBlocoSemRegistros {
public:
    TBloco_I() : TBlocoSemRegistros(QStringLiteral("I")) {}
    TOpenBlocos *RegistroI001New() { return &Abertura(); }
    TRegistroX990 &RegistroI990() { return Fechamento(); }
};

class TBloco_M : public TBlocoSemRegistros {
public:
    TBloco_M() : TBlocoSemRegistros(QStringLiteral("M")) {}
    TOpenBlocos *RegistroM001New() { return &Abertura(); }
    TRegistroX990 &RegistroM990() { return Fechamento(); }
};

class TBloco_P : public TBlocoSemRegistros {
public:
    TBloco_P() : TBlocoSemRegistros(QStringLiteral("P")) {}
    TOpenBlocos *RegistroP001New() { return &Abertura(); }
    TRegistroX990 &RegistroP990() { return Fechamento(); }
};

class TBloco_1 : public TBlocoSemRegistros {
public:
    TBloco_1() : TBlocoSemRegistros(QStringLiteral("1")) {}
    TOpenBlocos *Registro1001New() { return &Abertura(); }
    TRegistroX990 &Registro1990() { return Fechamento(); }
};

} // namespace spedpiscofins
