// The fiscal inventory: each product balanced over all its fiscal movements, then stored under
// its own classification, the whole inventory replaced in one transaction.
#include "bookkeeping/Inventario.h"

#include "bookkeeping/SintegraSql.h"
#include "bookkeeping/SqlSped.h"

#include "platform/base/Clock.h"
#include "platform/base/Error.h"
#include "platform/base/Format.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/report/DbSource.h"
#include "platform/report/Report.h"
#include "platform/db/UnitOfWork.h"

namespace bookkeeping {

using base::Currency;

namespace {
// Rebuilds the INVENTARIO table from a balance query, then lists it, lets it be corrected and
// prints it. Generating closes the grid, reads the balances for MaskInicio and the session's
// company, swaps the rows and lists them again. Edits in the grid pass through the hooks set in
// the constructor, which recompute and commit each row. Printing has its own queries, so the
// search text does not limit it. No statement on INVENTARIO here names a company or a date: the
// table holds one inventory at a time.
const QString kLista = QStringLiteral(
    "select FK_PRODUTO, DESCRICAO, CODIGO, TRIBUTACAO, PR_CUSTO, QTD, TOTAL from INVENTARIO"
    " where DESCRICAO starting with :loc order by DESCRICAO, FK_PRODUTO");
} // namespace

TFrmInventario::TFrmInventario(db::Connection &conexao, core::Sessao &sessao)
    : qryInventario(conexao), m_conexao(conexao), m_sessao(sessao), m_empresa(conexao), m_impressao(conexao),
      m_total(conexao)
{
    qryInventario.setSql(kLista);
    qryInventario.setUpdateTable(QStringLiteral("INVENTARIO"));
    // Runs before a grid row is saved. Zero is accepted and a negative quantity is refused; 3
    // units at a cost of 2.50 store a TOTAL of 7.50. GravaInventario uses the same formula for
    // generated rows, so keep both alike.
    qryInventario.beforePost = [](db::Dataset &ds) {
        const Currency qtd = ds.fieldByName(QStringLiteral("QTD")).asCurrency();
        if (qtd.isNegative())
            throw base::Error(QStringLiteral("A quantidade do inventário não pode ser negativa."));
        ds.fieldByName(QStringLiteral("TOTAL"))
            .setValue(QVariant::fromValue(qtd * ds.fieldByName(QStringLiteral("PR_CUSTO")).asCurrency()));
    };
    // These hooks belong to the grid's dataset. The generation writes through execSQL on the
    // connection instead, so they do not commit its transaction halfway.
    qryInventario.afterPost = [this](db::Dataset &) { db::commitOutsideGuard(m_conexao); };
    qryInventario.afterDelete = [this](db::Dataset &) { db::commitOutsideGuard(m_conexao); };
    m_empresa.setSql(QStringLiteral("select * from EMPRESA where CODIGO = :id"));
    m_empresa.setReadOnly(true);
    m_impressao.setSql(QStringLiteral("select FK_PRODUTO, DESCRICAO, CODIGO, TRIBUTACAO, PR_CUSTO, QTD, TOTAL"
                                      " from INVENTARIO order by CODIGO, DESCRICAO, FK_PRODUTO"));
    m_impressao.setReadOnly(true);
    // Grouped by the numeric code and the TRIBUTACAO text together: one code stored with two
    // different texts prints two total lines.
    m_total.setSql(QStringLiteral("select CODIGO, TRIBUTACAO, sum(TOTAL) as TOTAL from INVENTARIO"
                                  " group by CODIGO, TRIBUTACAO order by CODIGO"));
    m_total.setReadOnly(true);
}

void TFrmInventario::FormShow()
{
    // Set at each showing, which replaces a date chosen earlier. AbreMovimento binds this value,
    // and the report takes its year and date from it.
    MaskInicio = QDate(base::Clock::today().year(), 12, 31);
    ListaInventario();
}

void TFrmInventario::FormActivate()
{
    m_sessao.vForm = this;
}

void TFrmInventario::edtLocChange()
{
    ListaInventario();
}

void TFrmInventario::ListaInventario()
{
    // The query is closed first so that opening it runs it again with the new text. This also
    // makes the grid show rows replaced by a generation.
    qryInventario.close();
    qryInventario.paramByName(QStringLiteral("loc")).setValue(edtLoc);
    qryInventario.open();
}

bool TFrmInventario::simples()
{
    // m_empresa is shared with preparaRelatorio, so each user closes it, binds the company and
    // opens it again rather than rely on its earlier state.
    m_empresa.close();
    m_empresa.paramByName(QStringLiteral("id")).setAsInteger(m_sessao.idEmpresa);
    m_empresa.open();
    // A company that is not found counts as 0 and so as the normal regime. Only CRT 1 and 4 give
    // true; 2 and 3 do not.
    const int crt = m_empresa.isEmpty() ? 0 : m_empresa.fieldByName(QStringLiteral("CRT")).asInteger();
    return crt == 1 || crt == 4;
}

void TFrmInventario::AbreMovimento(db::Query &movimento)
{
    movimento.setReadOnly(true);
    sql::abre(movimento, sintegra::sql::kInventario,
              {{QStringLiteral("data"), MaskInicio},
               {QStringLiteral("empresa"), m_sessao.idEmpresa},
               {QStringLiteral("simples"), simples() ? 1 : 0}});
    // Must be set before GravaInventario runs, which reports its progress against this count.
    totalLinhas = movimento.recordCount();
}

void TFrmInventario::LimpaInventario()
{
    // Removes every row, whatever company it was generated for. It relies on the transaction
    // opened by btnGerarClick to be undone if the inserts fail.
    m_conexao.execSQL(QStringLiteral("DELETE FROM INVENTARIO"));
}

void TFrmInventario::GravaInventario(db::Query &movimento)
{
    int posicao = 1;
    for (movimento.first(); !movimento.eof(); movimento.next()) {
        // The code is stored as a number, so leading zeros go: "060" becomes 60. TRIBUTACAO is
        // stored beside it as text. An empty classification fails the conversion too and stops the
        // generation.
        const QString classe = movimento.fieldByName(QStringLiteral("CLASSE")).asString().trimmed();
        bool ok = false;
        const int codigo = classe.toInt(&ok);
        if (!ok)
            throw base::Error(QStringLiteral("O produto %1 (%2) tem a tributação \"%3\", que não é um código numérico.")
                                  .arg(movimento.fieldByName(QStringLiteral("FK_PRODUTO")).asString(),
                                       movimento.fieldByName(QStringLiteral("DESCRICAO")).asString().trimmed(), classe));
        const Currency custo = movimento.fieldByName(QStringLiteral("PR_CUSTO")).asCurrency();
        const Currency saldo = movimento.fieldByName(QStringLiteral("SALDO")).asCurrency();
        m_conexao.execSQL(
            QStringLiteral("insert into INVENTARIO (FK_PRODUTO, DESCRICAO, CODIGO, TRIBUTACAO, PR_CUSTO, QTD, TOTAL)"
                           " values (:produto, :descricao, :codigo, :tributacao, :custo, :qtd, :total)"),
            {{QStringLiteral("produto"), movimento.fieldByName(QStringLiteral("FK_PRODUTO")).asInteger()},
             {QStringLiteral("descricao"), movimento.fieldByName(QStringLiteral("DESCRICAO")).asString()},
             {QStringLiteral("codigo"), codigo},
             {QStringLiteral("tributacao"), movimento.fieldByName(QStringLiteral("TRIBUTACAO")).asString()},
             {QStringLiteral("custo"), QVariant::fromValue(custo)},
             {QStringLiteral("qtd"), QVariant::fromValue(saldo)},
             {QStringLiteral("total"), QVariant::fromValue(saldo * custo)}});
        // The callback is optional. It is called after the insert with a position starting at 1,
        // and not at all when there are no rows.
        if (progresso)
            progresso(posicao, totalLinhas);
        ++posicao;
    }
}

void TFrmInventario::btnGerarClick()
{
    if (!ui::dialogs().question(QStringLiteral("Atenção! Todos os lançamentos e alterações inventários serão excluidos!"
                                               "\r\nDeseja continuar?"),
                                QStringLiteral("Confirmação")))
        return;
    btnGerarHabilitado = false;
    try {
        qryInventario.close();
        db::Query movimento(m_conexao);
        // Opened before the transaction and the delete, so a query that fails does so with the
        // table still untouched.
        AbreMovimento(movimento);
        // One unit: a failure halfway (a code that is no number, a lost connection) keeps the
        // inventory the user had, with its corrections.
        db::Transaction transacao(m_conexao);
        LimpaInventario();
        GravaInventario(movimento);
        transacao.commit();
    } catch (const base::Error &e) {
        // By the time this handler runs, `transacao` and `movimento` have been destroyed with the
        // try block, so the list is read after the transaction has ended.
        btnGerarHabilitado = true;
        ListaInventario();
        ui::dialogs().error(e.message());
        return;
    }
    ui::dialogs().information(QStringLiteral("Inventário gerado com sucesso!"));
    btnGerarHabilitado = true;
    ListaInventario();
}

QVariant TFrmInventario::frxReportGetValue(const QString &nome) const
{
    // Names are compared without regard to case. A reference date of 31/12/2024 gives " Inventário
    // Ref. 2024".
    if (nome.compare(QStringLiteral("PARAMETRO"), Qt::CaseInsensitive) == 0)
        return QStringLiteral(" Inventário Ref. ") + MaskInicio.toString(QStringLiteral("yyyy"));
    if (nome.compare(QStringLiteral("LIVRO"), Qt::CaseInsensitive) == 0)
        return edtLivro;
    if (nome.compare(QStringLiteral("DATA"), Qt::CaseInsensitive) == 0)
        return base::formatDateTime(QStringLiteral("ddddd"), MaskInicio);
    return {};
}

void TFrmInventario::preparaRelatorio(report::Report &relatorio)
{
    relatorio.loadFromFile(QStringLiteral("RelInventario.fr3"));
    m_empresa.close();
    m_empresa.paramByName(QStringLiteral("id")).setAsInteger(m_sessao.idEmpresa);
    m_empresa.open();
    // The whole inventory, whatever the search box holds.
    m_impressao.close();
    m_impressao.open();
    m_total.close();
    m_total.open();
    // The three datasets are members and stay open on return, because the caller shows the report
    // after this method ends.
    relatorio.setDataset(QStringLiteral("frxDBEmpresa"), report::fromDataset(m_empresa));
    relatorio.setDataset(QStringLiteral("frxDBInventario"), report::fromDataset(m_impressao));
    relatorio.setDataset(QStringLiteral("frxDBTotal"), report::fromDataset(m_total));
    // The values are worked out once, here: a later change to edtLivro or MaskInicio needs the
    // report prepared again.
    for (const char *nome : {"PARAMETRO", "LIVRO", "DATA"})
        relatorio.setVariable(QString::fromLatin1(nome), frxReportGetValue(QString::fromLatin1(nome)));
}

void TFrmInventario::btnImpClick()
{
    std::unique_ptr<report::Report> relatorio = report::createReport();
    preparaRelatorio(*relatorio);
    relatorio->showPreview();
}

} // namespace bookkeeping
