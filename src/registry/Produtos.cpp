// The product list: the list template with the company, search and status clauses, duplicate,
// and the delete that keeps every product with movements.
#include "registry/Produtos.h"

#include "core/CamposDataset.h"
#include "core/Consultas.h"
#include "core/Dados.h"

#include "platform/base/Error.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/report/DbSource.h"
#include "platform/report/Report.h"
#include "platform/db/UnitOfWork.h"

#include <QCoreApplication>
#include <QObject>

namespace registry {

using core::campo;

namespace {

// Runs the product list with its report, duplication and delete check, and beside it the list of
// serial numbers. The main search is synchronous: clausulaBusca builds one clause from the text,
// status and order, and both localiza and the report use it, so the printout follows the list. The
// serial search builds its clause on a background thread and posts it back to the window thread,
// where aplicaSerial runs the query unless a newer search has started. Both searches read the same
// box, edtLoc.
const char kComMovimentos[] = "O produto possui movimentações e não pode ser excluído!\n";

Definicao definicaoProdutos()
{
    Definicao d;
    d.caption = QStringLiteral("Produtos");
    d.componente = QStringLiteral("frmProdutos");
    d.menu = QStringLiteral("MnProdutos");
    d.tabela = QStringLiteral("PRODUTO");
    d.porEmpresa = true;
    // The left joins keep products that have no group or supplier. The aliases PRO and GR are
    // fixed by expressao and clausulaBusca, and the report's template has to use them too.
    d.modelo = QStringLiteral("select PRO.CODIGO, PRO.REFERENCIA, PRO.CODBARRA, PRO.DESCRICAO, PRO.PR_VENDA, PRO.QTD_ATUAL, "
                              "PRO.QTD_FISCAL, PRO.LOCALIZACAO, PRO.DT_CADASTRO, GR.DESCRICAO GRUPO_SL, PES.RAZAO FORNECEDOR_SL "
                              "from PRODUTO PRO left join GRUPO GR on GR.CODIGO = PRO.GRUPO "
                              "left join PESSOA PES on PES.CODIGO = PRO.ULTFORN where PRO.CODIGO > 0 and PRO.EMPRESA = :id /*where*/");
    // The positions are shared with camposPesquisa and with the idx that FormShow sets, so a
    // column added or moved here must be matched there.
    d.colunas = {{QStringLiteral("CODIGO"), QStringLiteral("Código"), Busca::Codigo},
                 {QStringLiteral("REFERENCIA"), QStringLiteral("Referência"), Busca::Parte},
                 {QStringLiteral("CODBARRA"), QStringLiteral("Cód. Barras"), Busca::Inicio},
                 {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), Busca::Parte},
                 {QStringLiteral("GRUPO_SL"), QStringLiteral("Grupo"), Busca::Inicio},
                 {QStringLiteral("PR_VENDA"), QStringLiteral("Preço"), Busca::MaiorIgual, 120, QStringLiteral("#,##0.00")},
                 {QStringLiteral("QTD_ATUAL"), QStringLiteral("Estoque"), Busca::MaiorIgual, 120, QStringLiteral("#,##0.000")},
                 {QStringLiteral("QTD_FISCAL"), QStringLiteral("Qtd.Fiscal"), Busca::MaiorIgual, 120, QStringLiteral("#,##0.000")},
                 {QStringLiteral("LOCALIZACAO"), QStringLiteral("Localização"), Busca::Parte}};
    d.relatorio = QStringLiteral("RelEstoque.fr3");
    d.datasetRelatorio = QStringLiteral("frxDBProdutos");
    d.excluiComDel = true;
    // The same text podeExcluir shows, so a refused deletion reads alike wherever it is reported.
    d.msgExclusaoRecusada = QString::fromUtf8(kComMovimentos);
    return d;
}

// The column of the list's field in the statement (the joins make bare names ambiguous).
QString expressao(const QString &campoLista)
{
    // GRUPO_SL is only an alias in the select list, which a where condition cannot use, so it maps
    // to GR.DESCRICAO; PR_VENDA becomes PRO.PR_VENDA. A new list column taken from a joined table
    // needs its own case here.
    return campoLista == QLatin1String("GRUPO_SL") ? QStringLiteral("GR.DESCRICAO") : QStringLiteral("PRO.") + campoLista;
}

// The tables whose rows are a product's movements: a product in any of them stays.
const char *const kMovimentos[] = {"select 1 from VENDAS_DETALHE where ID_PRODUTO = :P", "select 1 from COMPRA_ITENS where FK_PRODUTO = :P",
                                   "select 1 from NFE_DETALHE where ID_PRODUTO = :P", "select 1 from NFCE_DETALHE where ID_PRODUTO = :P"};

} // namespace

// The listing: the list's joins with the stock valued at cost and at price.
const char kModeloRelatorio[] =
    "select PRO.CODIGO, PRO.CODBARRA, PRO.DESCRICAO, PRO.REFERENCIA, PRO.UNIDADE, PRO.QTD_ATUAL, PRO.PR_CUSTO, PRO.PR_VENDA, "
    "PRO.QTD_ATUAL * PRO.PR_CUSTO TOTAL_COMPRA, PRO.QTD_ATUAL * PRO.PR_VENDA TOTAL_VENDA, GR.DESCRICAO GRUPO_SL, "
    "PES.RAZAO FORNECEDOR_SL from PRODUTO PRO left join GRUPO GR on GR.CODIGO = PRO.GRUPO "
    "left join PESSOA PES on PES.CODIGO = PRO.ULTFORN where PRO.CODIGO > 0 and PRO.EMPRESA = :id /*where*/";

// The serial list: the columns in the order the page shows them.
const char kModeloSerial[] = "select P.DESCRICAO, S.NUMERO_SERIE, S.DATA_BAIXA, S.DOC_SAIDA, S.CODIGO, S.ID_PRODUTO "
                             "from PRODUTO_SERIAL S left join PRODUTO P on P.CODIGO = S.ID_PRODUTO /*where*/";

TfrmProdutos::TfrmProdutos(core::TDados &dados)
    : detail::ConsultaEstoque(dados.Conexao), Cadastro(dados, dados.qryProdutos, definicaoProdutos()), qrySerial(dados.Conexao),
      m_contextoSerial(std::make_unique<QObject>())
{
    qryRelatorio.setReadOnly(true);
    qrySerial.setReadOnly(true);
}

TfrmProdutos::~TfrmProdutos()
{
    // Searches still building their clauses end before the screen goes; what they post is
    // dropped with the receiver.
    for (std::future<void> &b : m_buscasSerial)
        b.wait();
    m_contextoSerial.reset();
}

// Works from its arguments alone, which is what lets it run on a background thread. Example: text
// "12", column 1, order " DESC" and part "%" give " where S.NUMERO_SERIE like :serial order by
// S.NUMERO_SERIE DESC" with serial bound to "%12%".
db::Clause TfrmProdutos::clausulaSerial(const QString &texto, int coluna, const QString &ordem, const QString &parte)
{
    static const char *const colunas[] = {"P.DESCRICAO", "S.NUMERO_SERIE"};
    // An unknown column yields an empty clause, so the list is shown unfiltered and unsorted.
    if (coluna < 0 || coluna > 1)
        return {};
    const QString t = texto.trimmed();
    db::Clause clausula;
    // Starts with " where ", not " and ", because the serial template has no condition of its own.
    if (!t.isEmpty())
        clausula = db::Clause(QStringLiteral(" where ") + QString::fromLatin1(colunas[coluna]) + QStringLiteral(" like :serial"),
                              {{QStringLiteral("serial"), parte + t + QLatin1Char('%')}});
    // Only the fixed words DESC and ASC reach the SQL text; whatever is not DESC in any letter
    // case sorts ascending.
    clausula += db::Clause(QStringLiteral(" order by ") + QString::fromLatin1(colunas[coluna]) + QLatin1Char(' ') +
                           (ordem.trimmed().compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0 ? QStringLiteral("DESC")
                                                                                                  : QStringLiteral("ASC")));
    return clausula;
}

void TfrmProdutos::LocalizaSerial()
{
    // Read on the window thread; the background thread touches no database object.
    const QString texto = edtLoc;
    const int coluna = idxSerial;
    const QString ordem = vOrdemSerial;
    const QString parte = pesquisaPorParte() ? QStringLiteral("%") : QString();
    // Each search takes the next number; the counter is shared so that a queued result can compare
    // its own number with the latest one.
    const int geracao = ++*m_geracaoSerial;
    QObject *contexto = m_contextoSerial.get();
    std::shared_ptr<std::atomic<int>> atual = m_geracaoSerial;
    // Finished searches are not kept waiting.
    std::erase_if(m_buscasSerial, [](std::future<void> &b) { return b.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
    // The launch policy forces a separate thread; by default the work could be deferred until
    // someone waits for it, and the result would not be posted.
    m_buscasSerial.push_back(std::async(std::launch::async, [=, this] {
        const db::Clause clausula = clausulaSerial(texto, coluna, ordem, parte);
        // Queued to the receiver, so the query and the grid's dataset are used on the window
        // thread. A result not yet delivered is discarded once the receiver is deleted.
        QMetaObject::invokeMethod(
            contexto,
            [=, this] {
                // An older search that ends after a newer one started is dropped.
                if (*atual != geracao)
                    return;
                // This runs from the event loop, which has no caller to receive a database error,
                // so the error is shown here.
                try {
                    aplicaSerial(clausula);
                } catch (const base::Error &e) {
                    ui::dialogs().error(e.message());
                }
            },
            Qt::QueuedConnection);
    }));
}

void TfrmProdutos::aguardaSerial()
{
    // After these waits every search has posted its result; only then does sending the posted
    // events below deliver them all. Call it on the window thread, where the receiver lives.
    for (std::future<void> &b : m_buscasSerial)
        b.wait();
    m_buscasSerial.clear();
    QCoreApplication::sendPostedEvents(m_contextoSerial.get(), QEvent::MetaCall);
}

void TfrmProdutos::aplicaSerial(const db::Clause &clausula)
{
    qrySerial.close();
    db::applyTemplate(qrySerial, QString::fromLatin1(kModeloSerial), {{QStringLiteral("where"), clausula}});
    qrySerial.open();
    qrySerial.first();
    // Called once the rows are open and the cursor is on the first, so a listener can read them at
    // once.
    if (aoLocalizarSerial)
        aoLocalizarSerial();
}

void TfrmProdutos::SerialTitleClick(int coluna)
{
    edtLoc.clear();
    // A newly chosen column starts descending; further clicks on it alternate, so three clicks
    // give DESC, ASC, DESC. The comparison includes the leading space. No search starts here:
    // LocalizaSerial picks up the new values when it is next called.
    if (coluna != idxSerial)
        vOrdemSerial = QStringLiteral(" DESC");
    else
        vOrdemSerial = vOrdemSerial != QLatin1String(" ASC") ? QStringLiteral(" ASC") : QStringLiteral(" DESC");
    idxSerial = coluna;
    foco = QStringLiteral("edtLoc");
}

QStringList TfrmProdutos::camposPesquisa()
{
    // Same positions as the columns in definicaoProdutos: entry 3, "DESCRIÇÃO", stands for
    // DESCRICAO.
    return {QStringLiteral("CÓDIGO INTERNO"), QStringLiteral("REFERÊNCIA"),    QStringLiteral("CÓDIGO BARRAS"),
            QStringLiteral("DESCRIÇÃO"),      QStringLiteral("GRUPO"),         QStringLiteral("PREÇO DE VENDA"),
            QStringLiteral("ESTOQUE ATUAL"),  QStringLiteral("ESTOQUE FISCAL"), QStringLiteral("LOCALIZAÇÃO")};
}

void TfrmProdutos::FormCreate() { Cadastro::FormCreate(); }

void TfrmProdutos::FormShow()
{
    pagina = Lista;
    // Index 3 is the description, so the screen opens sorted by it in ascending order.
    idx = 3;
    vOrdem = QStringLiteral(" ASC");
    localiza();
}

db::Clause TfrmProdutos::filtro(int c, const QString &t) const
{
    db::Clause clausula = Cadastro::filtro(c, t);
    const QString campoLista = definicao().colunas.at(c).campo;
    // The base writes the bare list name, which is swapped for the statement's own expression: "
    // and GRUPO_SL " becomes " and GR.DESCRICAO ". It relies on that exact spelling with a space
    // on both sides; in any other form the text stays unchanged.
    clausula.text.replace(QStringLiteral(" and ") + campoLista + QLatin1Char(' '), QStringLiteral(" and ") + expressao(campoLista) + QLatin1Char(' '));
    return clausula;
}

db::Clause TfrmProdutos::clausulaBusca() const
{
    const QString t = edtLoc.trimmed();
    db::Clause clausula;
    if (!t.isEmpty())
        clausula = filtro(idx, t);
    if (situacao != Todos)
        clausula += db::Clause(QStringLiteral(" and PRO.ATIVO = :ativo"),
                               {{QStringLiteral("ativo"), situacao == Ativos ? QStringLiteral("S") : QStringLiteral("N")}});
    // Has to come last, since the clause fills a single marker. The order is trimmed and given its
    // own space, so " ASC" and "ASC" work alike.
    clausula += db::Clause(QStringLiteral(" order by ") + expressao(definicao().colunas.at(idx).campo) + QLatin1Char(' ')
                           + vOrdem.trimmed());
    return clausula;
}

void TfrmProdutos::localiza()
{
    db::applyTemplate(lista(), definicao().modelo, {{QStringLiteral("where"), clausulaBusca()}});
    // The parameter belongs to the statement the template has just set, so it is filled after
    // applyTemplate and before open.
    lista().paramByName(QStringLiteral("id")).setAsInteger(empresa());
    lista().open();
    lista().first();
}

int TfrmProdutos::codigoAtual()
{
    // 0 stands for no current row; the list's own condition admits only codes above zero, so the
    // two cannot be confused.
    return lista().active() && !lista().isEmpty() ? int(campo(lista(), "CODIGO").asInteger()) : 0;
}

void TfrmProdutos::atualiza()
{
    // Read before localiza, which reopens the list and moves to the first row.
    const int atual = codigoAtual();
    localiza();
    if (atual > 0)
        lista().locate(QStringLiteral("CODIGO"), atual);
}

int TfrmProdutos::duplica()
{
    const int origem = codigoAtual();
    if (origem <= 0)
        return 0;
    db::Connection &conexao = dados().Conexao;
    int novo = 0;
    try {
        // Reading the columns, numbering and inserting form one unit, so a failure at any step
        // leaves no partial copy.
        db::unitOfWork(conexao, [&] {
            QStringList colunas;
            core::consulta(conexao, QStringLiteral("select * from PRODUTO where CODIGO = :C"), {{QStringLiteral("C"), origem}},
                           [&](db::Query &q) {
                               // The names come from the table itself, so a column added later is
                               // copied without touching this code, unless it needs an entry in
                               // trocas.
                               for (int i = 0; i < q.fieldCount(); ++i)
                                   colunas << q.field(i).fieldName();
                           });
            // Every column is copied except the key, the prices, the stock and the codes that must
            // stay unique to the original.
            const QMap<QString, QString> trocas{{QStringLiteral("CODIGO"), QStringLiteral("cast(:NOVO as integer)")},
                                                {QStringLiteral("PR_CUSTO"), QStringLiteral("0")},
                                                {QStringLiteral("PR_VENDA"), QStringLiteral("0")},
                                                {QStringLiteral("QTD_ATUAL"), QStringLiteral("0")},
                                                {QStringLiteral("CODBARRA"), QStringLiteral("null")},
                                                {QStringLiteral("REFERENCIA"), QStringLiteral("null")}};
            QStringList valores;
            // Each column gives its replacement or its own name, in the same order as colunas.
            // CODIGO, DESCRICAO and PR_VENDA become "cast(:NOVO as integer), DESCRICAO, 0". The
            // lookup is case-sensitive, so the names must arrive in upper case as in trocas.
            for (const QString &c : colunas)
                valores << trocas.value(c, c);
            const QString sql = QStringLiteral("insert into PRODUTO (") + colunas.join(QStringLiteral(", ")) + QStringLiteral(") select ")
                                + valores.join(QStringLiteral(", ")) + QStringLiteral(" from PRODUTO where CODIGO = :C");
            // The new key is known only inside the callback, so it is bound there while the
            // statement text is prepared beforehand.
            novo = dados().InsereNumerado(QStringLiteral("PRODUTO"), QStringLiteral("CODIGO"), [&](int chave) {
                conexao.execSQL(sql, {{QStringLiteral("NOVO"), chave}, {QStringLiteral("C"), origem}});
            });
        });
    } catch (const base::Error &e) {
        // Rolled back before the message, so the transaction does not stay open while the user
        // reads it.
        conexao.rollback();
        ui::dialogs().error(e.message());
        return 0;
    }
    localiza();
    // The copy can be hidden by the current search or status; its code is returned all the same.
    lista().locate(QStringLiteral("CODIGO"), novo);
    return novo;
}

QString TfrmProdutos::parametroRelatorio() const
{
    static const char *const abas[] = {"Ativos", "Inativos", "Todos"};
    // The index is clamped to the three names. Example with status 0, "PARAF" typed and idx 3: " |
    // SITUAÇÃO:Ativos | FILTRO:PARAF | ORDENADO: Descrição".
    QString p = QStringLiteral(" | SITUAÇÃO:") + QString::fromLatin1(abas[qBound(0, situacao, 2)]);
    if (!edtLoc.trimmed().isEmpty())
        p += QStringLiteral(" | FILTRO:") + edtLoc;
    return p + QStringLiteral(" | ORDENADO: ") + definicao().colunas.at(idx).titulo;
}

void TfrmProdutos::preparaRelatorioEstoque(report::Report &relatorio)
{
    // The base goes first, so the dataset and PARAMETRO set below are the ones that count under
    // their names.
    Cadastro::preparaRelatorio(relatorio);
    qryRelatorio.close();
    // Searches again with its own query, which adds cost and stock totals, and so leaves the
    // list's rows and cursor alone.
    db::applyTemplate(qryRelatorio, QString::fromLatin1(kModeloRelatorio), {{QStringLiteral("where"), clausulaBusca()}});
    qryRelatorio.paramByName(QStringLiteral("id")).setAsInteger(empresa());
    qryRelatorio.open();
    relatorio.setDataset(definicao().datasetRelatorio, report::fromDataset(qryRelatorio));
    relatorio.setVariable(QStringLiteral("PARAMETRO"), parametroRelatorio());
}

void TfrmProdutos::imprime()
{
    btnImpHabilitado = false;
    foco = QStringLiteral("edtLoc");
    try {
        std::unique_ptr<report::Report> relatorio = report::createReport();
        preparaRelatorioEstoque(*relatorio);
        // Can be asked only now, because preparing the report is what opens its query.
        if (qryRelatorio.isEmpty())
            ui::dialogs().information(QStringLiteral("Informações não encontradas!"));
        else
            relatorio->showPreview();
    } catch (...) {
        // The button must come back on an error as well, or printing would stay blocked; the error
        // itself goes on to the caller.
        btnImpHabilitado = true;
        throw;
    }
    btnImpHabilitado = true;
}

bool TfrmProdutos::podeExcluir(db::Dataset &linha)
{
    // The schema has no constraint that would refuse it: the list itself keeps a product that
    // has moved, so its history never points at nothing.
    const QVariantMap produto{{QStringLiteral("P"), linha.fieldByName(QStringLiteral("CODIGO")).value()}};
    // All the statements name their parameter :P, so one map serves them; a new movement table
    // must do the same. The first hit ends the check with a single message.
    for (const char *movimento : kMovimentos)
        if (core::existe(dados().Conexao, QString::fromLatin1(movimento), produto)) {
            ui::dialogs().error(QString::fromUtf8(kComMovimentos));
            return false;
        }
    return true;
}

} // namespace registry
