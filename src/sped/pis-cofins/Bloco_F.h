// Block F of the EFD Contribuições file: operations outside the documents of the other blocks,
// establishment by establishment, written in one pass below its opening register.
#pragma once

#include "sped/pis-cofins/BlocoPisCofins.h"
#include "sped/pis-cofins/Bloco_FRegistros.h"

#include <memory>

namespace spedpiscofins {

class TBloco_F : public TBlocoPisCofins {
public:
    TBloco_F();
    ~TBloco_F() override;

    TRegistroF001 &RegistroF001() { return *m_f001; }
    TRegistroX990 &RegistroF990() { return m_f990; }
    TOpenBlocos &Abertura() override { return *m_f001; }
    TRegistroX990 &Fechamento() override { return m_f990; }

    void AlocaRegistros() override;
    void DescartaRegistros() override;

    TRegistroF001 *RegistroF001New() { return m_f001.get(); }
    TRegistroF010 *RegistroF010New() { return m_f001->RegistroF010.New(); }
    // Registers of the last establishment, and the children of its last register of their
    // parent's type; without the parent, the message naming both registers.
    TRegistroF100 *RegistroF100New();
    TRegistroF111 *RegistroF111New();
    TRegistroF120 *RegistroF120New();
    TRegistroF129 *RegistroF129New();
    TRegistroF130 *RegistroF130New();
    TRegistroF139 *RegistroF139New();
    TRegistroF150 *RegistroF150New();
    TRegistroF200 *RegistroF200New();
    // The costs incurred of the last F200, created on the first call: an F200 has an F205 line
    // only when the caller asked for one.
    TRegistroF205 *RegistroF205New();
    TRegistroF210 *RegistroF210New();
    TRegistroF211 *RegistroF211New();
    TRegistroF500 *RegistroF500New();
    TRegistroF509 *RegistroF509New();
    TRegistroF510 *RegistroF510New();
    TRegistroF519 *RegistroF519New();
    TRegistroF525 *RegistroF525New();
    TRegistroF550 *RegistroF550New();
    TRegistroF559 *RegistroF559New();
    TRegistroF560 *RegistroF560New();
    TRegistroF569 *RegistroF569New();
    TRegistroF600 *RegistroF600New();
    TRegistroF700 *RegistroF700New();
    TRegistroF800 *RegistroF800New();

    SPED_CONTAGEM(F010)
    SPED_CONTAGEM(F100)
    SPED_CONTAGEM(F111)
    SPED_CONTAGEM(F120)
    SPED_CONTAGEM(F129)
    SPED_CONTAGEM(F130)
    SPED_CONTAGEM(F139)
    SPED_CONTAGEM(F150)
    SPED_CONTAGEM(F200)
    SPED_CONTAGEM(F205)
    SPED_CONTAGEM(F210)
    SPED_CONTAGEM(F211)
    SPED_CONTAGEM(F500)
    SPED_CONTAGEM(F509)
    SPED_CONTAGEM(F510)
    SPED_CONTAGEM(F519)
    SPED_CONTAGEM(F525)
    SPED_CONTAGEM(F550)
    SPED_CONTAGEM(F559)
    SPED_CONTAGEM(F560)
    SPED_CONTAGEM(F569)
    SPED_CONTAGEM(F600)
    SPED_CONTAGEM(F700)
    SPED_CONTAGEM(F800)

    void WriteRegistroF001() { WriteX001(); }
    void WriteRegistroF990() { WriteFechamento(); }

protected:
    void WriteRegistros() override;
    QStringList OrdemRegistros() const override;

private:
    TRegistroF010 *ultimoF010(const char *filho);
    void writeEstabelecimento(const TRegistroF010 &e);
    void writeF100(const TRegistroF100 &r);
    void writeF120(const TRegistroF120 &r);
    void writeF130(const TRegistroF130 &r);
    void writeF150(const TRegistroF150 &r);
    void writeF200(const TRegistroF200 &r);
    void writeF205(const TRegistroF205 &r);
    void writeF500(const TRegistroF500 &r);
    void writeF510(const TRegistroF510 &r);
    void writeF525(const TRegistroF525 &r);
    void writeF550(const TRegistroF550 &r);
    void writeF560(const TRegistroF560 &r);
    void writeF600(const TRegistroF600 &r);
    void writeF700(const TRegistroF700 &r);
    void writeF800(const TRegistroF800 &r);
    // The fields of a by-rate consolidation (F500, F550) from CST_PIS to the end.
    QString porAliquota(const TRegistroConsolidacaoF &r, const Currency &bcPis, const Currency &aliqPis,
                        const Currency &bcCofins, const Currency &aliqCofins);
    // The same for a by-quantity one (F510, F560); `cfopVazio` gives an empty CFOP for zero.
    QString porQuantidade(const TRegistroConsolidacaoF &r, const Currency &qtdPis, const Currency &aliqPis,
                          const Currency &qtdCofins, const Currency &aliqCofins, bool cfopVazio);
    QString fimConsolidacao(const TRegistroConsolidacaoF &r, bool cfopVazio);
    // F100's four-decimal fields: bases and rates through the mask "0.0000".
    QString quatroDecimais(const Currency &v);

    std::unique_ptr<TRegistroF001> m_f001;
    TRegistroX990 m_f990;
};

} // namespace spedpiscofins
