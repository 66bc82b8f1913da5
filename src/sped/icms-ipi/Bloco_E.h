// Block E of the EFD ICMS/IPI file: the tax assessments of the period (ICMS, ICMS-ST, DIFAL/FCP
// and IPI), each under the layout and period gates that decide its fields.
#pragma once

#include "sped/icms-ipi/BlocoFiscal.h"
#include "sped/icms-ipi/Bloco_ERegistros.h"

#include <memory>

namespace spedfiscal {

// Built on the shared SPED framework (blocks, records, field fills): its names are this
// library's own vocabulary.
using namespace sped;

// The line callbacks of E990: Before and After may return a line of their own, On may change
// the closing line. They stay from one generation to the next; each line that reaches the file is
// counted under its own register.
struct TEventsBloco_E {
    TWriteRegistroEvent OnBeforeWriteRegistroE990, OnWriteRegistroE990, OnAfterWriteRegistroE990;
};

#define SPED_CONTAGEM_E(N) \
    int RegistroE##N##Count() const { return Contagem(QStringLiteral("E" #N)); }

class TBloco_E : public TBlocoFiscal {
public:
    TBloco_E();
    ~TBloco_E() override;

    TRegistroE001 &RegistroE001() { return *m_e001; }
    TRegistroX990 &RegistroE990() { return m_e990; }
    TOpenBlocos &Abertura() override { return *m_e001; }
    TRegistroX990 &Fechamento() override { return m_e990; }
    void AlocaRegistros() override;
    void DescartaRegistros() override;
    TEventsBloco_E &EventsBloco_E() { return m_eventos; }

    // A child goes under the last register of each level above it; a missing level raises the
    // message naming the parent the child needs, and nothing is appended.
    TRegistroE001 *RegistroE001New() { return m_e001.get(); }
    TRegistroE100 *RegistroE100New() { return m_e001->RegistroE100.New(); }
    TRegistroE110 *RegistroE110New();
    TRegistroE111 *RegistroE111New();
    TRegistroE112 *RegistroE112New();
    TRegistroE113 *RegistroE113New();
    TRegistroE115 *RegistroE115New();
    TRegistroE116 *RegistroE116New();
    TRegistroE200 *RegistroE200New() { return m_e001->RegistroE200.New(); }
    TRegistroE210 *RegistroE210New();
    TRegistroE220 *RegistroE220New();
    TRegistroE230 *RegistroE230New();
    TRegistroE240 *RegistroE240New();
    TRegistroE250 *RegistroE250New();
    TRegistroE300 *RegistroE300New() { return m_e001->RegistroE300.New(); }
    TRegistroE310 *RegistroE310New();
    TRegistroE311 *RegistroE311New();
    TRegistroE312 *RegistroE312New();
    TRegistroE313 *RegistroE313New();
    TRegistroE316 *RegistroE316New();
    TRegistroE500 *RegistroE500New() { return m_e001->RegistroE500.New(); }
    TRegistroE510 *RegistroE510New();
    TRegistroE520 *RegistroE520New();
    TRegistroE530 *RegistroE530New();
    TRegistroE531 *RegistroE531New();

    // Lines of each register type written in the current generation.
    SPED_CONTAGEM_E(100) SPED_CONTAGEM_E(110) SPED_CONTAGEM_E(111) SPED_CONTAGEM_E(112) SPED_CONTAGEM_E(113)
    SPED_CONTAGEM_E(115) SPED_CONTAGEM_E(116) SPED_CONTAGEM_E(200) SPED_CONTAGEM_E(210) SPED_CONTAGEM_E(220)
    SPED_CONTAGEM_E(230) SPED_CONTAGEM_E(240) SPED_CONTAGEM_E(250) SPED_CONTAGEM_E(300) SPED_CONTAGEM_E(310)
    SPED_CONTAGEM_E(311) SPED_CONTAGEM_E(312) SPED_CONTAGEM_E(313) SPED_CONTAGEM_E(316) SPED_CONTAGEM_E(500)
    SPED_CONTAGEM_E(510) SPED_CONTAGEM_E(520) SPED_CONTAGEM_E(530) SPED_CONTAGEM_E(531)

    void WriteRegistroE001() { WriteX001(); }
    void WriteRegistroE990() { WriteFechamento(); }
    void WriteFechamento() override;

protected:
    void WriteRegistros() override;
    QStringList OrdemRegistros() const override;

private:
    TRegistroE100 *ultimoE100(const char *filho, const char *pai);
    TRegistroE111 *ultimoE111(const char *filho);
    TRegistroE210 *ultimoE210(const char *filho, const char *pai);
    TRegistroE220 *ultimoE220(const char *filho);
    TRegistroE310 *ultimoE310(const char *filho, const char *pai);
    TRegistroE311 *ultimoE311(const char *filho);
    TRegistroE520 *ultimoE520(const char *filho, const char *pai);
    TDAZuVersaoLeiauteSPEDFiscal versao() const;
    void writeE110(const TRegistroE110 &r);
    void writeE111(const TRegistroE111 &r);
    void writeE200(const TRegistroE200 &r);
    void writeE220(const TRegistroE220 &r);
    void writeE300(const TRegistroE300 &r);
    void writeE310(const TRegistroE310 &r);
    void writeE500(const TRegistroE500 &r);
    // The obligation line of E116, E250 or E316; `mesRef` adds MES_REF as the last field.
    void writeObrigacao(const char *reg, const TObrigacaoRecolher &r, bool mesRef);
    void writeInfoAjuste(const char *reg, const TInfoAjuste &r);

    std::unique_ptr<TRegistroE001> m_e001;
    TRegistroX990 m_e990;
    TEventsBloco_E m_eventos;
};

#undef SPED_CONTAGEM_E

} // namespace spedfiscal
