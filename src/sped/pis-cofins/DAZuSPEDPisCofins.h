// The EFD Contribuições (SPED PIS/COFINS) writer: owns the ten blocks, starts a generation,
// writes the blocks in file order with their date gates, and has block 9 count the file.
#pragma once

#include "sped/common/ComponenteSPED.h"
#include "sped/pis-cofins/Bloco_0.h"
#include "sped/pis-cofins/Bloco_1.h"
#include "sped/pis-cofins/Bloco_A.h"
#include "sped/pis-cofins/Bloco_C.h"
#include "sped/pis-cofins/Bloco_D.h"
#include "sped/pis-cofins/Bloco_F.h"
#include "sped/pis-cofins/Bloco_I.h"
#include "sped/pis-cofins/Bloco_M.h"
#include "sped/pis-cofins/Bloco_P.h"
#include "sped/pis-cofins/EventsBloco_C.h"

#include <array>

namespace spedpiscofins {

// Built on the shared SPED framework (blocks, records, field fills): its names are this
// library's own vocabulary.
using namespace sped;

class TDAZuSPEDPisCofins : public TComponenteSPED {
public:
    TDAZuSPEDPisCofins();
    ~TDAZuSPEDPisCofins() override;

    using TComponenteSPED::Conteudo;

    TBloco_0 &Bloco_0() { return m_bloco0; }
    TBloco_A &Bloco_A() { return m_blocoA; }
    TBloco_C &Bloco_C() { return m_blocoC; }
    TBloco_D &Bloco_D() { return m_blocoD; }
    TBloco_F &Bloco_F() { return m_blocoF; }
    TBloco_I &Bloco_I() { return m_blocoI; }
    TBloco_M &Bloco_M() { return m_blocoM; }
    TBloco_P &Bloco_P() { return m_blocoP; }
    TBloco_1 &Bloco_1() { return m_bloco1; }
    TEventsBloco_C &EventsBloco_C() { return m_eventsBlocoC; }

    // Empties every register and ends an unfinished generation (its partial file is dropped),
    // so that a new one starts clean after an error.
    void LimpaRegistros() { EncerraGeracao(); }
    void WriteBloco_0() { writeBloco(k0, true); }
    void WriteBloco_A(bool FechaBloco) { writeBloco(kA, FechaBloco); }
    void WriteBloco_C(bool FechaBloco) { writeBloco(kC, FechaBloco); }
    // Block D may come in passes too, so a month of many transport documents is written as it is
    // filled.
    void WriteBloco_D(bool FechaBloco = true) { writeBloco(kD, FechaBloco); }
    void WriteBloco_F() { writeBloco(kF, true); }
    // Block I may come in passes, as blocks A and C: the closing line with the pass that closes it.
    void WriteBloco_I(bool FechaBloco = true) { writeBloco(kI, FechaBloco); }
    void WriteBloco_M() { writeBloco(kM, true); }
    void WriteBloco_P() { writeBloco(kP, true); }
    void WriteBloco_1() { writeBloco(k1, true); }

protected:
    [[noreturn]] void Falha(const QString &msg) const override;
    void EncerraGeracao() override;
    int Anterior(int indice) const override;
    bool ForaDoArquivo(int indice) override;
    void ChecagemDataFinal() override;
    void EscreveBlocos() override;
    void SetDT_INI0000(const QDate &value) override { m_bloco0.Registro0000().DT_INI = value; }
    void SetDT_FIN0000(const QDate &value) override { m_bloco0.Registro0000().DT_FIN = value; }

private:
    enum Bloco { k0, kA, kC, kD, kF, kI, kM, kP, k1, kTotal };

    void marcaSemDados();

    TBloco_0 m_bloco0;
    TBloco_A m_blocoA;
    TBloco_C m_blocoC;
    TBloco_D m_blocoD;
    TBloco_F m_blocoF;
    TBloco_I m_blocoI;
    TBloco_M m_blocoM;
    TBloco_P m_blocoP;
    TBloco_1 m_bloco1;
    TEventsBloco_C m_eventsBlocoC{m_blocoC};
    std::array<TBlocoPisCofins *, kTotal> m_blocos;
};

} // namespace spedpiscofins
