// The order-entry form: its open order per user, search, items through the sale-item service,
// save, finish and close.
#include "sale/Cadvenda.h"

#include "core/Dados.h"

#include "platform/base/Clock.h"
#include "platform/base/Error.h"
#include "platform/base/FormatDecimal.h"
#include "platform/base/RoundABNT.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlTemplate.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/db/UnitOfWork.h"

#include <QScopeGuard>

namespace sale {

using base::Currency;

namespace {

// Keeps one open VENDAS_MASTER row per user, company and screen as the order being entered.
// Showing the form settles the terminal and the cash account first, then resumes or inserts the
// order and loads it together with its items. Product searches share one query, whose current row
// fills the entry boxes that are then handed to the item service. Header changes are posted inside
// a unit of work, and the outcome reaches the window through flags such as fechar and foco.
// Finishing passes the order to a closing screen and, once that reports success, moves on to the
// next open order.
QString s(const char *t) { return QString::fromUtf8(t); }
// Saved in VENDAS_MASTER.TELA and used to find the order again. The insert in inserevenda spells
// the same text as a literal, so the two must change together.
const QString kTela = QStringLiteral("PVENDA");

// Tested before edit(), so that a header already being edited simply goes on with the values set
// so far.
bool emEdicao(db::Dataset &d) { return d.state() == db::DatasetState::Edit || d.state() == db::DatasetState::Insert; }

} // namespace

TfrmCadvenda::TfrmCadvenda(core::TDados &dados, core::TDMEstoque &estoque)
    : itens(dados, estoque), qryCliente(dados.Conexao), qryVendedor(dados.Conexao), m_dados(dados)
{
    // Returns a reference to the form's own boxes, so the service sees their content at the moment
    // it asks.
    itens.entrada = [this]() -> const CamposPagina & { return entrada; };
    qryVendedor.setSql(QStringLiteral("select CODIGO, NOME from VENDEDORES where EMPRESA=:EMPRESA order by NOME"));
    qryCliente.setSql(QStringLiteral("select CODIGO, RAZAO, CNPJ from PESSOA where CLI='S' and (RAZAO like :RAZAO or CNPJ like :CNPJ) "
                                     "order by RAZAO"));
}

void TfrmCadvenda::edtNomeChange(const QString &texto)
{
    // The name already on the order is no search: putting it back in the box hides the list
    // instead of querying.
    clientesVisiveis = texto != vpessoa;
    if (!clientesVisiveis)
        return;
    const bool porParte = m_dados.qryEmpresa.fieldByName(QStringLiteral("PESQUISA_POR_PARTE")).asString() == QLatin1String("S");
    qryCliente.close();
    // With PESQUISA_POR_PARTE on, SILVA is sought as %SILVA%, otherwise as SILVA%, which finds
    // only names that begin with it.
    qryCliente.paramByName(QStringLiteral("RAZAO")).setAsString((porParte ? QStringLiteral("%") : QString()) + texto + QLatin1Char('%'));
    // A CNPJ has 14 digits, so longer text is cut before the wildcard; this side matches
    // beginnings only, whatever the company setting.
    qryCliente.paramByName(QStringLiteral("CNPJ")).setAsString(texto.left(14) + QLatin1Char('%'));
    qryCliente.open();
}

bool TfrmCadvenda::edtNomeEnter()
{
    // Entering the list needs a search that is open and has rows; otherwise the user is warned and
    // the caller gets false.
    if (qryCliente.active() && !qryCliente.isEmpty())
        return true;
    ui::dialogs().warning(QStringLiteral("Escolha o Cliente"));
    return false;
}

// Stores the customer on the list's current row, not the typed text, which only decides whether
// there is anything to store.
void TfrmCadvenda::SaiCliente(const QString &texto)
{
    clientesVisiveis = false;
    // Blank text, the unchanged name, a search without rows or no loaded order all leave the
    // header as it is.
    if (texto.trimmed().isEmpty() || texto == vpessoa || !qryCliente.active() || qryCliente.isEmpty() || vendaAtual() <= 0)
        return;
    db::Query &v = qryVenda();
    if (!emEdicao(v))
        v.edit();
    v.fieldByName(s("ID_CLIENTE")).setAsInteger(qryCliente.fieldByName(s("CODIGO")).asInteger());
    v.fieldByName(s("NOME")).setAsString(qryCliente.fieldByName(s("RAZAO")).asString());
    db::unitOfWork(m_dados.Conexao, [&] { v.post(); });
    // The header is read again so that vpessoa holds the name as stored; edtNomeChange compares
    // the box with it to keep the list hidden.
    v.refresh();
    vpessoa = v.fieldByName(s("NOME")).asString();
}

void TfrmCadvenda::SaiVendedor(int codigo)
{
    db::Query &v = qryVenda();
    // Choosing the seller the order already has writes nothing, and a code of zero or less counts
    // as no choice.
    if (vendaAtual() <= 0 || codigo <= 0 || v.fieldByName(s("FK_VENDEDOR")).asInteger() == codigo)
        return;
    if (!emEdicao(v))
        v.edit();
    v.fieldByName(s("FK_VENDEDOR")).setAsInteger(codigo);
    db::unitOfWork(m_dados.Conexao, [&] { v.post(); });
    v.refresh();
}

void TfrmCadvenda::CadastroProduto()
{
    if (cadastraProduto)
        cadastraProduto();
    // Lists already open are refreshed after the registration so that a new product shows up in
    // them; closed ones read it when they open.
    if (m_dados.qryProdutos.active())
        m_dados.qryProdutos.refresh();
    if (itens.qryPesqProd.active())
        itens.qryPesqProd.refresh();
}

void TfrmCadvenda::CadastroPessoa()
{
    cadastrandoPessoa = true;
    // The guard lowers the flag on every way out, also when the registration or the refresh
    // throws.
    const auto fim = qScopeGuard([this] { cadastrandoPessoa = false; });
    if (cadastroPessoa)
        cadastroPessoa();
    if (m_dados.qryFornecedor.active())
        m_dados.qryFornecedor.refresh();
}

QString TfrmCadvenda::parametro(const char *coluna)
{
    db::Query q(m_dados.Conexao);
    q.setSql(QStringLiteral("select first 1 * from VENDAS_PARAMETROS where EMPRESA=:E"));
    q.paramByName(QStringLiteral("E")).setAsInteger(m_dados.idEmpresa);
    q.open();
    // A company without a parameter row gives empty text, which inserevenda turns into a null
    // customer and Finalizar takes as a reason to stop.
    return q.isEmpty() ? QString() : q.fieldByName(s(coluna)).asString();
}

void TfrmCadvenda::FormCreate()
{
    // The product search's statement and the terminal's settings (the scale-label prefix) the
    // items are entered with.
    m_dados.qryTerminal.close();
    // The terminal row is looked up by computer name, here and again in FormShow, which also acts
    // on a missing row.
    m_dados.qryTerminal.paramByName(QStringLiteral("nome")).setAsString(core::TDados::Getcomputer());
    m_dados.qryTerminal.open();
    m_dados.qryConfig.close();
    m_dados.qryConfig.open();
    itens.montaSqlPesquisa();
}

void TfrmCadvenda::FormShow()
{
    m_dados.tela = kTela;
    m_dados.qryTerminal.close();
    m_dados.qryTerminal.paramByName(QStringLiteral("nome")).setAsString(core::TDados::Getcomputer());
    m_dados.qryTerminal.open();
    // Checked before anything else, so an unregistered terminal leaves without an order being
    // resumed or created.
    if (m_dados.qryTerminal.isEmpty()) {
        ui::dialogs().warning(QStringLiteral("Terminal não cadastrado!"));
        fechar = true;
        return;
    }
    // Decides the TIPO of new orders, and in Finalizar whether the order is saved here after the
    // closing screen.
    m_dados.TerminalCaixa = m_dados.qryTerminal.fieldByName(QStringLiteral("EH_CAIXA")).asString() == QLatin1String("S");
    db::Query caixa(m_dados.Conexao);
    caixa.setSql(QStringLiteral("select first 1 CODIGO, LOTE from CONTAS where ID_USUARIO=:U and SITUACAO='A'"));
    caixa.paramByName(QStringLiteral("U")).setAsInteger(m_dados.idUsuario);
    caixa.open();
    if (!caixa.isEmpty()) {
        // Account and batch have to be known before VendaExiste runs, because both carimba and
        // inserevenda write them to the order header.
        m_dados.idCaixa = caixa.field(0).asInteger();
        m_dados.Lote = caixa.field(1).asInteger();
    } else {
        if (!ui::dialogs().question(QStringLiteral("CAIXA Fechado. Deseja Abrir?"))) {
            // Declining to open the cash account ends the showing before any order is touched.
            fechar = true;
            return;
        }
        m_dados.tela = kTela;
        if (abreCaixa)
            abreCaixa();
    }
    // Another Tag means that no order is resumed or created here, and the focus below starts
    // differently for Tag 1.
    if (Tag == 0)
        VendaExiste();
    qryVendedor.close();
    qryVendedor.paramByName(QStringLiteral("EMPRESA")).setAsInteger(m_dados.idEmpresa);
    qryVendedor.open();
    const auto empresa = [this](const char *coluna) { return m_dados.qryEmpresa.fieldByName(s(coluna)).asString(); };
    estoqueFiscalVisivel = empresa("EXIBE_ESTOQUE_FISCAL") == QLatin1String("S");
    // Only N releases both boxes. With any other value BLOQUEAR_PRECO decides about the price, and
    // the quantity flag stays as it was.
    if (empresa("CAIXA_RAPIDO") == QLatin1String("N")) {
        precoSomenteLeitura = false;
        qtdSomenteLeitura = false;
    } else {
        precoSomenteLeitura = empresa("BLOQUEAR_PRECO") == QLatin1String("S");
    }
    foco = Tag == 1 ? QStringLiteral("EdtProdutoP") : QStringLiteral("edtNome");
}

// Loads an order only when code and screen both match; a code belonging to another screen leaves
// the header query empty.
void TfrmCadvenda::AbreVenda(int codigo, const QString &tela)
{
    db::Query &v = qryVenda();
    v.close();
    v.setSql(QStringLiteral("select VM.*, C.RAZAO VIRTUAL_CLIENTE from VENDAS_MASTER VM left join PESSOA C on C.CODIGO=VM.ID_CLIENTE "
                            "where VM.CODIGO=:CODIGO and VM.TELA=:TELA"));
    // The select joins PESSOA for the customer's registered name, so the table that posts go to is
    // named explicitly.
    v.setUpdateTable(QStringLiteral("VENDAS_MASTER"));
    v.paramByName(QStringLiteral("CODIGO")).setAsInteger(codigo);
    v.paramByName(QStringLiteral("TELA")).setAsString(tela);
    v.open();
    // Reopened after the header so that the item list belongs to the order just loaded, not to the
    // previous one.
    itens.qryItem.close();
    itens.qryItem.open();
    edtObservacoes = v.isEmpty() ? QString() : v.fieldByName(QStringLiteral("OBSERVACOES")).asString();
}

int TfrmCadvenda::pedidoAberto()
{
    db::Query q(m_dados.Conexao);
    // Should several orders be open, the highest code wins. An aggregate returns one row even when
    // nothing matches, so the field can be read without an isEmpty test.
    q.setSql(QStringLiteral("select max(CODIGO) from VENDAS_MASTER where SITUACAO='X' and FK_USUARIO=:U and FKEMPRESA=:E "
                            "and TELA=:T"));
    q.paramByName(QStringLiteral("U")).setAsInteger(m_dados.idUsuario);
    q.paramByName(QStringLiteral("E")).setAsInteger(m_dados.idEmpresa);
    q.paramByName(QStringLiteral("T")).setAsString(kTela);
    q.open();
    return q.field(0).asInteger();
}

// Puts the present date, time and cash account on the header but leaves it in edit state: the
// caller has to post.
void TfrmCadvenda::carimba()
{
    db::Query &v = qryVenda();
    if (!emEdicao(v))
        v.edit();
    // One reading of the clock serves all three fields, so date and time cannot fall on different
    // sides of midnight.
    const QDateTime agora = base::Clock::now();
    v.fieldByName(s("DATA_EMISSAO")).setAsDate(agora.date());
    v.fieldByName(s("DATA_SAIDA")).setAsDate(agora.date());
    v.fieldByName(s("HORA")).setAsTime(agora.time());
    v.fieldByName(s("FK_CAIXA")).setAsInteger(m_dados.idCaixa);
    v.fieldByName(s("LOTE")).setAsInteger(m_dados.Lote);
}

void TfrmCadvenda::VendaExiste()
{
    const int codigo = pedidoAberto();
    if (codigo <= 0) {
        inserevenda();
        return;
    }
    AbreVenda(codigo, kTela);
    // A resumed order may date from an earlier day or cash account, so it takes today's before
    // entry goes on.
    carimba();
    db::unitOfWork(m_dados.Conexao, [&] { qryVenda().post(); });
}

void TfrmCadvenda::inserevenda()
{
    const QString cliente = parametro("CLIENTE_PADRAO");
    const QString padrao = parametro("VENDEDOR_PADRAO");
    // The default seller goes in as an invalid QVariant when none is configured, which keeps it
    // distinct from code 0.
    const QVariant vendedor = itens.vendedorDoUsuario(padrao.isEmpty() ? QVariant() : QVariant(padrao.toInt()));
    const QDateTime agora = base::Clock::now();
    int codigo = 0;
    db::unitOfWork(m_dados.Conexao, [&] {
        // The key reaches the insert as chave, and the returned number is kept outside the unit of
        // work to open the order afterwards.
        codigo = m_dados.InsereNumerado(QStringLiteral("VENDAS_MASTER"), QStringLiteral("CODIGO"), [&](int chave) {
            m_dados.Conexao.execSQL(
                QStringLiteral("insert into VENDAS_MASTER (CODIGO, DATA_EMISSAO, DATA_SAIDA, HORA, ID_CLIENTE, FK_USUARIO, FK_CAIXA, "
                               "LOTE, FK_VENDEDOR, FKEMPRESA, EMPRESA, TIPO, TELA, SITUACAO, TIPO_DESCONTO, SUBTOTAL, TOTAL, DESCONTO, "
                               "PERCENTUAL, ACRESCIMO, TROCO, DINHEIRO, FK_TABELA, CPF_NOTA) values (:C, :D, :D, :H, :CLIENTE, :U, "
                               ":CAIXA, :LOTE, :VENDEDOR, :E, :E, :TIPO, 'PVENDA', 'X', 'D', 0, 0, 0, 0, 0, 0, 0, 1, '')"),
                {{s("C"), chave},
                 {s("D"), agora.date()},
                 {s("H"), agora.time()},
                 {s("CLIENTE"), cliente.isEmpty() ? QVariant() : QVariant(cliente.toInt())},
                 {s("U"), m_dados.idUsuario},
                 {s("CAIXA"), m_dados.idCaixa},
                 {s("LOTE"), m_dados.Lote},
                 {s("VENDEDOR"), vendedor},
                 {s("E"), m_dados.idEmpresa},
                 {s("TIPO"), m_dados.TerminalCaixa ? QVariant(QStringLiteral("V")) : QVariant()}});
        });
    });
    // Remembered for FormCloseQuery, which removes an order left empty only if its code is this
    // one.
    m_criada = codigo;
    AbreVenda(codigo, kTela);
}

void TfrmCadvenda::BuscaDescricao(const QString &termo)
{
    const bool porParte = m_dados.qryEmpresa.fieldByName(QStringLiteral("PESQUISA_POR_PARTE")).asString() == QLatin1String("S");
    // Each beginning is sought on its column's index; a search anywhere in the description reads
    // the whole list. Either may match most products: the first page shows at once, the rest
    // when the list is scrolled to it.
    const QString descricao = (porParte ? QStringLiteral("%") : QString()) + termo + QLatin1Char('%');
    // For the term CAF the description is compared with CAF%, or %CAF% when searching by part,
    // while the reference always uses CAF%. Its term is cut to 19 characters, so that with the
    // wildcard it has at most 20.
    db::applyTemplate(itens.qryPesqProd, itens.vSql,
                      {{QStringLiteral("where"),
                        db::Clause(QStringLiteral(" AND ((")) + db::likeOnIndex(s("PRO.DESCRICAO"), s("DESCRICAO"), descricao) +
                            db::Clause(QStringLiteral(") or (")) +
                            db::likeOnIndex(s("PRO.REFERENCIA"), s("REF"), termo.left(19) + QLatin1Char('%')) +
                            db::Clause(QStringLiteral(")) ORDER BY DESCRICAO"))}});
    itens.qryPesqProd.setFirstPage(db::kFirstPageRows);
    // The company comes from the order's header, not from the signed-in session.
    itens.qryPesqProd.paramByName(QStringLiteral("EMP")).setAsInteger(qryVenda().fieldByName(s("FKEMPRESA")).asInteger());
    itens.qryPesqProd.open();
    itens.qryPesqProd.first();
    mostraPreco();
}

void TfrmCadvenda::BuscaCodigo(const QString &termo)
{
    // The whole term only: a long barcode never finds the product whose code is its first digits.
    bool cabe = false;
    // Nine digits at most, up to 999999999, fit a 32-bit int. A 13-digit barcode or a term with
    // letters leaves cabe false, so CODIGO is compared with null and matches no row.
    const int codigo = termo.length() <= 9 ? termo.toInt(&cabe) : 0;
    // Barcode and reference matches sort first: for the term 123, a product with barcode 123 comes
    // before one that merely has code 123, and first() lands on it.
    db::applyTemplate(itens.qryPesqProd, itens.vSql,
                      {{QStringLiteral("where"),
                        db::Clause(QStringLiteral(" AND ((PRO.CODBARRA=:BARRA) or (PRO.REFERENCIA=:REF) or (PRO.CODIGO=:CODIGO)) "
                                                  "ORDER BY case when PRO.CODBARRA=:BARRA or PRO.REFERENCIA=:REF then 0 else 1 end, "
                                                  "PRO.CODBARRA"),
                                   {{s("BARRA"), termo}, {s("REF"), termo}, {s("CODIGO"), cabe ? QVariant(codigo) : QVariant()}})}});
    // Replaces the page size that a description search leaves on this shared query.
    itens.qryPesqProd.setFirstPage(0);
    itens.qryPesqProd.paramByName(QStringLiteral("EMP")).setAsInteger(qryVenda().fieldByName(s("FKEMPRESA")).asInteger());
    itens.qryPesqProd.open();
    itens.qryPesqProd.first();
    mostraPreco();
}

void TfrmCadvenda::MoveBusca(bool desce)
{
    db::Query &p = itens.qryPesqProd;
    if (!p.active() || p.isEmpty())
        return;
    desce ? p.next() : p.prior();
    // The price and total boxes follow the highlighted row, so each move has to fill them again.
    mostraPreco();
}

bool TfrmCadvenda::EscolheBusca(bool abaItens)
{
    db::Query &p = itens.qryPesqProd;
    if (!p.active() || p.isEmpty())
        return false;
    // A product can be taken over only on the items page; elsewhere the user is told to go there
    // and the boxes stay untouched.
    if (!abaItens) {
        ui::dialogs().information(QStringLiteral("Click em Itens pra iniciar a inclusão!!!"));
        return false;
    }
    CamposPagina &c = campos();
    const int estrela = c.produto.indexOf(QLatin1Char('*'));
    // Keeps a typed quantity: for 3*ARR the star is at index 1, so 3* stays before the
    // description. Without a star indexOf gives -1, left(0) is empty and the description stands
    // alone.
    c.produto = c.produto.left(estrela + 1) + p.fieldByName(s("DESCRICAO")).asString();
    return true;
}

void TfrmCadvenda::mostraPreco()
{
    db::Query &p = itens.qryPesqProd;
    if (!p.active() || p.isEmpty())
        return;
    // Scale labels are not decoded here: the price is the row's computed price for the quantity.
    CamposPagina &c = campos();
    // "3*..." sets the quantity first; one that is not a number picks no product.
    const QString prefixo = TItensVenda::prefixoQtd(c.produto.trimmed());
    if (!prefixo.isEmpty()) {
        // The fallback of -1 marks text that is no number, so a typed -1 is refused as well.
        // Returning here leaves quantity, price and total as they were.
        if (TItensVenda::numero(prefixo, Currency::fromUnits(-1)) == Currency::fromUnits(-1)) {
            ui::dialogs().warning(QStringLiteral("Não foi possível selecionar o produto!"));
            return;
        }
        c.qtd = prefixo.trimmed();
    }
    const Currency preco = p.fieldByName(s("VIRTUAL_PRECO")).asCurrency();
    c.preco = base::formatFixed(preco, 2);
    // Worked out from the unrounded row price rather than the formatted box; 3 units at 2.50 give
    // 7.50.
    c.total = base::formatFixed(base::RoundABNTProduto(c.quantidade(), preco), 2);
}

void TfrmCadvenda::edtQtdExit()
{
    db::Query &p = itens.qryPesqProd;
    CamposPagina &c = campos();
    if (p.active() && !p.isEmpty()) {
        const Currency qtdAtacado = p.fieldByName(s("QTD_ATACADO")).asCurrency();
        const Currency precoAtacado = p.fieldByName(s("PRECO_ATACADO")).asCurrency();
        // Text that is not a number counts as zero and so never reaches a wholesale quantity.
        const Currency qtd = TItensVenda::numero(c.qtd, Currency());
        // The limit itself qualifies: with QTD_ATACADO 10, a quantity of 10 takes the wholesale
        // price and 9 does not. A zero quantity or price on the product means it has no wholesale
        // offer.
        if (qtdAtacado > Currency() && precoAtacado > Currency() && !(qtd < qtdAtacado))
            c.preco = base::formatFixed(precoAtacado, 2);
    }
    // Comes after the price change, so that the total reflects a wholesale price just applied.
    c.total = base::formatFixed(base::RoundABNTProduto(c.valorUnitario(), c.quantidade()), 2);
}

void TfrmCadvenda::LancaItem()
{
    CamposPagina &c = campos();
    // Refreshed first, because price or quantity may have been edited since the total was last
    // shown.
    c.total = base::formatFixed(base::RoundABNTProduto(c.valorUnitario(), c.quantidade()), 2);
    // Set before the service is called, so the focus returns to the product box even if the entry
    // throws.
    foco = QStringLiteral("EdtProdutoP");
    const TItensVenda::Lancamento r = itens.LancaItem(c.produto, QString(), c.valorUnitario(), c.quantidade());
    if (TItensVenda::aplicaLancamento(r, c))
        foco = QStringLiteral("EdtProdutoP");
}

void TfrmCadvenda::ExcluiItem()
{
    itens.excluiItem();
}

// Stores one edited discount or surcharge box, derives its counterpart from the subtotal, and
// usually clears the opposite pair, so an order carries either a discount or a surcharge.
void TfrmCadvenda::SaiCampoTotal(CampoTotal campo, const QString &texto)
{
    const int venda = vendaAtual();
    if (venda <= 0)
        return;
    const Currency valor = TItensVenda::numero(texto, Currency());
    // Text that is not a number has become zero and passes; a negative amount is rejected before
    // the header goes into edit state.
    if (valor < Currency())
        throw base::Error(QStringLiteral("Informe um valor positivo."));
    db::Query &v = qryVenda();
    if (!emEdicao(v))
        v.edit();
    const auto f = [&v](const char *c) -> db::Field & { return v.fieldByName(s(c)); };
    const Currency subtotal = f("SUBTOTAL").asCurrency();
    const Currency cem = Currency::fromUnits(100);
    // An order linked through FK_OS or FKORCAMENTO is treated apart: some branches below then keep
    // the amounts it already carries.
    const bool deOrigem = f("FK_OS").asInteger() > 0 || f("FKORCAMENTO").asInteger() > 0;
    const auto semAcrescimo = [&] { f("PERCENTUAL_ACRESCIMO").setAsCurrency(Currency()); f("ACRESCIMO").setAsCurrency(Currency()); };
    const auto semDesconto = [&] { f("PERCENTUAL").setAsCurrency(Currency()); f("DESCONTO").setAsCurrency(Currency()); };
    switch (campo) {
    case CampoTotal::PercentualDesconto:
        f("PERCENTUAL").setAsCurrency(valor);
        // 10 percent of a 250.00 subtotal gives 25.00. On a linked order only the percentage
        // changes, and DESCONTO keeps its amount.
        if (!deOrigem) {
            f("DESCONTO").setAsCurrency((valor * subtotal / cem).round(2));
            if (valor > Currency())
                semAcrescimo();
        }
        break;
    case CampoTotal::Desconto:
        f("DESCONTO").setAsCurrency(valor);
        // 25.00 on 250.00 gives 10.00 percent. The test avoids dividing by zero on an order
        // without items, where the percentage stays as it was.
        if (subtotal > Currency())
            f("PERCENTUAL").setAsCurrency((valor / subtotal * cem).round(2));
        if (valor > Currency())
            semAcrescimo();
        break;
    case CampoTotal::PercentualAcrescimo:
        f("PERCENTUAL_ACRESCIMO").setAsCurrency(valor);
        f("ACRESCIMO").setAsCurrency((valor * subtotal / cem).round(2));
        // Entering zero only clears the surcharge; the discount goes when there is a real
        // surcharge and the order is not a linked one.
        if (valor > Currency() && !deOrigem)
            semDesconto();
        break;
    case CampoTotal::Acrescimo:
        f("ACRESCIMO").setAsCurrency(valor);
        if (subtotal > Currency())
            f("PERCENTUAL_ACRESCIMO").setAsCurrency((valor / subtotal * cem).round(2));
        // The rounded percentage must be positive too: 0.01 on 1000.00 rounds to 0.00 percent, so
        // the discount stays.
        if (valor > Currency() && f("PERCENTUAL_ACRESCIMO").asCurrency() > Currency() && !deOrigem)
            semDesconto();
        break;
    }
    db::unitOfWork(m_dados.Conexao, [&] {
        // Uses the amounts the switch has just settled: 250.00 less 25.00 with no surcharge gives
        // 225.00. Post and recalculation share one unit of work so that they are stored together.
        f("TOTAL").setAsCurrency(subtotal - f("DESCONTO").asCurrency() + f("ACRESCIMO").asCurrency());
        v.post();
        itens.TotalizaVenda(venda); // posting the header recomputes the totals
    });
    // The recalculation runs on the database side of this header, so the loaded row is read again
    // to show its totals.
    v.refresh();
}

bool TfrmCadvenda::GravaPedido()
{
    try {
        carimba();
        // pedidoAberto looks only for X, so with G the order is no longer resumed as the user's
        // open one.
        qryVenda().fieldByName(s("SITUACAO")).setAsString(QStringLiteral("G"));
        qryVenda().fieldByName(s("OBSERVACOES")).setAsString(edtObservacoes);
        db::unitOfWork(m_dados.Conexao, [&] { qryVenda().post(); });
    } catch (const base::Error &e) {
        // Drops the pending values after a failed save, so the header does not stay in edit state;
        // the window remains open because fechar is not set.
        if (emEdicao(qryVenda()))
            qryVenda().cancel();
        ui::dialogs().error(e.message());
        return false;
    }
    ui::dialogs().information(QStringLiteral("Venda Gravada com Sucesso!!"));
    fechar = true;
    return true;
}

void TfrmCadvenda::Gravar()
{
    // Tests the loaded item list before asking, so an empty order is never offered for saving.
    if (!itens.qryItem.active() || itens.qryItem.isEmpty()) {
        ui::dialogs().warning(QStringLiteral("Digite os itens!"));
        foco = QStringLiteral("EdtProdutoP");
        return;
    }
    if (ui::dialogs().question(QStringLiteral("Deseja Gravar a Venda?")))
        GravaPedido();
}

void TfrmCadvenda::Finalizar()
{
    const int venda = vendaAtual();
    if (venda <= 0)
        return;
    db::Query f(m_dados.Conexao);
    // Asks the database instead of the loaded header, which would not show that another instance
    // has finished the order meanwhile.
    f.setSql(QStringLiteral("select count(*) from VENDAS_MASTER where CODIGO=:C and SITUACAO='F'"));
    f.paramByName(QStringLiteral("C")).setAsInteger(venda);
    f.open();
    if (f.field(0).asInteger() > 0) {
        // Moves to an open order before the warning, so the finished one is no longer on screen
        // when the user goes on.
        VendaExiste();
        ui::dialogs().warning(QStringLiteral("Venda foi finalizada em outra instância do sistema!\r\nEvite abrir o PDV com o mesmo usuário "
                                             "em mais de uma instância do Sistema!"));
        return;
    }
    if (parametro("CLIENTE_PADRAO").isEmpty()) {
        ui::dialogs().warning(QStringLiteral("Vá em configurações e informe o código do cliente Consumidor Final!"));
        return;
    }
    db::Query &v = qryVenda();
    if (!emEdicao(v))
        v.edit();
    // An order without its own customer name takes the registered one from the join; the closing
    // screen receives this name below.
    if (v.fieldByName(s("NOME")).asString().trimmed().isEmpty())
        v.fieldByName(s("NOME")).setAsString(v.fieldByName(s("VIRTUAL_CLIENTE")).asString());
    v.fieldByName(s("OBSERVACOES")).setAsString(edtObservacoes);
    db::unitOfWork(m_dados.Conexao, [&] { v.post(); });
    // Read again from the database, so the check for an empty order does not rely on a list loaded
    // earlier.
    itens.qryItem.close();
    itens.qryItem.open();
    if (itens.qryItem.isEmpty()) {
        ui::dialogs().warning(m_dados.TerminalCaixa ? QStringLiteral("OPS!, NAO TEM ITENS PRA FECHAR VENDA")
                                                    : QStringLiteral("Digite os itens!"));
        return;
    }
    PassagemFechamento passagem;
    passagem.venda = venda;
    passagem.vPessoa = v.fieldByName(s("NOME")).asString();
    passagem.vTelaPEDIDO = m_dados.TerminalCaixa ? QStringLiteral("S") : QString();
    passagem.Tag = m_dados.qryEmpresa.fieldByName(s("TABELA_PRECO")).asString() == QLatin1String("S") ? 2 : 1;
    passagem.terminalCaixa = m_dados.TerminalCaixa;
    passagem.geralHabilitado = !m_dados.checanfce(venda);
    m_dados.tela = QStringLiteral("FPG");
    m_dados.vEnviarSefa = QStringLiteral("N");
    db::unitOfWork(m_dados.Conexao, [&] {
        // Payments start again from zero each time the closing screen is opened, except rows whose
        // FEZ_TEF is not N, which keep their amount.
        m_dados.Conexao.execSQL(QStringLiteral("update VENDAS_FPG set VALOR=0 where VENDAS_MASTER=:V and FEZ_TEF='N'"), {{s("V"), venda}});
    });
    // A closing screen set on this form takes precedence over the one shared by the sale windows.
    const TelaFechamento &tela = fechamento ? fechamento : janelasDaVenda().fechamento;
    try {
        // Thrown inside the try so that a missing screen is reported like any other failure and
        // the screen name is put back.
        if (!tela)
            throw base::Error(QStringLiteral("A tela de fechamento da venda não está disponível."));
        tela(passagem);
    } catch (const base::Error &e) {
        m_dados.tela = kTela;
        ui::dialogs().error(e.message());
        return;
    }
    m_dados.tela = kTela;
    // The closing screen answers through the same passagem object; unless it reports success, the
    // order stays current and can be finished again.
    if (!passagem.vFinalizou)
        return;
    if (!m_dados.TerminalCaixa) {
        // Loaded again before saving, since the closing screen may have changed the header;
        // GravaPedido then marks it G and asks the window to close.
        AbreVenda(venda, kTela);
        GravaPedido();
    }
    PreparaProximaVenda();
}

void TfrmCadvenda::PreparaProximaVenda()
{
    // Resumes or creates the next order without touching its state: only the closing finishes one.
    m_dados.vEnviarSefa = QStringLiteral("N");
    VendaExiste();
}

bool TfrmCadvenda::FormCloseQuery()
{
    if (!ui::dialogs().question(QStringLiteral("Deseja Sair da Tela?")))
        return false;
    db::Query &v = qryVenda();
    const int venda = vendaAtual();
    if (venda > 0 && itens.qryItem.active() && itens.qryItem.isEmpty()) {
        // Pending edits are dropped first, so that nothing is left to post to a header that may be
        // deleted next.
        if (emEdicao(v))
            v.cancel();
        // An empty order made by this showing goes; one that was resumed stays.
        if (venda == m_criada) {
            db::unitOfWork(m_dados.Conexao, [&] {
                // The condition on X keeps the row if its state has changed in the database since
                // it was loaded.
                m_dados.Conexao.execSQL(QStringLiteral("delete from VENDAS_MASTER where CODIGO=:C and SITUACAO='X'"), {{s("C"), venda}});
            });
        }
    }
    itens.qryPesqProd.close();
    fechar = true;
    return true;
}

} // namespace sale
