// Block 1, registers 1500 to 1980: utility bills, card totals, issuing devices with their
// number checks, air transport, other assessments and the Pernambuco supplementary registers.
#include "sped/icms-ipi/Bloco_1.h"

#include "sped/icms-ipi/Conversores.h"

#include <QRegularExpression>
#include <QStringBuilder>

namespace spedfiscal {

// Writes the 1500 line first and its 1510 items right after it, in list order. An item line has no
// field that names its document, so its place in the file is the only link between the two.
void TBloco_1::write1500(const TRegistro1500 &r)
{
    // No connection type is an empty field, as in the utility bills of block C, never a code.
    const QString ligacao = r.TP_LIGACAO == tlNenhum ? Delimitador() : LFill(TpLigacaoToInt(r.TP_LIGACAO));
    // COD_CONS takes its text from the eight codes listed here. They are given without keys, so
    // their order has to match the enum; a value with no entry is reported with the message beside
    // them.
    Add(Reg("1500") % LFill(r.IND_OPER) % LFill(r.IND_EMIT) % LFill(r.COD_PART) % LFill(r.COD_MOD)
        % LFill(CodSitEFDToText(r.COD_SIT))
        % LFill(r.SER) % LFill(r.SUB)
        % LFill(CodigoTabela(r.COD_CONS, {"01", "02", "03", "04", "05", "06", "07", "08"},
                             "TDAZuClasseConsumo com valor inválido."))
        % LFill(r.NUM_DOC) % LFill(r.DT_DOC) % LFill(r.DT_E_S) % LFill(r.VL_DOC, 0) % LFill(r.VL_DESC, 0)
        % LFill(r.VL_FORN, 0) % LFill(r.VL_SERV_NT, 0) % LFill(r.VL_TERC, 0) % LFill(r.VL_DA, 0)
        % LFill(r.VL_BC_ICMS, 0) % LFill(r.VL_ICMS, 0) % LFill(r.VL_BC_ICMS_ST, 0) % LFill(r.VL_ICMS_ST, 0)
        % LFill(r.COD_INF) % LFill(r.VL_PIS, 0) % LFill(r.VL_COFINS, 0) % ligacao
        % LFill(GrupoTensaoToText(r.COD_GRUPO_TENSAO)));
    for (const auto &i : r.Registro1510)
        write1510(*i);
}

// The quantity is a real written with three decimals through DFill, while the amounts and the
// rates are Currency. IND_REC is written as the enum's own number, so renumbering TDAZuIndRec
// would change the file.
void TBloco_1::write1510(const TRegistro1510 &i)
{
    Add(Reg("1510") % LFill(i.NUM_ITEM) % LFill(i.COD_ITEM) % LFill(i.COD_CLASS) % DFill(i.QTD, 3) % LFill(i.UNID)
        % LFill(i.VL_ITEM, 0) % LFill(i.VL_DESC, 0) % LFill(i.CST_ICMS, 3) % LFill(i.CFOP, 4)
        % LFill(i.VL_BC_ICMS, 0) % LFill(i.ALIQ_ICMS, 0) % LFill(i.VL_ICMS, 0) % LFill(i.VL_BC_ICMS_ST, 0)
        % LFill(i.ALIQ_ST, 0) % LFill(i.VL_ICMS_ST, 0) % LFill(int(i.IND_REC)) % LFill(i.COD_PART)
        % LFill(i.VL_PIS, 0) % LFill(i.VL_COFINS, 0) % LFill(i.COD_CTA));
}

namespace {

// A document number of an issuing device: digits only, blanks around it aside.
bool numeracaoValida(const QString &valor)
{
    // Static, so the pattern is compiled once and not again for each number. The plus sign asks
    // for at least one digit: "000123" and " 123 " pass, while "", "12-3" and "12 3" fail.
    static const QRegularExpression digitos(QStringLiteral("^[0-9]+$"));
    return digitos.match(valor.trimmed()).hasMatch();
}

} // namespace

// The three numbers are checked before the 1700 line is added, then each cancelled range is
// checked and written in turn. Messages therefore come up in the order of the lines they speak of.
void TBloco_1::write1700(const TRegistro1700 &r)
{
    // Check takes the condition that must hold; the %s of the message is filled from the list,
    // here with the number as the caller set it.
    Check(numeracaoValida(r.NUM_DOC_INI),
          QStringLiteral("(1-1700) Documento Fiscal: Numeração incorreta \"%s\" para Documento Inicial"), {r.NUM_DOC_INI});
    Check(numeracaoValida(r.NUM_DOC_FIN),
          QStringLiteral("(1-1700) Documento Fiscal: Numeração incorreta \"%s\" para Documento Final"), {r.NUM_DOC_FIN});
    Check(numeracaoValida(r.NUM_AUT),
          QStringLiteral("(1-1700) Documento Fiscal: Numeração incorreta \"%s\" para Número Autorização"), {r.NUM_AUT});
    Add(Reg("1700")
        % LFill(CodigoTabela(r.COD_DISP, {"00", "01", "02", "03", "04", "05"}, "TDAZuDispositivo com valor inválido."),
                2)
        % LFill(r.COD_MOD, 2) % LFill(r.SER, 4) % LFill(r.SUB, 3) % LFill(r.NUM_DOC_INI, 12)
        % LFill(r.NUM_DOC_FIN, 12) % LFill(r.NUM_AUT, 60));
    // Cancelled ranges belong to the device just written. Both ends of a range are tested
    // separately, each with its own message, so a report tells which end is wrong.
    for (const auto &c : r.Registro1710) {
        Check(numeracaoValida(c->NUM_DOC_INI),
              QStringLiteral("(1-1710) Documento Fiscal Cancelado: Numeração incorreta \"%s\" para Documento Inicial"),
              {c->NUM_DOC_INI});
        Check(numeracaoValida(c->NUM_DOC_FIN),
              QStringLiteral("(1-1710) Documento Fiscal Cancelado: Numeração incorreta \"%s\" para Documento Final"),
              {c->NUM_DOC_FIN});
        Add(Reg("1710") % LFill(c->NUM_DOC_INI, 12) % LFill(c->NUM_DOC_FIN, 12));
    }
}

// Every amount of the air transport register is an empty field when zero.
void TBloco_1::write1800(const TRegistro1800 &r)
{
    // The fourth argument, true, is what leaves a zero empty: a register with nothing but zeros
    // gives nine empty fields. IND_RAT alone passes 6 where the amounts pass 0.
    Add(Reg("1800") % LFill(r.VL_CARGA, 0, 2, true) % LFill(r.VL_PASS, 0, 2, true) % LFill(r.VL_FAT, 0, 2, true)
        % LFill(r.IND_RAT, 6, 2, true) % LFill(r.VL_ICMS_ANT, 0, 2, true) % LFill(r.VL_BC_ICMS, 0, 2, true)
        % LFill(r.VL_ICMS_APUR, 0, 2, true) % LFill(r.VL_BC_ICMS_APUR, 0, 2, true) % LFill(r.VL_DIF, 0, 2, true));
}

// Walks the tree depth first: a 1900, its first period, the assessment of that period with its
// details, and only then the next period. Writing one level at a time would attach the children to
// the wrong parent.
void TBloco_1::write1900(const TRegistro1900 &r)
{
    Add(Reg("1900") % LFill(r.IND_APUR_ICMS, 1) % LFill(r.DESCR_COMPL_OUT_APUR));
    for (const auto &p : r.Registro1910) {
        Add(Reg("1910") % LFill(p->DT_INI) % LFill(p->DT_FIN));
        for (const auto &a : p->Registro1920)
            write1920(*a);
    }
}

void TBloco_1::write1920(const TRegistro1920 &a)
{
    // The twelve totals are taken from the register as set. Nothing here sums the 1921 or 1926
    // lines below them, so the caller has to fill both sides in agreement.
    Add(Reg("1920") % LFill(a.VL_TOT_TRANSF_DEBITOS_OA, 0) % LFill(a.VL_TOT_AJ_DEBITOS_OA, 0)
        % LFill(a.VL_ESTORNOS_CRED_OA, 0) % LFill(a.VL_TOT_TRANSF_CREDITOS_OA, 0) % LFill(a.VL_TOT_AJ_CREDITOS_OA, 0)
        % LFill(a.VL_ESTORNOS_DEB_OA, 0) % LFill(a.VL_SLD_CREDOR_ANT_OA, 0) % LFill(a.VL_SLD_APURADO_OA, 0)
        % LFill(a.VL_TOT_DED, 0) % LFill(a.VL_ICMS_RECOLHER_OA, 0) % LFill(a.VL_SLD_CREDOR_TRANSP_OA, 0)
        % LFill(a.DEB_ESP_OA, 0));
    // Each adjustment is followed by its own 1922 and 1923 lines before the next adjustment
    // starts, since those lines do not repeat COD_AJ_APUR.
    for (const auto &aj : a.Registro1921) {
        Add(Reg("1921") % LFill(aj->COD_AJ_APUR) % LFill(aj->DESCR_COMPL_AJ) % LFill(aj->VL_AJ_APUR, 0));
        for (const auto &i : aj->Registro1922)
            Add(Reg("1922") % LFill(i->NUM_DA) % LFill(i->NUM_PROC) % LFill(i->IND_PROC) % LFill(i->PROC)
                % LFill(i->TXT_COMPL));
        for (const auto &d : aj->Registro1923)
            Add(Reg("1923") % LFill(d->COD_PART) % LFill(d->COD_MOD) % LFill(d->SER) % LFill(d->SUB)
                % LFill(d->NUM_DOC) % LFill(d->DT_DOC) % LFill(d->COD_ITEM) % LFill(d->VL_AJ_ITEM, 0)
                % LFill(d->CHV_DOCe));
    }
    // The 1925 and 1926 lines belong to the 1920, not to an adjustment, so they come after the
    // loop over 1921 has ended.
    for (const auto &i : a.Registro1925)
        Add(Reg("1925") % LFill(i->COD_INF_ADIC) % LFill(i->VL_INF_ADIC, 0) % LFill(i->DESCR_COMPL_AJ));
    for (const auto &o : a.Registro1926)
        Add(Reg("1926") % LFill(o->COD_OR) % LFill(o->VL_OR, 0) % LFill(o->DT_VCTO) % LFill(o->COD_REC)
            % LFill(o->NUM_PROC) % LFill(o->IND_PROC) % LFill(o->PROC) % LFill(o->TXT_COMPL) % LFill(o->MES_REF));
}

// Reads its registers straight from the block's root instead of taking one as a parameter; an
// empty list writes nothing.
void TBloco_1::writePernambuco()
{
    // Joins a run of amounts into one string. Each LFill brings its own delimiter, so the pieces
    // need no separator. The list holds pointers to the registers' own members, which avoids
    // copying the amounts.
    const auto valores = [this](std::initializer_list<const Currency *> lista) {
        QString out;
        for (const Currency *v : lista)
            out += LFill(*v, 0);
        return out;
    };
    for (const auto &r : m_1001->Registro1960)
        Add(Reg("1960") % LFill(r->IND_AP)
            % valores({&r->G1_01, &r->G1_02, &r->G1_03, &r->G1_04, &r->G1_05, &r->G1_06, &r->G1_07, &r->G1_08,
                       &r->G1_09, &r->G1_10, &r->G1_11}));
    // The order of the list is the order of the fields: G3_T goes between G3_07 and G3_08. The
    // values G3_10 to G3_12 are in the 1975 lines, written under their 1970.
    for (const auto &r : m_1001->Registro1970) {
        Add(Reg("1970") % LFill(r->IND_AP)
            % valores({&r->G3_01, &r->G3_02, &r->G3_03, &r->G3_04, &r->G3_05, &r->G3_06, &r->G3_07, &r->G3_T,
                       &r->G3_08, &r->G3_09}));
        for (const auto &a : r->Registro1975)
            Add(Reg("1975") % valores({&a->ALIQ_IMP_BASE, &a->G3_10, &a->G3_11, &a->G3_12}));
    }
    for (const auto &r : m_1001->Registro1980)
        Add(Reg("1980") % LFill(r->IND_AP)
            % valores({&r->G4_01, &r->G4_02, &r->G4_03, &r->G4_04, &r->G4_05, &r->G4_06, &r->G4_07, &r->G4_08,
                       &r->G4_09, &r->G4_10, &r->G4_11, &r->G4_12}));
}

} // namespace spedfiscal
