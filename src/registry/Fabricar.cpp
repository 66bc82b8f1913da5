// Production runs: the list, the product typed into a new run, storing and deleting runs.
#include "registry/Fabricar.h"

#include "registry/Cadastro.h"

#include "core/DMEstoque.h"
#include "core/Dados.h"

#include "platform/base/Clock.h"
#include "platform/base/Error.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlTemplate.h"
#include "platform/report/DbSource.h"
#include "platform/report/Report.h"

#include <cmath>

namespace registry {

namespace {

// Lists the production runs of a period and turns a posted or deleted grid row into stock moves.
// Control runs through the list's before-events: posting calls Grava and deletion calls Exclui,
// and these two issue the SQL because the dataset itself writes nothing. Grava records its moves
// under the run's CODIGO, and Exclui reads those records back to reverse them. The searches keep
// separate state: idx, vOrdem and edtLoc shape the run list, vLetras the product list. FormCreate
// has to set the period and the sort direction before localiza is first used.
const QString kModelo = QStringLiteral("select * from PRODUTO_FABRICADOS where DATA between :data1 and :data2 /*where*/");
// The where mark stands before the order by, so a product filter joins the conditions. In kModelo
// it ends the text, because localiza supplies the filter and the sort in one clause.
const QString kProdutos = QStringLiteral(
    "select CODIGO, DESCRICAO, QTD_ATUAL, PR_VENDA from PRODUTO where EMPRESA = :emp and FABRICADO = 'S' /*where*/ "
    "order by DESCRICAO");
const QString kTransacao = QStringLiteral("PRODUTO FABRICADO");

// Indexed by int(ColunaFabricar), as is kTitulos, so both arrays must keep the enum's order. The
// sort column is pasted into the SQL from here, which keeps typed text out of the order by.
const char *const kCampos[] = {"DATA", "FK_PRODUTO", "DESCRICAO", "QUANTIDADE", "NUMERO_NFE"};
const char *const kTitulos[] = {"Data", "Cód.", "Pesquisar por Código ou Descrição", "Quantidade", "NFe"};

// Quantities are stored with three decimals (QUANTIDADE, QTD_A); a component's share is rounded
// the same way before it moves, so the adjustment row records exactly what moved and a deletion
// puts back exactly that.
double tresCasas(double v) { return std::round(v * 1000.0) / 1000.0; }

// False for an empty text, so an empty search is not taken for a product code. isDigit also
// accepts digits of other scripts, and the limit of 127 keeps those out of the number conversion.
bool soDigitos(const QString &t)
{
    if (t.isEmpty())
        return false;
    for (QChar c : t) {
        if (!c.isDigit() || c.unicode() > 127)
            return false;
    }
    return true;
}

// The characters a product search may hold: blank ! # $ % & ( ) * + - . / 0-9 : ; = ? @ A-Z [ ] { }.
bool aceitaNaBusca(QChar c)
{
    static const QString sinais = QStringLiteral(" !#$%&()*+-./:;=?@[]{}");
    const ushort u = c.unicode();
    return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || sinais.contains(c);
}

} // namespace

// The queries are declared before m_dados and so are built first; they take the connection from
// the parameter because the member is not bound yet.
TfrmFabricar::TfrmFabricar(core::TDados &dados)
    : qryFabricados(dados.Conexao), qryProdutos(dados.Conexao), qryEmpresa(dados.Conexao), m_dados(dados)
{
    qryEmpresa.setSql(QStringLiteral("select * from EMPRESA where CODIGO = :id"));
    qryEmpresa.setReadOnly(true);
    qryProdutos.setReadOnly(true);
    ligaLista();
}

void TfrmFabricar::ligaLista()
{
    // The number given here only fills the new row on screen; the key that is stored comes from
    // Grava at post time.
    qryFabricados.onNewRecord = [this](db::Dataset &d) {
        d.fieldByName(QStringLiteral("DATA")).setAsDate(base::Clock::today());
        d.fieldByName(QStringLiteral("CODIGO")).setAsInteger(
            m_dados.Numerador(QStringLiteral("PRODUTO_FABRICADOS"), QStringLiteral("CODIGO"), QStringLiteral("N"), {}, {}));
    };
    // A stored run is fixed: it can only be deleted.
    qryFabricados.beforeEdit = [](db::Dataset &) { throw core::OperacaoCancelada(); };
    // A check that fails in Grava throws out of this event. On success the row takes the CODIGO
    // that Grava stored, which it must carry because a later deletion hands that value to Exclui.
    qryFabricados.beforePost = [this](db::Dataset &d) {
        Producao p;
        p.produto = int(d.fieldByName(QStringLiteral("FK_PRODUTO")).asInteger());
        p.quantidade = d.fieldByName(QStringLiteral("QUANTIDADE")).asFloat();
        p.numeroNFe = int(d.fieldByName(QStringLiteral("NUMERO_NFE")).asInteger());
        p.descricao = d.fieldByName(QStringLiteral("DESCRICAO")).asString();
        // A row with a code but no description gets it from the product; the text stays empty when
        // the code is not a producible product of this company.
        if (p.descricao.isEmpty() && p.produto > 0)
            p.descricao = descricaoProduto(p.produto);
        const int codigo = Grava(p);
        d.fieldByName(QStringLiteral("CODIGO")).setAsInteger(codigo);
        d.fieldByName(QStringLiteral("DESCRICAO")).setAsString(p.descricao);
    };
    qryFabricados.beforeDelete = [this](db::Dataset &d) { Exclui(int(d.fieldByName(QStringLiteral("CODIGO")).asInteger())); };
}

void TfrmFabricar::FormCreate()
{
    vLetras.clear();
    vOrdem = QStringLiteral(" ASC");
    m_dados.Habilitacoes(m_dados.aMenu, QStringLiteral("frmFabricar"));
    db::Query &direitos = m_dados.qryPermissoesBotao;
    // Only an EDITAR of exactly "S" grants editing. A closed or empty rights query leaves this
    // false, so the screen opens read-only.
    bool editar = false;
    if (direitos.active() && !direitos.isEmpty()) {
        direitos.first();
        editar = direitos.fieldByName(QStringLiteral("EDITAR")).asString() == QLatin1String("S");
    }
    somenteLeitura = !editar;
    const QDate hoje = base::Clock::today();
    // The period starts as the current month so far: on the 17th it runs from the 1st to the 17th.
    data1 = QDate(hoje.year(), hoje.month(), 1);
    data2 = hoje;
    filtraProdutos();
}

// Builds one clause from the search text and the sort, puts it into kModelo and reopens the list.
// With Data or NFe chosen the text filters nothing, and the period alone limits the rows.
void TfrmFabricar::localiza()
{
    db::Clause clausula;
    const QString t = edtLoc.trimmed();
    if (!t.isEmpty()) {
        switch (idx) {
        case ColunaFabricar::Codigo: {
            bool ok = false;
            const qlonglong n = t.toLongLong(&ok);
            // Text that is not a whole number, such as "12a", binds null. A comparison with null
            // is never true in SQL, so the list comes up empty instead of failing.
            clausula = db::Clause(QStringLiteral(" and fk_produto = :busca"), {{QStringLiteral("busca"), ok ? QVariant(n) : QVariant()}});
            break;
        }
        case ColunaFabricar::Descricao:
            // With the search-by-part setting "ABC" becomes "%ABC%" and matches anywhere; without
            // it "ABC%" matches only the start.
            clausula = db::Clause(QStringLiteral(" and descricao like :busca"),
                                  {{QStringLiteral("busca"), (PesquisaPorParte(m_dados) ? QStringLiteral("%") : QString()) + t + QStringLiteral("%")}});
            break;
        case ColunaFabricar::Quantidade: {
            bool ok = false;
            // The decimal comma becomes a point before conversion. The value is a minimum: "2,5"
            // lists runs of 2.5 or more.
            const double v = QString(t).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
            clausula = db::Clause(QStringLiteral(" and QUANTIDADE >= :busca"), {{QStringLiteral("busca"), ok ? QVariant(v) : QVariant()}});
            break;
        }
        case ColunaFabricar::Data:
        case ColunaFabricar::NFe:
            break;
        }
    }
    // NFe is not a sort column, so with it no order is asked of the database. The sort must be
    // appended after the filter, since both land at the same mark.
    if (idx != ColunaFabricar::NFe)
        clausula += db::Clause(QStringLiteral(" order by ") + QString::fromLatin1(kCampos[int(idx)]).toLower() + QLatin1Char(' ') +
                               vOrdem.trimmed());
    db::applyTemplate(qryFabricados, kModelo, {{QStringLiteral("where"), clausula}});
    // These two parameters belong to the template text and are bound here, while busca travels
    // inside its clause.
    qryFabricados.paramByName(QStringLiteral("data1")).setAsDate(data1);
    qryFabricados.paramByName(QStringLiteral("data2")).setAsDate(data2);
    qryFabricados.open();
    qryFabricados.first();
}

QString TfrmFabricar::titulo(ColunaFabricar coluna) const
{
    const QString t = QString::fromUtf8(kTitulos[int(coluna)]);
    return coluna == idx && coluna != ColunaFabricar::NFe ? QStringLiteral(">>") + t : t;
}

void TfrmFabricar::DBGrid1TitleClick(ColunaFabricar coluna)
{
    if (coluna == ColunaFabricar::NFe)
        return;
    // Must run before idx changes, because it compares the clicked column with the old one. A
    // second click on the same column turns ASC into DESC, a third turns it back, and another
    // column starts at ASC.
    vOrdem = (coluna == idx && vOrdem == QLatin1String(" ASC")) ? QStringLiteral(" DESC") : QStringLiteral(" ASC");
    idx = coluna;
    captionLocalizar = QStringLiteral("F6 | Localizar <<") + QString::fromUtf8(kTitulos[int(idx)]) + QStringLiteral(">>");
    // Text typed for one column would be a wrong filter for the next, so it is dropped. Data
    // applies no text filter, so there it may stay.
    if (idx != ColunaFabricar::Data)
        edtLoc.clear();
    localiza();
}

void TfrmFabricar::edtLocChange(const QString &texto)
{
    edtLoc = texto;
    localiza();
}

bool TfrmFabricar::edtLocKeyPress(QChar c) const
{
    // Backspace, Tab, Enter and Escape (27) pass whatever the column, so the box can still be
    // corrected and left.
    if (c == QLatin1Char('\b') || c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QChar(27))
        return true;
    switch (idx) {
    case ColunaFabricar::Data:
    case ColunaFabricar::Codigo:
        return c.unicode() >= '0' && c.unicode() <= '9';
    case ColunaFabricar::Quantidade:
    case ColunaFabricar::NFe:
        return (c.unicode() >= '0' && c.unicode() <= '9') || c == QLatin1Char(',');
    case ColunaFabricar::Descricao:
        break;
    }
    return true;
}

// Digits alone select by exact code, anything else by description: "12" looks for CODIGO 12, while
// "12A" looks for descriptions with that text. An empty vLetras lists every producible product of
// the company.
void TfrmFabricar::filtraProdutos()
{
    db::Clause filtro;
    if (soDigitos(vLetras))
        filtro = db::Clause(QStringLiteral(" and CODIGO = :letras"), {{QStringLiteral("letras"), vLetras.toLongLong()}});
    else if (!vLetras.isEmpty())
        filtro = db::Clause(QStringLiteral(" and DESCRICAO like :letras"),
                            {{QStringLiteral("letras"), (PesquisaPorParte(m_dados) ? QStringLiteral("%") : QString()) + vLetras + QStringLiteral("%")}});
    db::applyTemplate(qryProdutos, kProdutos, {{QStringLiteral("where"), filtro}});
    qryProdutos.paramByName(QStringLiteral("emp")).setAsInteger(m_dados.idEmpresa);
    qryProdutos.open();
    qryProdutos.first();
}

// Upper-cases the key before testing it, so "a" searches as "A", and a key outside the accepted
// set returns 0 with the search unchanged. Otherwise the list is filtered again and its first row,
// in description order, is the product picked.
int TfrmFabricar::digitaProduto(QChar c)
{
    const QChar letra = c.toUpper();
    if (letra == QLatin1Char('\b'))
        vLetras.chop(1);
    else if (aceitaNaBusca(letra))
        vLetras += letra;
    else
        return 0;
    filtraProdutos();
    // Once the last letter is erased the list is full again; returning 0 then avoids picking
    // whichever product happens to come first.
    if (qryProdutos.isEmpty() || vLetras.isEmpty())
        return 0;
    return qryProdutos.fieldByName(QStringLiteral("CODIGO")).asInteger();
}

void TfrmFabricar::limpaLetras()
{
    vLetras.clear();
    filtraProdutos();
}

// Applies the same company and FABRICADO conditions as the product list, so a code that the list
// would not offer gives an empty text.
QString TfrmFabricar::descricaoProduto(int codigo)
{
    db::Query q(m_dados.Conexao);
    q.setSql(QStringLiteral("select DESCRICAO from PRODUTO where CODIGO = :c and EMPRESA = :emp and FABRICADO = 'S'"));
    q.paramByName(QStringLiteral("c")).setAsInteger(codigo);
    q.paramByName(QStringLiteral("emp")).setAsInteger(m_dados.idEmpresa);
    q.open();
    return q.isEmpty() ? QString() : q.field(0).asString();
}

void TfrmFabricar::ConfereNFe(int produto, int numero)
{
    // One look at the company's NF-e with that number: whether one exists, whether one holds the
    // product, and whether one holding it was authorised.
    db::Query q(m_dados.Conexao);
    // The aggregate always yields one row, so no empty result needs handling. Notes sharing the
    // number are judged together: if two are numbered 50, it is enough that one of them holds the
    // product with SITUACAO '2'.
    q.setSql(QStringLiteral(
        "select count(*), "
        "sum(case when exists(select 1 from NFE_DETALHE d where d.FKNFE = m.CODIGO and d.ID_PRODUTO = :p) then 1 else 0 end), "
        "sum(case when m.SITUACAO = '2' and exists(select 1 from NFE_DETALHE d where d.FKNFE = m.CODIGO and d.ID_PRODUTO = :p) "
        "then 1 else 0 end) "
        "from NFE_MASTER m where m.NUMERO = :n and m.FKEMPRESA = :emp"));
    q.paramByName(QStringLiteral("p")).setAsInteger(produto);
    q.paramByName(QStringLiteral("n")).setAsInteger(numero);
    q.paramByName(QStringLiteral("emp")).setAsInteger(m_dados.idEmpresa);
    q.open();
    // The tests go from general to specific, so the message names the first thing missing. The
    // sums are null when no note matches, which is why the count is looked at first.
    if (q.field(0).asInteger() == 0)
        throw base::Error(QStringLiteral("Nota não foi localizada!"));
    if (q.field(1).asInteger() == 0)
        throw base::Error(QStringLiteral("Produto não foi localizado na nota!"));
    if (q.field(2).asInteger() == 0)
        throw base::Error(QStringLiteral("Nota não foi transmitida!"));
}

int TfrmFabricar::Grava(const Producao &producao)
{
    if (producao.produto <= 0)
        throw base::Error(QStringLiteral("Informe o Produto!"));
    // Rounded before the test, so 0.0004 becomes 0 and is refused. The finite test is needed
    // because NaN compares false with everything and would slip past "q <= 0".
    const double q = tresCasas(producao.quantidade);
    if (!std::isfinite(producao.quantidade) || q <= 0)
        throw base::Error(QStringLiteral("Informe a quantidade do produto!"));
    // Checked before the transaction opens, so a refused note has nothing to undo.
    if (producao.numeroNFe > 0)
        ConfereNFe(producao.produto, producao.numeroNFe);

    core::TDMEstoque estoque(m_dados);
    // Covers the run, its records and every stock move; an exception on the way leaves without the
    // commit, so none of them is kept.
    db::Transaction unidade(m_dados.Conexao);
    // The insert receives the key it must use as chave. The same key comes back as codigo and ties
    // the records below to this run. The description is cut to 100 characters, and a note number
    // of 0 or less is stored as null.
    const int codigo = m_dados.InsereNumerado(QStringLiteral("PRODUTO_FABRICADOS"), QStringLiteral("CODIGO"), [&](int chave) {
        m_dados.Conexao.execSQL(QStringLiteral("insert into PRODUTO_FABRICADOS (CODIGO, DATA, FK_PRODUTO, DESCRICAO, QUANTIDADE, "
                                               "NUMERO_NFE) values (:c, :d, :p, :desc, :q, :nfe)"),
                                {{"c", chave},
                                 {"d", base::Clock::today()},
                                 {"p", producao.produto},
                                 {"desc", producao.descricao.left(100)},
                                 {"q", q},
                                 {"nfe", producao.numeroNFe > 0 ? QVariant(producao.numeroNFe) : QVariant()}});
    });
    estoque.InsereProdutoFabricado(producao.produto, QStringLiteral("E"), q, 0, kTransacao, codigo);
    db::Query componentes(m_dados.Conexao);
    componentes.setSql(QStringLiteral("select ID_PRODUTO, QUANTIDADE from PRODUTO_COMPOSICAO where FK_PRODUTO = :p"));
    componentes.paramByName(QStringLiteral("p")).setAsInteger(producao.produto);
    componentes.open();
    for (componentes.first(); !componentes.eof(); componentes.next()) {
        const int componente = componentes.field(0).asInteger();
        // The same rounded share goes to the record and to the stock: 1.25 units with 0.333 of a
        // component each give 0.41625, moved and recorded as 0.416. A product without components
        // skips the loop and only its own stock rises.
        const double parte = tresCasas(q * componentes.field(1).asFloat());
        estoque.InsereProdutoFabricado(componente, QStringLiteral("S"), parte, 0, kTransacao, codigo);
        estoque.AtualizaEstoque(componente, base::Currency::fromDouble(parte), 0, QStringLiteral("S"), QStringLiteral("R"));
    }
    estoque.AtualizaEstoque(producao.produto, base::Currency::fromDouble(q), 0, QStringLiteral("E"), QStringLiteral("R"));
    unidade.commit();
    vLetras.clear();
    return codigo;
}

// Undoes a run from what was recorded and not from the composition. With no recorded moves only
// the run's row goes.
void TfrmFabricar::Exclui(int codigo)
{
    core::TDMEstoque estoque(m_dados);
    db::Transaction unidade(m_dados.Conexao);
    // The run's own adjustment rows say what it moved; the product's composition may have changed since.
    db::Query movimentos(m_dados.Conexao);
    movimentos.setSql(QStringLiteral("select FKPRODUTO, E_S, QTD_A from ACERTA_ESTOQUE where FK_FABRICA = :f order by CODIGO"));
    movimentos.paramByName(QStringLiteral("f")).setAsInteger(codigo);
    movimentos.open();
    for (movimentos.first(); !movimentos.eof(); movimentos.next()) {
        // Each direction is turned round: a run that brought 10 of the product in and took 5 of a
        // component out now takes out the 10 and brings back the 5.
        const QString volta = movimentos.field(1).asString() == QLatin1String("E") ? QStringLiteral("S") : QStringLiteral("E");
        estoque.AtualizaEstoque(movimentos.field(0).asInteger(), movimentos.field(2).asCurrency(), 0, volta, QStringLiteral("R"));
    }
    // The records can go only after the loop, since they are its sole source for what to reverse.
    m_dados.Conexao.execSQL(QStringLiteral("delete from ACERTA_ESTOQUE where FK_FABRICA = :f"), {{"f", codigo}});
    m_dados.Conexao.execSQL(QStringLiteral("delete from PRODUTO_FABRICADOS where CODIGO = :c"), {{"c", codigo}});
    unidade.commit();
}

QString TfrmFabricar::parametroRelatorio() const
{
    QString p = QStringLiteral("PERÍODO DE ") + data1.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" ATÉ ") +
                data2.toString(QStringLiteral("dd/MM/yyyy"));
    if (!edtLoc.trimmed().isEmpty())
        p += QStringLiteral(" | FILTRO:") + edtLoc;
    return p;
}

void TfrmFabricar::preparaRelatorio(report::Report &relatorio)
{
    relatorio.loadFromFile(QStringLiteral("RelFabrica.fr3"));
    // Closed and reopened so that the header shows the company current at printing time.
    qryEmpresa.close();
    qryEmpresa.paramByName(QStringLiteral("id")).setAsInteger(m_dados.idEmpresa);
    qryEmpresa.open();
    relatorio.setDataset(QStringLiteral("frxDBEmpresa"), report::fromDataset(qryEmpresa));
    // The list is handed over as it stands, so the print carries its present filter and order.
    relatorio.setDataset(QStringLiteral("frxDBFabricados"), report::fromDataset(qryFabricados));
    relatorio.setVariable(QStringLiteral("PARAMETRO"), parametroRelatorio());
}

void TfrmFabricar::btnImpClick()
{
    std::unique_ptr<report::Report> relatorio = report::createReport();
    preparaRelatorio(*relatorio);
    relatorio->showPreview();
}

} // namespace registry
