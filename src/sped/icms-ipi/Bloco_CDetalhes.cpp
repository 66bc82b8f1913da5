// Block C: the details of one goods document (C101 to C165), written right after its C100 line,
// with the direction checks, the state check of C105 and the line callbacks of C111 and C120.
#include "sped/icms-ipi/Bloco_C.h"

#include "sped/common/Validadores.h"
#include "sped/icms-ipi/Conversores.h"

#include <QStringBuilder>

namespace spedfiscal {

// Creates and writes the records that hang under one C100 document, some directly and some below
// its C110 or C140. The New functions reach their parent through ultimoC100, or through ultimoC110
// for C111 to C116, so the document and then the C110 must exist first. On output writeDetalhes
// takes one document and calls the writers in ascending register order, each parent followed by
// its own children. The document is only read: its lists are left as they were.
TRegistroC110 *TBloco_C::ultimoC110(const char *filho)
{
    return UltimoPai<EDAZuSPEDFiscalException>(ultimoC100(filho)->RegistroC110, filho, "C110");
}

// C111 to C116 go under the last C110 of the last document, the others directly under that
// document. Once a second C110 is created, the first can no longer receive children through these
// functions.
TRegistroC101 *TBloco_C::RegistroC101New() { return ultimoC100("C101")->RegistroC101.New(); }
TRegistroC105 *TBloco_C::RegistroC105New() { return ultimoC100("C105")->RegistroC105.New(); }
TRegistroC110 *TBloco_C::RegistroC110New() { return ultimoC100("C110")->RegistroC110.New(); }
TRegistroC111 *TBloco_C::RegistroC111New() { return ultimoC110("C111")->RegistroC111.New(); }
TRegistroC112 *TBloco_C::RegistroC112New() { return ultimoC110("C112")->RegistroC112.New(); }
TRegistroC113 *TBloco_C::RegistroC113New() { return ultimoC110("C113")->RegistroC113.New(); }
TRegistroC114 *TBloco_C::RegistroC114New() { return ultimoC110("C114")->RegistroC114.New(); }
TRegistroC115 *TBloco_C::RegistroC115New() { return ultimoC110("C115")->RegistroC115.New(); }
TRegistroC116 *TBloco_C::RegistroC116New() { return ultimoC110("C116")->RegistroC116.New(); }
TRegistroC120 *TBloco_C::RegistroC120New() { return ultimoC100("C120")->RegistroC120.New(); }
TRegistroC130 *TBloco_C::RegistroC130New() { return ultimoC100("C130")->RegistroC130.New(); }
TRegistroC140 *TBloco_C::RegistroC140New() { return ultimoC100("C140")->RegistroC140.New(); }
TRegistroC160 *TBloco_C::RegistroC160New() { return ultimoC100("C160")->RegistroC160.New(); }
TRegistroC165 *TBloco_C::RegistroC165New() { return ultimoC100("C165")->RegistroC165.New(); }

// An instalment joins the last C140 of the last document, so each C140 should receive its
// instalments before the next one is created.
TRegistroC141 *TBloco_C::RegistroC141New()
{
    return UltimoPai<EDAZuSPEDFiscalException>(ultimoC100("C141")->RegistroC140, "C141", "C140")->RegistroC141.New();
}

namespace {

// The codes jump from "5" to "9", so they come from a table and not from the number of the
// enumerator. The order of the table has to follow that of TDAZuTipoTransporte; a value inserted
// in one must be inserted in the other.
QString tipoTransporteToText(TDAZuTipoTransporte value)
{
    return CodigoTabela(value, {"0", "1", "2", "3", "4", "5", "9"}, "TDAZuTipoTransporte com valor inválido.");
}

// Text codes keep the leading zero that a number would lose, and again the last one, "99", does
// not follow on from "03".
QString tipoTituloToText(TDAZuTipoTitulo value)
{
    return CodigoTabela(value, {"00", "01", "02", "03", "99"}, "TDAZuTipoTitulo com valor inválido.");
}

} // namespace

// Registers that belong to one direction only: the layout reads them for imports (C120, incoming)
// or for services and transport (C130, C160, C165, outgoing). The message goes once per document,
// before its lines, and the lines are written all the same.
void TBloco_C::confereDirecao(const TRegistroC100 &documento, bool temRegistros, TDAZuIndOper proibida,
                              const char *registro)
{
    // Silent unless the document has such registers and also runs in the barred direction. For
    // C130 the barred direction is incoming: an incoming document with three C130 records gives
    // one message, an outgoing one gives none.
    if (!temRegistros || documento.IND_OPER != proibida)
        return;
    // The condition was settled above, hence the constant false. The text is filled in two stages:
    // arg() replaces %1 and %2, for instance with C130 and "entrada", and leaves the two %s for
    // the profile names in the list.
    Check(false,
          QStringLiteral("O Registro%1, não deve ser gerado em movimentações de %2, no %s e no %s, conforme ATO COTEPE 09/08")
              .arg(QLatin1String(registro), proibida == tpSaidaPrestacao ? QStringLiteral("saída") : QStringLiteral("entrada")),
          {QStringLiteral("PerfilA"), QStringLiteral("PerfilB")});
}

// Has to run between the C100 line of the document and the next C100, because the detail lines do
// not name their document. A new register goes into this sequence at the place of its number.
void TBloco_C::writeDetalhes(const TRegistroC100 &documento)
{
    for (const auto &r : documento.RegistroC101)
        Add(Reg("C101") % LFill(r->VL_FCP_UF_DEST, 0) % LFill(r->VL_ICMS_UF_DEST, 0) % LFill(r->VL_ICMS_UF_REM, 0));
    writeC105(documento);
    writeC110(documento);
    writeC120(documento);
    writeC130(documento);
    writeC140(documento);
    writeC160(documento);
    writeC165(documento);
}

void TBloco_C::writeC105(const TRegistroC100 &documento)
{
    for (const auto &r : documento.RegistroC105) {
        // The state is checked for each record just before its line, so the message comes once per
        // bad record and not once per document.
        Check(UfValida(r->UF), QStringLiteral("(C-C105) UF DESTINO: A UF \"%s\" informada é inválida!"), {r->UF});
        Add(Reg("C105") % LFill(IndTipoOperacaoSTToText(r->OPER)) % LFill(r->UF));
    }
}

void TBloco_C::writeC110(const TRegistroC100 &documento)
{
    for (const auto &r : documento.RegistroC110) {
        // The children of one C110 are written before the next C110 begins; C111 has a writer of
        // its own because it raises events.
        Add(Reg("C110") % LFill(r->COD_INF) % LFill(r->TXT_COMPL));
        writeC111(*r);
        writeC112aC116(*r);
    }
}

// The process origin is the code the layout gives, SECEX/RFB "3" as in the adjustment registers.
void TBloco_C::writeC111(const TRegistroC110 &informacao)
{
    // Raised once for each C110, with or without processes under it, so a document with two C110
    // records brings two before and after pairs. A handler must not count on one pair per
    // document.
    EscreveEvento(m_eventos.OnBeforeWriteRegistroC111);
    for (const auto &r : informacao.RegistroC111)
        AddRegistro(Reg("C111") % LFill(r->NUM_PROC) % LFill(OrigemProcessoToNumero(r->IND_PROC)),
                    m_eventos.OnWriteRegistroC111);
    EscreveEvento(m_eventos.OnAfterWriteRegistroC111);
}

// The key of the referenced document (CHV_DOCe) came with layout 011; before, the line ends at its date.
void TBloco_C::writeC112aC116(const TRegistroC110 &informacao)
{
    // Within one C110 the kinds follow each other: all C112, then all C113, and so on to C116. The
    // COD_DA code is the enumerator's own number, so renumbering that enumeration would change the
    // file.
    for (const auto &r : informacao.RegistroC112)
        Add(Reg("C112") % LFill(int(r->COD_DA)) % LFill(r->UF) % LFill(r->NUM_DA) % LFill(r->COD_AUT)
            % LFill(r->VL_DA, 0) % LFill(r->DT_VCTO) % LFill(r->DT_PGTO));
    // One version decides for the whole file, so it is read once, outside the loop.
    const bool chave = versao() >= vlVersao110;
    for (const auto &r : informacao.RegistroC113) {
        QString linha = Reg("C113") % LFill(int(r->IND_OPER)) % LFill(int(r->IND_EMIT)) % LFill(r->COD_PART)
            % LFill(r->COD_MOD) % LFill(r->SER) % LFill(r->SUB) % LFill(r->NUM_DOC) % LFill(r->DT_DOC);
        // The line has nine fields with the register name, ten with the key. From layout 011 the
        // field is appended even when CHV_DOCe is empty, so that the number of fields stays
        // constant.
        if (chave)
            linha += LFill(r->CHV_DOCe);
        Add(linha);
    }
    for (const auto &r : informacao.RegistroC114)
        Add(Reg("C114") % LFill(r->COD_MOD) % LFill(r->ECF_FAB) % LFill(r->ECF_CX) % LFill(r->NUM_DOC)
            % LFill(r->DT_DOC));
    // IND_CARGA needs the table of tipoTransporteToText, unlike the indicators of C113, which are
    // written as their plain numbers.
    for (const auto &r : informacao.RegistroC115)
        Add(Reg("C115") % LFill(tipoTransporteToText(r->IND_CARGA)) % LFill(r->CNPJ_COL) % LFill(r->IE_COL)
            % LFill(r->CPF_COL) % LFill(r->COD_MUN_COL) % LFill(r->CNPJ_ENTG) % LFill(r->IE_ENTG)
            % LFill(r->CPF_ENTG) % LFill(r->COD_MUN_ENTG));
    for (const auto &r : informacao.RegistroC116)
        Add(Reg("C116") % LFill(r->COD_MOD) % LFill(r->NR_SAT) % LFill(r->CHV_CFE) % LFill(r->NUM_CFE)
            % LFill(r->DT_DOC));
}

void TBloco_C::writeC120(const TRegistroC100 &documento)
{
    // The check comes before the events, so its message precedes anything a handler writes. C120
    // is barred from outgoing documents, the reverse of C130, C160 and C165.
    confereDirecao(documento, !documento.RegistroC120.IsEmpty(), tpSaidaPrestacao, "C120");
    // These events are raised for each document, including those without a C120.
    EscreveEvento(m_eventos.OnBeforeWriteRegistroC120);
    for (const auto &r : documento.RegistroC120)
        AddRegistro(Reg("C120") % LFill(int(r->COD_DOC_IMP)) % LFill(r->NUM_DOC__IMP) % LFill(r->PIS_IMP, 0)
                        % LFill(r->COFINS_IMP, 0) % LFill(r->NUM_ACDRAW),
                    m_eventos.OnWriteRegistroC120);
    EscreveEvento(m_eventos.OnAfterWriteRegistroC120);
}

// The service amounts are ordinary amounts with two decimals, whatever the mask.
void TBloco_C::writeC130(const TRegistroC100 &documento)
{
    confereDirecao(documento, !documento.RegistroC130.IsEmpty(), tpEntradaAquisicao, "C130");
    for (const auto &r : documento.RegistroC130)
        Add(Reg("C130") % LFill(r->VL_SERV_NT, 0) % LFill(r->VL_BC_ISSQN, 0) % LFill(r->VL_ISSQN, 0)
            % LFill(r->VL_BC_IRRF, 0) % LFill(r->VL_IRRF, 0) % LFill(r->VL_BC_PREV, 0) % LFill(r->VL_PREV, 0));
}

void TBloco_C::writeC140(const TRegistroC100 &documento)
{
    for (const auto &r : documento.RegistroC140) {
        // QTD_PARC is written as given and not counted from the C141 records, so the caller has to
        // keep both in agreement.
        Add(Reg("C140") % LFill(int(r->IND_EMIT)) % LFill(tipoTituloToText(r->IND_TIT)) % LFill(r->DESC_TIT)
            % LFill(r->NUM_TIT) % LFill(r->QTD_PARC, 2) % LFill(r->VL_TIT, 0));
        for (const auto &p : r->RegistroC141)
            Add(Reg("C141") % LFill(p->NUM_PARC) % LFill(p->DT_VCTO) % LFill(p->VL_PARC, 0));
    }
}

void TBloco_C::writeC160(const TRegistroC100 &documento)
{
    // C130, C160 and C165 are checked separately: an incoming document that has all three gives
    // three messages.
    confereDirecao(documento, !documento.RegistroC160.IsEmpty(), tpEntradaAquisicao, "C160");
    for (const auto &r : documento.RegistroC160)
        Add(Reg("C160") % LFill(r->COD_PART) % LFill(r->VEIC_ID) % LFill(r->QTD_VOL) % LFill(r->PESO_BRT, 0)
            % LFill(r->PESO_LIQ, 0) % LFill(r->UF_ID));
}

void TBloco_C::writeC165(const TRegistroC100 &documento)
{
    // Same rule as C160, although the two registers are independent and a document may carry both;
    // each list is written in the order its records were added.
    confereDirecao(documento, !documento.RegistroC165.IsEmpty(), tpEntradaAquisicao, "C165");
    for (const auto &r : documento.RegistroC165)
        Add(Reg("C165") % LFill(r->COD_PART) % LFill(r->VEIC_ID) % LFill(r->COD_AUT) % LFill(r->NR_PASSE)
            % LFill(r->HORA) % LFill(r->TEMPER) % LFill(r->QTD_VOL) % LFill(r->PESO_BRT, 0) % LFill(r->PESO_LIQ, 0)
            % LFill(r->NOM_MOT) % LFill(r->CPF) % LFill(r->UF_ID));
}

} // namespace spedfiscal
