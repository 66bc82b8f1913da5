// Block 0 of the EFD Contribuições file: its register tree, the creation of its registers and
// its writer.
#pragma once

#include "sped/common/Bloco0Arquivo.h"
#include "sped/pis-cofins/BlocoPisCofins.h"
#include "sped/pis-cofins/Bloco_0Registros.h"

namespace spedpiscofins {

// Built on the shared SPED framework (blocks, records, field fills): its names are this
// library's own vocabulary.
using namespace sped;

class TBloco_0 : public TBloco0Arquivo<TBlocoPisCofins, TRegistro0000, TRegistro0001> {
public:
    TBloco_0();
    ~TBloco_0() override;

    // Single registers: the existing object.
    TRegistro0110 *Registro0110New() { return &m_0001->Registro0110; }
    TRegistro0111 *Registro0111New() { return &m_0001->Registro0110.Registro0111; }
    // Lists of 0001: a new register at the end.
    TRegistro0035 *Registro0035New() { return m_0001->Registro0035.New(); }
    TRegistro0100 *Registro0100New() { return m_0001->Registro0100.New(); }
    TRegistro0120 *Registro0120New() { return m_0001->Registro0120.New(); }
    TRegistro0140 *Registro0140New() { return m_0001->Registro0140.New(); }
    TRegistro0500 *Registro0500New() { return m_0001->Registro0500.New(); }
    TRegistro0600 *Registro0600New() { return m_0001->Registro0600.New(); }
    // Created on the first call, the same object afterwards.
    TRegistro0900 *Registro0900New();
    // Registers of the last establishment (0140), or of its last item (0200); without the
    // parent, the message naming both registers.
    TRegistro0145 *Registro0145New();
    TRegistro0150 *Registro0150New();
    TRegistro0190 *Registro0190New();
    TRegistro0200 *Registro0200New();
    TRegistro0400 *Registro0400New();
    TRegistro0450 *Registro0450New();
    TRegistro0205 *Registro0205New();
    TRegistro0206 *Registro0206New();
    TRegistro0208 *Registro0208New();

    // Lines of each register type written in the current generation.
    int Registro0035Count() const { return Contagem(QStringLiteral("0035")); }
    int Registro0100Count() const { return Contagem(QStringLiteral("0100")); }
    int Registro0110Count() const { return Contagem(QStringLiteral("0110")); }
    int Registro0111Count() const { return Contagem(QStringLiteral("0111")); }
    int Registro0120Count() const { return Contagem(QStringLiteral("0120")); }
    int Registro0140Count() const { return Contagem(QStringLiteral("0140")); }
    int Registro0145Count() const { return Contagem(QStringLiteral("0145")); }
    int Registro0150Count() const { return Contagem(QStringLiteral("0150")); }
    int Registro0190Count() const { return Contagem(QStringLiteral("0190")); }
    int Registro0200Count() const { return Contagem(QStringLiteral("0200")); }
    int Registro0205Count() const { return Contagem(QStringLiteral("0205")); }
    int Registro0206Count() const { return Contagem(QStringLiteral("0206")); }
    int Registro0208Count() const { return Contagem(QStringLiteral("0208")); }
    int Registro0400Count() const { return Contagem(QStringLiteral("0400")); }
    int Registro0450Count() const { return Contagem(QStringLiteral("0450")); }
    int Registro0500Count() const { return Contagem(QStringLiteral("0500")); }
    int Registro0600Count() const { return Contagem(QStringLiteral("0600")); }
    int Registro0900Count() const { return Contagem(QStringLiteral("0900")); }

    void WriteRegistro0000();

protected:
    void WriteCabecalho() override { WriteRegistro0000(); }
    void WriteRegistros() override;
    QStringList OrdemRegistros() const override;

private:
    TRegistro0140 *ultimo0140(const char *filho);
    TRegistro0200 *ultimo0200(const char *filho);
    void write0035();
    void write0100();
    void write0110();
    void write0111();
    void write0120();
    void write0140();
    void write0145(const TRegistro0145 &r);
    void write0150(const TRegistro0140 &estabelecimento);
    void write0190(const TRegistro0140 &estabelecimento);
    void write0200(const TRegistro0140 &estabelecimento);
    void write0400e0450(const TRegistro0140 &estabelecimento);
    void write0500();
    void write0600();
    void write0900();
};

} // namespace spedpiscofins
