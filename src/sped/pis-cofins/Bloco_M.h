// Block M of the EFD Contribuições file: the assessment of PIS/Pasep and COFINS of the period,
// written in one pass below its opening register.
#pragma once

#include "sped/pis-cofins/BlocoPisCofins.h"
#include "sped/pis-cofins/Bloco_MRegistros.h"

#include <memory>

namespace spedpiscofins {

class TBloco_M : public TBlocoPisCofins {
public:
    TBloco_M();
    ~TBloco_M() override;

    TRegistroM001 &RegistroM001() { return *m_m001; }
    TRegistroX990 &RegistroM990() { return m_m990; }
    TOpenBlocos &Abertura() override { return *m_m001; }
    TRegistroX990 &Fechamento() override { return m_m990; }

    void AlocaRegistros() override;
    void DescartaRegistros() override;

    // Single registers: the existing object.
    TRegistroM001 *RegistroM001New() { return m_m001.get(); }
    TRegistroM200 *RegistroM200New() { return &m_m001->RegistroM200; }
    TRegistroM350 *RegistroM350New() { return &m_m001->RegistroM350; }
    TRegistroM600 *RegistroM600New() { return &m_m001->RegistroM600; }
    // Lists below the opening register, M200 or M600.
    TRegistroM100 *RegistroM100New() { return m_m001->RegistroM100.New(); }
    TRegistroM205 *RegistroM205New() { return m_m001->RegistroM200.RegistroM205.New(); }
    TRegistroM210 *RegistroM210New() { return m_m001->RegistroM200.RegistroM210.New(); }
    TRegistroM300 *RegistroM300New() { return m_m001->RegistroM300.New(); }
    TRegistroM400 *RegistroM400New() { return m_m001->RegistroM400.New(); }
    TRegistroM500 *RegistroM500New() { return m_m001->RegistroM500.New(); }
    TRegistroM605 *RegistroM605New() { return m_m001->RegistroM600.RegistroM605.New(); }
    TRegistroM610 *RegistroM610New() { return m_m001->RegistroM600.RegistroM610.New(); }
    TRegistroM700 *RegistroM700New() { return m_m001->RegistroM700.New(); }
    TRegistroM800 *RegistroM800New() { return m_m001->RegistroM800.New(); }
    // Children of the last register of their parent's list (M115, M225, M515 and M625: of the last
    // adjustment of the last credit or contribution); without the parent, the message naming both
    // registers. M211 and M611 are the single ones of the last M210 or M610.
    TRegistroM105 *RegistroM105New();
    TRegistroM110 *RegistroM110New();
    TRegistroM115 *RegistroM115New();
    TRegistroM211 *RegistroM211New();
    TRegistroM215 *RegistroM215New();
    TRegistroM220 *RegistroM220New();
    TRegistroM225 *RegistroM225New();
    TRegistroM230 *RegistroM230New();
    TRegistroM410 *RegistroM410New();
    TRegistroM505 *RegistroM505New();
    TRegistroM510 *RegistroM510New();
    TRegistroM515 *RegistroM515New();
    TRegistroM611 *RegistroM611New();
    TRegistroM615 *RegistroM615New();
    TRegistroM620 *RegistroM620New();
    TRegistroM625 *RegistroM625New();
    TRegistroM630 *RegistroM630New();
    TRegistroM810 *RegistroM810New();

    SPED_CONTAGEM(M100)
    SPED_CONTAGEM(M105)
    SPED_CONTAGEM(M110)
    SPED_CONTAGEM(M115)
    SPED_CONTAGEM(M200)
    SPED_CONTAGEM(M205)
    SPED_CONTAGEM(M210)
    SPED_CONTAGEM(M211)
    SPED_CONTAGEM(M215)
    SPED_CONTAGEM(M220)
    SPED_CONTAGEM(M225)
    SPED_CONTAGEM(M230)
    SPED_CONTAGEM(M300)
    SPED_CONTAGEM(M350)
    SPED_CONTAGEM(M400)
    SPED_CONTAGEM(M410)
    SPED_CONTAGEM(M500)
    SPED_CONTAGEM(M505)
    SPED_CONTAGEM(M510)
    SPED_CONTAGEM(M515)
    SPED_CONTAGEM(M600)
    SPED_CONTAGEM(M605)
    SPED_CONTAGEM(M610)
    SPED_CONTAGEM(M611)
    SPED_CONTAGEM(M615)
    SPED_CONTAGEM(M620)
    SPED_CONTAGEM(M625)
    SPED_CONTAGEM(M630)
    SPED_CONTAGEM(M700)
    SPED_CONTAGEM(M800)
    SPED_CONTAGEM(M810)

    void WriteRegistroM001() { WriteX001(); }
    void WriteRegistroM990() { WriteFechamento(); }

protected:
    void WriteRegistros() override;
    QStringList OrdemRegistros() const override;

private:
    void writeCreditosPis();
    void writeCreditosCofins();
    void writeContribuicaoPis();
    void writeContribuicaoCofins();
    // The start and end of a credit line around its contribution's own fields.
    QString credito(const TCreditoM &r, const QVariant &bc, const QVariant &aliq, const QVariant &quant,
                    const QVariant &aliqQuant, const Currency &dif);
    QString ajuste(const TAjusteM &r);
    QString detalheAjuste(const Currency &valor, const QString &cst, const Currency &bc, const Currency &aliq,
                          const QDate &data, const QString &desc, const QString &conta, const QString &info);
    QString consolidacao(const TConsolidacaoM &r);
    QString contribuicao(const TContribuicaoM &r, const Currency &acresBc, const Currency &reducBc,
                         const QVariant &aliq, const QVariant &quant, const QVariant &aliqQuant);
    void writeM211(const char *codigo, const TRegistroM211 &r);
    void writeM215(const char *codigo, const TRegistroM215 &r);
    void writeM230(const char *codigo, const TRegistroM230 &r);
    void writeM300(const char *codigo, const TRegistroM300 &r);
    void writeM410(const char *codigo, const TRegistroM410 &r);
    // The layout of 0000 with the base adjustments in M210 and M610 (versions 3.10 and 3.20).
    bool comAjusteBase() const;
    bool cooperativa() const;

    std::unique_ptr<TRegistroM001> m_m001;
    TRegistroX990 m_m990;
};

} // namespace spedpiscofins
