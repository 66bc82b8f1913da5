// Block A: the register tree, the creation of its registers, the establishment step of a pass
// and the lines of the service documents.
#include "sped/pis-cofins/Bloco_A.h"

#include "sped/common/Validadores.h"
#include "sped/pis-cofins/Conversores.h"

namespace spedpiscofins {

// Built on the shared SPED framework (blocks, records, field fills): its names are this
// library's own vocabulary.
using namespace sped;

TBloco_A::TBloco_A() : TBlocoPisCofins(QStringLiteral("A"))
{
    AlocaRegistros();
}

TBloco_A::~TBloco_A() = default;

void TBloco_A::AlocaRegistros()
{
    m_a001 = std::make_unique<TRegistroA001>();
    m_a990 = {};
}

void TBloco_A::DescartaRegistros()
{
    m_a001.reset();
}

TRegistroA010 *TBloco_A::ultimoA010(const char *filho)
{
    return UltimoPai<EDAZuSPEDPisCofinsException>(m_a001->RegistroA010, filho, "A010");
}

TRegistroA100 *TBloco_A::ultimoA100(const char *filho)
{
    return UltimoPai<EDAZuSPEDPisCofinsException>(ultimoA010(filho)->RegistroA100, filho, "A100");
}

// A document's items are compacted as the next one comes; the document and its last item when the
// next document comes.
void TBloco_A::compactaA170(TRegistroA170 &r) { m_textos.compacta(r.COD_ITEM, r.DESCR_COMPL, r.COD_CTA, r.COD_CCUS); }

TRegistroA100 *TBloco_A::RegistroA100New()
{
    TRegistroA010 *estabelecimento = ultimoA010("A100");
    if (TRegistroA100 *anterior = estabelecimento->RegistroA100.Last()) {
        m_textos.compacta(anterior->COD_PART, anterior->SER, anterior->SUB);
        if (TRegistroA170 *item = anterior->RegistroA170.Last())
            compactaA170(*item);
    }
    return estabelecimento->RegistroA100.New();
}
TRegistroA110 *TBloco_A::RegistroA110New() { return ultimoA100("A110")->RegistroA110.New(); }
TRegistroA111 *TBloco_A::RegistroA111New() { return ultimoA100("A111")->RegistroA111.New(); }
TRegistroA120 *TBloco_A::RegistroA120New() { return ultimoA100("A120")->RegistroA120.New(); }
TRegistroA170 *TBloco_A::RegistroA170New()
{
    TRegistroA100 *documento = ultimoA100("A170");
    if (TRegistroA170 *anterior = documento->RegistroA170.Last())
        compactaA170(*anterior);
    return documento->RegistroA170.New();
}

QStringList TBloco_A::OrdemRegistros() const
{
    return {"A001", "A010", "A100", "A110", "A111", "A120", "A170"};
}

void TBloco_A::WriteRegistros()
{
    TRegistroList<TRegistroA010> &lista = m_a001->RegistroA010;
    if (lista.IsEmpty())
        throw EDAZuSPEDPisCofinsException(
            QStringLiteral("(A-001) O bloco A está marcado com dados, mas não tem nenhum estabelecimento (A010)!"));
    const int gravados = RegistroA010Count();
    ConfereEstabelecimentosGravados(lista, gravados, "A-010", [](const TRegistroA010 &r) { return !r.RegistroA100.IsEmpty(); },
                                    "documentos acrescentados", "os documentos");
    // Documents added to the last establishment written since the previous pass follow its
    // earlier lines directly, before any new establishment.
    if (gravados > 0)
        writeDocumentos(*lista.Items(gravados - 1));
    for (int i = gravados; i < lista.Count(); ++i) {
        TRegistroA010 &r = *lista.Items(i);
        Check(CnpjValido(r.CNPJ), "(A-010) ESTABELECIMENTO: O CNPJ \"%s\" digitado é inválido!", {r.CNPJ});
        Add(Reg("A010") + LFillZeros(r.CNPJ, 14));
        writeDocumentos(r);
    }
}

void TBloco_A::writeDocumentos(TRegistroA010 &estabelecimento)
{
    // The list is freed once written: a large block never holds more than one pass in memory.
    for (const auto &r : estabelecimento.RegistroA100)
        writeA100(*r);
    estabelecimento.RegistroA100.Clear();
}

namespace {

// Block A knows only the regular and the cancelled situation.
QString codSitServico(TDAZuCodSit situacao)
{
    if (situacao == sdfRegular)
        return QStringLiteral("00");
    if (situacao == sdfCancelado)
        return QStringLiteral("02");
    return {};
}

// Unlike block C, "no payment" stays 9 in every period of block A.
QString indPgtoServico(TDAZuIndPgto pagamento)
{
    return pagamento == tpSemPagamento ? QStringLiteral("9") : IndPgtoToText(pagamento, QDate());
}

} // namespace

QString TBloco_A::valor(const QVariant &v, bool vazioSeZero)
{
    if (vazioSeZero && VariantZero(v))
        return Valor(base::Currency(), true);
    return ValorOuZero(v);
}

QString TBloco_A::aliquota(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return DFill(0, 4);
    return VDFill(v, 4);
}

void TBloco_A::writeA100(TRegistroA100 &r)
{
    const QString situacao = codSitServico(r.COD_SIT);
    // A cancelled document loses its key, dates and payment, but keeps its non-zero values.
    const bool cancelado = situacao == u"02";
    if (cancelado) {
        r.CHV_NFSE.clear();
        r.DT_DOC = r.DT_EXE_SERV = QDate();
        r.IND_PGTO = tpNenhum;
    }
    Add(Reg("A100") + LFill(IndOperToText(r.IND_OPER)) + LFill(IndEmitToText(r.IND_EMIT)) + LFill(r.COD_PART)
        + LFill(situacao) + LFill(r.SER) + LFill(r.SUB) + LFill(r.NUM_DOC) + LFill(r.CHV_NFSE) + Data(r.DT_DOC)
        + Data(r.DT_EXE_SERV) + valor(r.VL_DOC, cancelado) + LFill(indPgtoServico(r.IND_PGTO))
        + valor(r.VL_DESC, cancelado) + valor(r.VL_BC_PIS, cancelado) + valor(r.VL_PIS, cancelado)
        + valor(r.VL_BC_COFINS, cancelado) + valor(r.VL_COFINS, cancelado) + valor(r.VL_PIS_RET, cancelado)
        + valor(r.VL_COFINS_RET, cancelado) + valor(r.VL_ISS, cancelado));
    for (const auto &c : r.RegistroA110)
        Add(Reg("A110") + LFill(c->COD_INF) + LFill(c->TXT_COMPL));
    for (const auto &c : r.RegistroA111)
        Add(Reg("A111") + LFill(c->NUM_PROC) + LFill(OrigemProcessoToText(c->IND_PROC)));
    for (const auto &c : r.RegistroA120)
        writeA120(*c);
    for (const auto &c : r.RegistroA170)
        writeA170(*c);
}

void TBloco_A::writeA120(const TRegistroA120 &r)
{
    Add(Reg("A120") + valor(r.VL_TOT_SERV) + valor(r.VL_BC_PIS) + valor(r.VL_PIS_IMP) + Data(r.DT_PAG_PIS)
        + valor(r.VL_BC_COFINS) + valor(r.VL_COFINS_IMP) + Data(r.DT_PAG_COFINS)
        + LFill(LocalExecServicoToText(r.LOC_EXE_SERV)));
}

void TBloco_A::writeA170(const TRegistroA170 &r)
{
    Add(Reg("A170") + LFill(qint64(r.NUM_ITEM)) + LFill(r.COD_ITEM) + LFill(r.DESCR_COMPL) + valor(r.VL_ITEM)
        + valor(r.VL_DESC) + LFill(NatBcCredToText(r.NAT_BC_CRED)) + LFill(IndOrigCredToText(r.IND_ORIG_CRED))
        + LFill(CstPisToText(r.CST_PIS)) + valor(r.VL_BC_PIS) + aliquota(r.ALIQ_PIS) + valor(r.VL_PIS)
        + LFill(CstCofinsToText(r.CST_COFINS)) + valor(r.VL_BC_COFINS) + aliquota(r.ALIQ_COFINS)
        + valor(r.VL_COFINS) + LFill(r.COD_CTA) + LFill(r.COD_CCUS));
}

} // namespace spedpiscofins
