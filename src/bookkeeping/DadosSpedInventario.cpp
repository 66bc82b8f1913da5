// Inventory staging (registers H005 and H010) and the card-payment totals (register 1601).
#include "bookkeeping/DadosSped.h"

#include "bookkeeping/SqlSped.h"

#include "platform/db/Query.h"

namespace bookkeeping {

using base::Currency;

// Copies query results into staging rows that carry the current run's CodSped. The inventory goes
// in as one SPED_H005 header with a zero value, then one SPED_H010 row per product pointing at
// that header, and last the header receives the sum of those rows. The card totals take one of
// three routes chosen by Tipo: a single statement for "M", or a query read row by row for "A" and
// "C". Products and participants go through garanteProduto and garanteParticipante before the row
// that names them is inserted, so that order has to stay.
bool TDadosSped::EhSimplesNacional()
{
    return configuracao(empresaDaExecucao(), QStringLiteral("COD_REGIME_TRIBUTARIO")).toString() == u"S";
}

void TDadosSped::ImportaInventario(const QDate &dtInventario, int Empresa)
{
    db::Query q(m_conexao);
    q.setReadOnly(true);
    sql::abre(q, sql::kInventario, {{QStringLiteral("empresa"), Empresa}, {QStringLiteral("data"), dtInventario}});
    // With no balance rows nothing is written, so no header is left without items.
    if (q.isEmpty())
        return;
    // Read for the Empresa argument, while EhSimplesNacional asks about the run's company. The
    // choice of code below has to follow the company whose stock is being loaded.
    const bool simples = configuracao(Empresa, QStringLiteral("COD_REGIME_TRIBUTARIO")).toString() == u"S";
    // The header goes first because its code is the FK_H005 of each item. Its value stays zero
    // until the update after the loop.
    const int h005 = insere(QStringLiteral("SPED_H005"), {{QStringLiteral("DT_INVE"), dtInventario},
                                                          {QStringLiteral("VL_INV"), QVariant::fromValue(Currency())},
                                                          {QStringLiteral("FK_SPED"), CodSped},
                                                          {QStringLiteral("FK_EMPRESA"), Empresa},
                                                          {QStringLiteral("FK_USUARIO"), m_sessao.idUsuario}});
    Currency total;
    for (q.first(); !q.eof(); q.next()) {
        const ProdutoSped produto = sql::produtoDe(q);
        const Currency aliquota = q.fieldByName(QStringLiteral("ALIQ_ICM")).asCurrency();
        garanteProduto(produto, Empresa, aliquota);
        // The cost is rounded before the tax is worked out: 10.504 becomes 10.50, and at a rate of
        // 18 the ICMS is 1.89. VL_TOTAL is rounded on its own and not rebuilt from quantity and
        // unit value, so the two can differ by cents.
        const Currency unitario = q.fieldByName(QStringLiteral("PR_CUSTO")).asCurrency().round(2);
        const Currency item = q.fieldByName(QStringLiteral("VL_TOTAL")).asCurrency().round(2);
        // The ICMS of the balance's unit value at the product's rate, once per product.
        const Currency icms = (unitario * aliquota / Currency(100)).round(2);
        // One column or the other, never both: CSOSN under the simplified regime, CSTICMS
        // otherwise. The insert trims it and keeps three characters at most.
        const QString cst = q.fieldByName(simples ? QStringLiteral("CSOSN") : QStringLiteral("CSTICMS")).asString();
        insere(QStringLiteral("SPED_H010"),
               {{QStringLiteral("FK_H005"), h005},
                {QStringLiteral("FK_PRODUTO"), produto.codigo},
                {QStringLiteral("FK_UNIDADE"), produto.unidade.left(11)},
                {QStringLiteral("QTD"), QVariant::fromValue(q.fieldByName(QStringLiteral("SALDO")).asCurrency())},
                {QStringLiteral("VL_UNIT"), QVariant::fromValue(unitario)},
                {QStringLiteral("VL_ITEM"), QVariant::fromValue(item)},
                {QStringLiteral("IND_PROP"), QStringLiteral("0")},
                {QStringLiteral("COD_CTA"), QStringLiteral("1")},
                {QStringLiteral("CST_ICMS"), cst.trimmed().left(3)},
                {QStringLiteral("BC_ICMS"), QVariant::fromValue(unitario)},
                {QStringLiteral("VL_ICMS"), QVariant::fromValue(icms)},
                {QStringLiteral("FK_EMPRESA"), Empresa},
                {QStringLiteral("FK_USUARIO"), m_sessao.idUsuario}});
        // Adds the rounded values, so the header equals the sum of the stored rows: 10.004 and
        // 20.004 give 30.00, not 30.01.
        total += item;
    }
    m_conexao.execSQL(QStringLiteral("update sped_h005 set vl_inv = :total where codigo = :codigo"),
                      {{QStringLiteral("total"), QVariant::fromValue(total)}, {QStringLiteral("codigo"), h005}});
}

void TDadosSped::Importa1601(const QDate &dtini, const QDate &dtfim, const QString &Tipo)
{
    // An unknown type returns silently, before the database is touched.
    if (Tipo != u"A" && Tipo != u"C" && Tipo != u"M")
        return;
    const int empresa = empresaDaExecucao();
    if (Tipo == u"M") {
        // The manual route does not use dtini or dtfim: only the run and the company select what
        // is written.
        m_conexao.execSQL(sql::k1601Manual, {{QStringLiteral("sped"), CodSped}, {QStringLiteral("empresa"), empresa}});
        return;
    }
    db::Query q(m_conexao);
    q.setReadOnly(true);
    sql::abre(q, Tipo == u"A" ? sql::k1601Tef : sql::k1601Padrao,
              {{QStringLiteral("empresa"), empresa}, {QStringLiteral("dtini"), dtini}, {QStringLiteral("dtfim"), dtfim}});
    for (q.first(); !q.eof(); q.next()) {
        const int instituicao = q.fieldByName(QStringLiteral("PESSOA")).asInteger();
        // The institution is named in block 0 even when it is not marked as one.
        garanteParticipante(3, instituicao, empresa);
        const QVariant total = QVariant::fromValue(q.fieldByName(QStringLiteral("TOT_VS")).asCurrency());
        // Hand-typed rows are written from the dialog outside the generation lock: numbered with
        // a retry, not from the run's counter.
        m_numeracao.InsereNumerado(
            QStringLiteral("SPED_1601"), QStringLiteral("CODIGO"),
            [&](int codigo) {
                // May run more than once for a row, each time with another codigo, so it must do
                // nothing beyond this insert. The participant code is the kind 3 given to
                // garanteParticipante followed by the institution's number: institution 57 is
                // written as "357". The two must change together.
                m_conexao.execSQL(QStringLiteral("insert into sped_1601 (codigo, cod_part_ip, tot_vs, tot_iss, tot_outros,"
                                                 " fk_sped) values (:codigo, :part, :total, 0, 0, :sped)"),
                                  {{QStringLiteral("codigo"), codigo},
                                   {QStringLiteral("part"), QStringLiteral("3%1").arg(instituicao)},
                                   {QStringLiteral("total"), total},
                                   {QStringLiteral("sped"), CodSped}});
            },
            QStringLiteral("N"), {}, {});
    }
}

} // namespace bookkeeping
