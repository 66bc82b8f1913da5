// Block G of the EFD ICMS/IPI file: the control of ICMS credits on fixed assets (CIAP).
#pragma once

#include "platform/base/Currency.h"
#include "sped/icms-ipi/BlocoFiscal.h"
#include "sped/icms-ipi/Enums.h"

#include <QDate>

#include <memory>

namespace spedfiscal {

// Holds the CIAP data as a tree of plain records and offers the block that fills, counts and
// writes it. A G001 owns the G110 periods, a period its G125 movements, a movement its G126 and
// G130 records, and a G130 its G140 items. Callers create a record with a New method, set its
// fields through the returned pointer, and generate the block afterwards.
struct TRegistroG140 {
    QString NUM_ITEM, COD_ITEM;
    // QTDE, UNID and the four applied values reach the file from layout 113 on.
    double QTDE = 0;
    QString UNID;
    double VL_ICMS_OP_APLICADO = 0, VL_ICMS_ST_APLICADO = 0, VL_ICMS_FRT_APLICADO = 0, VL_ICMS_DIF_APLICADO = 0;
};

struct TRegistroG130 {
    TDAZuIndEmit IND_EMIT = edEmissaoPropria;
    QString COD_PART, COD_MOD, SERIE, NUM_DOC, CHV_NFE_CTE;
    QDate DT_DOC;
    // Written from layout 113 on.
    QString NUM_DA;
    TRegistroList<TRegistroG140> RegistroG140;
};

struct TRegistroG126 {
    QDate DT_INI, DT_FIN;
    int NUM_PARC = 0;
    base::Currency VL_PARC_PASS, VL_TRIB_OC, VL_TOTAL;
    double IND_PER_SAI = 0;
    base::Currency VL_PARC_APROP;
};

struct TRegistroG125 {
    QString COD_IND_BEM;
    QDate DT_MOV;
    TDAZuMovimentoBens TIPO_MOV = mbcSI;
    base::Currency VL_IMOB_ICMS_OP, VL_IMOB_ICMS_ST, VL_IMOB_ICMS_FRT, VL_IMOB_ICMS_DIF;
    int NUM_PARC = 0;
    // VL_PARC_APROP is written here in layout 102; from 103 on the field of that name in G126 is
    // the one written.
    base::Currency VL_PARC_PASS, VL_PARC_APROP;
    TRegistroList<TRegistroG130> RegistroG130;
    TRegistroList<TRegistroG126> RegistroG126;
};

struct TRegistroG110 {
    QDate DT_INI, DT_FIN;
    // Like SALDO_FN_ICMS, written in layout 102 and left out of later ones.
    QString MODO_CIAP;
    base::Currency SALDO_IN_ICMS, SALDO_FN_ICMS, SOM_PARC, VL_TRIB_EXP, VL_TOTAL;
    double IND_PER_SAI = 0;
    base::Currency ICMS_APROP, SOM_ICMS_OC;
    TRegistroList<TRegistroG125> RegistroG125;
};

struct TRegistroG001 : TOpenBlocos {
    TRegistroList<TRegistroG110> RegistroG110;
};

class TBloco_G : public TBlocoFiscal {
public:
    TBloco_G();
    TRegistroG001 &RegistroG001() { return *m_g001; }
    TRegistroX990 &RegistroG990() { return m_g990; }
    TOpenBlocos &Abertura() override { return *m_g001; }
    TRegistroX990 &Fechamento() override { return m_g990; }
    void AlocaRegistros() override;

    // Hands back the register that AlocaRegistros already made; nothing is created and the block
    // stays its owner.
    TRegistroG001 *RegistroG001New() { return m_g001.get(); }
    TRegistroG110 *RegistroG110New() { return m_g001->RegistroG110.New(); }
    TRegistroG125 *RegistroG125New();
    // Siblings of G130: both hang on the last G125, so their relative order of creation does not
    // matter.
    TRegistroG126 *RegistroG126New() { return ultimoG125("G126")->RegistroG126.New(); }
    TRegistroG130 *RegistroG130New() { return ultimoG125("G130")->RegistroG130.New(); }
    TRegistroG140 *RegistroG140New();

    // Lines of each register type written in the current generation.
    int RegistroG110Count() const { return Contagem(QStringLiteral("G110")); }
    // Counts lines, not records held: a G125 left out by a layout below 102 does not count.
    int RegistroG125Count() const { return Contagem(QStringLiteral("G125")); }
    int RegistroG126Count() const { return Contagem(QStringLiteral("G126")); }
    int RegistroG130Count() const { return Contagem(QStringLiteral("G130")); }
    int RegistroG140Count() const { return Contagem(QStringLiteral("G140")); }

    void WriteRegistroG001() { WriteX001(); }
    void WriteRegistroG990() { WriteFechamento(); }

protected:
    void WriteRegistros() override;
    // Parents stand before their children, in the order WriteRegistros first writes each type.
    QStringList OrdemRegistros() const override { return {"G110", "G125", "G126", "G130", "G140"}; }

private:
    TRegistroG125 *ultimoG125(const char *filho);
    void writeG125(const TRegistroG110 &periodo, TDAZuVersaoLeiauteSPEDFiscal versao);
    void writeG130(const TRegistroG125 &movimento, TDAZuVersaoLeiauteSPEDFiscal versao);

    std::unique_ptr<TRegistroG001> m_g001;
    TRegistroX990 m_g990;
};

} // namespace spedfiscal
