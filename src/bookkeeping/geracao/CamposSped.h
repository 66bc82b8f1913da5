// Readers of the staged rows and the C100 fields both SPED writers fill alike (internal header of
// the two generation dialogs).
#pragma once

#include "bookkeeping/SqlSped.h"

#include "platform/base/Currency.h"
#include "platform/db/Query.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <algorithm>
#include <charconv>

namespace bookkeeping::campos {

// The staged columns the writers take, read by name: only these are fetched, as every column of
// tens of thousands of rows costs its share of the generation.
// A document (C100), with its key.
inline const QString kColunasDocumento = QStringLiteral(
    "codigo, ind_oper, ind_emit, cod_mod, cod_sit, fk_participantes, ser, num_doc, chv_nfe, dt_doc, dt_e_s, vl_doc,"
    " vl_desc, vl_abat_nt, vl_merc, ind_frt, vl_seguro, vl_frete, vl_out_da, vl_bc_icms, vl_icms, vl_bc_icms_st,"
    " vl_icms_st, vl_ipi, vl_pis, vl_cofins, vl_pis_st, vl_cofins_st");
// An item (C170) with its document's key.
inline const QString kColunasItem = QStringLiteral(
    "fk_c100, fk_produto, descricao, qtd, fk_unidade, vl_item, vl_desc, ind_mov, cfop, vl_bc_icms, aliq_icm, vl_icms,"
    " vl_bc_icms_st, aliq_st, vl_icms_st, vl_bc_ipi, aliq_ipi, vl_ipi, cst_icms, cst_ipi, cst_pis, vl_bc_pis,"
    " aliq_pis_perc, vl_pis, cst_cofins, vl_bc_cofins, aliq_cofins_perc, vl_cofins");

using sql::campo;

inline QString texto(db::Query &q, const char *coluna) { return campo(q, coluna).asString(); }
inline base::Currency valor(db::Query &q, const char *coluna) { return campo(q, coluna).asCurrency(); }
inline int inteiro(db::Query &q, const char *coluna) { return campo(q, coluna).asInteger(); }
// The stored date as it is: no detour through a local date and time.
inline QDate data(db::Query &q, const char *coluna) { return campo(q, coluna).value().toDate(); }

// `n` with at least `largura` digits, zeros in front, made in one string: QString::arg parses its
// pattern again for every document of the month.
inline QString comZeros(qint64 n, int largura)
{
    char digitos[24];
    const auto fim = std::to_chars(digitos, digitos + sizeof digitos, n).ptr;
    const qsizetype tamanho = fim - digitos;
    const qsizetype zeros = std::max<qsizetype>(largura - tamanho, 0);
    // A sign goes before the zeros, as QString::arg puts it.
    const qsizetype sinal = n < 0 ? 1 : 0;
    QString s(zeros + tamanho, Qt::Uninitialized);
    QChar *p = std::fill_n(s.data(), sinal, QChar(u'-'));
    p = std::fill_n(p, zeros, QChar(u'0'));
    std::copy(digitos + sinal, fim, p);
    return s;
}

// A cancelled or denied document: identification only, no participant, no values.
inline bool soIdentificacao(const QString &situacao) { return situacao == u"02" || situacao == u"04"; }

// The situation "00" ... "08" as its ordinal; any other value the first one.
inline int ordinalSituacao(const QString &situacao)
{
    bool ok = false;
    const int n = situacao.toInt(&ok);
    return ok && situacao.size() == 2 && n >= 0 && n <= 8 ? n : 0;
}

// The staged freight number: 0 issuer, 1 recipient, 2 third party, 9 no freight charge (written
// "9", never folded into another code), and 3 (no charge) and 4 (none). Both writers'
// enumerations share this order.
inline int ordinalFrete(const base::Currency &frete)
{
    switch (int(frete.toDouble())) {
    case 1: return 1;
    case 2: return 2;
    case 3:
    case 9: return 5;
    case 4: return 6;
    default: return 0;
    }
}

// The identification and values of a staged document on a C100 of either writer. `pagamento` is
// the writer's own code of "other" payment.
template <class C100, class Pgto>
void preencheC100(C100 &r, db::Query &q, Pgto pagamento)
{
    const QString modelo = texto(q, "COD_MOD");
    const QString situacao = texto(q, "COD_SIT");
    r.IND_OPER = static_cast<decltype(r.IND_OPER)>(texto(q, "IND_OPER") == u"1" ? 1 : 0);
    r.IND_EMIT = static_cast<decltype(r.IND_EMIT)>(texto(q, "IND_EMIT") == u"1" ? 1 : 0);
    if (modelo == u"55" && !soIdentificacao(situacao))
        r.COD_PART = texto(q, "FK_PARTICIPANTES");
    r.COD_MOD = modelo;
    r.COD_SIT = static_cast<decltype(r.COD_SIT)>(ordinalSituacao(situacao));
    r.SER = texto(q, "SER");
    // Eight digits with leading zeros, which the EFD ICMS/IPI takes; the EFD Contribuições
    // writes its own form over it.
    r.NUM_DOC = comZeros(inteiro(q, "NUM_DOC"), 8);
    r.CHV_NFE = texto(q, "CHV_NFE");
    r.DT_DOC = data(q, "DT_DOC");
    r.DT_E_S = data(q, "DT_E_S");
    if (soIdentificacao(situacao))
        return;
    r.VL_DOC = valor(q, "VL_DOC");
    r.IND_PGTO = pagamento;
    r.VL_DESC = valor(q, "VL_DESC");
    r.VL_ABAT_NT = valor(q, "VL_ABAT_NT");
    // The staged value is already the goods' before the discount.
    r.VL_MERC = valor(q, "VL_MERC");
    r.IND_FRT = static_cast<decltype(r.IND_FRT)>(ordinalFrete(valor(q, "IND_FRT")));
    r.VL_SEG = valor(q, "VL_SEGURO");
    r.VL_FRT = valor(q, "VL_FRETE");
    r.VL_OUT_DA = valor(q, "VL_OUT_DA");
    r.VL_BC_ICMS = valor(q, "VL_BC_ICMS");
    r.VL_ICMS = valor(q, "VL_ICMS");
    r.VL_BC_ICMS_ST = valor(q, "VL_BC_ICMS_ST");
    r.VL_ICMS_ST = valor(q, "VL_ICMS_ST");
    r.VL_IPI = valor(q, "VL_IPI");
    r.VL_PIS = valor(q, "VL_PIS");
    r.VL_COFINS = valor(q, "VL_COFINS");
    r.VL_PIS_ST = valor(q, "VL_PIS_ST");
    r.VL_COFINS_ST = valor(q, "VL_COFINS_ST");
}

// The ICMS and IPI totals of a document's lines (its C190 summaries or its C170 items), summed as
// they are written, to hold its header against.
struct SomaDasLinhas {
    base::Currency VL_OPR, VL_BC_ICMS, VL_ICMS, VL_BC_ICMS_ST, VL_ICMS_ST, VL_IPI;
    bool linhas = false;
    bool comOperacao = false; // the lines carry VL_OPR (summaries, not items)

    template <class L>
    void soma(const L &l)
    {
        linhas = true;
        if constexpr (requires { l.VL_OPR; }) {
            comOperacao = true;
            VL_OPR += l.VL_OPR;
        }
        VL_BC_ICMS += l.VL_BC_ICMS;
        VL_ICMS += l.VL_ICMS;
        VL_BC_ICMS_ST += l.VL_BC_ICMS_ST;
        VL_ICMS_ST += l.VL_ICMS_ST;
        VL_IPI += l.VL_IPI;
    }
};

// The header fields of a C100 that differ from the sum of its lines by more than a cent, each as
// "VL_ICMS 0,00 contra 5,04", in the layout's order; none for a document without lines (its
// header is not summed from them).
template <class C100>
QStringList divergenciasDoCabecalho(const C100 &d, const SomaDasLinhas &s)
{
    QStringList campos;
    if (!s.linhas)
        return campos;
    const auto confere = [&](const char *nome, const base::Currency &cabecalho, const base::Currency &linhas) {
        static const base::Currency centavo = base::Currency::fromRaw(base::Currency::kScale / 100);
        const auto texto = [](const base::Currency &v) { return QString::number(v.toDouble(), 'f', 2).replace(u'.', u','); };
        if ((cabecalho - linhas).abs() > centavo)
            campos << QStringLiteral("%1 %2 contra %3").arg(QLatin1String(nome), texto(cabecalho), texto(linhas));
    };
    if (s.comOperacao)
        confere("VL_DOC", d.VL_DOC, s.VL_OPR);
    confere("VL_BC_ICMS", d.VL_BC_ICMS, s.VL_BC_ICMS);
    confere("VL_ICMS", d.VL_ICMS, s.VL_ICMS);
    confere("VL_BC_ICMS_ST", d.VL_BC_ICMS_ST, s.VL_BC_ICMS_ST);
    confere("VL_ICMS_ST", d.VL_ICMS_ST, s.VL_ICMS_ST);
    confere("VL_IPI", d.VL_IPI, s.VL_IPI);
    return campos;
}

// The error-list line of a document whose header disagrees with its lines (`linhas`: "C190" or
// "C170"); empty when they agree.
template <class C100>
QString cabecalhoDivergente(const C100 &d, const SomaDasLinhas &s, const QString &linhas)
{
    const QStringList campos = divergenciasDoCabecalho(d, s);
    if (campos.isEmpty())
        return {};
    return QStringLiteral("C100: o documento %1 de %2 (modelo %3) tem totais diferentes da soma dos seus registros %4: "
                          "%5. Corrija o documento e gere o arquivo novamente.")
        .arg(d.NUM_DOC, d.DT_DOC.toString(QStringLiteral("dd/MM/yyyy")), d.COD_MOD, linhas, campos.join(QStringLiteral("; ")));
}

// The accountant (0100 of either writer) from its CONTADOR row: a CNPJ of 11 characters is a CPF.
template <class R0100>
void preencheContador(R0100 &c, const QVariantMap &contador)
{
    const auto campo = [&](const char *coluna) { return contador.value(QLatin1String(coluna)).toString(); };
    c.NOME = campo("NOME");
    c.CPF = campo("CPF");
    c.CRC = campo("CRC");
    const QString documento = sql::semMascara(campo("CNPJ"));
    if (documento.size() == 11)
        c.CPF = documento;
    else if (documento.size() == 14)
        c.CNPJ = documento;
    c.CEP = campo("CEP");
    c.ENDERECO = campo("ENDERECO");
    c.NUM = campo("NUMERO");
    c.COMPL = campo("COMPLEMENTO");
    c.BAIRRO = campo("BAIRRO");
    c.FONE = sql::semMascara(campo("FONE"));
    c.FAX = sql::semMascara(campo("FAX"));
    c.EMAIL = campo("EMAIL");
    c.COD_MUN = contador.value(QStringLiteral("COD_MUN")).toInt();
}

// A staged participant on a 0150 of either writer; `nome` is the name as the writer takes it.
template <class R0150>
void preencheParticipante(R0150 &p, db::Query &q, const QString &nome)
{
    p.COD_PART = texto(q, "COD_PART");
    p.NOME = nome;
    p.COD_PAIS = QStringLiteral("1058");
    p.CNPJ = sql::semMascara(texto(q, "CNPJ"));
    p.CPF = sql::semMascara(texto(q, "CPF"));
    p.IE = sql::semMascara(texto(q, "IE"));
    p.COD_MUN = inteiro(q, "COD_MUN");
    p.NUM = texto(q, "NUMERO");
    p.COMPL = texto(q, "COMPLEMENTO");
    p.BAIRRO = texto(q, "BAIRRO");
}

// The run's staged units as 0190 lines of either writer's block 0; their codes by staged key.
template <class Bloco0>
QHash<int, QString> unidades0190(Bloco0 &b, db::Query &q, int execucao)
{
    QHash<int, QString> unidades;
    sql::abre(q, QStringLiteral("select * from sped_unidade where fk_sped = :sped order by codigo"),
              {{QStringLiteral("sped"), execucao}});
    for (q.first(); !q.eof(); q.next()) {
        auto *u = b.Registro0190New();
        u->UNID = texto(q, "UNIDADE");
        u->DESCR = texto(q, "DESCRICAO");
        unidades.insert(inteiro(q, "CODIGO"), u->UNID);
    }
    return unidades;
}

// The staged TIPO_ITEM "00" ... "11" as its ordinal; anything else the first (goods for resale).
inline int ordinalTipoItem(const QString &tipo)
{
    bool ok = false;
    const int n = tipo.toInt(&ok);
    return ok && tipo.size() == 2 && n >= 0 && n <= 11 ? n : 0;
}

// What a staged item (C170 of either writer) carries alike; the codes of the taxes and the PIS
// and COFINS values follow each writer's rules.
template <class C170>
void preencheItem(C170 &i, db::Query &itens, int numero, const QHash<int, QString> &unidades)
{
    i.NUM_ITEM = QString::number(numero);
    i.COD_ITEM = texto(itens, "FK_PRODUTO");
    i.DESCR_COMPL = texto(itens, "DESCRICAO");
    i.QTD = campo(itens, "QTD").asFloat();
    i.UNID = unidades.value(inteiro(itens, "FK_UNIDADE"));
    i.VL_ITEM = valor(itens, "VL_ITEM");
    i.VL_DESC = valor(itens, "VL_DESC");
    // 5.23: the staged movement ("0": the goods move stock), not "1" for every item.
    i.IND_MOV = static_cast<decltype(i.IND_MOV)>(texto(itens, "IND_MOV") == u"1" ? 1 : 0);
    i.CFOP = texto(itens, "CFOP");
    i.VL_BC_ICMS = valor(itens, "VL_BC_ICMS");
    i.ALIQ_ICMS = valor(itens, "ALIQ_ICM");
    i.VL_ICMS = valor(itens, "VL_ICMS");
    i.VL_BC_ICMS_ST = valor(itens, "VL_BC_ICMS_ST");
    i.ALIQ_ST = valor(itens, "ALIQ_ST");
    i.VL_ICMS_ST = valor(itens, "VL_ICMS_ST");
    i.VL_BC_IPI = valor(itens, "VL_BC_IPI");
    i.ALIQ_IPI = valor(itens, "ALIQ_IPI");
    i.VL_IPI = valor(itens, "VL_IPI");
}

} // namespace bookkeeping::campos
