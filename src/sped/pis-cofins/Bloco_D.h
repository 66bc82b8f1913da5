// Block D of the EFD Contribuições file: transport and communication services, establishment by
// establishment. Written in one pass or in several, each pass writing what was added since the
// last one and then freeing it, so that a month of many transport documents never sits whole in
// memory.
#pragma once

#include "sped/pis-cofins/BlocoPisCofins.h"
#include "sped/pis-cofins/Bloco_DRegistros.h"

#include <memory>

namespace spedpiscofins {

class TBloco_D : public TBlocoPisCofins {
public:
    TBloco_D();
    ~TBloco_D() override;

    TRegistroD001 &RegistroD001() { return *m_d001; }
    TRegistroX990 &RegistroD990() { return m_d990; }
    TOpenBlocos &Abertura() override { return *m_d001; }
    TRegistroX990 &Fechamento() override { return m_d990; }
    bool EscritoEmPassadas() const override { return true; }

    void AlocaRegistros() override;
    void DescartaRegistros() override;

    TRegistroD001 *RegistroD001New() { return m_d001.get(); }
    TRegistroD010 *RegistroD010New() { return m_d001->RegistroD010.New(); }
    // Registers of the last establishment, and the children of its last register of their
    // parent's type; without the parent, the message naming both registers.
    TRegistroD100 *RegistroD100New();
    TRegistroD101 *RegistroD101New();
    TRegistroD105 *RegistroD105New();
    TRegistroD111 *RegistroD111New();
    TRegistroD200 *RegistroD200New();
    TRegistroD201 *RegistroD201New();
    TRegistroD205 *RegistroD205New();
    TRegistroD209 *RegistroD209New();
    TRegistroD300 *RegistroD300New();
    TRegistroD309 *RegistroD309New();
    TRegistroD350 *RegistroD350New();
    TRegistroD359 *RegistroD359New();
    TRegistroD500 *RegistroD500New();
    TRegistroD501 *RegistroD501New();
    TRegistroD505 *RegistroD505New();
    TRegistroD509 *RegistroD509New();
    TRegistroD600 *RegistroD600New();
    TRegistroD601 *RegistroD601New();
    TRegistroD605 *RegistroD605New();
    TRegistroD609 *RegistroD609New();

    SPED_CONTAGEM(D010)
    SPED_CONTAGEM(D100)
    SPED_CONTAGEM(D101)
    SPED_CONTAGEM(D105)
    SPED_CONTAGEM(D111)
    SPED_CONTAGEM(D200)
    SPED_CONTAGEM(D201)
    SPED_CONTAGEM(D205)
    SPED_CONTAGEM(D209)
    SPED_CONTAGEM(D300)
    SPED_CONTAGEM(D309)
    SPED_CONTAGEM(D350)
    SPED_CONTAGEM(D359)
    SPED_CONTAGEM(D500)
    SPED_CONTAGEM(D501)
    SPED_CONTAGEM(D505)
    SPED_CONTAGEM(D509)
    SPED_CONTAGEM(D600)
    SPED_CONTAGEM(D601)
    SPED_CONTAGEM(D605)
    SPED_CONTAGEM(D609)

    // The opening line on the first call, then what was added since the previous call.
    void WriteRegistroD001() { WritePassada(); }
    void WriteRegistroD990() { WriteFechamento(); }

protected:
    // The establishment step of a pass.
    void WriteRegistros() override;
    QStringList OrdemRegistros() const override;

private:
    TRegistroD010 *ultimoD010(const char *filho);
    void writeDocumentos(TRegistroD010 &estabelecimento);
    void checaModelo(const char *registro, const QString &modelo, std::initializer_list<const char *> codigos);
    void writeD100(const TRegistroD100 &r);
    void writeD200(const TRegistroD200 &r);
    void writeD300(const TRegistroD300 &r);
    void writeD350(const TRegistroD350 &r);
    void writeD500(const TRegistroD500 &r);
    void writeD600(const TRegistroD600 &r);
    // D100's freight indicator: the codes of the layout in force at the period start.
    QString indFrt(TDAZuIndFrt value) const;

    std::unique_ptr<TRegistroD001> m_d001;
    TRegistroX990 m_d990;
};

} // namespace spedpiscofins
