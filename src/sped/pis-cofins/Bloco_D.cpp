// Block D: the register tree, the creation of its registers, the model checks and the lines of
// the transport and communication documents.
#include "sped/pis-cofins/Bloco_D.h"

#include "sped/common/Validadores.h"
#include "sped/pis-cofins/Conversores.h"

namespace spedpiscofins {

// Built on the shared SPED framework (blocks, records, field fills): its names are this
// library's own vocabulary.
using namespace sped;

// Keeps the tree of block D and writes it in passes. The tree runs from D001 to the establishments
// D010, then to six kinds of document and their details; the New methods attach to the last
// parent, so parents come first. WriteRegistros goes on from the establishments already written,
// and writeDocumentos empties the lists it has written, so the block can be filled and written in
// turns. The document writers check the model before adding a line, and some fields depend on the
// start date of the period.
TBloco_D::TBloco_D() : TBlocoPisCofins(QStringLiteral("D"))
{
    AlocaRegistros();
}

TBloco_D::~TBloco_D() = default;

// Also serves to start over: assigning the new D001 destroys the previous tree, and the closing
// register is reset with it so that the two stay in step. Pointers into the old tree must not be
// used afterwards.
void TBloco_D::AlocaRegistros()
{
    m_d001 = std::make_unique<TRegistroD001>();
    m_d990 = {};
}

// Leaves m_d001 null. The New methods and WriteRegistros dereference it directly, so
// AlocaRegistros has to run before the block is used again.
void TBloco_D::DescartaRegistros()
{
    m_d001.reset();
}

// The text in filho is the code of the register being created, passed to Pai together with the
// code of the parent it needs.
TRegistroD010 *TBloco_D::ultimoD010(const char *filho)
{
    return Pai(m_d001->RegistroD010, filho, "D010");
}

// The six document registers hang directly from D010, so they need just the current establishment.
TRegistroD100 *TBloco_D::RegistroD100New() { return ultimoD010("D100")->RegistroD100.New(); }
TRegistroD200 *TBloco_D::RegistroD200New() { return ultimoD010("D200")->RegistroD200.New(); }
TRegistroD300 *TBloco_D::RegistroD300New() { return ultimoD010("D300")->RegistroD300.New(); }
TRegistroD350 *TBloco_D::RegistroD350New() { return ultimoD010("D350")->RegistroD350.New(); }
TRegistroD500 *TBloco_D::RegistroD500New() { return ultimoD010("D500")->RegistroD500.New(); }
TRegistroD600 *TBloco_D::RegistroD600New() { return ultimoD010("D600")->RegistroD600.New(); }
// Details go one level deeper: the last D100 is sought inside the last D010. After a new D010 is
// opened, a D101 therefore needs a new D100 too; the documents of the establishment before it are
// out of reach.
TRegistroD101 *TBloco_D::RegistroD101New() { return Pai(ultimoD010("D101")->RegistroD100, "D101", "D100")->RegistroD101.New(); }
TRegistroD105 *TBloco_D::RegistroD105New() { return Pai(ultimoD010("D105")->RegistroD100, "D105", "D100")->RegistroD105.New(); }
TRegistroD111 *TBloco_D::RegistroD111New() { return Pai(ultimoD010("D111")->RegistroD100, "D111", "D100")->RegistroD111.New(); }
TRegistroD201 *TBloco_D::RegistroD201New() { return Pai(ultimoD010("D201")->RegistroD200, "D201", "D200")->RegistroD201.New(); }
TRegistroD205 *TBloco_D::RegistroD205New() { return Pai(ultimoD010("D205")->RegistroD200, "D205", "D200")->RegistroD205.New(); }
TRegistroD209 *TBloco_D::RegistroD209New() { return Pai(ultimoD010("D209")->RegistroD200, "D209", "D200")->RegistroD209.New(); }
TRegistroD309 *TBloco_D::RegistroD309New() { return Pai(ultimoD010("D309")->RegistroD300, "D309", "D300")->RegistroD309.New(); }
TRegistroD359 *TBloco_D::RegistroD359New() { return Pai(ultimoD010("D359")->RegistroD350, "D359", "D350")->RegistroD359.New(); }
TRegistroD501 *TBloco_D::RegistroD501New() { return Pai(ultimoD010("D501")->RegistroD500, "D501", "D500")->RegistroD501.New(); }
TRegistroD505 *TBloco_D::RegistroD505New() { return Pai(ultimoD010("D505")->RegistroD500, "D505", "D500")->RegistroD505.New(); }
TRegistroD509 *TBloco_D::RegistroD509New() { return Pai(ultimoD010("D509")->RegistroD500, "D509", "D500")->RegistroD509.New(); }
TRegistroD601 *TBloco_D::RegistroD601New() { return Pai(ultimoD010("D601")->RegistroD600, "D601", "D600")->RegistroD601.New(); }
TRegistroD605 *TBloco_D::RegistroD605New() { return Pai(ultimoD010("D605")->RegistroD600, "D605", "D600")->RegistroD605.New(); }
TRegistroD609 *TBloco_D::RegistroD609New() { return Pai(ultimoD010("D609")->RegistroD600, "D609", "D600")->RegistroD609.New(); }

// Parents stand before their children, in the same sequence in which the lines are written. A new
// register needs its code at the matching place.
QStringList TBloco_D::OrdemRegistros() const
{
    return {"D001", "D010", "D100", "D101", "D105", "D111", "D200", "D201", "D205", "D209", "D300",
            "D309", "D350", "D359", "D500", "D501", "D505", "D509", "D600", "D601", "D605", "D609"};
}

namespace {

// Has to name the same six lists as writeDocumentos. As that method empties them, a list with
// something in it means documents that are still to be written; a kind missing here would go
// unnoticed by the check in WriteRegistros.
bool temDocumentos(const TRegistroD010 &r)
{
    return !r.RegistroD100.IsEmpty() || !r.RegistroD200.IsEmpty() || !r.RegistroD300.IsEmpty()
           || !r.RegistroD350.IsEmpty() || !r.RegistroD500.IsEmpty() || !r.RegistroD600.IsEmpty();
}

} // namespace

// Can run several times over a growing list. With three establishments of which two are already
// written, the second gets its new documents without another D010 line, and the third gets its
// D010 line followed by its documents.
void TBloco_D::WriteRegistros()
{
    TRegistroList<TRegistroD010> &lista = m_d001->RegistroD010;
    // Read once, before new lines are added: it is the boundary between written and new
    // establishments for the whole pass.
    const int gravados = RegistroD010Count();
    // Runs before this pass adds its first line. Documents given to an establishment that is no
    // longer the last one written could not be placed under it, because lines of a later one
    // already follow.
    ConfereEstabelecimentosGravados(lista, gravados, "D-010", temDocumentos, "documentos acrescentados", "os documentos");
    // Documents added to the last establishment written since the previous pass follow its
    // earlier lines directly, before any new establishment.
    if (gravados > 0)
        writeDocumentos(*lista.Items(gravados - 1));
    for (int i = gravados; i < lista.Count(); ++i) {
        TRegistroD010 &e = *lista.Items(i);
        // The CNPJ is checked when the establishment is first written, not in later passes that
        // just add documents to it.
        Check(CnpjValido(e.CNPJ), "(D-010) ESTABELECIMENTO: O CNPJ \"%s\" digitado é inválido!", {e.CNPJ});
        Add(Reg("D010") + LFillZeros(e.CNPJ, 14));
        writeDocumentos(e);
    }
}

// Leaves the establishment in the tree with its lists empty. WriteRegistros relies on this:
// calling it again for the last establishment writes the new documents and does not repeat the old
// ones.
void TBloco_D::writeDocumentos(TRegistroD010 &e)
{
    // Each list is freed once written: a large block never holds more than one pass in memory.
    for (const auto &r : e.RegistroD100)
        writeD100(*r);
    // The details D101, D105 and D111 go with their documents, so this waits until the whole list
    // has been written.
    e.RegistroD100.Clear();
    for (const auto &r : e.RegistroD200)
        writeD200(*r);
    e.RegistroD200.Clear();
    for (const auto &r : e.RegistroD300)
        writeD300(*r);
    e.RegistroD300.Clear();
    for (const auto &r : e.RegistroD350)
        writeD350(*r);
    e.RegistroD350.Clear();
    for (const auto &r : e.RegistroD500)
        writeD500(*r);
    e.RegistroD500.Clear();
    for (const auto &r : e.RegistroD600)
        writeD600(*r);
    e.RegistroD600.Clear();
}

// Two kinds of placeholder are in play: arg replaces %1 with the register, and the %s stays in the
// text for Check, which gets the model as its value. For D-100 the text begins with (D-100) and
// still holds %s at this point.
void TBloco_D::checaModelo(const char *registro, const QString &modelo, std::initializer_list<const char *> codigos)
{
    Check(ModeloValido(modelo, codigos), QStringLiteral("(%1) O Modelo do Documento \"%s\" é inválido!").arg(QLatin1String(registro)),
          {modelo});
}

namespace {

// Shared by D100 and D200. The array behind an initializer_list declared at namespace scope lives
// as long as the list, so it can be passed by value without copying the codes.
const std::initializer_list<const char *> kModelosTransporte = {"07", "08", "8B", "09", "10", "11", "26", "27", "57"};
// Shared by D500 and D600. D300 and D350 have model lists of their own, given at the call.
const std::initializer_list<const char *> kModelosComunicacao = {"21", "22"};

// The same four situations for which block C drops the amounts; here they decide how D100 writes
// its amounts.
bool cancelado(TDAZuCodSit s)
{
    return s == sdfCancelado || s == sdfExtCancelado || s == sdfDenegado || s == sdfInutilizado;
}

// The situations a consolidation or a communication document can have; any other is empty.
QString codSit(TDAZuCodSit s, bool comCancelados)
{
    // D200 passes false and D500 true, so a cancelled document has an empty situation in the first
    // and its code in the second. Denied and voided documents fall to the default and are empty in
    // both. D100 does not come through here and converts its situation directly.
    switch (s) {
    case sdfRegular: case sdfExtRegular: case sdfComplementar: case sdfExtComplementar: case sdfEspecial:
        return CodSitToText(s);
    case sdfCancelado: case sdfExtCancelado:
        return comCancelados ? CodSitToText(s) : QString();
    default:
        return {};
    }
}

} // namespace

// The start of the period decides, not the date of the document, so one file never mixes the two
// numberings. In a file that starts on 1 June 2012, freight on account of the issuer gives 1 and
// on account of third parties gives 0; from 1 July 2012 the shared conversion applies.
QString TBloco_D::indFrt(TDAZuIndFrt value) const
{
    if (DT_INI() >= QDate(2012, 7, 1))
        return IndFrtToText(value);
    // The layout before July 2012 numbered the freight payers differently.
    switch (value) {
    case tfPorContaEmitente: return QStringLiteral("1");
    case tfPorContaDestinatario: return QStringLiteral("2");
    case tfPorContaTerceiros: return QStringLiteral("0");
    case tfSemCobrancaFrete: return QStringLiteral("9");
    default: return {};
    }
}

// Writes the document and then its PIS, COFINS and process details. The register is const: unlike
// writeC100, nothing is blanked in it, and the situation acts just through the flag given to
// Valor.
void TBloco_D::writeD100(const TRegistroD100 &r)
{
    checaModelo("D-100", r.COD_MOD, kModelosTransporte);
    const bool vazio = cancelado(r.COD_SIT);
    Add(Reg("D100") + LFill(r.IND_OPER) + LFill(IndEmitToText(r.IND_EMIT)) + LFill(r.COD_PART) + LFill(r.COD_MOD)
        + LFill(CodSitToText(r.COD_SIT)) + LFill(r.SER) + LFill(r.SUB) + LFill(r.NUM_DOC) + LFill(r.CHV_CTE)
        + Data(r.DT_DOC) + Data(r.DT_A_P) + LFill(r.TP_CT_e) + LFill(r.CHV_CTE_REF) + Valor(r.VL_DOC, vazio)
        + Valor(r.VL_DESC, vazio) + LFill(indFrt(r.IND_FRT)) + Valor(r.VL_SERV, vazio) + Valor(r.VL_BC_ICMS, vazio)
        + Valor(r.VL_ICMS, vazio) + Valor(r.VL_NT, vazio) + LFill(r.COD_INF) + LFill(r.COD_CTA));
    // The rate goes through Decimal with four places while the amounts use the money mask; a rate
    // of 0.6512 would be cut to two places there.
    for (const auto &c : r.RegistroD101)
        Add(Reg("D101") + LFill(NaturezaFrtContratadoToText(c->IND_NAT_FRT)) + Valor(c->VL_ITEM)
            + LFill(CstPisToText(c->CST_PIS)) + LFill(NatBcCredToText(c->NAT_BC_CRED)) + Valor(c->VL_BC_PIS)
            + Decimal(c->ALIQ_PIS, 4) + Valor(c->VL_PIS) + LFill(c->COD_CTA));
    // The COFINS twin of D101, with the same fields in the same order.
    for (const auto &c : r.RegistroD105)
        Add(Reg("D105") + LFill(NaturezaFrtContratadoToText(c->IND_NAT_FRT)) + Valor(c->VL_ITEM)
            + LFill(CstCofinsToText(c->CST_COFINS)) + LFill(NatBcCredToText(c->NAT_BC_CRED)) + Valor(c->VL_BC_COFINS)
            + Decimal(c->ALIQ_COFINS, 4) + Valor(c->VL_COFINS) + LFill(c->COD_CTA));
    for (const auto &c : r.RegistroD111)
        WriteProcesso("D111", *c);
}

// One line stands for a range of document numbers, so it has a first and a last number and a CFOP,
// but no participant or key.
void TBloco_D::writeD200(const TRegistroD200 &r)
{
    checaModelo("D-200", r.COD_MOD, kModelosTransporte);
    Add(Reg("D200") + LFill(r.COD_MOD) + LFill(codSit(r.COD_SIT, false)) + LFill(r.SER) + LFill(r.SUB)
        + LFill(qint64(r.NUM_DOC_INI), 9) + LFill(qint64(r.NUM_DOC_FIN), 9) + LFill(qint64(r.CFOP), 4) + Data(r.DT_REF)
        + Valor(r.VL_DOC) + Valor(r.VL_DESC));
    // Unlike D101, these details have no freight nature and no credit base code; the CST comes
    // first.
    for (const auto &c : r.RegistroD201)
        Add(Reg("D201") + LFill(CstPisToText(c->CST_PIS)) + Valor(c->VL_ITEM) + Valor(c->VL_BC_PIS)
            + Decimal(c->ALIQ_PIS, 4) + Valor(c->VL_PIS) + LFill(c->COD_CTA));
    for (const auto &c : r.RegistroD205)
        Add(Reg("D205") + LFill(CstCofinsToText(c->CST_COFINS)) + Valor(c->VL_ITEM) + Valor(c->VL_BC_COFINS)
            + Decimal(c->ALIQ_COFINS, 4) + Valor(c->VL_COFINS) + LFill(c->COD_CTA));
    for (const auto &c : r.RegistroD209)
        WriteProcesso("D209", *c);
}

// Both contributions are on the line itself, so process references are the one kind of child here,
// and a different CST or rate needs a separate D300.
void TBloco_D::writeD300(const TRegistroD300 &r)
{
    checaModelo("D-300", r.COD_MOD, {"13", "14", "15", "16", "18"});
    Add(Reg("D300") + LFill(r.COD_MOD) + LFill(r.SER) + LFill(qint64(r.SUB), 3) + LFill(qint64(r.NUM_DOC_INI), 6)
        + LFill(qint64(r.NUM_DOC_FIN), 6) + LFill(qint64(r.CFOP), 4) + Data(r.DT_REF) + Valor(r.VL_DOC)
        + Valor(r.VL_DESC) + LFill(CstPisToText(r.CST_PIS)) + Valor(r.VL_BC_PIS) + Decimal(r.ALIQ_PIS, 4)
        + Valor(r.VL_PIS) + LFill(CstCofinsToText(r.CST_COFINS)) + Valor(r.VL_BC_COFINS) + Decimal(r.ALIQ_COFINS, 4)
        + Valor(r.VL_COFINS) + LFill(r.COD_CTA));
    for (const auto &c : r.RegistroD309)
        WriteProcesso("D309", *c);
}

// The daily summary of one receipt printer, identified by its model and serial fields and the
// counters. Like D300 it carries PIS and COFINS itself, here also by quantity and rate per unit,
// and has just process references below it.
void TBloco_D::writeD350(const TRegistroD350 &r)
{
    checaModelo("D-350", r.COD_MOD, {"2E", "13", "14", "15", "16"});
    // Quantities keep their three decimals and rates their four: the money mask would round them.
    Add(Reg("D350") + LFill(r.COD_MOD) + LFill(r.ECF_MOD) + LFill(r.ECF_FAB) + Data(r.DT_DOC)
        + LFill(qint64(r.CRO), 3) + LFill(qint64(r.CRZ), 6) + LFill(qint64(r.NUM_COO_FIN), 6) + Decimal(r.GT_FIN, 2)
        + Decimal(r.VL_BRT, 2) + LFill(CstPisToText(r.CST_PIS)) + VLFill(r.VL_BC_PIS, 0) + VDFill(r.ALIQ_PIS, 4)
        + VDFill(r.QUANT_BC_PIS, 3) + VDFill(r.ALIQ_PIS_QUANT, 4) + VLFill(r.VL_PIS, 0)
        + LFill(CstCofinsToText(r.CST_COFINS)) + VLFill(r.VL_BC_COFINS, 0) + VDFill(r.ALIQ_COFINS, 4)
        + VDFill(r.QUANT_BC_COFINS, 3) + VDFill(r.ALIQ_COFINS_QUANT, 4) + VLFill(r.VL_COFINS, 0) + LFill(r.COD_CTA));
    for (const auto &c : r.RegistroD359)
        WriteProcesso("D359", *c);
}

// The line has two lengths, chosen by the start of the period and not by the document date: a file
// starting on 31 March 2025 has no key field, one starting on 1 April 2025 has it as the last
// field.
void TBloco_D::writeD500(const TRegistroD500 &r)
{
    checaModelo("D-500", r.COD_MOD, kModelosComunicacao);
    // The key of the electronic communication document joined the line in April 2025.
    const bool comChave = DT_INI() >= QDate(2025, 4, 1);
    // For the older layout the empty QString adds nothing at all, not even a delimiter, so the
    // field is absent instead of empty. An empty LFill in its place would make the line one field
    // too long.
    Add(Reg("D500") + LFill(IndOperToText(r.IND_OPER)) + LFill(IndEmitToText(r.IND_EMIT)) + LFill(r.COD_PART)
        + LFill(r.COD_MOD) + LFill(codSit(r.COD_SIT, true)) + LFill(r.SER) + LFill(qint64(r.SUB), 3)
        + LFill(qint64(r.NUM_DOC), 9) + Data(r.DT_DOC) + Data(r.DT_A_P) + Valor(r.VL_DOC) + Valor(r.VL_DESC)
        + Valor(r.VL_SERV) + Valor(r.VL_SERV_NT) + Valor(r.VL_TERC) + Valor(r.VL_DA) + Valor(r.VL_BC_ICMS)
        + Valor(r.VL_ICMS) + LFill(r.COD_INF) + Valor(r.VL_PIS) + Valor(r.VL_COFINS)
        + (comChave ? LFill(r.CHV_DOC_E) : QString()));
    // The item value stands before the credit base code here, while D101 has that code right
    // before the base; the two layouts cannot share one line builder as they are.
    for (const auto &c : r.RegistroD501)
        Add(Reg("D501") + LFill(CstPisToText(c->CST_PIS)) + Valor(c->VL_ITEM) + LFill(NatBcCredToText(c->NAT_BC_CRED))
            + Valor(c->VL_BC_PIS) + Decimal(c->ALIQ_PIS, 4) + Valor(c->VL_PIS) + LFill(c->COD_CTA));
    for (const auto &c : r.RegistroD505)
        Add(Reg("D505") + LFill(CstCofinsToText(c->CST_COFINS)) + Valor(c->VL_ITEM)
            + LFill(NatBcCredToText(c->NAT_BC_CRED)) + Valor(c->VL_BC_COFINS) + Decimal(c->ALIQ_COFINS, 4)
            + Valor(c->VL_COFINS) + LFill(c->COD_CTA));
    for (const auto &c : r.RegistroD509)
        WriteProcesso("D509", *c);
}

// Consolidates many consumers into one line, so it has a municipality, a quantity of consumers and
// a date range where D500 has a participant and a document number.
void TBloco_D::writeD600(const TRegistroD600 &r)
{
    checaModelo("D-600", r.COD_MOD, kModelosComunicacao);
    Add(Reg("D600") + LFill(r.COD_MOD) + LFill(qint64(r.COD_MUN), 7) + LFill(r.SER) + LFill(qint64(r.SUB), 3)
        + LFill(IndRecToText(r.IND_REC)) + LFill(qint64(r.QTD_CONS), 10) + Data(r.DT_DOC_INI) + Data(r.DT_DOC_FIN)
        + Valor(r.VL_DOC) + Valor(r.VL_DESC) + Valor(r.VL_SERV) + Valor(r.VL_SERV_NT) + Valor(r.VL_TERC)
        + Valor(r.VL_DA) + Valor(r.VL_BC_ICMS) + Valor(r.VL_ICMS) + Valor(r.VL_PIS) + Valor(r.VL_COFINS));
    // The details are split by the class code, filled to four positions, so one D600 can have
    // several lines with the same CST.
    for (const auto &c : r.RegistroD601)
        Add(Reg("D601") + LFill(qint64(c->COD_CLASS), 4) + VLFill(c->VL_ITEM, 0) + VLFill(c->VL_DESC, 0)
            + LFill(CstPisToText(c->CST_PIS)) + VLFill(c->VL_BC_PIS, 0) + VDFill(c->ALIQ_PIS, 4) + VLFill(c->VL_PIS, 0)
            + LFill(c->COD_CTA));
    // Follows D601 field for field with the COFINS values. All D601 lines come before the first
    // D605, not in pairs by class.
    for (const auto &c : r.RegistroD605)
        Add(Reg("D605") + LFill(qint64(c->COD_CLASS), 4) + VLFill(c->VL_ITEM, 0) + VLFill(c->VL_DESC, 0)
            + LFill(CstCofinsToText(c->CST_COFINS)) + VLFill(c->VL_BC_COFINS, 0) + VDFill(c->ALIQ_COFINS, 4)
            + VLFill(c->VL_COFINS, 0) + LFill(c->COD_CTA));
    for (const auto &c : r.RegistroD609)
        WriteProcesso("D609", *c);
}

} // namespace spedpiscofins
