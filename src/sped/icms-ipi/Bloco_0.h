// Block 0 of the EFD ICMS/IPI file: its register tree, the creation of registers, and its writer.
#pragma once

#include "sped/common/Bloco0Arquivo.h"
#include "sped/icms-ipi/BlocoFiscal.h"
#include "sped/icms-ipi/Bloco_0Registros.h"

namespace spedfiscal {

// Built on the shared SPED framework (blocks, records, field fills): its names are this
// library's own vocabulary.
using namespace sped;

class TBloco_0 : public TBloco0Arquivo<TBlocoFiscal, TRegistro0000, TRegistro0001> {
public:
    TBloco_0();
    ~TBloco_0() override;

    TRegistro0002 &Registro0002() { return *m_0002; }

    // Register 0002 is allocated and freed with the others.
    void AlocaRegistros() override;
    void DescartaRegistros() override;

    // Single registers: the existing object.
    TRegistro0002 *Registro0002New() { return m_0002.get(); }
    TRegistro0005 *Registro0005New() { return &m_0001->Registro0005; }
    TRegistro0100 *Registro0100New() { return &m_0001->Registro0100; }
    // Lists of 0001: a new register at the end.
    TRegistro0015 *Registro0015New() { return m_0001->Registro0015.New(); }
    TRegistro0150 *Registro0150New() { return m_0001->Registro0150.New(); }
    TRegistro0190 *Registro0190New() { return m_0001->Registro0190.New(); }
    TRegistro0200 *Registro0200New() { return m_0001->Registro0200.New(); }
    TRegistro0300 *Registro0300New() { return m_0001->Registro0300.New(); }
    TRegistro0400 *Registro0400New() { return m_0001->Registro0400.New(); }
    TRegistro0450 *Registro0450New() { return m_0001->Registro0450.New(); }
    TRegistro0460 *Registro0460New() { return m_0001->Registro0460.New(); }
    TRegistro0500 *Registro0500New() { return m_0001->Registro0500.New(); }
    TRegistro0600 *Registro0600New() { return m_0001->Registro0600.New(); }
    // Children of the last participant, item or asset; without one, the parent message.
    TRegistro0175 *Registro0175New();
    TRegistro0205 *Registro0205New();
    TRegistro0206 *Registro0206New();
    TRegistro0210 *Registro0210New();
    TRegistro0220 *Registro0220New();
    TRegistro0221 *Registro0221New();
    TRegistro0305 *Registro0305New();

    // Lines of each register type written in the current generation.
    int Registro0005Count() const { return Contagem(QStringLiteral("0005")); }
    int Registro0015Count() const { return Contagem(QStringLiteral("0015")); }
    int Registro0150Count() const { return Contagem(QStringLiteral("0150")); }
    int Registro0175Count() const { return Contagem(QStringLiteral("0175")); }
    int Registro0190Count() const { return Contagem(QStringLiteral("0190")); }
    int Registro0200Count() const { return Contagem(QStringLiteral("0200")); }
    int Registro0205Count() const { return Contagem(QStringLiteral("0205")); }
    int Registro0206Count() const { return Contagem(QStringLiteral("0206")); }
    int Registro0210Count() const { return Contagem(QStringLiteral("0210")); }
    int Registro0220Count() const { return Contagem(QStringLiteral("0220")); }
    int Registro0221Count() const { return Contagem(QStringLiteral("0221")); }
    int Registro0400Count() const { return Contagem(QStringLiteral("0400")); }
    int Registro0300Count() const { return Contagem(QStringLiteral("0300")); }
    int Registro0305Count() const { return Contagem(QStringLiteral("0305")); }
    int Registro0450Count() const { return Contagem(QStringLiteral("0450")); }
    int Registro0460Count() const { return Contagem(QStringLiteral("0460")); }
    int Registro0500Count() const { return Contagem(QStringLiteral("0500")); }
    int Registro0600Count() const { return Contagem(QStringLiteral("0600")); }

    void WriteRegistro0000();
    void WriteFechamento() override;

    TWriteRegistroEvent OnBeforeWriteRegistro0000, OnWriteRegistro0000, OnAfterWriteRegistro0000;
    TWriteRegistroEvent OnBeforeWriteRegistro0200, OnWriteRegistro0200, OnAfterWriteRegistro0200;
    TWriteRegistroEvent OnBeforeWriteRegistro0206, OnWriteRegistro0206, OnAfterWriteRegistro0206;
    TWriteRegistroEvent OnBeforeWriteRegistro0500, OnWriteRegistro0500, OnAfterWriteRegistro0500;
    TWriteRegistroEvent OnBeforeWriteRegistro0600, OnWriteRegistro0600, OnAfterWriteRegistro0600;
    TWriteRegistroEvent OnBeforeWriteRegistro0990, OnWriteRegistro0990, OnAfterWriteRegistro0990;

    // Whether register 0002 belongs in the file: industrial companies from 2020 on.
    bool Escreve0002();

protected:
    void WriteCabecalho() override { WriteRegistro0000(); }
    void WriteAposAbertura() override;
    void WriteRegistros() override;
    QStringList OrdemRegistros() const override;

private:
    TRegistro0200 *ultimo0200(const char *filho);
    void write0005();
    void write0015();
    void write0100();
    void write0150();
    void write0175(const TRegistro0150 &pai);
    void write0190();
    void write0200();
    void write0200Filhos(const TRegistro0200 &item);
    void write0300();
    void write0400a0460();
    void write0500();
    void write0600();

    std::unique_ptr<TRegistro0002> m_0002;
};

} // namespace spedfiscal
