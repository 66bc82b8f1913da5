// Block D of the EFD ICMS/IPI file: the transport documents (D100 to D420) and the communication
// and telecommunication documents (D500 to D761). No screen fills it; a caller that does gets
// the whole register model.
#pragma once

#include "sped/icms-ipi/BlocoFiscal.h"
#include "sped/icms-ipi/Bloco_DRegistros.h"

#include <memory>

namespace spedfiscal {

// Built on the shared SPED framework (blocks, records, field fills): its names are this
// library's own vocabulary.
using namespace sped;

// The line callbacks of block D. Before and After run once around the list of one parent (also an
// empty one: once per block for D100, once per D100 for D110, once per D500 for D510) and may
// return a line of their own; On receives each register line and may change or empty it. Every
// line that reaches the file is counted, so that D990 and block 9 agree with the file.
struct TEventsBloco_D {
    TWriteRegistroEvent OnBeforeWriteRegistroD100, OnBeforeWriteRegistroD110, OnBeforeWriteRegistroD510;
    TWriteRegistroEvent OnWriteRegistroD100, OnWriteRegistroD110, OnWriteRegistroD510;
    TWriteRegistroEvent OnAfterWriteRegistroD100, OnAfterWriteRegistroD110, OnAfterWriteRegistroD510;
};

#define SPED_CONTAGEM_D(N) \
    int RegistroD##N##Count() const { return Contagem(QStringLiteral("D" #N)); }

class TBloco_D : public TBlocoFiscal {
public:
    TBloco_D();
    ~TBloco_D() override;

    TRegistroD001 &RegistroD001() { return *m_d001; }
    TRegistroX990 &RegistroD990() { return m_d990; }
    TOpenBlocos &Abertura() override { return *m_d001; }
    bool EscritoEmPassadas() const override { return true; }
    TRegistroX990 &Fechamento() override { return m_d990; }
    void AlocaRegistros() override;
    void DescartaRegistros() override;

    // The callbacks stay from one generation to the next; the registers do not.
    TEventsBloco_D &EventsBloco_D() { return m_eventos; }

    // A top-level register goes at the end of its list of D001; a child goes under the last
    // register of each level above it, and a missing level raises the message naming it.
    TRegistroD001 *RegistroD001New() { return m_d001.get(); }
    TRegistroD100 *RegistroD100New() { return m_d001->RegistroD100.New(); }
    TRegistroD101 *RegistroD101New();
    TRegistroD110 *RegistroD110New();
    TRegistroD120 *RegistroD120New();
    TRegistroD130 *RegistroD130New();
    TRegistroD140 *RegistroD140New();
    TRegistroD150 *RegistroD150New();
    TRegistroD160 *RegistroD160New();
    TRegistroD161 *RegistroD161New();
    TRegistroD162 *RegistroD162New();
    TRegistroD170 *RegistroD170New();
    TRegistroD180 *RegistroD180New();
    TRegistroD190 *RegistroD190New();
    TRegistroD195 *RegistroD195New();
    TRegistroD197 *RegistroD197New();
    TRegistroD300 *RegistroD300New() { return m_d001->RegistroD300.New(); }
    TRegistroD301 *RegistroD301New();
    TRegistroD310 *RegistroD310New();
    TRegistroD350 *RegistroD350New() { return m_d001->RegistroD350.New(); }
    TRegistroD355 *RegistroD355New();
    TRegistroD360 *RegistroD360New();
    TRegistroD365 *RegistroD365New();
    TRegistroD370 *RegistroD370New();
    TRegistroD390 *RegistroD390New();
    TRegistroD400 *RegistroD400New() { return m_d001->RegistroD400.New(); }
    TRegistroD410 *RegistroD410New();
    TRegistroD411 *RegistroD411New();
    TRegistroD420 *RegistroD420New();
    TRegistroD500 *RegistroD500New() { return m_d001->RegistroD500.New(); }
    TRegistroD510 *RegistroD510New();
    TRegistroD530 *RegistroD530New();
    TRegistroD590 *RegistroD590New();
    TRegistroD600 *RegistroD600New() { return m_d001->RegistroD600.New(); }
    TRegistroD610 *RegistroD610New();
    TRegistroD690 *RegistroD690New();
    TRegistroD695 *RegistroD695New() { return m_d001->RegistroD695.New(); }
    TRegistroD696 *RegistroD696New();
    TRegistroD697 *RegistroD697New();
    TRegistroD700 *RegistroD700New() { return m_d001->RegistroD700.New(); }
    TRegistroD730 *RegistroD730New();
    TRegistroD731 *RegistroD731New();
    TRegistroD735 *RegistroD735New();
    TRegistroD737 *RegistroD737New();
    TRegistroD750 *RegistroD750New() { return m_d001->RegistroD750.New(); }
    TRegistroD760 *RegistroD760New();
    TRegistroD761 *RegistroD761New();

    // Lines of each register type written in the current generation.
    SPED_CONTAGEM_D(100) SPED_CONTAGEM_D(101) SPED_CONTAGEM_D(110) SPED_CONTAGEM_D(120) SPED_CONTAGEM_D(130)
    SPED_CONTAGEM_D(140) SPED_CONTAGEM_D(150) SPED_CONTAGEM_D(160) SPED_CONTAGEM_D(161) SPED_CONTAGEM_D(162)
    SPED_CONTAGEM_D(170) SPED_CONTAGEM_D(180) SPED_CONTAGEM_D(190) SPED_CONTAGEM_D(195) SPED_CONTAGEM_D(197)
    SPED_CONTAGEM_D(300) SPED_CONTAGEM_D(301) SPED_CONTAGEM_D(310) SPED_CONTAGEM_D(350) SPED_CONTAGEM_D(355)
    SPED_CONTAGEM_D(360) SPED_CONTAGEM_D(365) SPED_CONTAGEM_D(370) SPED_CONTAGEM_D(390) SPED_CONTAGEM_D(400)
    SPED_CONTAGEM_D(410) SPED_CONTAGEM_D(411) SPED_CONTAGEM_D(420) SPED_CONTAGEM_D(500) SPED_CONTAGEM_D(510)
    SPED_CONTAGEM_D(530) SPED_CONTAGEM_D(590) SPED_CONTAGEM_D(600) SPED_CONTAGEM_D(610) SPED_CONTAGEM_D(690)
    SPED_CONTAGEM_D(695) SPED_CONTAGEM_D(696) SPED_CONTAGEM_D(697) SPED_CONTAGEM_D(700) SPED_CONTAGEM_D(730)
    SPED_CONTAGEM_D(731) SPED_CONTAGEM_D(735) SPED_CONTAGEM_D(737) SPED_CONTAGEM_D(750) SPED_CONTAGEM_D(760)
    SPED_CONTAGEM_D(761)

    void WriteRegistroD001() { WriteX001(); }
    void WriteRegistroD990() { WriteFechamento(); }
    // The analytical records of one document; a descendant may replace their lines.
    virtual void WriteRegistroD190(const TRegistroD100 &documento);

protected:
    void WriteRegistros() override;
    QStringList OrdemRegistros() const override;

private:
    TRegistroD100 *ultimoD100(const char *filho);
    TRegistroD160 *ultimoD160(const char *filho);
    TRegistroD300 *ultimoD300(const char *filho);
    TRegistroD350 *ultimoD350(const char *filho);
    TRegistroD355 *ultimoD355(const char *filho);
    TRegistroD400 *ultimoD400(const char *filho);
    TRegistroD500 *ultimoD500(const char *filho);
    TRegistroD600 *ultimoD600(const char *filho);
    TRegistroD695 *ultimoD695(const char *filho);
    TRegistroD700 *ultimoD700(const char *filho);
    TRegistroD750 *ultimoD750(const char *filho);
    // The transport documents (D100 to D197) and tickets (D300 to D420).
    void writeD100();
    void writeD100Linha(const TRegistroD100 &r);
    void writeComplementos(const TRegistroD100 &documento);
    void writeD110(const TRegistroD100 &documento);
    void writeD160(const TRegistroD100 &documento);
    void writeD195(const TRegistroD100 &documento);
    void writeD300();
    void writeD350();
    void writeD400();
    // The communication documents (D500 to D761).
    void writeD500();
    void writeD510(const TRegistroD500 &conta);
    void writeD600();
    void writeD695();
    void writeD700();
    void writeD750();
    // A register group this writer keeps out of the file, reported once per list.
    void omiteConsolidacao(bool temRegistros, const char *registro);
    QString linhaAnalitica(const char *registro, const TRegistroD590 &r);
    QString linhaAnalitica(const char *registro, const TAnaliticoFaturaEletronica &r);
    QString linhaAjuste(const char *registro, const TRegistroD197 &r);
    // Register 0000's layout version and profile, as the writers read them at the moment of writing.
    TDAZuVersaoLeiauteSPEDFiscal versao() const;
    TDAZuIndPerfil perfil() const;

    std::unique_ptr<TRegistroD001> m_d001;
    TRegistroX990 m_d990;
    TEventsBloco_D m_eventos;
};

#undef SPED_CONTAGEM_D

} // namespace spedfiscal
