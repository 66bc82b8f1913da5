// What the NF-e editor's window shows: its grids' rows, the pickers' lists, the stored sums and
// the names beside the header's codes, read for the window by the editor's logic.
#include "fiscal/CadNFe.h"

#include "core/Consultas.h"
#include "core/Dados.h"
#include "platform/db/Connection.h"

using namespace Qt::StringLiterals;

namespace fiscal {

namespace {

// Runs the editor's selects and turns their rows into plain values for the window. The pickers
// share one helper that turns a two-column select, number first and text second, into pairs in the
// select's own order. The single-row lookups share another that returns the first row as texts.
// The grids and the stored sums are filtered by codigoNota, while the carrier and recipient
// lookups take their codes from cabecalho, so both must hold the current note before these calls.
std::vector<std::pair<int, QString>> codigosETextos(db::Connection &conexao, const QString &sql)
{
    db::Query q(conexao);
    q.setSql(sql);
    q.open();
    std::vector<std::pair<int, QString>> linhas;
    for (; !q.eof(); q.next())
        linhas.emplace_back(int(q.field(0).asInteger()), q.field(1).asString());
    return linhas;
}

// The texts of the first row of a one-parameter select; none when there is no row.
QStringList primeiraLinha(db::Connection &conexao, const QString &sql, const QVariant &parametro)
{
    db::Query q(conexao);
    q.setSql(sql);
    q.param(0).setValue(parametro);
    q.open();
    // With no row the list stays empty, and callers read it with value(i), which then yields an
    // empty string instead of indexing out of range.
    QStringList linha;
    if (!q.isEmpty())
        for (int i = 0; i < q.fieldCount(); ++i)
            linha << q.field(i).asString();
    return linha;
}

} // namespace

// Opens the caller's query on the note's items and m_parcelas on its instalments. The left join
// keeps an item whose product is gone, with a null description. A price of 1234.5 is cast to two
// decimals and shown as "(R$ 1234,50)".
void TfrmCadNFe::AbreGrades(db::Query &itens)
{
    // The product as the product list shows it: its description and sale price with a decimal comma.
    itens.setSql(u"select d.*, p.DESCRICAO || ' (R$ ' || replace(cast(cast(p.PR_VENDA as numeric(18,2)) as varchar(20)), '.', ',') "
                 "|| ')' as DESCRICAO_PRODUTO from NFE_DETALHE d left join PRODUTO p on p.CODIGO = d.ID_PRODUTO "
                 "where d.FKNFE = :n order by d.ITEM"_s);
    itens.paramByName(u"n"_s).setAsInteger(codigoNota);
    itens.open();
    m_parcelas->setSql(u"select CODIGO, NUMERO, DATA_VENCIMENTO, VALOR, case when coalesce(trim(PATH_PDF_BOLETO), '') <> '' "
                       "then 'SIM' else 'NÃO' end as BOLETO from NFE_FATURA where FKNFE = :n order by CODIGO"_s);
    m_parcelas->paramByName(u"n"_s).setAsInteger(codigoNota);
    m_parcelas->open();
}

std::vector<std::pair<int, QString>> TfrmCadNFe::Destinatarios() const
{
    // The coalesce matters because a null CNPJ would make the whole concatenated text null; order
    // by 2 sorts on that text.
    return codigosETextos(m_dados.Conexao, u"select CODIGO, trim(RAZAO) || ' | ' || coalesce(CNPJ, '') as TEXTO from PESSOA "
                                           "where CLI = 'S' or FORN = 'S' order by 2"_s);
}

std::vector<std::pair<int, QString>> TfrmCadNFe::Transportadoras() const
{
    return codigosETextos(m_dados.Conexao, u"select CODIGO, NOME from TRANSPORTADORA order by NOME"_s);
}

std::vector<std::pair<int, QString>> TfrmCadNFe::CfopsAtivos() const
{
    return codigosETextos(m_dados.Conexao,
                          u"select CODIGO, CODIGO || ' - ' || coalesce(DESCRICAO, '') from CFOP where ATIVO = 'S' order by CODIGO"_s);
}

const QStringList &TfrmCadNFe::RotulosTotais()
{
    // The order is a contract with the select in TotaisNota: label i names column i, so "Subtotal"
    // pairs with SUBTOTAL and "Total" with TOTAL.
    static const QStringList rotulos{u"Subtotal"_s,      u"Base ICMS"_s, u"Valor ICMS"_s,   u"Base ICMS ST"_s, u"Valor ICMS ST"_s,
                                     u"Valor IPI"_s,     u"Valor PIS"_s, u"Valor COFINS"_s, u"Desoneração"_s,  u"Total"_s};
    return rotulos;
}

std::vector<Currency> TfrmCadNFe::TotaisNota() const
{
    db::Query t(m_dados.Conexao);
    t.setSql(u"select SUBTOTAL, BASEICMS, TOTALICMS, BASE_ICMS_ST, VALOR_ICMS_ST, TOTAL_IPI, TOTALICMSPIS, TOTALICMSCOFINS, "
             "TOTAL_DESONERACAO, TOTAL from NFE_MASTER where CODIGO = :n"_s);
    t.paramByName(u"n"_s).setAsInteger(codigoNota);
    t.open();
    // Sized by the labels, so a new label needs its column in the select too, or the loop reads
    // past the last field. Without a row every sum stays zero.
    std::vector<Currency> totais(size_t(RotulosTotais().size()), Currency(0));
    if (!t.isEmpty())
        for (size_t i = 0; i < totais.size(); ++i)
            totais[i] = t.field(int(i)).asCurrency();
    return totais;
}

QString TfrmCadNFe::NomeTransportador() const
{
    // A header without ID_TRANSPORTADOR gives code 0 through toInt, and value(0) gives an empty
    // name when no row matches.
    return primeiraLinha(m_dados.Conexao, u"select NOME from TRANSPORTADORA where CODIGO = :c"_s,
                         cabecalho.value(u"ID_TRANSPORTADOR"_s).toInt())
        .value(0);
}

QString TfrmCadNFe::FantasiaEmpresa() const
{
    return core::fantasiaEmpresa(m_dados.Conexao, empresa());
}

std::pair<QString, QString> TfrmCadNFe::UfCnpjDestinatario() const
{
    const QStringList linha = primeiraLinha(m_dados.Conexao, u"select UF, CNPJ from PESSOA where CODIGO = :c"_s,
                                            cabecalho.value(u"ID_CLIENTE"_s).toInt());
    return {linha.value(0), linha.value(1)};
}

} // namespace fiscal
