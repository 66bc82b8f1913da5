// The ticket entry's logic: header, search and line insertion, line arithmetic, totals, client,
// ticket discount and its spread, finishing and cancelling.
#include "presale/CadPreVenda.h"

#include "presale/ConfigPreVenda.h"
#include "presale/PrincipalPreVenda.h"

#include "core/Dados.h"
#include "platform/base/Clock.h"
#include "platform/base/Error.h"
#include "platform/base/RoundABNT.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlTemplate.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/db/UnitOfWork.h"

using base::Currency;

namespace presale {

namespace {

// Runs one sales ticket from its first insert to its finishing or cancelling. insereprevenda or
// carrega fills `cab`; a product found by the search becomes `linha`, which stays in memory while
// the edt...Exit methods recompute it and reaches the table through btn_GravarClick. Saving or
// deleting a line sums the table again into the header and reopens the grid's query, so the stored
// lines are the source of the totals. `cabecalhoGravado` guards the way in: without a stored
// header no line is taken and the ticket cannot be finished, cancelled or printed.
const QString kSemCabecalho = QStringLiteral("A Pré-Venda não foi gravada: não é possível incluir itens.\r\n"
                                             "Feche esta janela e inicie uma nova Pré-Venda.");

// Wraps the amount as a Currency inside the QVariant, so that it is not turned into a
// floating-point number on its way to the parameter.
QVariant money(const Currency &c) { return QVariant::fromValue(c); }
// For optional references: 0 or less in memory means "none" and is stored as null, since a 0 would
// point to a row with that code.
QVariant nuloSeZero(int v) { return v > 0 ? QVariant(v) : QVariant(); }

// Runs a query that gives one number and returns the first field of its first row; no row and a
// null both come back as 0, so a caller cannot tell them from a real 0.
int inteiro(db::Connection &c, const QString &sql, const QVariantMap &params)
{
    db::Query q(c);
    q.setSql(sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        q.paramByName(it.key()).setValue(it.value());
    q.open();
    return q.isEmpty() || q.field(0).isNull() ? 0 : q.field(0).asInteger();
}

} // namespace

// The queries take the connection from the parameter, not from m_dados: m_dados is declared after
// them in the class, so it is not yet bound when they are built.
TFrmCadPreVenda::TFrmCadPreVenda(core::TDados &dados)
    : qryPreVendaD(dados.Conexao), qryPesqProd(dados.Conexao), qryVendedor(dados.Conexao), m_dados(dados)
{
    qryPreVendaD.setSql(QStringLiteral("select * from PRE_VENDA_DETALHE where FK_PREVENDA=:CODIGO order by ITEM"));
    // The grid's query only shows the lines. Changes go through separate SQL statements, and
    // abreLinhas must run afterwards for them to be seen.
    qryPreVendaD.setReadOnly(true);
    // The code is compared without wildcards; the lengths keep each pattern within its column.
    // The search finds the text anywhere, so it reads every product: the grid gets its first page
    // at once (one letter matches nearly all of them), the rest when it is scrolled to it.
    qryPesqProd.setSql(QStringLiteral(
        "select PRO.CODIGO, PRO.CODBARRA, PRO.DESCRICAO, PRO.UNIDADE, PRO.PR_VENDA, PRO.QTD_ATUAL, PRO.GRADE "
        "from PRODUTO PRO where PRO.ATIVO='S' and PRO.EMPRESA=:EMPRESA and "
        "(cast(PRO.CODIGO as varchar(11)) like :CODIGO or PRO.CODBARRA like :CODBARRA or PRO.DESCRICAO like :DESCRICAO) "
        "order by PRO.DESCRICAO"));
    qryPesqProd.setReadOnly(true);
    qryPesqProd.setFirstPage(db::kFirstPageRows);
    // The sellers of the current company only.
    qryVendedor.setSql(QStringLiteral("select CODIGO, NOME from VENDEDORES where EMPRESA=:id order by NOME"));
    qryVendedor.setReadOnly(true);
}

// With any other Tag nothing is created here; the ticket is expected to come from carrega.
void TFrmCadPreVenda::FormShow()
{
    if (Tag == 0)
        insereprevenda();
}

// Gives the client and seller set as defaults in the settings, or 0 for each when there is no
// settings row. The settings query belongs to m_dados and is shared: it is opened only if closed
// and then left open, so later calls read the same row again.
void TFrmCadPreVenda::padroes(int &cliente, int &vendedor)
{
    db::Query &config = m_dados.qryConfig;
    if (!config.active()) {
        config.paramByName(QStringLiteral("ID")).setAsInteger(empresaAtual(m_dados));
        config.open();
    }
    cliente = config.isEmpty() ? 0 : config.fieldByName(QStringLiteral("CLIENTE_PADRAO")).asInteger();
    vendedor = config.isEmpty() ? 0 : config.fieldByName(QStringLiteral("VENDEDOR_PADRAO")).asInteger();
}

// Starts a ticket by writing its header at once with zero totals, so that lines have a CODIGO to
// refer to. The header is prepared in a local copy and replaces `cab` only when the defaults have
// been read. A failed insert is shown to the user and leaves an empty ticket with cabecalhoGravado
// false; the lookups and the line query run in either case.
void TFrmCadPreVenda::insereprevenda()
{
    // A line or search result left from the previous ticket must not pass to the new one, as the
    // same window is used again after finishing.
    linha.reset();
    qryPesqProd.close();
    CabecalhoPreVenda c;
    c.FKEMPRESA = empresaAtual(m_dados);
    c.FK_USUARIO = m_dados.idUsuario;
    padroes(c.ID_CLIENTE, c.FK_VENDEDOR);
    // The seller linked to the session user, when there is one.
    db::Query usuario(m_dados.Conexao);
    usuario.setSql(QStringLiteral("select FK_VENDEDOR from USUARIOS where CODIGO=:C"));
    usuario.paramByName(QStringLiteral("C")).setAsInteger(m_dados.idUsuario);
    usuario.open();
    // The user's own seller wins over the default from padroes; a null link keeps the default.
    if (!usuario.isEmpty() && !usuario.fieldByName(QStringLiteral("FK_VENDEDOR")).isNull())
        c.FK_VENDEDOR = usuario.fieldByName(QStringLiteral("FK_VENDEDOR")).asInteger();
    c.DATA_EMISSAO = base::Clock::today();
    c.SITUACAO = QStringLiteral("X");
    cab = c;
    // Lowered before the attempt and raised only after the commit, so that a failure at any step
    // leaves item entry blocked.
    cabecalhoGravado = false;
    try {
        // The number is the table's maximum plus one, taken in the inserting transaction; a number
        // another terminal took meanwhile is refused by the key and the next one is tried.
        db::Transaction unidade(m_dados.Conexao);
        // The function receives the candidate number as `chave` and may run more than once, so it
        // must do nothing but the insert. `cab` gets the number that was accepted.
        cab.CODIGO = m_dados.InsereNumerado(QStringLiteral("PRE_VENDA_MASTER"), QStringLiteral("CODIGO"), [this](int chave) {
            m_dados.Conexao.execSQL(
                QStringLiteral("insert into PRE_VENDA_MASTER (CODIGO, DATA_EMISSAO, ID_CLIENTE, FK_USUARIO, FK_VENDEDOR, "
                               "FKEMPRESA, SUBTOTAL, DESCONTO, TOTAL, PERCENTUAL, OBSERVACOES, SITUACAO) values (:CODIGO, "
                               ":DATA_EMISSAO, :ID_CLIENTE, :FK_USUARIO, :FK_VENDEDOR, :FKEMPRESA, 0, 0, 0, 0, :OBS, 'X')"),
                {{QStringLiteral("CODIGO"), chave},
                 {QStringLiteral("DATA_EMISSAO"), cab.DATA_EMISSAO},
                 {QStringLiteral("ID_CLIENTE"), nuloSeZero(cab.ID_CLIENTE)},
                 {QStringLiteral("FK_USUARIO"), cab.FK_USUARIO},
                 {QStringLiteral("FK_VENDEDOR"), nuloSeZero(cab.FK_VENDEDOR)},
                 {QStringLiteral("FKEMPRESA"), cab.FKEMPRESA},
                 {QStringLiteral("OBS"), cab.OBSERVACOES}});
        });
        unidade.commit();
        cabecalhoGravado = true;
    } catch (const base::Error &e) {
        // No stored ticket has been obtained, so the code goes back to 0 and abreLinhas does not
        // look for lines under a number that was not kept.
        cab.CODIGO = 0;
        // Said, and item entry stays blocked: lines of a ticket that does not exist would be lost.
        ui::dialogs().error(QStringLiteral("Falha ao inserir pre-venda.\r\nFalha:\r\n") + e.message());
    }
    lookups();
    abreLinhas();
}

// Replaces the whole header with the stored one and drops the line being edited. A missing ticket
// throws before `cab` is touched, so the ticket already in the window stays as it was.
void TFrmCadPreVenda::carrega(int codigo)
{
    db::Query q(m_dados.Conexao);
    q.setSql(QStringLiteral("select * from PRE_VENDA_MASTER where CODIGO=:C"));
    q.paramByName(QStringLiteral("C")).setAsInteger(codigo);
    q.open();
    if (q.isEmpty())
        throw base::Error(QStringLiteral("Pré-Venda %1 não encontrada.").arg(codigo));
    const auto f = [&q](const char *n) -> db::Field & { return q.fieldByName(QString::fromLatin1(n)); };
    cab.CODIGO = codigo;
    cab.DATA_EMISSAO = f("DATA_EMISSAO").asDate();
    cab.ID_CLIENTE = f("ID_CLIENTE").asInteger();
    cab.FK_USUARIO = f("FK_USUARIO").asInteger();
    cab.FK_VENDEDOR = f("FK_VENDEDOR").asInteger();
    cab.FKEMPRESA = f("FKEMPRESA").asInteger();
    cab.SUBTOTAL = f("SUBTOTAL").asCurrency();
    cab.DESCONTO = f("DESCONTO").asCurrency();
    cab.TOTAL = f("TOTAL").asCurrency();
    cab.PERCENTUAL = f("PERCENTUAL").asCurrency();
    cab.OBSERVACOES = f("OBSERVACOES").asString();
    cab.SITUACAO = f("SITUACAO").asString();
    // The row was just read, so lines may be added without going through insereprevenda.
    cabecalhoGravado = true;
    linha.reset();
    lookups();
    abreLinhas();
}

// Refreshes what the screen shows beside the codes: the list of sellers, the company's trade name
// and the client's name and CNPJ. It reads `cab`, so it must run after the company or client in it
// has changed. Whatever is not found becomes an empty text, so no name of an earlier client
// remains.
void TFrmCadPreVenda::lookups()
{
    qryVendedor.close();
    // The sellers follow the ticket's own company; the current one is used only when the ticket
    // has none.
    qryVendedor.paramByName(QStringLiteral("id")).setAsInteger(cab.FKEMPRESA > 0 ? cab.FKEMPRESA : empresaAtual(m_dados));
    qryVendedor.open();
    db::Query &empresa = m_dados.qryEmpresa;
    // The shared company query is only read, not opened: while it is closed the name stays empty.
    fantasiaEmpresa = empresa.active() && !empresa.isEmpty() ? empresa.fieldByName(QStringLiteral("FANTASIA")).asString() : QString();
    db::Query q(m_dados.Conexao);
    q.setSql(QStringLiteral("select RAZAO, CNPJ from PESSOA where CODIGO=:C"));
    q.paramByName(QStringLiteral("C")).setAsInteger(cab.ID_CLIENTE);
    q.open();
    clienteRazao = q.isEmpty() ? QString() : q.fieldByName(QStringLiteral("RAZAO")).asString();
    clienteCnpj = q.isEmpty() ? QString() : q.fieldByName(QStringLiteral("CNPJ")).asString();
}

// Reads the ticket's lines again and stands on the last one, the highest ITEM. Callers that want
// another row, such as btn_GravarClick, must locate it afterwards.
void TFrmCadPreVenda::abreLinhas()
{
    qryPreVendaD.close();
    qryPreVendaD.paramByName(QStringLiteral("CODIGO")).setAsInteger(cab.CODIGO);
    qryPreVendaD.open();
    qryPreVendaD.last();
}

// The common guard of the actions that need a stored ticket: it warns the user and returns false,
// and the caller has only to stop.
bool TFrmCadPreVenda::exigeCabecalho()
{
    if (cabecalhoGravado)
        return true;
    ui::dialogs().warning(kSemCabecalho, QStringLiteral("Pré-Venda"));
    return false;
}

// --- Search and insertion ---

void TFrmCadPreVenda::LocalizarProd(const QString &texto)
{
    const QString t = texto.trimmed();
    if (t.isEmpty()) {
        // An empty search closes the result, so Enter in the search box or in the grid finds no
        // product to take.
        qryPesqProd.close();
        return;
    }
    try {
        qryPesqProd.close();
        qryPesqProd.paramByName(QStringLiteral("EMPRESA")).setAsInteger(empresaAtual(m_dados));
        // For "12" the code must be exactly 12, while the bar code and the description may have 12
        // anywhere. With the two wildcards, 18 characters become at most 20 and 98 become at most
        // 100.
        qryPesqProd.paramByName(QStringLiteral("CODIGO")).setAsString(t.left(6));
        qryPesqProd.paramByName(QStringLiteral("CODBARRA")).setAsString(QLatin1Char('%') + t.left(18) + QLatin1Char('%'));
        qryPesqProd.paramByName(QStringLiteral("DESCRICAO")).setAsString(QLatin1Char('%') + t.left(98) + QLatin1Char('%'));
        qryPesqProd.open();
    } catch (const base::Error &e) {
        // Closed again after a failure, so that no product can be taken from a search that did not
        // finish.
        qryPesqProd.close();
        ui::dialogs().error(QStringLiteral("Falha: \r\n") + e.message(), QStringLiteral("Localizar Produto"));
    }
}

// With no result or several it returns false and changes nothing, leaving the choice to the user.
// True means the product was handed to escolheProduto; InsereItem may still refuse it, for
// instance for its price.
bool TFrmCadPreVenda::edtBuscaEnter()
{
    if (!qryPesqProd.active() || qryPesqProd.recordCount() != 1)
        return false;
    qryPesqProd.first();
    escolheProduto();
    return true;
}

// Asks for the variant first when the product has them, since InsereItem reads the choice from
// FGrade and Preco_Grade. The search must stay open until InsereItem is done, as both steps read
// the product from its current row.
void TFrmCadPreVenda::escolheProduto()
{
    if (!qryPesqProd.active() || qryPesqProd.isEmpty())
        return;
    if (qryPesqProd.fieldByName(QStringLiteral("GRADE")).asString() == QLatin1String("S"))
        ChamaGrade(qryPesqProd.fieldByName(QStringLiteral("CODIGO")).asInteger());
    InsereItem();
    qryPesqProd.close();
}

// Asks which variant is sold and leaves the answer in FGrade and its price in Preco_Grade. With a
// product at 50.00, a variant priced 55.00 gives 55.00, and one priced 0 gives 50.00. With no
// variant chosen FGrade is 0 and InsereItem uses the product's price.
void TFrmCadPreVenda::ChamaGrade(int produto)
{
    // Cleared before the question, so that an error in it cannot leave the variant of an earlier
    // product.
    FGrade = -1;
    FGrade = escolheGrade ? escolheGrade(produto) : 0;
    Preco_Grade = qryPesqProd.fieldByName(QStringLiteral("PR_VENDA")).asCurrency();
    if (FGrade <= 0)
        return;
    // A variant without its own price sells at the product's price.
    db::Query grade(m_dados.Conexao);
    grade.setSql(QStringLiteral("select PRECO from PRODUTO_GRADE where CODIGO=:C"));
    grade.paramByName(QStringLiteral("C")).setAsInteger(FGrade);
    grade.open();
    if (!grade.isEmpty() && grade.fieldByName(QStringLiteral("PRECO")).asCurrency() > Currency())
        Preco_Grade = grade.fieldByName(QStringLiteral("PRECO")).asCurrency();
}

// Builds a new line of quantity 1 from the search's current row and puts it in `linha`. Nothing is
// written to the lines table yet: CODIGO stays 0 until btn_GravarClick saves it. Errors are shown
// here and do not reach the caller.
void TFrmCadPreVenda::InsereItem()
{
    try {
        if (!exigeCabecalho())
            return;
        // What the header holds and was not written yet (the observations) is saved first.
        gravaCabecalho();
        const int produto = qryPesqProd.fieldByName(QStringLiteral("CODIGO")).asInteger();
        if (produto <= 0)
            return;
        const Currency prVenda = qryPesqProd.fieldByName(QStringLiteral("PR_VENDA")).asCurrency();
        // Refuses a product priced at zero or below. The product's own price is tested, even when
        // a variant with its own price was chosen.
        if (prVenda <= Currency()) {
            FGrade = -1;
            ui::dialogs().warning(QStringLiteral("Produto está com o preço inválido"));
            return;
        }
        LinhaPreVenda l;
        qryPreVendaD.last();
        l.ITEM = qryPreVendaD.isEmpty() ? 1 : qryPreVendaD.fieldByName(QStringLiteral("ITEM")).asInteger() + 1;
        l.ID_PRODUTO = produto;
        l.QTD = Currency(1);
        l.PRECO = FGrade < 1 ? prVenda : Preco_Grade;
        l.VALOR_ITEM = l.PRECO;
        l.TOTAL = l.PRECO;
        l.FK_GRADE = FGrade < 1 ? 0 : FGrade;
        l.UNIDADE = qryPesqProd.fieldByName(QStringLiteral("UNIDADE")).asString();
        l.PRODUTO = qryPesqProd.fieldByName(QStringLiteral("DESCRICAO")).asString();
        linha = l; // a line still being edited and not saved is dropped
        // The choice has been used; left in place, it would give its price and code to the next
        // product, which may have no variants.
        FGrade = -1;
    } catch (const base::Error &e) {
        ui::dialogs().error(QStringLiteral("Falha: \r\n") + e.message(), QStringLiteral("Falha ao Inserir Item"));
    }
}

// --- Line arithmetic ---

void TFrmCadPreVenda::totaliza(LinhaPreVenda &l) { l.TOTAL = l.VALOR_ITEM - l.VDESCONTO; }

// Takes the new price to two decimals and derives the value and the total from it: 3.49 with
// quantity 2 gives VALOR_ITEM 6.98. The discount amount already on the line is subtracted as it
// stands.
void TFrmCadPreVenda::edtPrecoExit(const Currency &preco)
{
    if (!linha)
        return;
    linha->PRECO = preco.round(2);
    linha->VALOR_ITEM = (linha->PRECO * linha->QTD).round(2);
    totaliza(*linha);
}

// Quantities keep three decimals, for goods sold by weight or measure, while amounts end with two.
// Quantity 0.335 at 9.90 is 3.3165, so VALOR_ITEM is 3.32; with a discount of 0.32 the total is
// 3.00.
void TFrmCadPreVenda::edtQtdExit(const Currency &qtd)
{
    if (!linha)
        return;
    linha->QTD = base::RoundABNT(qtd, 3);
    linha->VALOR_ITEM = (linha->QTD * base::RoundABNT(linha->PRECO, 3)).round(2);
    linha->TOTAL = base::RoundABNT(linha->VALOR_ITEM - linha->VDESCONTO, 3).round(2);
}

// Turns a percentage into an amount: 12.50 on a line of 80.00 gives VDESCONTO 10.00 and a total of
// 70.00. edtVDescontoExit goes the other way.
void TFrmCadPreVenda::edtPDescontoExit(const Currency &percentual)
{
    if (!linha)
        return;
    linha->PVDESCONTO = percentual.round(2);
    linha->VDESCONTO = (linha->PVDESCONTO * linha->VALOR_ITEM / Currency(100)).round(2);
    totaliza(*linha);
}

void TFrmCadPreVenda::edtVDescontoExit(const Currency &valor)
{
    if (!linha)
        return;
    linha->VDESCONTO = valor.round(2);
    totaliza(*linha);
    // The division needs a value above zero; otherwise the percentage is left as it was.
    if (linha->VALOR_ITEM > Currency())
        linha->PVDESCONTO = (Currency(100) - linha->TOTAL * Currency(100) / linha->VALOR_ITEM).round(2);
}

// Copies the grid's current row into `linha`, so typing changes the copy and not the table until
// it is saved. With no row to copy there is no line to edit.
void TFrmCadPreVenda::editaLinhaAtual()
{
    if (linha && linha->CODIGO == 0)
        return; // the new line waits for its save
    if (!qryPreVendaD.active() || qryPreVendaD.isEmpty()) {
        linha.reset();
        return;
    }
    const auto f = [this](const char *n) -> db::Field & { return qryPreVendaD.fieldByName(QString::fromLatin1(n)); };
    LinhaPreVenda l;
    l.CODIGO = f("CODIGO").asInteger();
    l.ITEM = f("ITEM").asInteger();
    l.ID_PRODUTO = f("ID_PRODUTO").asInteger();
    l.PRODUTO = f("PRODUTO").asString();
    l.UNIDADE = f("UNIDADE").asString();
    l.QTD = f("QTD").asCurrency();
    l.PRECO = f("PRECO").asCurrency();
    l.VALOR_ITEM = f("VALOR_ITEM").asCurrency();
    l.VDESCONTO = f("VDESCONTO").asCurrency();
    l.PVDESCONTO = f("PVDESCONTO").asCurrency();
    l.TOTAL = f("TOTAL").asCurrency();
    l.FK_GRADE = f("FK_GRADE").asInteger();
    linha = l;
}

// Writes the line in its own transaction, and CODIGO decides how: 0 inserts, any other value
// updates that row. The total is derived again first, so the stored TOTAL is VALOR_ITEM less
// VDESCONTO whichever field was left last. Texts are cut to 100 and 3 characters before they are
// bound.
void TFrmCadPreVenda::gravaLinha(LinhaPreVenda &l)
{
    totaliza(l);
    const QVariantMap valores{{QStringLiteral("FK_PREVENDA"), cab.CODIGO},
                              {QStringLiteral("ITEM"), l.ITEM},
                              {QStringLiteral("ID_PRODUTO"), l.ID_PRODUTO},
                              {QStringLiteral("PRODUTO"), l.PRODUTO.left(100)},
                              {QStringLiteral("UNIDADE"), l.UNIDADE.left(3)},
                              {QStringLiteral("QTD"), money(l.QTD)},
                              {QStringLiteral("PRECO"), money(l.PRECO)},
                              {QStringLiteral("VALOR_ITEM"), money(l.VALOR_ITEM)},
                              {QStringLiteral("VDESCONTO"), money(l.VDESCONTO)},
                              {QStringLiteral("PVDESCONTO"), money(l.PVDESCONTO)},
                              {QStringLiteral("TOTAL"), money(l.TOTAL)},
                              {QStringLiteral("FK_GRADE"), nuloSeZero(l.FK_GRADE)}};
    db::Transaction t(m_dados.Conexao);
    if (l.CODIGO == 0) {
        // The key from the line sequence before the insert, so that the line knows it at once.
        const int codigo = inteiro(m_dados.Conexao, QStringLiteral("select gen_id(GEN_PRE_VENDA_DETALHE_ID, 1) from rdb$database"), {});
        QVariantMap v = valores;
        v.insert(QStringLiteral("CODIGO"), codigo);
        m_dados.Conexao.execSQL(
            QStringLiteral("insert into PRE_VENDA_DETALHE (CODIGO, FK_PREVENDA, ITEM, ID_PRODUTO, PRODUTO, UNIDADE, QTD, PRECO, "
                           "VALOR_ITEM, VDESCONTO, PVDESCONTO, TOTAL, SITUACAO, SUBTOTAL, FK_GRADE) values (:CODIGO, "
                           ":FK_PREVENDA, :ITEM, :ID_PRODUTO, :PRODUTO, :UNIDADE, :QTD, :PRECO, :VALOR_ITEM, :VDESCONTO, "
                           ":PVDESCONTO, :TOTAL, 'X', 0, :FK_GRADE)"),
            v);
        t.commit();
        // Set only after the commit: if the insert fails the line still has CODIGO 0, and saving
        // it again inserts it instead of updating a row that does not exist.
        l.CODIGO = codigo;
        return;
    }
    QVariantMap v = valores;
    v.insert(QStringLiteral("CODIGO"), l.CODIGO);
    m_dados.Conexao.execSQL(QStringLiteral("update PRE_VENDA_DETALHE set FK_PREVENDA=:FK_PREVENDA, ITEM=:ITEM, ID_PRODUTO=:ID_PRODUTO, "
                                           "PRODUTO=:PRODUTO, UNIDADE=:UNIDADE, QTD=:QTD, PRECO=:PRECO, VALOR_ITEM=:VALOR_ITEM, "
                                           "VDESCONTO=:VDESCONTO, PVDESCONTO=:PVDESCONTO, TOTAL=:TOTAL, FK_GRADE=:FK_GRADE "
                                           "where CODIGO=:CODIGO"),
                            v);
    t.commit();
}

// Saves the line, then the totals, then reads the grid again, in that order because each step uses
// what the one before wrote. If the line itself cannot be written it stays in `linha` with what
// the user typed. False also means there was no line to save.
bool TFrmCadPreVenda::btn_GravarClick()
{
    if (!linha)
        return false;
    if (!exigeCabecalho())
        return false;
    try {
        gravaLinha(*linha);
        // Kept aside before the reset, since the reopened grid stands on the last line and has to
        // be moved back to the one just saved.
        const int codigo = linha->CODIGO;
        linha.reset();
        AtualizaTotais();
        abreLinhas();
        qryPreVendaD.locate(QStringLiteral("CODIGO"), codigo);
        return true;
    } catch (const base::Error &e) {
        ui::dialogs().error(QStringLiteral("Falha: \r\n") + e.message(), QStringLiteral("Falha ao Inserir Item"));
        return false;
    }
}

// Removes the grid's current line and brings the totals in line with what remains. The user is not
// asked here, and a database error goes on to the caller.
void TFrmCadPreVenda::DeletaItem()
{
    if (linha && linha->CODIGO == 0) {
        linha.reset(); // a line not saved yet only goes from the screen
        return;
    }
    if (!qryPreVendaD.active() || qryPreVendaD.isEmpty())
        return;
    const int codigo = qryPreVendaD.fieldByName(QStringLiteral("CODIGO")).asInteger();
    db::unitOfWork(m_dados.Conexao, [&] {
        m_dados.Conexao.execSQL(QStringLiteral("delete from PRE_VENDA_DETALHE where CODIGO=:C"), {{QStringLiteral("C"), codigo}});
    });
    // The line being edited may be a copy of the deleted row; saving it later would update a row
    // that is gone.
    linha.reset();
    AtualizaTotais();
    abreLinhas();
}

// --- Header ---

void TFrmCadPreVenda::gravaCabecalho()
{
    // Without a stored header there is no row to update: the values stay in `cab` and the call
    // ends without a message.
    if (!cabecalhoGravado)
        return;
    db::unitOfWork(m_dados.Conexao, [&] { escreveCabecalho(); });
}

// Writes the header without opening a unit of work itself, so that gravaCabecalho can save it
// alone and fecha can save it together with the lines. It also changes `cab`: the client may be
// filled in and TOTAL is derived again, which RateaDesconto relies on.
void TFrmCadPreVenda::escreveCabecalho()
{
    if (cab.ID_CLIENTE < 1) {
        // padroes gives both defaults, but only the client is wanted; the seller is received and
        // dropped, so a ticket without a seller stays so.
        int vendedor = 0;
        padroes(cab.ID_CLIENTE, vendedor);
    }
    cab.TOTAL = cab.SUBTOTAL - cab.DESCONTO;
    m_dados.Conexao.execSQL(QStringLiteral("update PRE_VENDA_MASTER set ID_CLIENTE=:ID_CLIENTE, FK_VENDEDOR=:FK_VENDEDOR, "
                                           "SUBTOTAL=:SUBTOTAL, DESCONTO=:DESCONTO, TOTAL=:TOTAL, OBSERVACOES=:OBS, "
                                           "SITUACAO=:SITUACAO where CODIGO=:CODIGO"),
                            {{QStringLiteral("ID_CLIENTE"), nuloSeZero(cab.ID_CLIENTE)},
                             {QStringLiteral("FK_VENDEDOR"), nuloSeZero(cab.FK_VENDEDOR)},
                             {QStringLiteral("SUBTOTAL"), money(cab.SUBTOTAL)},
                             {QStringLiteral("DESCONTO"), money(cab.DESCONTO)},
                             {QStringLiteral("TOTAL"), money(cab.TOTAL)},
                             {QStringLiteral("OBS"), cab.OBSERVACOES.left(250)},
                             {QStringLiteral("SITUACAO"), cab.SITUACAO},
                             {QStringLiteral("CODIGO"), cab.CODIGO}});
}

// Adds up the stored lines and saves the result in the header. Lines of 10.00 with 1.00 off and of
// 5.00 give SUBTOTAL 15.00, DESCONTO 1.00 and TOTAL 14.00. A line still being edited does not
// count until it is saved.
void TFrmCadPreVenda::AtualizaTotais()
{
    db::Query q(m_dados.Conexao);
    // A sum over no rows is null; coalesce makes it 0 when the last line has been deleted.
    q.setSql(QStringLiteral("select coalesce(sum(VALOR_ITEM), 0) SUBTOTAL, coalesce(sum(VDESCONTO), 0) DESCONTO "
                            "from PRE_VENDA_DETALHE where FK_PREVENDA=:C"));
    q.paramByName(QStringLiteral("C")).setAsInteger(cab.CODIGO);
    q.open();
    cab.SUBTOTAL = q.fieldByName(QStringLiteral("SUBTOTAL")).asCurrency();
    cab.DESCONTO = q.fieldByName(QStringLiteral("DESCONTO")).asCurrency();
    gravaCabecalho();
}

void TFrmCadPreVenda::setVendedor(int codigo)
{
    cab.FK_VENDEDOR = codigo;
    gravaCabecalho();
}

// Only changes the text in memory, in capitals; it is stored with the next write of the header,
// where it is cut to 250 characters.
void TFrmCadPreVenda::setObservacoes(const QString &texto) { cab.OBSERVACOES = texto.toUpper(); }

void TFrmCadPreVenda::BuscaCliente()
{
    int codigo = 0;
    QString razao, fantasia;
    m_dados.ConsultaCliente(codigo, razao, fantasia);
    // No client was chosen, so the header keeps its own.
    if (codigo == 0)
        return;
    const int anterior = cab.ID_CLIENTE;
    try {
        cab.ID_CLIENTE = codigo;
        gravaCabecalho();
        lookups();
    } catch (const base::Error &) {
        // As the picker's own errors: the header keeps the client it had.
        m_dados.Conexao.rollback();
        cab.ID_CLIENTE = anterior;
    }
}

// --- Ticket discount ---

void TFrmCadPreVenda::DescontoPreVenda()
{
    if (cab.SUBTOTAL.isZero() || !pedeDesconto)
        return;
    const std::optional<Currency> d = pedeDesconto(cab.SUBTOTAL);
    if (!d || *d <= Currency())
        return;
    if (*d > cab.SUBTOTAL) {
        ui::dialogs().warning(QStringLiteral("O desconto não pode ser maior que o valor da Pré Venda."), QStringLiteral("Pré-Venda"));
        return;
    }
    cab.DESCONTO = *d;
    // Must come before the spread: it brings cab.TOTAL up to date, and RateaDesconto takes its
    // percentage from there.
    gravaCabecalho();
    RateaDesconto(*d);
    abreLinhas();
}

// Replaces the discount of each line by its share of `D`. With three lines of 10.00 and D 10.00,
// TOTAL is 20.00 and the percentage 33.33; each line gets 3.33, which adds up to 9.99, so the last
// is written again with 3.34 and a total of 6.66. As the sums now match the header, a later
// AtualizaTotais finds the same discount.
void TFrmCadPreVenda::RateaDesconto(const Currency &D)
{
    if (cab.SUBTOTAL.isZero())
        return;
    // One percentage for every line; the last line by CODIGO takes what rounding left over, so
    // that the lines' discounts add up to the ticket's.
    const Currency p = (Currency(100) - cab.TOTAL * Currency(100) / cab.SUBTOTAL).round(2);
    db::Query linhas(m_dados.Conexao);
    linhas.setSql(QStringLiteral("select CODIGO, VALOR_ITEM from PRE_VENDA_DETALHE where FK_PREVENDA=:C order by CODIGO"));
    linhas.paramByName(QStringLiteral("C")).setAsInteger(cab.CODIGO);
    linhas.open();
    const QString atualiza = QStringLiteral("update PRE_VENDA_DETALHE set VDESCONTO=:D, PVDESCONTO=:P, TOTAL=:T where CODIGO=:C");
    // One transaction for the whole spread, so that the lines' discounts are committed together.
    db::Transaction t(m_dados.Conexao);
    Currency S;
    int ultima = 0;
    Currency valorUltima, descontoUltima;
    for (linhas.first(); !linhas.eof(); linhas.next()) {
        const Currency valor = linhas.fieldByName(QStringLiteral("VALOR_ITEM")).asCurrency();
        const Currency d = (valor * p / Currency(100)).round(2);
        S += d;
        ultima = linhas.fieldByName(QStringLiteral("CODIGO")).asInteger();
        valorUltima = valor;
        descontoUltima = d;
        m_dados.Conexao.execSQL(atualiza, {{QStringLiteral("D"), money(d)},
                                           {QStringLiteral("P"), money(p)},
                                           {QStringLiteral("T"), money(valor - d)},
                                           {QStringLiteral("C"), ultima}});
    }
    // The difference may have either sign. Only the amount and the total are corrected; the last
    // line keeps the common percentage.
    if (ultima > 0 && S != D) {
        const Currency d = descontoUltima + (D - S);
        m_dados.Conexao.execSQL(atualiza, {{QStringLiteral("D"), money(d)},
                                           {QStringLiteral("P"), money(p)},
                                           {QStringLiteral("T"), money(valorUltima - d)},
                                           {QStringLiteral("C"), ultima}});
    }
    t.commit();
}

// --- Finishing, cancelling, printing ---

bool TFrmCadPreVenda::fecha(const QString &situacao)
{
    if (linha && !btn_GravarClick())
        return false; // the line could not be saved: the ticket stays open, as the message said
    cab.SITUACAO = situacao;
    db::unitOfWork(m_dados.Conexao, [&] {
        escreveCabecalho();
        m_dados.Conexao.execSQL(QStringLiteral("update PRE_VENDA_DETALHE set SITUACAO=:S where FK_PREVENDA=:C"),
                                {{QStringLiteral("S"), situacao}, {QStringLiteral("C"), cab.CODIGO}});
    });
    abreLinhas();
    return true;
}

// Runs fecha and turns a database error into a message and false, so that the caller neither
// prints nor goes on to the next ticket.
bool TFrmCadPreVenda::fechaComAviso(const QString &situacao)
{
    try {
        return fecha(situacao);
    } catch (const base::Error &e) {
        m_dados.Conexao.rollback();
        // Back to the open status in memory too; otherwise the next save of the header would write
        // the status that failed.
        cab.SITUACAO = QStringLiteral("X");
        ui::dialogs().error(e.message());
        return false;
    }
}

// Only a window opened for new tickets offers another one. A yes replaces `cab` through
// insereprevenda, so whatever needs the finished ticket's CODIGO must be done before this call.
bool TFrmCadPreVenda::proximaPreVenda()
{
    if (Tag != 0)
        return true;
    if (!ui::dialogs().question(QStringLiteral("Deseja iniciar uma nova Pré-Venda?"), QStringLiteral("Pré-Venda")))
        return true;
    insereprevenda();
    return false;
}

bool TFrmCadPreVenda::cxFinalizarClick()
{
    if (!exigeCabecalho() || !fechaComAviso(QStringLiteral("F")))
        return false;
    // When the user is to choose the print type only the chooser is used, otherwise the ticket
    // prints at once with the configured type. A callback that was not installed means no
    // printing, and the ticket is finished all the same.
    if (bPerguntaTipoImp) {
        if (mostraImpressao)
            mostraImpressao(cab.CODIGO);
    } else if (imprime) {
        imprime(cab.CODIGO, iTipoImp);
    }
    return proximaPreVenda();
}

// Cancelling keeps the ticket and its lines in the tables with status "C". A line being edited is
// saved first, as when finishing, and if that fails the ticket is not cancelled.
bool TFrmCadPreVenda::cxCancelarClick()
{
    if (!exigeCabecalho())
        return false;
    if (!ui::dialogs().question(QStringLiteral("Deseja cancelar a Pré-Venda %1?").arg(cab.CODIGO), QStringLiteral("Pré-Venda")))
        return false;
    return fechaComAviso(QStringLiteral("C")) && proximaPreVenda();
}

void TFrmCadPreVenda::cxImpClick()
{
    if (!exigeCabecalho())
        return;
    // Observations typed since the last save exist only in `cab`; they are stored before the print
    // chooser is given the ticket's code.
    gravaCabecalho();
    if (mostraImpressao)
        mostraImpressao(cab.CODIGO);
}

} // namespace presale
