// The import screen: its five lists, the reopening of a sale or order, and the copy of a quote,
// service order, web order or pre-sale into the sale screen's current sale.
#include "sale/Importar.h"

#include "core/Dados.h"
#include "sale/PDV.h"

#include "platform/base/Clock.h"
#include "platform/base/Error.h"
#include "platform/base/Format.h"
#include "platform/base/RoundABNT.h"
#include "platform/db/Connection.h"
#include "platform/dialogs/Dialogs.h"

#include <functional>

namespace sale {

using base::Currency;

namespace {

// Lists documents of five kinds by period and number and brings the chosen one into the sale
// screen. Importa sends the page on show either to ReabrePedido, which reopens an existing sale
// after reversing its financial postings, or to copia, which copies a document's header and items
// into the current, still empty sale. The Fonte constants hold what differs between the four
// copied kinds, so copia itself is shared. Database changes run inside one transaction, and the
// messages about the outcome of a copy wait until it has ended. The sale screen's own vendas and
// item datasets receive the copy, so its totals and stock handling apply.
QString s(const char *t) { return QString::fromUtf8(t); }
const QString kFormatoData = QStringLiteral("dd/MM/yyyy");
const QString kSucesso = QStringLiteral("Importação realizada com sucesso!");

// The product columns every copied row reads with its source item.
const char *const kColunasProduto = "P.CODIGO PRODUTO_CADASTRO, P.CODBARRA, P.UNIDADE, P.CFOP, P.NCM, P.QTD_ATUAL, P.SERVICO, "
                                    "P.DESCRICAO";


// The source row changed under the operator (another terminal imported it meanwhile).
struct NaoEncontrado {
    // Shown to the operator once the exception has left the transaction's scope, so the unit is
    // already undone by then.
    QString mensagem;
};

} // namespace

// How one kind of document is copied: its table and states, its messages, its items, the stock
// rule of its items and what its header gives the sale.
struct TfrmImportar::Fonte {
    // Livre copies without a stock check, Recusa leaves out a row that asks for more than the
    // stock, Reduz lowers the quantity to the stock. With 10 asked and 4 in stock, Recusa copies
    // nothing and Reduz copies 4. The check applies only when the company blocks negative stock
    // and the product is not a service.
    enum class Estoque { Livre, Recusa, Reduz };
    // What goes in the item's FK_GRADE: the source's value or an explicit 0, the source's value
    // only when above zero, or no assignment at all.
    enum class Grade { DaFonteOuZero, DaFonteSePositiva, Vazia };
    // Nenhum leaves the sale's discount as it is, DaFonte takes the whole header discount, and
    // DaFonteMenosDeixado first takes off the discounts of the rows left out.
    enum class Desconto { Nenhum, DaFonte, DaFonteMenosDeixado };
    // oferecido is the state in which a document can be taken and importado the state it gets when
    // taken. These texts are joined into the SQL as they stand, so they have to remain constants
    // of the program.
    const char *tabela, *oferecido, *importado, *msgComItens, *msgNaoEncontrado;
    // The item rows: FK_PRODUTO, QTD, PRECO, VDESCONTO and FK_GRADE from this table, its
    // product column and its filter on the document (:C).
    const char *colunasItens, *tabelaItens, *colunaProduto, *filtroItens;
    Estoque estoque;
    const char *rotuloQuantidade; // "Quantidade no Orçamento: "
    Grade grade;
    // The sale's notes (prefix and the source's column; none when the column is empty), seller and
    // customer columns of the source; no customer column: the default customer and seller.
    const char *prefixoObs, *colunaObs, *colunaVendedor, *colunaCliente;
    Desconto desconto;
    bool somenteComItens; // the quote: its state and discount only when a row was copied
};

namespace {

using Fonte = TfrmImportar::Fonte;

// The rows of a quote have no discount of their own here: the cast supplies a zero VDESCONTO so
// that copia can read the same columns from each source. The quote's discount comes from its
// header instead.
const Fonte kOrcamento{"ORCAMENTO", "F", "I", "Atenção! Não é possivel importar ORÇAMENTO.\r+ Venda atual possui ITENS cadastrados!",
                       "Orçamento não encontrado!",
                       "I.FK_PRODUTO, I.QTD, I.PRECO, cast(0 as numeric(18,2)) VDESCONTO, I.FK_GRADE", "ORCAMENTO_ITEM",
                       "FK_PRODUTO", "where I.FK_ORCAMENTO=:C order by I.ITEM, I.CODIGO", Fonte::Estoque::Recusa,
                       "Quantidade no Orçamento: ", Fonte::Grade::DaFonteOuZero, "", "OBS", "FKVENDEDOR", "FK_CLIENTE",
                       Fonte::Desconto::DaFonte, true};
// A service order's customer is not carried over: the sale gets the default customer and seller.
const Fonte kOS{"OS_MASTER", "F", "I", "Atenção! Não é possivel importar OS.\r+ Venda atual possui ITENS cadastrados!",
                "OS não encontrada!",
                "I.FK_PRODUTO, I.QTD, I.PRECO, cast(0 as numeric(18,2)) VDESCONTO, cast(null as integer) FK_GRADE", "OS_DETALHE",
                "FK_PRODUTO", "where I.FK_OS_MASTER=:C order by I.CODIGO", Fonte::Estoque::Livre, "", Fonte::Grade::Vazia, "", "",
                "", "", Fonte::Desconto::Nenhum, false};
// The states differ from the other sources: a web order is offered as 'A' and becomes 'F' when
// taken, while the others go from 'F' to 'I'.
const Fonte kPedidoWeb{"PEDIDO_WEB", "A", "F", "Atenção! Não é possivel importar PEDIDO WEB.\r+ Venda atual possui ITENS cadastrados!",
                       "Pedido Web não encontrado!",
                       "I.FK_PRODUTO, I.QTD, I.PRECO, cast(0 as numeric(18,2)) VDESCONTO, I.FK_GRADE", "PEDIDO_WEB_ITEM",
                       "FK_PRODUTO", "where I.FK_PEDIDO=:C order by I.ITEM, I.CODIGO", Fonte::Estoque::Reduz,
                       "Quantidade no Pedido Web: ", Fonte::Grade::DaFonteOuZero, "Pedido Web: ", "CODIGOWEB", "FK_VENDEDOR",
                       "FK_CLIENTE", Fonte::Desconto::Nenhum, false};
// The pre-sale's discount is the sum of its items' discounts; the rows carry theirs and the
// sale's subtotal is the sum of the rows' values, so the header's discount counts it once. A row
// left out for stock takes its discount with it.
const Fonte kPreVenda{"PRE_VENDA_MASTER", "F", "I", "Atenção! Não é possível importar PRÉ-VENDA.\rA venda atual possui ITENS cadastrados!",
                      "Pré-venda não encontrada!", "I.ID_PRODUTO FK_PRODUTO, I.QTD, I.PRECO, I.VDESCONTO, I.FK_GRADE",
                      "PRE_VENDA_DETALHE", "ID_PRODUTO", "where I.FK_PREVENDA=:C and I.SITUACAO='F' order by I.ITEM, I.CODIGO",
                      Fonte::Estoque::Reduz, "Quantidade na Pré-venda: ", Fonte::Grade::DaFonteSePositiva, "Pré-venda: ", "CODIGO",
                      "FK_VENDEDOR", "ID_CLIENTE", Fonte::Desconto::DaFonteMenosDeixado, false};

} // namespace

TfrmImportar::TfrmImportar(TFrmPDV &pdv)
    : listas{db::Query(pdv.dados().Conexao), db::Query(pdv.dados().Conexao), db::Query(pdv.dados().Conexao),
             db::Query(pdv.dados().Conexao), db::Query(pdv.dados().Conexao)},
      m_pdv(pdv), m_dados(pdv.dados())
{
    // The number is matched as text from its start: typing 12 finds 12, 120 and 1234, and an empty
    // field becomes "%", which matches each code.
    const QString numero = QStringLiteral(" and cast(X.CODIGO as varchar(12)) like :NUMERO");
    // Cancelled sales are listed too, as there is no filter on SITUACAO, so ReabrePedido has to
    // refuse them. Sales with a total of zero do not appear.
    listas[Pedido].setSql(QStringLiteral("select X.CODIGO, P.RAZAO VIRTUAL_CLIENTE, X.DATA_EMISSAO, X.TOTAL, X.SITUACAO "
                                         "from VENDAS_MASTER X left join PESSOA P on P.CODIGO=X.ID_CLIENTE "
                                         "where X.DATA_EMISSAO between :INICIO and :FIM and X.TOTAL > 0") +
                          numero + QStringLiteral(" order by X.DATA_EMISSAO desc, X.CODIGO desc"));
    // The state in this filter has to agree with oferecido in the matching Fonte. If they differ,
    // the list offers documents that the claim in copia then turns down. The same holds for the
    // three lists below.
    listas[Orcamento].setSql(QStringLiteral("select X.CODIGO, X.CLIENTE, X.DATA, X.TOTAL from ORCAMENTO X "
                                            "where X.SITUACAO='F' and X.DATA between :INICIO and :FIM") +
                             numero + QStringLiteral(" order by X.CODIGO"));
    listas[OS].setSql(QStringLiteral("select X.CODIGO, X.FK_CLIENTE, X.DATA_INICIO, X.TOTAL_GERAL from OS_MASTER X "
                                     "where X.SITUACAO='F' and X.DATA_INICIO between :INICIO and :FIM") +
                      numero + QStringLiteral(" order by X.CODIGO"));
    listas[PedidoWeb].setSql(QStringLiteral("select X.CODIGO, V.NOME VIRTUAL_VENDEDOR, X.DATA, X.TOTAL from PEDIDO_WEB X "
                                            "left join VENDEDORES V on V.CODIGO=X.FK_VENDEDOR "
                                            "where X.SITUACAO='A' and X.DATA between :INICIO and :FIM") +
                             numero + QStringLiteral(" order by X.CODIGO"));
    listas[PreVenda].setSql(QStringLiteral("select X.CODIGO, V.NOME VIRTUAL_VENDEDOR, X.DATA_EMISSAO, X.TOTAL from PRE_VENDA_MASTER X "
                                           "left join VENDEDORES V on V.CODIGO=X.FK_VENDEDOR "
                                           "where X.SITUACAO='F' and X.DATA_EMISSAO between :INICIO and :FIM") +
                            numero + QStringLiteral(" order by X.DATA_EMISSAO"));
}

QString TfrmImportar::tituloPagina(int p)
{
    static const char *const t[] = {"Pedido de Venda", "Orçamento", "Importar OS", "Pedido de Venda Web", "PreVenda"};
    // A page outside 0 to 4 gives an empty text instead of reading past the table; the two
    // functions below do the same.
    return p >= 0 && p < 5 ? s(t[p]) : QString();
}

QString TfrmImportar::botaoPagina(int p)
{
    static const char *const t[] = {"F2 | Importar Pedido", "F3 | Importar Orçamento", "F4 | Importar OS",
                                    "F5 | Importar Pedido", "F6 | Importar Pré-Venda"};
    return p >= 0 && p < 5 ? s(t[p]) : QString();
}

QString TfrmImportar::avisoPagina(int p)
{
    static const char *const t[] = {"Pedidos cancelados são exibidos em vermelho.", "Só são exibidos orçamentos fechados",
                                    "Só são exibidas OS fechadas", "Serão exibidos apenas pedidos abertos.",
                                    "Pedidos cancelados não são exibidos na pesquisa."};
    return p >= 0 && p < 5 ? s(t[p]) : QString();
}

void TfrmImportar::FormShow()
{
    edtDataInicial = edtDataFinal = base::Clock::today().toString(kFormatoData);
    Pesquisar();
}

void TfrmImportar::Pesquisar()
{
    const QDate inicio = QDate::fromString(edtDataInicial, kFormatoData);
    const QDate fim = QDate::fromString(edtDataFinal, kFormatoData);
    // Checked before the lists are closed, so an invalid date leaves the current result open.
    if (!inicio.isValid() || !fim.isValid())
        throw base::Error(QStringLiteral("Informe uma data válida."));
    // Closing the lists of the other pages too means that just the page searched last is active,
    // which Importa relies on to ignore a page without a current list.
    for (db::Query &l : listas)
        l.close();
    db::Query &l = lista();
    l.paramByName(QStringLiteral("INICIO")).setAsDate(inicio);
    l.paramByName(QStringLiteral("FIM")).setAsDate(fim);
    l.paramByName(QStringLiteral("NUMERO")).setAsString(edtNumero.trimmed() + QLatin1Char('%'));
    l.open();
    // An empty result on the sales page is left without a message; the other pages announce it.
    if (pagina != Pedido && l.isEmpty())
        ui::dialogs().information(QStringLiteral("Sem Registros encontrados."));
}

void TfrmImportar::Importa(int p)
{
    if (p != pagina || !lista().active())
        return; // a page that is not shown has no list
    switch (p) {
    case Pedido: ReabrePedido(); break;
    case Orcamento: ImportaOrcamento(); break;
    case OS: ImportaOS(); break;
    case PedidoWeb: ImportaPedidoWeb(); break;
    case PreVenda: ImportaPreVenda(); break;
    default: break;
    }
}

// Reads a default from the company's sale parameters. coluna has to be one of the two columns
// selected here; a company without a parameter row gives 0.
int TfrmImportar::parametro(const char *coluna)
{
    db::Query q(m_dados.Conexao);
    q.setSql(QStringLiteral("select first 1 CLIENTE_PADRAO, VENDEDOR_PADRAO from VENDAS_PARAMETROS where EMPRESA=:E"));
    q.paramByName(QStringLiteral("E")).setAsInteger(m_dados.idEmpresa);
    q.open();
    return q.isEmpty() ? 0 : q.fieldByName(s(coluna)).asInteger();
}

// Reopens the selected sale in place instead of copying it. The checks on its state and its
// receipt come first, then the postings are reversed and the sale is set to 'X' in one
// transaction, and only after the commit are files removed and the sale opened on screen.
void TfrmImportar::ReabrePedido()
{
    db::Query &l = listas[Pedido];
    if (!l.active() || l.isEmpty())
        return;
    const int codigo = l.fieldByName(QStringLiteral("CODIGO")).asInteger();
    // The state is read again by key because the list may be older than a cancellation made
    // elsewhere. A sale that no longer exists gets the same message.
    db::Query venda(m_dados.Conexao);
    venda.setSql(QStringLiteral("select SITUACAO from VENDAS_MASTER where CODIGO=:C"));
    venda.paramByName(QStringLiteral("C")).setAsInteger(codigo);
    venda.open();
    if (venda.isEmpty() || venda.field(0).asString() == QLatin1String("C")) {
        ui::dialogs().warning(QStringLiteral("Não é possivel importar Pedido Cancelado"));
        return;
    }
    db::Query nota(m_dados.Conexao);
    nota.setSql(QStringLiteral("select first 1 SITUACAO, CHAVE from NFCE_MASTER where FK_VENDA=:V order by CODIGO"));
    nota.paramByName(QStringLiteral("V")).setAsInteger(codigo);
    nota.open();
    if (!nota.isEmpty()) {
        const QString situacao = nota.field(0).asString().trimmed();
        // A receipt that carries its access key was issued (also in offline contingency): the
        // sale must keep matching it.
        const bool emitida = !nota.field(1).asString().trimmed().isEmpty();
        // Without a key, a receipt in state 'O', 'G' or blank does not stop the reopening, while
        // 'T' does. With a key, even 'O' stops it.
        if (emitida || (situacao != QLatin1String("O") && !situacao.isEmpty() && situacao != QLatin1String("G"))) {
            ui::dialogs().warning(QStringLiteral("Já existe NFC-e gerada para esta venda!"));
            return;
        }
    }
    // Kept outside the block because the files are deleted after the commit: a deleted file cannot
    // be brought back by a rollback, so it must not go while the reversal can still fail.
    QStringList remessas;
    {
        // The postings go and the sale opens again together, or neither.
        m_dados.Conexao.commit();
        // The commit above settles earlier work on the connection, so undoing this unit does not
        // take that work with it.
        db::Transaction unidade(m_dados.Conexao);
        remessas = m_dados.EstornaFinanceiro(codigo);
        // Besides reopening the sale, this moves it to the current user, cash desk and batch. The
        // condition on SITUACAO repeats the earlier check, as the sale may have been cancelled in
        // between.
        const qint64 linhas = m_dados.Conexao.execSQL(
            QStringLiteral("update VENDAS_MASTER set SITUACAO='X', FLAG_NFCE='N', TIPO_DESCONTO='D', FK_USUARIO=:U, "
                           "FK_CAIXA=:CAIXA, LOTE=:LOTE where CODIGO=:C and SITUACAO<>'C'"),
            {{s("U"), m_dados.idUsuario}, {s("CAIXA"), m_dados.idCaixa}, {s("LOTE"), m_dados.Lote}, {s("C"), codigo}});
        // Returning here skips the commit, so the reversal made just above is undone along with
        // the unit.
        if (linhas != 1) {
            ui::dialogs().warning(QStringLiteral("Não é possivel importar Pedido Cancelado"));
            return;
        }
        unidade.commit();
    }
    core::TDados::ApagaArquivosRemessa(remessas);
    m_pdv.AbreVenda(codigo, m_dados.FTIpoPDV);
    ui::dialogs().information(kSucesso);
    fechar = true;
    Pesquisar();
}

// Fills the sale's header from the source's. The caller has already put v in edit mode and posts
// it afterwards, so nothing is saved here.
void TfrmImportar::preencheVenda(const Fonte &f, db::Query &cab, db::Dataset &v)
{
    // An empty column name in Fonte means the source has no notes to give, and the sale's own are
    // left untouched. For a web order the text is "Pedido Web: " followed by its CODIGOWEB.
    if (*f.colunaObs)
        v.fieldByName(s("OBSERVACOES")).setAsString(s(f.prefixoObs) + cab.fieldByName(s(f.colunaObs)).asString());
    // Without a customer column the defaults are used and the document's code goes to FK_OS. That
    // link is written in this branch alone, so a new source without a customer column would also
    // be recorded as a service order.
    if (!*f.colunaCliente) {
        v.fieldByName(s("FK_VENDEDOR")).setAsInteger(parametro("VENDEDOR_PADRAO"));
        v.fieldByName(s("ID_CLIENTE")).setAsInteger(parametro("CLIENTE_PADRAO"));
        v.fieldByName(s("FK_OS")).setAsInteger(cab.fieldByName(s("CODIGO")).asInteger());
        return;
    }
    v.fieldByName(s("FK_VENDEDOR")).setValue(cab.fieldByName(s(f.colunaVendedor)).value());
    // The document's customer, or the default customer when it names none.
    const int cliente = cab.fieldByName(s(f.colunaCliente)).asInteger();
    // A null or zero customer both fail the test, so the sale gets the default one instead of an
    // invalid key.
    v.fieldByName(s("ID_CLIENTE")).setAsInteger(cliente > 0 ? cliente : parametro("CLIENTE_PADRAO"));
}

// Copies the selected document as its Fonte describes: claim it, fill the header, copy the rows,
// then settle the discount and commit. Rows that cannot come over are skipped with a notice and do
// not stop the import. The screen is told to close only on success.
void TfrmImportar::copia(const Fonte &f)
{
    db::Query &l = lista();
    if (!l.active() || l.isEmpty())
        return;
    m_dados.Conexao.commit();
    const int venda = m_pdv.vendaAtual();
    if (venda <= 0)
        throw base::Error(QStringLiteral("Não há venda aberta para receber a importação."));
    // The sale has to be empty because the discount step later overwrites the sale's DESCONTO and
    // TOTAL, which would lose what earlier items had set.
    if (m_pdv.qryItem.active() && !m_pdv.qryItem.isEmpty()) {
        ui::dialogs().warning(s(f.msgComItens));
        return;
    }
    const int codigo = l.fieldByName(QStringLiteral("CODIGO")).asInteger();
    const bool bloqueia = m_dados.qryEmpresa.fieldByName(QStringLiteral("BLOQUEAR_ESTOQUE_NEGATIVO")).asString() == QLatin1String("S");
    QStringList avisos;
    int copiados = 0;
    try {
        // The claim, the header, every row with its stock and the source's state are one unit of
        // work: a failure part-way leaves the source offered and the sale as it was.
        db::Transaction unidade(m_dados.Conexao);
        // Only one terminal can take the document: the state changes only where it is still offered.
        const qint64 tomadas = m_dados.Conexao.execSQL(
            QStringLiteral("update %1 set SITUACAO=:NOVA where CODIGO=:C and SITUACAO=:OFERECIDA").arg(s(f.tabela)),
            {{s("NOVA"), s(f.importado)}, {s("C"), codigo}, {s("OFERECIDA"), s(f.oferecido)}});
        // Zero rows means the document is gone or no longer in the offered state. Throwing before
        // the sale's datasets are touched leaves no pending edit to cancel.
        if (tomadas != 1)
            throw NaoEncontrado{s(f.msgNaoEncontrado)};
        db::Query cab(m_dados.Conexao);
        cab.setSql(QStringLiteral("select * from %1 where CODIGO=:C").arg(s(f.tabela)));
        cab.paramByName(QStringLiteral("C")).setAsInteger(codigo);
        cab.open();
        db::Query &v = m_pdv.qryVenda;
        v.edit();
        preencheVenda(f, cab, v);
        v.post();

        // The left join keeps a row whose product no longer exists, with a null PRODUTO_CADASTRO,
        // so that it can be reported below; an inner join would drop it without a word.
        db::Query itens(m_dados.Conexao);
        itens.setSql(QStringLiteral("select %1, %2 from %3 I left join PRODUTO P on P.CODIGO=I.%4 %5")
                         .arg(s(f.colunasItens), s(kColunasProduto), s(f.tabelaItens), s(f.colunaProduto), s(f.filtroItens)));
        itens.paramByName(QStringLiteral("C")).setAsInteger(codigo);
        itens.open();
        // Sums the discounts of skipped rows. It matters for the pre-sale, whose header discount
        // includes them.
        Currency descontoDeixado;
        db::Query &item = m_pdv.qryItem;
        for (itens.first(); !itens.eof(); itens.next()) {
            const auto val = [&itens](const char *c) { return itens.fieldByName(s(c)).asCurrency(); };
            const QString descricao = itens.fieldByName(s("DESCRICAO")).asString();
            if (itens.fieldByName(s("PRODUTO_CADASTRO")).isNull()) {
                avisos << QStringLiteral("Produto %1 não cadastrado.\r\nNão foi importado.").arg(itens.fieldByName(s("FK_PRODUTO")).asInteger());
                descontoDeixado += val("VDESCONTO");
                continue;
            }
            Currency qtd = val("QTD");
            const Currency atual = val("QTD_ATUAL");
            const bool confere = bloqueia && f.estoque != Fonte::Estoque::Livre &&
                                 itens.fieldByName(s("SERVICO")).asString() != QLatin1String("S");
            // Built before the quantity can be lowered, so the notice shows the amount the
            // document asked for next to the stock.
            const QString cabecalhoAviso = QStringLiteral("Produto: ") + descricao + QStringLiteral("\r\nEstoque Atual: ") +
                                           base::formatMoney(atual) + QStringLiteral("\r\n") + s(f.rotuloQuantidade) + base::formatMoney(qtd);
            // The skipped row's discount is not added to descontoDeixado here: the quote is the
            // one source with this rule, and its rows carry a zero VDESCONTO.
            if (confere && f.estoque == Fonte::Estoque::Recusa && qtd > atual) {
                avisos << cabecalhoAviso + QStringLiteral("\r\nNão tem estoque suficiente.");
                continue;
            }
            if (confere && f.estoque == Fonte::Estoque::Reduz) {
                // Stock of zero or below leaves the row out altogether, as lowering the quantity
                // to it would post an item with nothing or a negative amount.
                if (!(atual > Currency())) {
                    avisos << cabecalhoAviso + QStringLiteral("\r\nNão tem estoque suficiente.\r\nItem não importado.");
                    descontoDeixado += val("VDESCONTO");
                    continue;
                }
                if (qtd > atual) {
                    qtd = atual;
                    avisos << cabecalhoAviso + QStringLiteral("\r\nNão tem estoque suficiente.\r\nQuantidade importada: ") + base::formatMoney(qtd);
                }
            }
            const Currency preco = val("PRECO");
            // Computed from the quantity after any reduction: a row of 10 at 2.50 cut to 4 gives
            // 10.00, not 25.00. The row's discount is not taken off here but goes in its own
            // field.
            const Currency valor = base::RoundABNTProduto(qtd, preco);
            item.append();
            item.fieldByName(s("FKVENDA")).setAsInteger(venda);
            item.fieldByName(s("ID_PRODUTO")).setAsInteger(itens.fieldByName(s("FK_PRODUTO")).asInteger());
            item.fieldByName(s("QTD")).setAsCurrency(qtd);
            item.fieldByName(s("UNIDADE")).setAsString(itens.fieldByName(s("UNIDADE")).asString());
            item.fieldByName(s("PRECO")).setAsCurrency(preco);
            item.fieldByName(s("VALOR_ITEM")).setAsCurrency(valor);
            // The barcode is trimmed and then cut, so at most 14 characters reach COD_BARRA.
            item.fieldByName(s("COD_BARRA")).setAsString(itens.fieldByName(s("CODBARRA")).asString().trimmed().left(14));
            item.fieldByName(s("VDESCONTO")).setAsCurrency(val("VDESCONTO"));
            item.fieldByName(s("QTD_DEVOLVIDA")).setAsInteger(0);
            const int grade = itens.fieldByName(s("FK_GRADE")).asInteger();
            // With Vazia neither branch runs, and a pre-sale row without a positive value also
            // leaves the field unassigned, where a quote or web order writes 0.
            if (f.grade == Fonte::Grade::DaFonteOuZero)
                item.fieldByName(s("FK_GRADE")).setAsInteger(grade > 0 ? grade : 0);
            else if (f.grade == Fonte::Grade::DaFonteSePositiva && grade > 0)
                item.fieldByName(s("FK_GRADE")).setAsInteger(grade);
            item.post(); // the sale screen's item post: row total, stock out, sale totals
            ++copiados;
        }
        // The claim made at the start of this same unit is turned back before the commit, so the
        // quote can be imported again later.
        if (f.somenteComItens && copiados == 0) {
            // Nothing came over: the document stays offered as it was.
            m_dados.Conexao.execSQL(QStringLiteral("update %1 set SITUACAO=:OFERECIDA where CODIGO=:C").arg(s(f.tabela)),
                                    {{s("OFERECIDA"), s(f.oferecido)}, {s("C"), codigo}});
        } else if (f.desconto != Fonte::Desconto::Nenhum) {
            // The item posts have changed the sale's totals in the database, so the header is read
            // again before SUBTOTAL is used. With the old value, TOTAL would miss the copied rows.
            v.refresh();
            Currency desconto = cab.fieldByName(s("DESCONTO")).asCurrency();
            // A pre-sale with a discount of 10.00 that lost a row carrying 3.00 gives the sale
            // 7.00.
            if (f.desconto == Fonte::Desconto::DaFonteMenosDeixado)
                desconto -= descontoDeixado;
            const Currency subtotal = v.fieldByName(s("SUBTOTAL")).asCurrency();
            v.edit();
            v.fieldByName(s("DESCONTO")).setAsCurrency(desconto);
            v.fieldByName(s("TOTAL")).setAsCurrency(subtotal - desconto);
            // The test avoids a division by zero when no row was copied. With a subtotal of 200.00
            // and a discount of 15.00, the total is 185.00 and the percentage 7.50.
            if (subtotal > Currency())
                v.fieldByName(s("PERCENTUAL")).setAsCurrency((desconto * Currency::fromUnits(100) / subtotal).round(2));
            v.post();
        }
        unidade.commit();
    } catch (const NaoEncontrado &e) {
        m_pdv.refrescaVenda();
        ui::dialogs().warning(e.mensagem);
        // Searching again takes the document that another terminal got first off the list.
        Pesquisar();
        return;
    } catch (...) {
        // A failure while a row was being filled leaves the item dataset in insert mode. It is
        // cancelled before the refresh so the half-filled row is neither posted nor left on
        // screen.
        if (m_pdv.qryItem.state() != db::DatasetState::Browse)
            m_pdv.qryItem.cancel();
        m_pdv.refrescaVenda();
        throw;
    }
    // The notices wait until the unit is committed, so no transaction stays open while the
    // operator reads them.
    m_pdv.refrescaVenda();
    for (const QString &aviso : avisos)
        ui::dialogs().warning(aviso);
    // fechar is not set on this path, so the screen stays open for another choice.
    if (f.somenteComItens && copiados == 0) {
        ui::dialogs().warning(QStringLiteral("Sem produtos para serem importados.\r\nImportação não efetuada."));
        return;
    }
    ui::dialogs().information(kSucesso);
    fechar = true;
}

// copia reads its row from the list on show, so each of these has to run while its own page is the
// current one; Importa checks that before calling them.
void TfrmImportar::ImportaOrcamento() { copia(kOrcamento); }
void TfrmImportar::ImportaOS() { copia(kOS); }
void TfrmImportar::ImportaPedidoWeb() { copia(kPedidoWeb); }
void TfrmImportar::ImportaPreVenda() { copia(kPreVenda); }

} // namespace sale
