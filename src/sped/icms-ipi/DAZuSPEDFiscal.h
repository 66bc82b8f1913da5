// The EFD ICMS/IPI (SPED Fiscal) writer: owns the ten blocks, starts a generation, writes the
// blocks in file order with their date gates, and has block 9 count the file.
#pragma once

#include "sped/common/ComponenteSPED.h"
#include "sped/icms-ipi/Bloco_0.h"
#include "sped/icms-ipi/Bloco_1.h"
#include "sped/icms-ipi/Bloco_C.h"
#include "sped/icms-ipi/Bloco_D.h"
#include "sped/icms-ipi/Bloco_E.h"
#include "sped/icms-ipi/Bloco_H.h"
#include "sped/icms-ipi/Bloco_B.h"
#include "sped/icms-ipi/Bloco_G.h"
#include "sped/icms-ipi/Bloco_K.h"

namespace spedfiscal {

// Built on the shared SPED framework (blocks, records, field fills): its names are this
// library's own vocabulary.
using namespace sped;

class TDAZuSPEDFiscal : public TComponenteSPED {
public:
    TDAZuSPEDFiscal();
    ~TDAZuSPEDFiscal() override;

    // An empty folder, delimiter or mask is refused at once.
    void SetPath(const QString &value) override;
    void SetDelimitador(const QString &value) override;
    void SetCurMascara(const QString &value) override;
    using TComponenteSPED::Inicializado;

    TBloco_0 &Bloco_0() { return m_bloco0; }
    TBloco_B &Bloco_B() { return m_blocoB; }
    TBloco_C &Bloco_C() { return m_blocoC; }
    TBloco_D &Bloco_D() { return m_blocoD; }
    TBloco_E &Bloco_E() { return m_blocoE; }
    TBloco_G &Bloco_G() { return m_blocoG; }
    TBloco_H &Bloco_H() { return m_blocoH; }
    TBloco_K &Bloco_K() { return m_blocoK; }
    TBloco_1 &Bloco_1() { return m_bloco1; }
    // The line and document callbacks of block C, kept from one generation to the next.
    TEventsBloco_C &EventsBloco_C() { return m_blocoC.EventsBloco_C(); }
    TChecksBloco_C &ChecksBloco_C() { return m_blocoC.ChecksBloco_C(); }
    // The line callbacks of block D, kept from one generation to the next.
    TEventsBloco_D &EventsBloco_D() { return m_blocoD.EventsBloco_D(); }
    // The callbacks around E990, kept from one generation to the next.
    TEventsBloco_E &EventsBloco_E() { return m_blocoE.EventsBloco_E(); }

    void WriteBloco_0() { writeBloco(0, true); }
    // Blocks B, C and D may be written in passes (FechaBloco false): each pass writes what was added
    // since the last one and frees it, so a large month never stays whole in memory.
    void WriteBloco_B(bool FechaBloco = true) { writeBloco(1, FechaBloco); }
    void WriteBloco_C(bool FechaBloco) { writeBloco(2, FechaBloco); }
    void WriteBloco_D(bool FechaBloco = true) { writeBloco(3, FechaBloco); }
    void WriteBloco_E() { writeBloco(4, true); }
    void WriteBloco_G() { writeBloco(5, true); }
    void WriteBloco_H() { writeBloco(6, true); }
    void WriteBloco_K() { writeBloco(7, true); }
    void WriteBloco_1() { writeBloco(8, true); }
    // Ends a generation driven block by block: clears the registers and drops an unfinished file.
    void CancelaGeracao() { EncerraGeracao(); }

protected:
    [[noreturn]] void Falha(const QString &msg) const override;
    bool ForaDoArquivo(int indice) override;
    void AoIniciarGeracao() override;
    void SetDT_INI0000(const QDate &value) override { m_bloco0.Registro0000().DT_INI = value; }
    void SetDT_FIN0000(const QDate &value) override { m_bloco0.Registro0000().DT_FIN = value; }

private:
    TBloco_0 m_bloco0;
    TBloco_B m_blocoB;
    TBloco_C m_blocoC;
    TBloco_D m_blocoD;
    TBloco_E m_blocoE;
    TBloco_G m_blocoG;
    TBloco_H m_blocoH;
    TBloco_K m_blocoK;
    TBloco_1 m_bloco1;
};

} // namespace spedfiscal
