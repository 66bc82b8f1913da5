// Block B of the EFD ICMS/IPI file: the service tax (ISS) bookkeeping that only taxpayers of the
// Federal District report.
#pragma once

#include "platform/base/Currency.h"
#include "sped/icms-ipi/BlocoFiscal.h"
#include "sped/icms-ipi/Enums.h"

#include <QDate>

#include <memory>

namespace spedfiscal {

// The amounts of a document (B025) or of a summary of single-copy invoices (B035) by rate and
// service item.
struct TRegistroB025 {
    // B035 is an alias of this type, not a copy, so a field added here reaches both registers. It
    // also lets one writeDetalhe serve both, with the register code passed in as text.
    base::Currency VL_CONT_P, VL_BC_ISS_P, ALIQ_ISS, VL_ISS_P, VL_ISNT_ISS_P;
    QString COD_SERV;
};
using TRegistroB035 = TRegistroB025;

struct TRegistroB020 {
    // IND_OPER and IND_EMIT are written as the enums' own numbers, so those numbers are part of
    // the file format. The IND_OPER of B440 goes through a text conversion instead.
    TDAZuIndOper IND_OPER = tpEntradaAquisicao;
    TDAZuIndEmit IND_EMIT = edEmissaoPropria;
    QString COD_PART, COD_MOD;
    TDAZuCodSit COD_SIT = sdRegular;
    QString SER, NUM_DOC, CHV_NFE;
    QDate DT_DOC;
    QString COD_MUN_SERV;
    base::Currency VL_CONT, VL_MAT_TERC, VL_SUB, VL_ISNT_ISS, VL_DED_BC, VL_BC_ISS, VL_BC_ISS_RT, VL_ISS_RT, VL_ISS;
    QString COD_INF_OBS;
    TRegistroList<TRegistroB025> RegistroB025;
};

struct TRegistroB030 {
    QString COD_MOD, SER, NUM_DOC_INI, NUM_DOC_FIN;
    QDate DT_DOC;
    // QTD_CANC is a count but is held as Currency. A zero count is written as a value, while a
    // zero in the four amounts beside it gives an empty field.
    base::Currency QTD_CANC, VL_CONT, VL_ISNT_ISS, VL_BC_ISS, VL_ISS;
    QString COD_INF_OBS;
    TRegistroList<TRegistroB035> RegistroB035;
};

struct TRegistroB350 {
    QString COD_CTD, CTA_ISS, CTA_COSIF;
    base::Currency QTD_OCOR;
    QString COD_SERV;
    base::Currency VL_CONT, VL_BC_ISS, ALIQ_ISS, VL_ISS;
    QString COD_INF_OBS;
};

struct TRegistroB420 {
    base::Currency VL_CONT, VL_BC_ISS, ALIQ_ISS, VL_ISNT_ISS, VL_ISS;
    QString COD_SERV;
};

struct TRegistroB440 {
    TDAZuIndOper IND_OPER = tpEntradaAquisicao;
    QString COD_PART;
    base::Currency VL_CONT_RT, VL_BC_ISS_RT, VL_ISS_RT;
};

struct TRegistroB460 {
    TDAZuIndicadorDeducao IND_DED = tidCompensacaoISS;
    base::Currency VL_DED;
    QString NUM_PROC;
    TDAZuIndicadorProcesso IND_PROC = tipSefin;
    QString PROC, COD_INF_OBS;
    TDAZuIndicadorObrigacao IND_OBR = tioISSProprio;
};

struct TRegistroB470 {
    base::Currency VL_CONT, VL_MAT_TERC, VL_MAT_PROP, VL_SUB, VL_ISNT, VL_DED_BC, VL_BC_ISS, VL_BC_ISS_RT, VL_ISS,
        VL_ISS_RT, VL_DED, VL_ISS_REC, VL_ISS_ST, VL_ISS_REC_UNI;
};

struct TRegistroB510 {
    QString IND_PROF, IND_ESC, IND_SOC, CPF, NOME;
};

struct TRegistroB500 {
    base::Currency VL_REC, QTD_PROF, VL_OR;
    // Add the professionals before the pass that writes their B500. One added later makes the next
    // pass throw, because a B500 already written is not written again.
    TRegistroList<TRegistroB510> RegistroB510;
};

// The lists for B020 and B030 are emptied once written. The others keep their registers, and the
// count of lines already written tells a later pass where to go on.
struct TRegistroB001 : TOpenBlocos {
    TRegistroList<TRegistroB020> RegistroB020;
    TRegistroList<TRegistroB030> RegistroB030;
    TRegistroList<TRegistroB350> RegistroB350;
    TRegistroList<TRegistroB420> RegistroB420;
    TRegistroList<TRegistroB440> RegistroB440;
    TRegistroList<TRegistroB460> RegistroB460;
    TRegistroList<TRegistroB470> RegistroB470;
    TRegistroList<TRegistroB500> RegistroB500;
};

// Callers build the tree through the New methods, and WriteRegistros turns it into lines. Abertura
// decides first whether the block has data at all, from the state (UF) in the 0000 register of
// block 0.
class TBloco_B : public TBlocoFiscal {
public:
    TBloco_B();
    TRegistroB001 &RegistroB001() { return *m_b001; }
    TRegistroX990 &RegistroB990() { return m_b990; }
    // Outside the Federal District the block opens without data whatever the caller set, and the
    // caller's IND_MOV is left as it was.
    TOpenBlocos &Abertura() override;
    TRegistroX990 &Fechamento() override { return m_b990; }
    bool EscritoEmPassadas() const override { return true; }
    // Replaces the whole tree and resets the closing register, so pointers and references obtained
    // earlier must not be used afterwards.
    void AlocaRegistros() override;

    // Creates nothing, whatever its name suggests: it returns the one B001 the block owns, the
    // same at each call until AlocaRegistros runs. The caller must not delete it.
    TRegistroB001 *RegistroB001New() { return m_b001.get(); }
    // The pointer is good only until the next WriteRegistros, which frees the documents; the same
    // holds for B030.
    TRegistroB020 *RegistroB020New() { return m_b001->RegistroB020.New(); }
    TRegistroB030 *RegistroB030New() { return m_b001->RegistroB030.New(); }
    TRegistroB350 *RegistroB350New() { return m_b001->RegistroB350.New(); }
    TRegistroB420 *RegistroB420New() { return m_b001->RegistroB420.New(); }
    TRegistroB440 *RegistroB440New() { return m_b001->RegistroB440.New(); }
    TRegistroB460 *RegistroB460New() { return m_b001->RegistroB460.New(); }
    TRegistroB470 *RegistroB470New() { return m_b001->RegistroB470.New(); }
    TRegistroB500 *RegistroB500New() { return m_b001->RegistroB500.New(); }
    // Attaches to the last B020 created, so the document has to come first; without one the call
    // throws. B035 and B510 work the same way under B030 and B500.
    TRegistroB025 *RegistroB025New();
    TRegistroB035 *RegistroB035New();
    TRegistroB510 *RegistroB510New();

    // Lines of each register type written in the current generation.
    int RegistroB020Count() const { return Contagem(QStringLiteral("B020")); }
    // Counts lines and not list entries: after a pass the documents are gone from the tree, yet
    // their count remains.
    int RegistroB025Count() const { return Contagem(QStringLiteral("B025")); }
    int RegistroB030Count() const { return Contagem(QStringLiteral("B030")); }
    int RegistroB035Count() const { return Contagem(QStringLiteral("B035")); }
    int RegistroB350Count() const { return Contagem(QStringLiteral("B350")); }
    int RegistroB420Count() const { return Contagem(QStringLiteral("B420")); }
    int RegistroB440Count() const { return Contagem(QStringLiteral("B440")); }
    int RegistroB460Count() const { return Contagem(QStringLiteral("B460")); }
    int RegistroB470Count() const { return Contagem(QStringLiteral("B470")); }
    int RegistroB500Count() const { return Contagem(QStringLiteral("B500")); }
    int RegistroB510Count() const { return Contagem(QStringLiteral("B510")); }

    void WriteRegistroB001() { WriteX001(); }
    void WriteRegistroB990() { WriteFechamento(); }

protected:
    void WriteRegistros() override;
    // Tests the caller's own B001 and not the substitute opening, since only there can it be seen
    // that data was announced and is being left out.
    void WriteAposAbertura() override;
    // Each parent stands right before its child.
    QStringList OrdemRegistros() const override
    {
        return {"B020", "B025", "B030", "B035", "B350", "B420", "B440", "B460", "B470", "B500", "B510"};
    }

private:
    // Also false when no block 0 is linked, so a block used alone opens without data.
    bool distritoFederal() const;
    void writeDetalhe(const QString &reg, const TRegistroB025 &r);

    std::unique_ptr<TRegistroB001> m_b001;
    TOpenBlocos m_semDados; // the opening written outside the Federal District
    TRegistroX990 m_b990;
};

} // namespace spedfiscal
