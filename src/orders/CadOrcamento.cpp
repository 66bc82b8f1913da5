// The quote editor's handlers. The header is held in memory until its first store (a line, a
// scan, Save, a totals change); every action that writes is one unit of work that commits once,
// so a refusal or a failure anywhere leaves the stored rows as they were.
#include "orders/CadOrcamento.h"

#include "orders/OrcamentoRegras.h"
#include "orders/OrdemServico.h"

#include "core/CamposDataset.h"
#include "core/Consultas.h"
#include "core/Dados.h"

#include "platform/base/Clock.h"
#include "platform/base/Error.h"
#include "platform/base/Text.h"
#include "platform/db/UnitOfWork.h"
#include "platform/dialogs/Dialogs.h"

namespace orders {

using base::Currency;
using core::campo;

namespace {

// Builds and stores quotes: the header is a map of columns in orc, with gravado telling whether
// its row exists and modificado whether memory is ahead of it. A quote starts in novo or abre, and
// FormShow then opens the lists. Products reach linha by search keys, by choice or by a scan, and
// GravaLinha is where a line is stored; it stores the header first when needed and sums the lines
// afterwards. Gravar and Finalizar store the header and then spread its discount over the lines.
// Sair deletes a stored quote that has no lines.
QVariant dinheiro(const Currency &c) { return QVariant::fromValue(c); }

// Both limits are inclusive, so 99999 units and a price of 999999 still pass.
const Currency kQtdMaxima = Currency::fromUnits(99999);
const Currency kPrecoMaximo = Currency::fromUnits(999999);

// The keys the incremental search appends besides letters and digits.
const QString kSinaisPesquisa = QStringLiteral(" !#$%&()*+-./:;=?@[]{}");

} // namespace

QStringList TfrmCadOrcamento::colunasCabecalho()
{
    // This list drives both directions: abre copies these columns into orc, and gravaCabecalho
    // builds its insert and update from them. Each name is used as a column and as a parameter, so
    // it must exist in ORCAMENTO under exactly this spelling.
    return {"CODIGO", "DATA", "FKVENDEDOR", "FK_CLIENTE", "CLIENTE", "TELEFONE", "CELULAR", "ENDERECO", "NUMERO", "BAIRRO", "CEP",
            "CIDADE", "UF", "CNPJ", "FORMA_PAGAMENTO", "VALIDADE", "OBS", "SITUACAO", "FKEMPRESA", "SUBTOTAL", "PERCENTUAL",
            "DESCONTO", "TOTAL", "CODIGO_WEB", "NCONTROLE", "FK_TRANSP"};
}

TfrmCadOrcamento::TfrmCadOrcamento(core::TDados &dados)
    : qryItens(dados.Conexao), qryClientes(dados.Conexao), qryProdutos(dados.Conexao), qryVendedores(dados.Conexao), m_dados(dados)
{
    qryVendedores.setSql(QStringLiteral("select CODIGO, NOME from VENDEDORES where ATIVO = 'S' order by NOME"));
    qryVendedores.setReadOnly(true);
    // The left joins keep lines that have no product or no grade, both of which GravaLinha stores
    // as null. Unit, stock, reference and location come from the product as it is now, not as it
    // was when the line was written.
    qryItens.setSql(QStringLiteral("select I.*, P.UNIDADE VIRTUAL_UNIDADE, P.QTD_ATUAL VIRTUAL_ESTOQUE, P.REFERENCIA VIRTUAL_REFERENCIA, "
                                   "P.LOCALIZACAO VIRTUAL_LOCAL, G.DESCRICAO GRADE from ORCAMENTO_ITEM I left join PRODUTO P on "
                                   "P.CODIGO = I.FK_PRODUTO left join PRODUTO_GRADE G on G.CODIGO = I.FK_GRADE where I.FK_ORCAMENTO = :O "
                                   "order by I.ITEM"));
    qryClientes.setSql(QStringLiteral("select CODIGO, RAZAO, CNPJ, ENDERECO, NUMERO, BAIRRO, MUNICIPIO, UF, CEP, FONE1, CELULAR1 from "
                                      "PESSOA where CLI = 'S' and (RAZAO like :P1 or CNPJ like :P2) order by RAZAO"));
    qryProdutos.setSql(QStringLiteral("select CODIGO, DESCRICAO, UNIDADE, PR_VENDA, QTD_ATUAL, REFERENCIA, LOCALIZACAO from PRODUTO "
                                      "where DESCRICAO like :D order by DESCRICAO"));
    for (db::Query *q : {&qryItens, &qryClientes, &qryProdutos})
        q->setReadOnly(true);
}

TfrmCadOrcamento::~TfrmCadOrcamento() = default;

Currency TfrmCadOrcamento::moedaDe(const QString &coluna) const
{
    return moeda(orc.value(coluna));
}

void TfrmCadOrcamento::altera(const QString &coluna, const QVariant &v)
{
    orc[coluna] = v;
    modificado = true;
}

void TfrmCadOrcamento::novo(int numero)
{
    orc.clear();
    // The company's default seller is proposed. If none is set the column stays null, and Gravar
    // and Finalizar refuse the quote until a seller is chosen.
    const int vendedor = core::primeiroInteiro(m_dados.Conexao,
                                               QStringLiteral("select first 1 VENDEDOR_PADRAO from VENDAS_PARAMETROS where EMPRESA = :E"),
                                               {{"E", m_dados.idEmpresa}});
    orc = {{"CODIGO", numero},
           {"SITUACAO", QStringLiteral("A")},
           {"DATA", base::Clock::today()},
           {"TOTAL", dinheiro(Currency())},
           {"SUBTOTAL", dinheiro(Currency())},
           {"DESCONTO", dinheiro(Currency())},
           {"PERCENTUAL", dinheiro(Currency())},
           {"FKEMPRESA", m_dados.idEmpresa},
           {"FKVENDEDOR", vendedor > 0 ? QVariant(vendedor) : QVariant()}};
    // The number is only proposed at this point. The row and its final number come with the first
    // gravaCabecalho, which takes the insert path because gravado is false.
    gravado = false;
    modificado = true;
    reabreItens();
}

bool TfrmCadOrcamento::abre(int numero)
{
    // The row is looked up before anything in memory changes, so an unknown number returns false
    // and leaves the quote on screen as it was.
    const QVariantMap r = core::linha(m_dados.Conexao, QStringLiteral("select * from ORCAMENTO where CODIGO = :C"), {{"C", numero}});
    if (r.isEmpty())
        return false;
    orc.clear();
    for (const QString &c : colunasCabecalho())
        orc[c] = r.value(c);
    gravado = true;
    modificado = false;
    reabreItens();
    return true;
}

void TfrmCadOrcamento::FormShow()
{
    // Quotes the web pull wrote carry no names yet: the customer's and the products' are filled in.
    m_dados.AjustaCamposNovos(QStringLiteral("orcamento"));
    core::reabre(qryVendedores);
    qryProdutos.close();
    // A bare "%" loads the product list once, and the typed search then narrows it with a filter,
    // without another query. A product whose DESCRICAO is null does not match LIKE and is left
    // out.
    qryProdutos.paramByName(QStringLiteral("D")).setValue(QStringLiteral("%"));
    qryProdutos.open();
    limpaPesquisa();
    qryClientes.close();
    qryClientes.paramByName(QStringLiteral("P1")).setValue(QStringLiteral("%"));
    qryClientes.paramByName(QStringLiteral("P2")).setValue(QStringLiteral("%"));
    qryClientes.open();
    // The back-fill may just have named the customer of a pulled quote.
    if (gravado && orc.value(QStringLiteral("CLIENTE")).toString().isEmpty()) {
        const QString cliente = core::linha(m_dados.Conexao, QStringLiteral("select CLIENTE from ORCAMENTO where CODIGO = :C"),
                                            {{"C", codigo()}})
                                    .value(QStringLiteral("CLIENTE"))
                                    .toString();
        // Set directly and not through altera: the name was just read from the stored row, so it
        // must not mark the header as changed.
        orc[QStringLiteral("CLIENTE")] = cliente;
    }
    reabreItens();
}

bool TfrmCadOrcamento::btnProdutosVisivel() const
{
    return m_dados.vLiberaProduto;
}

bool TfrmCadOrcamento::btnPessoasVisivel() const
{
    return m_dados.vLiberaPessoa;
}

void TfrmCadOrcamento::reabreItens(int posicionaEm)
{
    qryItens.close();
    qryItens.paramByName(QStringLiteral("O")).setValue(codigo());
    qryItens.open();
    if (posicionaEm > 0)
        qryItens.locate(QStringLiteral("CODIGO"), posicionaEm);
}

int TfrmCadOrcamento::quantasLinhas()
{
    // An unstored quote has no lines by definition. Its number is only a proposal that another
    // terminal may have used, so counting by it could find someone else's lines.
    return gravado ? core::primeiroInteiro(m_dados.Conexao, QStringLiteral("select count(*) from ORCAMENTO_ITEM where FK_ORCAMENTO = :O"),
                                           {{"O", codigo()}})
                   : 0;
}

// --- Customer. ---

void TfrmCadOrcamento::PesquisaCliente(const QString &texto)
{
    // With the company setting at "S", typing SILVA searches for "%SILVA%" and finds it anywhere
    // in the name; otherwise "SILVA%" finds only names that begin with it. The CNPJ is matched
    // from its start in both cases, on at most 14 characters.
    const bool porParte = campo(m_dados.qryEmpresa, "PESQUISA_POR_PARTE").asString() == QLatin1String("S");
    qryClientes.close();
    qryClientes.paramByName(QStringLiteral("P1")).setValue((porParte ? QStringLiteral("%") : QString()) + texto + QStringLiteral("%"));
    qryClientes.paramByName(QStringLiteral("P2")).setValue(texto.left(14) + QStringLiteral("%"));
    qryClientes.open();
}

void TfrmCadOrcamento::aplicaCliente()
{
    const QString texto = orc.value(QStringLiteral("CLIENTE")).toString();
    // Nothing is copied when the search found nobody, or when the text is empty or equal to
    // vpessoa. The customer's data would otherwise be written over address fields changed by hand
    // in this quote.
    if (!qryClientes.active() || qryClientes.isEmpty() || texto == vpessoa || texto.isEmpty())
        return;
    altera(QStringLiteral("FK_CLIENTE"), campo(qryClientes, "CODIGO").asInteger());
    altera(QStringLiteral("CLIENTE"), campo(qryClientes, "RAZAO").asString().left(50));
    // The customer's data is copied into the quote, so later changes to the customer do not alter
    // it. Two sources have other names here: MUNICIPIO fills CIDADE, and FONE1 fills TELEFONE.
    for (const auto &[destino, origem] : {std::pair{"ENDERECO", "ENDERECO"}, {"NUMERO", "NUMERO"}, {"BAIRRO", "BAIRRO"},
                                          {"CIDADE", "MUNICIPIO"}, {"UF", "UF"}, {"CEP", "CEP"}, {"CNPJ", "CNPJ"},
                                          {"TELEFONE", "FONE1"}, {"CELULAR", "CELULAR1"}})
        altera(QString::fromLatin1(destino), campo(qryClientes, origem).asString());
    // The phones and the postal code are stored without their mask characters.
    for (const char *c : {"TELEFONE", "CELULAR", "CEP"}) {
        const QString k = QString::fromLatin1(c);
        // "(00) 1234-5678" becomes "0012345678" and "12345-678" becomes "12345678". The cut comes
        // after the mask is removed, so mask characters do not use up the 13 or 8 places. The
        // altera calls above have already marked the header as changed.
        orc[k] = base::onlyDigits(orc.value(k).toString()).left(k == QLatin1String("CEP") ? 8 : 13);
    }
}

// --- Header store and totals. ---

void TfrmCadOrcamento::gravaCabecalho()
{
    // TOTAL is worked out again at each store, so the row agrees with its subtotal and discount
    // whatever orc held before.
    orc[QStringLiteral("TOTAL")] = dinheiro(moedaDe(QStringLiteral("SUBTOTAL")) - moedaDe(QStringLiteral("DESCONTO")));
    QStringList colunas = colunasCabecalho();
    colunas.removeOne(QStringLiteral("CODIGO"));
    QVariantMap valores;
    for (const QString &c : colunas)
        valores[c] = orc.value(c);
    if (!gravado) {
        // The number shown is a proposal: another terminal may have taken it meanwhile.
        const int chave = m_dados.InsereNumerado(QStringLiteral("ORCAMENTO"), QStringLiteral("CODIGO"), [&](int k) {
            QVariantMap v = valores;
            v[QStringLiteral("CODIGO")] = k;
            m_dados.Conexao.execSQL(QStringLiteral("insert into ORCAMENTO (CODIGO, ") + colunas.join(QStringLiteral(", ")) +
                                        QStringLiteral(") values (:CODIGO, :") + colunas.join(QStringLiteral(", :")) + QStringLiteral(")"),
                                    v);
        });
        orc[QStringLiteral("CODIGO")] = chave;
        gravado = true;
    } else {
        QStringList sets;
        for (const QString &c : colunas)
            sets << c + QStringLiteral(" = :") + c;
        valores[QStringLiteral("CODIGO")] = codigo();
        m_dados.Conexao.execSQL(QStringLiteral("update ORCAMENTO set ") + sets.join(QStringLiteral(", ")) +
                                    QStringLiteral(" where CODIGO = :CODIGO"),
                                valores);
    }
    modificado = false;
}

void TfrmCadOrcamento::gravaSeModificado()
{
    if (!gravado || modificado)
        gravaCabecalho();
}

void TfrmCadOrcamento::CalculaTotais()
{
    // Must run after the line change and in the same unit, since it sums what the table holds.
    // With a subtotal of 100 and a discount of 10, a new line of 50 gives a subtotal of 150 and a
    // total of 140; gravaCabecalho works out that total.
    const Currency soma = moeda(core::linha(m_dados.Conexao,
                                            QStringLiteral("select coalesce(sum(TOTAL), 0) S from ORCAMENTO_ITEM where FK_ORCAMENTO = :O"),
                                            {{"O", codigo()}})
                                    .value(QStringLiteral("S")));
    // The discount amount stays; the percentage is not applied again.
    altera(QStringLiteral("SUBTOTAL"), dinheiro(soma.round(2)));
    gravaCabecalho();
}

void TfrmCadOrcamento::aplicaTotal()
{
    altera(QStringLiteral("TOTAL"), dinheiro(moedaDe(QStringLiteral("SUBTOTAL")) - moedaDe(QStringLiteral("DESCONTO"))));
}

void TfrmCadOrcamento::saiPercentual()
{
    // A subtotal of 250 at 10 percent gives 250 * 10 / 100 = 25.00 and a total of 225.00. The
    // discount is rounded to cents before the total is taken from it.
    const Currency desconto = moedaDe(QStringLiteral("SUBTOTAL")) * moedaDe(QStringLiteral("PERCENTUAL")) / Currency::fromUnits(100);
    altera(QStringLiteral("DESCONTO"), dinheiro(desconto.round(2)));
    aplicaTotal();
}

void TfrmCadOrcamento::saiDesconto()
{
    // The total has to be refreshed first, because the percentage below is derived from it. For a
    // subtotal of 200 and a discount of 30 the total is 170, and 100 - 170 * 100 / 200 gives 15
    // percent. With a subtotal of zero the percentage is left as it was, which avoids dividing by
    // zero.
    aplicaTotal();
    const Currency subtotal = moedaDe(QStringLiteral("SUBTOTAL"));
    if (subtotal > Currency())
        altera(QStringLiteral("PERCENTUAL"),
               dinheiro((Currency::fromUnits(100) - moedaDe(QStringLiteral("TOTAL")) * Currency::fromUnits(100) / subtotal).round(2)));
}

void TfrmCadOrcamento::RateiaDesconto()
{
    if (!gravado)
        return;
    // The two vectors run in parallel: the share at a position belongs to the line key at the same
    // position, so they must be filled together and in one order. The rows are read to the end
    // before the updates begin.
    std::vector<int> codigos;
    std::vector<Currency> totais;
    core::consulta(m_dados.Conexao, QStringLiteral("select CODIGO, TOTAL from ORCAMENTO_ITEM where FK_ORCAMENTO = :O order by ITEM, CODIGO"),
                   {{"O", codigo()}}, [&](db::Query &q) {
                       for (q.first(); !q.eof(); q.next()) {
                           codigos.push_back(int(q.field(0).asInteger()));
                           totais.push_back(q.field(1).asCurrency());
                       }
                   });
    // Discount and subtotal come from orc in memory, not from the stored row. Gravar and Finalizar
    // therefore store the header just before, in the same unit, so that header and line discounts
    // agree.
    const std::vector<Currency> partes = rateiaDesconto(moedaDe(QStringLiteral("DESCONTO")), moedaDe(QStringLiteral("SUBTOTAL")), totais);
    for (size_t i = 0; i < codigos.size(); ++i)
        m_dados.Conexao.execSQL(QStringLiteral("update ORCAMENTO_ITEM set DESCONTO = :D where CODIGO = :C"),
                                {{"D", dinheiro(partes[i])}, {"C", codigos[i]}});
}

// --- Lines. ---

void TfrmCadOrcamento::verificaQtd(const Currency &qtd)
{
    // Zero is accepted. A refusal is thrown and not returned, so within GravaLinha it stops the
    // store before the first write.
    if (qtd < Currency())
        throw base::Error(QStringLiteral("Quantidade Inválida!"));
    if (qtd > kQtdMaxima)
        throw base::Error(QStringLiteral("Quantidade maior que o permitido!"));
}

void TfrmCadOrcamento::verificaPreco(const Currency &preco)
{
    if (preco < Currency())
        throw base::Error(QStringLiteral("Valor Inválido!"));
    if (preco > kPrecoMaximo)
        throw base::Error(QStringLiteral("Valor maior que o permitido!"));
}

void TfrmCadOrcamento::novaLinha()
{
    linha = LinhaOrcamento();
    linha.qtd = Currency::fromUnits(1);
}

bool TfrmCadOrcamento::editaLinha(int codigoLinha)
{
    // The key is checked together with the quote's number, so a line of another quote is not
    // loaded. The stored price is taken as it is, with no new price search.
    const QVariantMap l = core::linha(m_dados.Conexao, QStringLiteral("select * from ORCAMENTO_ITEM where CODIGO = :C and FK_ORCAMENTO = :O"),
                                      {{"C", codigoLinha}, {"O", codigo()}});
    if (l.isEmpty())
        return false;
    linha.codigo = codigoLinha;
    linha.produto = l.value(QStringLiteral("FK_PRODUTO")).toInt();
    linha.grade = l.value(QStringLiteral("FK_GRADE")).toInt();
    linha.descricao = l.value(QStringLiteral("DESCRICAO")).toString();
    linha.qtd = moeda(l.value(QStringLiteral("QTD")));
    linha.preco = moeda(l.value(QStringLiteral("PRECO")));
    return true;
}

void TfrmCadOrcamento::escolheProduto(int produto)
{
    const QString descricao = m_dados.BuscaDescricaoProduto(produto);
    // An empty description has two causes, a product without a name or no such product. The second
    // query tells them apart, and only the missing product is an error.
    if (descricao.isEmpty() && !core::existe(m_dados.Conexao, QStringLiteral("select 1 from PRODUTO where CODIGO = :P"), {{"P", produto}}))
        throw base::Error(QStringLiteral("Produto não encontrado!"));
    linha.produto = produto;
    linha.descricao = descricao.left(100);
    // The price search takes the grade and the quantity in linha, so both must be set before this
    // call. It replaces a price that was typed earlier.
    linha.preco = buscaPreco(m_dados.Conexao, produto, linha.grade, linha.qtd);
}

void TfrmCadOrcamento::escolheGrade(int grade)
{
    linha.grade = grade;
    const Currency preco = buscaPreco(m_dados.Conexao, linha.produto, grade, linha.qtd);
    // When the search gives no price for the grade, the one already in the line stays, so choosing
    // a grade does not set it to zero.
    if (preco > Currency())
        linha.preco = preco;
}

void TfrmCadOrcamento::alteraQtd(const Currency &qtd)
{
    // Checked before the assignment, so a refused quantity leaves the line as it was.
    verificaQtd(qtd);
    linha.qtd = qtd; // the rule is not run again: the price stays as it was set
}

void TfrmCadOrcamento::alteraPreco(const Currency &preco)
{
    verificaPreco(preco);
    linha.preco = preco;
}

void TfrmCadOrcamento::limpaPesquisa()
{
    vletras.clear();
    qryProdutos.clearFilter();
}

int TfrmCadOrcamento::teclaPesquisa(QChar tecla)
{
    // Backspace removes the last character and searches again. Any other key is turned to upper
    // case and added if it is a letter, accented ones included, a digit or one of the listed
    // signs. A key that is refused, or comes after 100 characters, returns 0 and leaves the text,
    // the filter and the chosen product alone.
    if (tecla == u'\b') {
        vletras.chop(1);
    } else {
        const QChar c = tecla.toUpper();
        const bool aceita = (c >= u'A' && c <= u'Z') || c.isDigit() || kSinaisPesquisa.contains(c) || c.isLetter();
        if (!aceita || vletras.size() >= 100)
            return 0;
        vletras += c;
    }
    return filtraProdutos(vletras);
}

int TfrmCadOrcamento::filtraProdutos(const QString &texto)
{
    // Matched in code: the typed text is never part of a filter expression, so a quote or any
    // other sign in it is just a character to look for.
    const QString t = texto.toUpper();
    // An empty search shows the full list again but chooses nothing; linha keeps the product found
    // last.
    if (t.isEmpty()) {
        qryProdutos.clearFilter();
        return 0;
    }
    bool digitos = true;
    for (QChar c : t)
        digitos = digitos && c.isDigit();
    // The text and the flag are captured by value because the filter stays on the dataset after
    // this method returns. Digits alone must equal the whole code: "12" finds product 12, not 123
    // and not a description containing 12. Other text is looked for anywhere in the description.
    qryProdutos.setFilter([t, digitos](db::Dataset &d) {
        if (digitos)
            return d.fieldByName(QStringLiteral("CODIGO")).asString() == t;
        return d.fieldByName(QStringLiteral("DESCRICAO")).asString().toUpper().contains(t);
    });
    qryProdutos.first();
    const int primeiro = qryProdutos.isEmpty() ? 0 : int(campo(qryProdutos, "CODIGO").asInteger());
    // The first match goes straight into the line in edit with its description and price, so each
    // key typed can change the product. Without a match linha is untouched.
    if (primeiro > 0)
        escolheProduto(primeiro);
    return primeiro;
}

void TfrmCadOrcamento::GravaLinha()
{
    if (linha.descricao.trimmed().isEmpty())
        throw base::Error(QStringLiteral("Informe a Descrição do Produto"));
    verificaQtd(linha.qtd);
    verificaPreco(linha.preco);
    const LinhaOrcamento l = linha;
    // The unit of work can undo the rows but not the members, so the header and its two flags are
    // saved here and put back if the store fails. Without this a rolled-back first store would
    // leave gravado true for a quote that has no row.
    const QVariantMap antes = orc;
    const bool eraGravado = gravado, eraModificado = modificado;
    int chave = l.codigo;
    try {
        db::unitOfWork(m_dados.Conexao, [&] {
            // The block starts from the saved header, so running it again would not build on what
            // an earlier run left in memory.
            orc = antes;
            gravado = eraGravado;
            modificado = eraModificado;
            gravaSeModificado();
            // Built after gravaSeModificado because a first store may have changed the quote's
            // number that codigo() gives. The line total is rounded to cents: 0.333 at 9.90 is
            // 3.2967 and is stored as 3.30.
            QVariantMap v{{"FK_PRODUTO", l.produto > 0 ? QVariant(l.produto) : QVariant()},
                          {"FK_GRADE", l.grade > 0 ? QVariant(l.grade) : QVariant()},
                          {"DESCRICAO", l.descricao.left(100)},
                          {"QTD", dinheiro(l.qtd)},
                          {"PRECO", dinheiro(l.preco)},
                          {"TOTAL", dinheiro((l.qtd * l.preco).round(2))},
                          {"O", codigo()}};
            if (l.codigo == 0) {
                chave = m_dados.InsereNumerado(QStringLiteral("ORCAMENTO_ITEM"), QStringLiteral("CODIGO"), [&](int k) {
                    v[QStringLiteral("C")] = k;
                    // ITEM is found inside the insert as the quote's highest plus one, starting at
                    // 1. DESCONTO begins at 0 and gets its share when RateiaDesconto runs from
                    // Gravar or Finalizar.
                    m_dados.Conexao.execSQL(
                        QStringLiteral("insert into ORCAMENTO_ITEM (CODIGO, FK_ORCAMENTO, ITEM, FK_PRODUTO, FK_GRADE, DESCRICAO, QTD, PRECO, "
                                       "TOTAL, DESCONTO) values (:C, :O, (select coalesce(max(ITEM), 0) + 1 from ORCAMENTO_ITEM where "
                                       "FK_ORCAMENTO = :O), :FK_PRODUTO, :FK_GRADE, :DESCRICAO, :QTD, :PRECO, :TOTAL, 0)"),
                        v);
                });
            } else {
                // An edit keeps the line's ITEM and the DESCONTO of the last apportionment, as
                // neither is in the update.
                v[QStringLiteral("C")] = l.codigo;
                m_dados.Conexao.execSQL(QStringLiteral("update ORCAMENTO_ITEM set FK_PRODUTO = :FK_PRODUTO, FK_GRADE = :FK_GRADE, DESCRICAO = "
                                                       ":DESCRICAO, QTD = :QTD, PRECO = :PRECO, TOTAL = :TOTAL where CODIGO = :C and "
                                                       "FK_ORCAMENTO = :O"),
                                        v);
            }
            CalculaTotais();
        });
    } catch (...) {
        // A failed store leaves the header as it was before the action.
        orc = antes;
        gravado = eraGravado;
        modificado = eraModificado;
        throw;
    }
    // Reached only after the unit has succeeded, so a failed store leaves the line in edit and the
    // search text ready for another try.
    linha = LinhaOrcamento();
    limpaPesquisa();
    reabreItens(chave);
}

bool TfrmCadOrcamento::ExcluiItem(int codigoLinha)
{
    if (codigoLinha <= 0 || !editavel)
        return false;
    if (!ui::dialogs().question(QStringLiteral("Deseja Excluir Produto?"), QStringLiteral("Confirmação")))
        return false;
    db::unitOfWork(m_dados.Conexao, [&] {
        // Here too the quote's number guards the delete, so a key from another quote removes
        // nothing. CalculaTotais then sums what is left and stores the header, pending edits
        // included.
        m_dados.Conexao.execSQL(QStringLiteral("delete from ORCAMENTO_ITEM where CODIGO = :C and FK_ORCAMENTO = :O"),
                                {{"C", codigoLinha}, {"O", codigo()}});
        CalculaTotais();
    });
    reabreItens();
    return true;
}

// --- Scan field. ---

void TfrmCadOrcamento::mudaCodigo(const QString &texto)
{
    // The scanned text is cut to 40 characters and put in upper case before it is split into
    // search code, quantity and position.
    const LeituraCodigo l = separaCodigo(texto.left(40).toUpper());
    vPesquisa = l.vPesquisa;
    vQtd = l.vQtd;
    vPosicao = l.vPosicao;
}

bool TfrmCadOrcamento::InsereItemCodBarra(const QString &texto)
{
    if (!editavel)
        return false;
    // Runs before the empty test, so the three scan fields follow the text even when there is
    // nothing to insert.
    mudaCodigo(texto);
    if (texto.trimmed().isEmpty())
        return false;
    // When several products share a barcode the one with the lowest CODIGO is taken. An empty
    // search code skips the query and ends in the same error as an unknown one.
    const int produto = vPesquisa.isEmpty() ? 0
                                            : core::primeiroInteiro(m_dados.Conexao,
                                                                    QStringLiteral("select first 1 CODIGO from PRODUTO where CODBARRA = :B "
                                                                                   "order by CODIGO"),
                                                                    {{"B", vPesquisa}});
    if (produto <= 0)
        throw base::Error(QStringLiteral("Produto não encontrado!"));
    // The product and the quantity are both checked before linha is replaced, so a refused scan
    // does not lose the line in edit.
    verificaQtd(vQtd);
    linha = LinhaOrcamento();
    // Set before escolheProduto because the price search depends on the quantity.
    linha.qtd = vQtd;
    escolheProduto(produto);
    if (linha.descricao.trimmed().isEmpty())
        linha.descricao = QString::number(produto); // a product without a name still gets its line
    GravaLinha();
    return true;
}

// --- Save, finalize, leave. ---

void TfrmCadOrcamento::Gravar()
{
    if (!editavel)
        return;
    if (orc.value(QStringLiteral("FKVENDEDOR")).toInt() <= 0) {
        ui::dialogs().warning(QStringLiteral("Informe o Vendedor!"));
        return;
    }
    if (orc.value(QStringLiteral("CLIENTE")).toString().trimmed().isEmpty()) {
        ui::dialogs().warning(QStringLiteral("Informe o Cliente!"));
        return;
    }
    // A line in edit that has a product is stored first, so that the totals and the apportionment
    // below include it. If that line is refused, the exception ends the save before the header is
    // written.
    if (linha.produto > 0)
        GravaLinha();
    linha = LinhaOrcamento();
    db::unitOfWork(m_dados.Conexao, [this] {
        gravaCabecalho();
        RateiaDesconto();
    });
    ui::dialogs().information(QStringLiteral("Orçamento Salvo com Sucesso!"));
}

void TfrmCadOrcamento::Finalizar()
{
    if (!editavel)
        return;
    // Counts stored lines only; a line still in edit is not stored by this method. An unstored
    // quote counts as having none, so past this point the header row exists and gravaCabecalho
    // updates it.
    if (quantasLinhas() == 0) {
        ui::dialogs().warning(QStringLiteral("Informe os Itens do Orçamento!"));
        return;
    }
    if (orc.value(QStringLiteral("FKVENDEDOR")).toInt() <= 0) {
        ui::dialogs().warning(QStringLiteral("Informe o Vendedor!"));
        return;
    }
    if (orc.value(QStringLiteral("CLIENTE")).toString().trimmed().isEmpty()) {
        ui::dialogs().warning(QStringLiteral("Informe o Cliente!"));
        return;
    }
    if (!ui::dialogs().question(QStringLiteral("Tem certeza que FINALIZAR ORÇAMENTO?"), QStringLiteral("Confirmação")))
        return;
    const QVariantMap antes = orc;
    try {
        db::unitOfWork(m_dados.Conexao, [this, &antes] {
            // The status goes to F inside the unit, together with the header store and the
            // apportionment. If one of them fails, the catch below restores orc, so the form does
            // not show a finished quote that is not stored as such.
            orc = antes;
            orc[QStringLiteral("SITUACAO")] = QStringLiteral("F");
            gravaCabecalho();
            RateiaDesconto();
        });
    } catch (...) {
        orc = antes;
        throw;
    }
    // Sair asks a question of its own. If the user declines, the quote is already finished and
    // stored, but the form stays open.
    Sair();
}

bool TfrmCadOrcamento::Sair()
{
    if (!ui::dialogs().question(QStringLiteral("Deseja Sair da Tela?"), QStringLiteral("Confirmação")))
        return false;
    // No empty quote stays behind: a header never stored is dropped, a stored one deleted.
    if (gravado && quantasLinhas() == 0)
        db::unitOfWork(m_dados.Conexao, [this] {
            // The delete tests for lines again, so a line added from another terminal after the
            // count above keeps its quote alive.
            m_dados.Conexao.execSQL(QStringLiteral("delete from ORCAMENTO where CODIGO = :C and not exists (select 1 from ORCAMENTO_ITEM "
                                                   "where FK_ORCAMENTO = :C)"),
                                    {{"C", codigo()}});
        });
    fechar = true;
    return true;
}

} // namespace orders
