// Block D: the communication and telecommunication bills (D500 to D590), the consolidations
// (D600 to D697) and the electronic communication bill (D700 to D761) with its layout gates.
#include "sped/icms-ipi/Bloco_D.h"

#include "sped/icms-ipi/Conversores.h"

#include <QStringBuilder>

namespace spedfiscal {

// The last D500 in the list is the open parent, and UltimoPai raises EDAZuSPEDFiscalException when
// the list is empty. The two strings only word that message and do not choose a list, so a new
// helper needs its list and its text changed together.
TRegistroD500 *TBloco_D::ultimoD500(const char *filho)
{
    return UltimoPai<EDAZuSPEDFiscalException>(m_d001->RegistroD500, filho, "D500");
}

TRegistroD600 *TBloco_D::ultimoD600(const char *filho)
{
    return UltimoPai<EDAZuSPEDFiscalException>(m_d001->RegistroD600, filho, "D600");
}

TRegistroD695 *TBloco_D::ultimoD695(const char *filho)
{
    return UltimoPai<EDAZuSPEDFiscalException>(m_d001->RegistroD695, filho, "D695");
}

TRegistroD700 *TBloco_D::ultimoD700(const char *filho)
{
    return UltimoPai<EDAZuSPEDFiscalException>(m_d001->RegistroD700, filho, "D700");
}

TRegistroD750 *TBloco_D::ultimoD750(const char *filho)
{
    return UltimoPai<EDAZuSPEDFiscalException>(m_d001->RegistroD750, filho, "D750");
}

// These one-level children all attach to the newest parent, so a bill's children must be created
// before the next bill is opened. The order of creation between D510, D530 and D590 does not reach
// the file, because writeD500 groups them by type.
TRegistroD510 *TBloco_D::RegistroD510New() { return ultimoD500("D510")->RegistroD510.New(); }
TRegistroD530 *TBloco_D::RegistroD530New() { return ultimoD500("D530")->RegistroD530.New(); }
TRegistroD590 *TBloco_D::RegistroD590New() { return ultimoD500("D590")->RegistroD590.New(); }
TRegistroD610 *TBloco_D::RegistroD610New() { return ultimoD600("D610")->RegistroD610.New(); }
TRegistroD690 *TBloco_D::RegistroD690New() { return ultimoD600("D690")->RegistroD690.New(); }
TRegistroD696 *TBloco_D::RegistroD696New() { return ultimoD695("D696")->RegistroD696.New(); }
TRegistroD730 *TBloco_D::RegistroD730New() { return ultimoD700("D730")->RegistroD730.New(); }
TRegistroD735 *TBloco_D::RegistroD735New() { return ultimoD700("D735")->RegistroD735.New(); }
TRegistroD760 *TBloco_D::RegistroD760New() { return ultimoD750("D760")->RegistroD760.New(); }

// Two levels are resolved in turn: the last D695, then the last D696 inside it. If a new D695 was
// opened and has no D696 yet, this raises the message naming D696 and does not fall back to a D696
// of the previous D695.
TRegistroD697 *TBloco_D::RegistroD697New()
{
    return UltimoPai<EDAZuSPEDFiscalException>(ultimoD695("D697")->RegistroD696, "D697", "D696")->RegistroD697.New();
}

TRegistroD731 *TBloco_D::RegistroD731New()
{
    return UltimoPai<EDAZuSPEDFiscalException>(ultimoD700("D731")->RegistroD730, "D731", "D730")->RegistroD731.New();
}

TRegistroD737 *TBloco_D::RegistroD737New()
{
    return UltimoPai<EDAZuSPEDFiscalException>(ultimoD700("D737")->RegistroD735, "D737", "D735")->RegistroD737.New();
}

// The D760 looked up belongs to the last D750 only, so the calls must run D750, D760, D761.
TRegistroD761 *TBloco_D::RegistroD761New()
{
    return UltimoPai<EDAZuSPEDFiscalException>(ultimoD750("D761")->RegistroD760, "D761", "D760")->RegistroD761.New();
}

// A cancelled, denied or voided bill writes its zero amounts empty; PIS and COFINS are empty
// whenever they are zero, and so is the subscriber type when none is given.
void TBloco_D::writeD500()
{
    for (const auto &r : m_d001->RegistroD500) {
        // Decided per bill, since one list can mix regular and cancelled documents. A zero
        // VL_DESC, for example, is written as a zero amount in a regular bill and as an empty
        // field in a cancelled one, while an amount other than zero is written in both.
        const bool semEfeito = CodSitSemEfeito(r->COD_SIT);
        const auto valor = [&](const base::Currency &v) { return LFill(v, 0, 2, semEfeito); };
        // IND_OPER and IND_EMIT go out as the enumerators' numeric values, so renumbering those
        // enums would change the file. The subscriber table goes by position instead: its first
        // entry is the empty text for "none given".
        Add(Reg("D500") % LFill(int(r->IND_OPER)) % LFill(int(r->IND_EMIT)) % LFill(r->COD_PART) % LFill(r->COD_MOD)
            % LFill(CodSitEFDToText(r->COD_SIT)) % LFill(r->SER) % LFill(r->SUB) % LFill(r->NUM_DOC) % LFill(r->DT_DOC)
            % LFill(r->DT_A_P) % valor(r->VL_DOC) % valor(r->VL_DESC) % valor(r->VL_SERV) % valor(r->VL_SERV_NT)
            % valor(r->VL_TERC) % valor(r->VL_DA) % valor(r->VL_BC_ICMS) % valor(r->VL_ICMS) % LFill(r->COD_INF)
            % LFill(r->VL_PIS, 0, 2, true) % LFill(r->VL_COFINS, 0, 2, true) % LFill(r->COD_CTA)
            % LFill(CodigoTabela(r->TP_ASSINANTE, {"", "1", "2", "3", "4", "5", "6"},
                                 QStringLiteral("TDAZuTpAssinante com valor inválido."))));
        // A child line carries no key of its parent and belongs to the D500 above it, so all
        // children of one bill have to be written before the loop moves on to the next.
        writeD510(*r);
        // The service codes skip from 4 to 9: the sixth entry of the table is "9", not "5", so the
        // enumerator's ordinal cannot be written directly here.
        for (const auto &c : r->RegistroD530)
            Add(Reg("D530")
                % LFill(CodigoTabela(c->IND_SERV, {"0", "1", "2", "3", "4", "9"},
                                     QStringLiteral("TDAZuServicoPrestado com valor inválido.")))
                % LFill(c->DT_INI_SERV) % LFill(c->DT_FIN_SERV) % LFill(c->PER_FISCAL) % LFill(c->COD_AREA)
                % LFill(c->TERMINAL));
        for (const auto &c : r->RegistroD590)
            Add(linhaAnalitica("D590", *c));
    }
    // The block is written in passes, so the list is emptied once its lines are out; otherwise a
    // later pass would write the same bills again. After this, RegistroD510New and its siblings
    // raise until a new D500 is created.
    m_d001->RegistroD500.Clear();
}

// The item quantity keeps the three decimals of the layout whatever the mask.
void TBloco_D::writeD510(const TRegistroD500 &conta)
{
    // A line returned by this callback lands between the D500 and its first item.
    EscreveEvento(m_eventos.OnBeforeWriteRegistroD510);
    // Items go through AddRegistro, not Add, so that OnWriteRegistroD510 sees each line before it
    // is written. As with the service codes of D530, the last entry of the revenue table, the
    // seventh, is "9" and not "6".
    for (const auto &r : conta.RegistroD510)
        AddRegistro(Reg("D510") % LFill(r->NUM_ITEM) % LFill(r->COD_ITEM) % LFill(r->COD_CLASS)
                        % LFill(r->QTD, 0, 3, false, u'0', mascaraDecimais(3)) % LFill(r->UNID) % LFill(r->VL_ITEM, 0)
                        % LFill(r->VL_DESC, 0) % LFill(r->CST_ICMS, 3) % LFill(r->CFOP, 4) % LFill(r->VL_BC_ICMS, 0)
                        % LFill(r->ALIQ_ICMS, 0) % LFill(r->VL_ICMS, 0) % LFill(r->VL_BC_ICMS_UF, 0)
                        % LFill(r->VL_ICMS_UF, 0)
                        % LFill(CodigoTabela(r->IND_REC, {"0", "1", "2", "3", "4", "5", "9"},
                                             QStringLiteral("TDAZuIndReceita com valor inválido.")))
                        % LFill(r->COD_PART) % LFill(r->VL_PIS, 0) % LFill(r->VL_COFINS, 0) % LFill(r->COD_CTA),
                    m_eventos.OnWriteRegistroD510);
    // Runs before writeD500 goes on to the D530 lines, so a line returned here still sits next to
    // the items.
    EscreveEvento(m_eventos.OnAfterWriteRegistroD510);
}

// Only builds the text; the caller passes it to Add. The overload is picked by the type of the
// record, while the string merely fills the first field, so a wrong code here would compile and
// put a wrong register in the file.
QString TBloco_D::linhaAnalitica(const char *registro, const TRegistroD590 &r)
{
    return Reg(QString::fromLatin1(registro)) % LFill(r.CST_ICMS, 3) % LFill(r.CFOP, 4) % LFill(r.ALIQ_ICMS, 6)
        % LFill(r.VL_OPR, 0) % LFill(r.VL_BC_ICMS, 0) % LFill(r.VL_ICMS, 0) % LFill(r.VL_BC_ICMS_UF, 0)
        % LFill(r.VL_ICMS_UF, 0) % LFill(r.VL_RED_BC, 0) % LFill(r.COD_OBS);
}

// The shape without the two _UF amounts: eight fields after the code instead of ten. VL_RED_BC is
// therefore field 8 here and field 10 in the D590 shape, which is why the two cannot share one
// body.
QString TBloco_D::linhaAnalitica(const char *registro, const TAnaliticoFaturaEletronica &r)
{
    return Reg(QString::fromLatin1(registro)) % LFill(r.CST_ICMS, 3) % LFill(r.CFOP, 4) % LFill(r.ALIQ_ICMS, 6)
        % LFill(r.VL_OPR, 0) % LFill(r.VL_BC_ICMS, 0) % LFill(r.VL_ICMS, 0) % LFill(r.VL_RED_BC, 0) % LFill(r.COD_OBS);
}

// The consolidation of services, its items and its analytical record have no fields in this
// writer: a line of the bare code would be an invalid register, so none is written and the
// caller is told, with the profile-A message where the profile forbids them. The generation
// goes on.
void TBloco_D::omiteConsolidacao(bool temRegistros, const char *registro)
{
    // An empty list stays silent, so callers can pass each list's state without testing it first.
    if (!temRegistros)
        return;
    const QString codigo = QString::fromLatin1(registro);
    // The profile changes only the wording of the message; the register is left out in both
    // branches.
    if (perfil() == pfPerfilA)
        NotificaErro(QStringLiteral("O Registro%1, não deve ser gerado em movimentações de entrada nem saída, no PerfilA")
                         .arg(codigo));
    else
        NotificaErro(QStringLiteral("O Registro%1 não foi gerado: seus campos não estão disponíveis neste gerador")
                         .arg(codigo));
}

void TBloco_D::writeD600()
{
    omiteConsolidacao(!m_d001->RegistroD600.IsEmpty(), "D600");
    // One message per list, not per register: three D600, two of them with D610 children and none
    // with D690, give one message for D600 and two for D610, three in all.
    for (const auto &r : m_d001->RegistroD600) {
        omiteConsolidacao(!r->RegistroD610.IsEmpty(), "D610");
        omiteConsolidacao(!r->RegistroD690.IsEmpty(), "D690");
    }
    m_d001->RegistroD600.Clear(); // reported once, never again in a later pass
}

void TBloco_D::writeD695()
{
    for (const auto &r : m_d001->RegistroD695) {
        Add(Reg("D695") % LFill(r->COD_MOD) % LFill(r->SER) % LFill(r->NRO_ORD_INI, 9) % LFill(r->NRO_ORD_FIN, 9)
            % LFill(r->DT_DOC_INI) % LFill(r->DT_DOC_FIN) % LFill(r->NOM_MEST) % LFill(r->CHV_COD_DIG));
        // Each D696 is followed at once by its own D697 lines, because position alone ties a
        // state's amounts to the analytical record above them.
        for (const auto &c : r->RegistroD696) {
            Add(linhaAnalitica("D696", *c));
            for (const auto &u : c->RegistroD697)
                Add(Reg("D697") % LFill(u->UF, 2) % LFill(u->VL_BC_ICMS, 0) % LFill(u->VL_ICMS, 0));
        }
    }
    m_d001->RegistroD695.Clear();
}

// The electronic communication bill exists from layout 017; from 019 its purpose and billing
// type take one character and the deductions close the line. An empty purpose ("not defined")
// stays an empty field: "0" would declare a normal bill.
void TBloco_D::writeD700()
{
    const TDAZuVersaoLeiauteSPEDFiscal v = versao();
    // Leaves before the checks below, so an older layout gets neither D700 lines nor messages
    // about their model or situation.
    if (v < vlVersao116)
        return;
    // Compared with >=, so layouts after this one keep the same shape until another gate is added.
    const bool v019 = v >= vlVersao118;
    TRegistroList<TRegistroD700> &lista = m_d001->RegistroD700;
    for (const auto &r : lista) {
        Check(r->COD_MOD == u"62",
              QStringLiteral("Registro D700: O código do modelo \"%s\" não está na lista de valores válidos \"%s\"!"),
              {r->COD_MOD, QStringLiteral("[62]")});
        // Converted once, so that the text being checked is the same text that goes into the line.
        const QString situacao = CodSitEFDToText(r->COD_SIT);
        // Only 00 and 08 pass. The outcome is not looked at here, so once Check returns the line
        // is still built and added.
        Check(situacao == u"00" || situacao == u"08",
              QStringLiteral("Registro D700: O código da situação do documento fiscal \"%s\" não está na lista de "
                             "valores válidos \"%s\"!"),
              {situacao, QStringLiteral("[00, 08]")});
        // The width handed to the purpose and billing type fields: 1 from layout 019, 0 (no fixed
        // width) before it.
        const int um = v019 ? 1 : 0;
        // Kept in a variable instead of going straight to Add, because the last field depends on
        // the layout and must be joined before the line is added.
        QString linha = Reg("D700") % LFill(IndOperToText(r->IND_OPER)) % LFill(EnumToTextEFD(r->IND_EMIT))
            % LFill(r->COD_PART) % LFill(r->COD_MOD, 2) % LFill(situacao) % LFill(r->SER) % LFill(r->NUM_DOC, 9)
            % LFill(r->DT_DOC) % LFill(r->DT_E_S) % LFill(r->VL_DOC, 0) % LFill(r->VL_DESC, 0) % LFill(r->VL_SERV, 0)
            % LFill(r->VL_SERV_NT, 0) % LFill(r->VL_TERC, 0) % LFill(r->VL_DA, 0) % LFill(r->VL_BC_ICMS, 0)
            % LFill(r->VL_ICMS, 0) % LFill(r->COD_INF) % LFill(r->VL_PIS, 0, 2, true) % LFill(r->VL_COFINS, 0, 2, true)
            % LFill(r->CHV_DOCe) % LFill(FinEmissaoFaturaToText(r->FIN_DOCe), um)
            % LFill(TipoFaturamentoToText(r->TIP_FAT), um) % LFill(r->COD_MOD_DOC_REF) % LFill(r->CHV_DOCe_REF)
            % LFill(r->HASH_DOC_REF) % LFill(r->SER_DOC_REF) % LFill(r->NUM_DOC_REF) % LFill(r->MES_DOC_REF)
            % LFill(r->COD_MUN_DEST);
        // The flag empties a zero deduction, but the field itself is still there: from this layout
        // on the line has one field more, whatever the value of DED.
        if (v019)
            linha += LFill(r->DED, 0, 2, true);
        Add(linha);
        for (const auto &c : r->RegistroD730) {
            Add(linhaAnalitica("D730", *c));
            for (const auto &f : c->RegistroD731)
                Add(Reg("D731") % LFill(f->VL_FCP_OP, 0));
        }
        // All D730 groups come before the first D735. The D737 lines come from linhaAjuste, which
        // takes a TRegistroD197, so a change to that line's shape also reaches D737.
        for (const auto &c : r->RegistroD735) {
            Add(Reg("D735") % LFill(c->COD_OBS) % LFill(c->TXT_COMPL));
            for (const auto &a : c->RegistroD737)
                Add(linhaAjuste("D737", *a));
        }
    }
    lista.Clear();
}

// From layout 019 a zero PIS or COFINS is an empty field and the deductions close the line.
void TBloco_D::writeD750()
{
    const TDAZuVersaoLeiauteSPEDFiscal v = versao();
    if (v < vlVersao116)
        return;
    const bool v019 = v >= vlVersao118;
    TRegistroList<TRegistroD750> &lista = m_d001->RegistroD750;
    for (const auto &r : lista) {
        // Here v019 itself is the flag that empties a zero PIS or COFINS, so the earlier accepted
        // layouts write the zero amount. D700 passes a fixed true for the same two fields, so the
        // two lines should not be merged blindly.
        QString linha = Reg("D750") % LFill(r->COD_MOD, 2) % LFill(r->SER) % LFill(r->DT_DOC) % LFill(r->QTD_CONS, 0)
            % LFill(IndicadorFormaPagtoToText(r->IND_PREPAGO)) % LFill(r->VL_DOC, 0) % LFill(r->VL_SERV, 0)
            % LFill(r->VL_SERV_NT, 0) % LFill(r->VL_TERC, 0) % LFill(r->VL_DESC, 0) % LFill(r->VL_DA, 0)
            % LFill(r->VL_BC_ICMS, 0) % LFill(r->VL_ICMS, 0) % LFill(r->VL_PIS, 0, 2, v019)
            % LFill(r->VL_COFINS, 0, 2, v019);
        if (v019)
            linha += LFill(r->DED, 0, 2, true);
        Add(linha);
        // Same nesting as D730 with D731: each D760 is followed by its own D761 lines before the
        // next D760.
        for (const auto &c : r->RegistroD760) {
            Add(linhaAnalitica("D760", *c));
            for (const auto &f : c->RegistroD761)
                Add(Reg("D761") % LFill(f->VL_FCP_OP, 0));
        }
    }
    lista.Clear();
}

} // namespace spedfiscal
