// The NF-e screen's product panel. Codes, barcodes and references are compared whole, never by
// their first characters, so that a longer code never picks the product of a shorter one; the
// product's DESCONTO is the largest discount in per cent allowed on it, and the item is written
// at the typed price and completed by the NF-e screen's own item rules.
#include "legacy/PainelProdutoNFe.h"

#include "core/CamposDataset.h"
#include "core/Consultas.h"
#include "core/Dados.h"
#include "fiscal/CadNFe.h"

#include "platform/base/Error.h"
#include "platform/base/Format.h"
#include "platform/base/FormatDecimal.h"
#include "platform/base/RoundABNT.h"
#include "platform/db/SqlTemplate.h"
#include "platform/dialogs/Dialogs.h"

#include <limits>

namespace legacy {

using base::Currency;
using core::campo;

namespace {

const Currency kCem = Currency::fromUnits(100);
const Currency kQtdMaxima = Currency::fromUnits(9999);

QString f2(const Currency &v) { return base::formatFloat(QStringLiteral("0.00"), v); }

// A typed text as a LIKE pattern that matches it literally.
QString literal(const QString &t)
{
    QString s = t;
    // The backslash is doubled first; done last, it would also double the backslashes just put
    // before % and _. The text 10%_A becomes 10\%\_A, which fits the "escape" character bound in
    // PesquisaDescricao.
    s.replace(u'\\', QStringLiteral("\\\\")).replace(u'%', QStringLiteral("\\%")).replace(u'_', QStringLiteral("\\_"));
    return s;
}

// The discount in per cent that price p gives on base: 90 on 100 is 100 - 90 * 100 / 100 = 10. A
// price above the base gives a negative figure, which never exceeds a maximum, and a base of zero
// or less gives 0 instead of a division by zero.
Currency descontoDado(const Currency &p, const Currency &base) { return base > Currency() ? kCem - p * kCem / base : Currency(); }

} // namespace

TPainelProdutoNFe::TPainelProdutoNFe(core::TDados &dados, core::TDMEstoque &estoque, fiscal::TfrmCadNFe &nota)
    : m_dados(dados), m_nota(nota), m_itens(dados, estoque)
{
    // The item rules read the panel's fields through this reference, so they see the text and
    // quantity as they stand at the time of the call. The lambda holds this, which stays valid
    // because the class cannot be copied.
    m_itens.entrada = [this]() -> const sale::CamposPagina & { return campos; };
    m_itens.qryPesqProd.setReadOnly(true);
}

QString TPainelProdutoNFe::campoEmpresa(const char *coluna) const
{
    // The NF-e's own company, which may be another than the signed-in one.
    const QVariant empresa = m_nota.cabecalho.value(QStringLiteral("FKEMPRESA"), m_dados.idEmpresa);
    // The column name becomes part of the SQL text, since a parameter cannot stand for an
    // identifier. Pass only names fixed in the code; the company goes in as a bound value.
    return core::linha(m_dados.Conexao, QStringLiteral("select %1 from EMPRESA where CODIGO = :E").arg(QLatin1String(coluna)),
                       {{QStringLiteral("E"), empresa}})
        .value(QLatin1String(coluna))
        .toString();
}

// An empty result means the company has no scale prefix, and both callers test for that before
// comparing, because every text starts with an empty string.
QString TPainelProdutoNFe::prefixoBalanca() const
{
    const QVariant empresa = m_nota.cabecalho.value(QStringLiteral("FKEMPRESA"), m_dados.idEmpresa);
    return core::linha(m_dados.Conexao, QStringLiteral("select PREFIXO_BALANCA from VENDAS_PARAMETROS where EMPRESA = :E"),
                       {{QStringLiteral("E"), empresa}})
        .value(QStringLiteral("PREFIXO_BALANCA"))
        .toString()
        .trimmed();
}

bool TPainelProdutoNFe::produtoAtual()
{
    db::Query &q = m_itens.qryPesqProd;
    return q.active() && !q.isEmpty();
}

bool TPainelProdutoNFe::emPromocao() { return produtoAtual() && m_itens.emPromocao(); }

void TPainelProdutoNFe::abreBusca(const db::Clause &condicao, const QString &ordem, int linhas)
{
    m_itens.montaSqlPesquisa();
    // The base text reads the signed-in company's stock rule; the note's company is the one
    // whose products are listed, and its rule is the one that holds.
    QString sql = m_itens.vSql;
    // The match is on this exact text. If the base SQL words or spaces the condition differently,
    // nothing is removed and the signed-in company's rule stays in force beside the one added
    // below.
    sql.replace(QStringLiteral(" and PRO.QTD_ATUAL>0"), QString());
    db::Clause onde = condicao;
    // Only "N" limits the list to products in stock; with another value, or none, products without
    // stock are listed too.
    if (campoEmpresa("CHECA_ESTOQUE_FISCAL") == QLatin1String("N"))
        onde += db::Clause(QStringLiteral(" and PRO.QTD_ATUAL > 0"));
    db::Query &q = m_itens.qryPesqProd;
    // The order marker is appended here because the row limit belongs at the very end of the
    // statement. EMP is bound afterwards, once the query has its final text.
    db::applyTemplate(q, sql + QStringLiteral(" /*ordem*/"),
                      {{QStringLiteral("where"), onde},
                       {QStringLiteral("ordem"), db::Clause(QStringLiteral(" order by %1 rows %2").arg(ordem).arg(linhas))}});
    q.paramByName(QStringLiteral("EMP")).setAsInteger(m_nota.cabecalho.value(QStringLiteral("FKEMPRESA"), m_dados.idEmpresa).toInt());
    q.open();
}

void TPainelProdutoNFe::escreveProduto(const QString &texto)
{
    // With the flag off, EdtProdutoPChange stores the text, resets the quantity when there is no
    // "*" and hides the list, but stops before searching. A search here would reopen the query and
    // lose the row that was just chosen.
    PesquisaProduto = false;
    campos.produto = texto.toUpper().left(kTamanhoProduto);
    EdtProdutoPChange(campos.produto);
    PesquisaProduto = true;
}

void TPainelProdutoNFe::naoEncontrado()
{
    if (produtoNaoEncontrado)
        produtoNaoEncontrado(campos.produto);
    foco = Foco::Produto;
}

void TPainelProdutoNFe::EdtProdutoPChange(const QString &texto)
{
    if (!abaItens)
        return;
    campos.produto = texto.toUpper().left(kTamanhoProduto);
    // Without a "*" the quantity goes back to 1, so the 3 of an earlier "3*" entry does not carry
    // over to the next product.
    if (!campos.produto.contains(u'*'))
        campos.qtd = QStringLiteral("1");
    campos.buscaVisivel = false;
    if (!PesquisaProduto)
        return;
    const QString t = campos.produto.trimmed();
    // For "3*ARROZ" indexOf gives 1, so vPosicao is 2 and mid(2) is "ARROZ". Without a "*" indexOf
    // gives -1, vPosicao is 0 and the whole text is searched.
    vPosicao = int(t.indexOf(u'*')) + 1;
    vPesquisa = t.mid(vPosicao).trimmed();
    campos.buscaVisivel = !t.isEmpty();
    // Only text that is not a number is searched at each keystroke. A number waits for Enter,
    // where ConfirmaProduto looks it up as a whole code.
    if (!vPesquisa.isEmpty() && !core::TDados::EhNumero(vPesquisa))
        PesquisaDescricao(vPesquisa);
}

bool TPainelProdutoNFe::BuscaProdutoCodigo(const QString &S, const QString &T)
{
    const QString prefixo = prefixoBalanca();
    // A scale label is weighed by the scale rules, never looked up as a code.
    if (!prefixo.isEmpty() && T.startsWith(prefixo.left(1)) && S.size() >= 13 && T.contains(u'*'))
        return false;
    bool ok = false;
    const qlonglong n = S.toLongLong(&ok);
    // A number outside the int range is bound as -1 rather than narrowed. The 13 digits of
    // 7891234567895 do not fit an int, and cut down they could equal the CODIGO of some other
    // product; as text they are still compared with CODBARRA and REFERENCIA.
    const int codigo = ok && n > 0 && n <= std::numeric_limits<int>::max() ? int(n) : -1;
    // One row is enough: if several products match, the first by barcode becomes the current one.
    // The saved description search is left untouched.
    abreBusca(db::Clause(QStringLiteral(" and (PRO.CODBARRA = :S or PRO.REFERENCIA = :S or PRO.CODIGO = :N)"),
                         {{QStringLiteral("S"), S}, {QStringLiteral("N"), codigo}}),
              QStringLiteral("PRO.CODBARRA"), 1);
    if (!produtoAtual())
        return false;
    MostraPreco();
    return true;
}

void TPainelProdutoNFe::PesquisaDescricao(const QString &S)
{
    const QString r = S.left(19);
    // With "S" the text may stand anywhere in the description; otherwise the description has to
    // begin with it. The reference is matched by its beginning in both cases, using at most 19
    // characters of the text.
    if (campoEmpresa("PESQUISA_POR_PARTE") == QLatin1String("S"))
        m_condicao = db::Clause(QStringLiteral(" and (PRO.DESCRICAO like :D escape :ESC or PRO.REFERENCIA starting with :R)"),
                                {{QStringLiteral("D"), QStringLiteral("%") + literal(S) + QStringLiteral("%")},
                                 {QStringLiteral("R"), r}, {QStringLiteral("ESC"), QStringLiteral("\\")}});
    else
        // A prefix, as LIKE "S%" reads it with the typed text taken literally; the engine walks the
        // description's index for it, which a LIKE over a parameter does not.
        m_condicao = db::Clause(QStringLiteral(" and (PRO.DESCRICAO starting with :D or PRO.REFERENCIA starting with :R)"),
                                {{QStringLiteral("D"), S}, {QStringLiteral("R"), r}});
    // Condition, order and row limit are kept so that MoveBusca can run the same search again with
    // a higher limit. A new text starts again at the first 20 rows.
    m_ordem = QStringLiteral("PRO.DESCRICAO");
    m_linhas = kLinhasBusca;
    abreBusca(m_condicao, m_ordem, m_linhas);
}

void TPainelProdutoNFe::MoveBusca(int passo)
{
    db::Query &q = m_itens.qryPesqProd;
    if (!campos.buscaVisivel || !produtoAtual())
        return;
    int linha = q.recNo() + passo;
    // Past the last row fetched: the next rows of the same search.
    if (linha > q.recordCount() && q.recordCount() == m_linhas && !m_ordem.isEmpty()) {
        m_linhas += kLinhasBusca;
        abreBusca(m_condicao, m_ordem, m_linhas);
    }
    // The target row was worked out before the query was reopened, so the position is set again
    // here. If the longer search still found just 20 rows, 21 comes back to 20.
    linha = qBound(1, linha, q.recordCount());
    q.setRecNo(linha);
    MostraPreco();
}

void TPainelProdutoNFe::DBGridBuscaPDblClick()
{
    if (!abaItens) {
        ui::dialogs().information(QStringLiteral("Click na aba Itens pra iniciar a inclusão!"));
        return;
    }
    if (!produtoAtual())
        return;
    const QString t = campos.produto.trimmed();
    // Keeps the quantity part: "3*ARR" gives left(2), which is "3*", followed by the full
    // description. Without a "*" it is left(0), so only the description is written, cut to 40
    // characters in either case.
    escreveProduto(t.left(t.indexOf(u'*') + 1) + campo(m_itens.qryPesqProd, "DESCRICAO").asString());
    MostraPreco();
    foco = Foco::Produto;
}

void TPainelProdutoNFe::ConfirmaProduto()
{
    if (!abaItens)
        return;
    const QString t = campos.produto.trimmed();
    vPosicao = int(t.indexOf(u'*')) + 1;
    vPesquisa = t.mid(vPosicao).trimmed();
    if (produtoSomenteLeitura)
        return;
    // A number is looked up now and its text stays in the box. Anything else, an empty text
    // included, takes the current row of the last search, so no new query is run for it.
    if (!vPesquisa.isEmpty() && core::TDados::EhNumero(vPesquisa)) {
        if (!BuscaProdutoCodigo(vPesquisa, t)) {
            naoEncontrado();
            return;
        }
    } else {
        if (!produtoAtual()) {
            naoEncontrado();
            return;
        }
        escreveProduto(campo(m_itens.qryPesqProd, "DESCRICAO").asString());
    }
    MostraPreco();
    if (campos.produto.trimmed().isEmpty()) {
        campos.qtd = QStringLiteral("1");
        campos.preco = campos.total = QStringLiteral("0,00");
        foco = Foco::Produto;
        return;
    }
    // Arms the check in edtQtdPExit: leaving the quantity box without its Enter is turned back
    // once.
    finalizarQtd = false;
    foco = Foco::Quantidade;
}

Currency TPainelProdutoNFe::CalculaPreco()
{
    return produtoAtual() ? m_itens.CalculaPrecoProduto(campos.produto, campos.quantidade()) : Currency();
}

void TPainelProdutoNFe::MostraPreco()
{
    if (!produtoAtual())
        return;
    const QString t = campos.produto;
    if (t.contains(u'*')) {
        Currency q;
        const QString prefixo = sale::TItensVenda::prefixoQtd(t.trimmed());
        if (!prefixo.isEmpty()) {
            q = sale::TItensVenda::numero(prefixo, Currency());
            // A quantity that comes out as zero stops here, before price and total are rewritten.
            if (q == Currency()) {
                ui::dialogs().error(QStringLiteral("Não foi possível selecionar o produto!"));
                return;
            }
            // The quantity has to be stored before CalculaPreco, which prices the product for the
            // quantity in the fields. A prefix of 3 at a price of 2.50 gives a total of 7.50.
            campos.qtd = base::formatShortest(q);
        }
    }
    const Currency preco = CalculaPreco();
    campos.preco = f2(preco);
    campos.total = f2(base::RoundABNT(campos.quantidade() * preco));
}

void TPainelProdutoNFe::edtQtdPKeyDown()
{
    // Has the same role for the price box as finalizarQtd has for the quantity: until
    // edtPrecoPKeyDown sets it, edtPrecoPExit sends the focus back instead of adding the item.
    finalizar = false;
    finalizarQtd = true;
    foco = Foco::Preco;
}

void TPainelProdutoNFe::edtQtdPExit()
{
    if (finalizarQtd) {
        campos.total = f2(base::RoundABNT(campos.quantidade() * campos.valorUnitario()));
        return;
    }
    foco = Foco::Quantidade;
    finalizarQtd = true;
}

void TPainelProdutoNFe::edtPrecoPKeyDown()
{
    finalizar = true;
    // The price for the quantity now in the box: a wholesale quantity gets the wholesale price.
    if (produtoAtual()) {
        m_itens.qryPesqProd.refresh();
        // This replaces whatever price was in the field, and edtPrecoPExit then adds the item at
        // this value.
        campos.preco = f2(campo(m_itens.qryPesqProd, "VIRTUAL_PRECO").asCurrency());
    }
}

void TPainelProdutoNFe::edtPrecoPExit()
{
    if (!finalizar) {
        finalizar = true;
        foco = Foco::Preco;
        return;
    }
    const QString prefixo = prefixoBalanca();
    // For a text that starts with the scale prefix the total already shown is kept. The item is
    // not affected, as InsereItemNFe receives quantity and price, not the total.
    if (prefixo.isEmpty() || !campos.produto.startsWith(prefixo))
        campos.total = f2(base::RoundABNT(campos.quantidade() * campos.valorUnitario()));
    InsereItemNFe(campos.produto, campos.quantidade(), campos.valorUnitario());
}

bool TPainelProdutoNFe::ValidaItem(const Currency &P, const Currency &Q)
{
    db::Query &pp = m_itens.qryPesqProd;
    if (campoEmpresa("BLOQUEAR_ESTOQUE_NEGATIVO") == QLatin1String("S") && campo(pp, "SERVICO").asString() != QLatin1String("S")) {
        const Currency atual = campo(pp, "QTD_ATUAL").asCurrency();
        // Stock equal to the quantity is enough: with 5 in stock, 5 passes and 6 is refused.
        // Services are exempt. This refusal empties the panel, while the price refusals below
        // leave the entry in place to be corrected.
        if (atual < Currency() || atual < Q) {
            LimpaPainel();
            ui::dialogs().warning(atual < Currency() ? QStringLiteral("Estoque Negativo!") : QStringLiteral("Estoque insuficiente!"));
            return false;
        }
    }
    const Currency maximo = campo(pp, "DESCONTO").asCurrency();
    const QString msgMaximo = QStringLiteral("Desconto máximo para este produto é de") + base::formatShortest(maximo) + QStringLiteral("%");
    const bool promocao = emPromocao();
    // The price is measured against the promotional price for the quantity during a promotion, and
    // against PR_VENDA otherwise.
    const Currency referencia = promocao ? CalculaPreco() : campo(pp, "PR_VENDA").asCurrency();
    // In this case the product's maximum is not consulted at all: a price below the promotional
    // one is refused, an equal or higher one is accepted.
    if (promocao && campoEmpresa("DESCONTO_PROD_PROMO") != QLatin1String("S")) {
        if (P < referencia) {
            ui::dialogs().warning(QStringLiteral("Não é permitido descontos para produtos em promoção!"));
            return false;
        }
        return true;
    }
    // A maximum of zero means no limit. With a maximum of 10 and a reference of 100, a price of 90
    // is a discount of 10 and passes, while 89 is 11 and is refused.
    if (maximo > Currency() && maximo < descontoDado(P, referencia)) {
        ui::dialogs().warning(msgMaximo);
        return false;
    }
    return true;
}

bool TPainelProdutoNFe::InsereItemNFe(const QString &T, const Currency &Q, const Currency &P)
{
    if (T.startsWith(u'*') || T.trimmed().isEmpty() || !produtoAtual())
        return false;
    if (P <= Currency()) {
        ui::dialogs().warning(QStringLiteral("Produto está com o preço inválido"));
        return false;
    }
    // A quantity the note cannot carry adds nothing.
    if (Q <= Currency() || Q > kQtdMaxima) {
        ui::dialogs().warning(QStringLiteral("Produto está com a quantidade inválida"));
        return false;
    }
    // T may be a reference to campos.produto, which LimpaPainel empties during this check or in
    // incluiItem, so it must not be read from here on.
    if (abaItens && !ValidaItem(P, Q)) {
        foco = Foco::Produto;
        return false;
    }
    try {
        return incluiItem(Q, P);
    } catch (const std::exception &e) {
        ui::dialogs().error(QString::fromUtf8(e.what()) + QStringLiteral("\r\nEntre em contato com o suporte!"));
        return false;
    }
}

bool TPainelProdutoNFe::incluiItem(const Currency &Q, const Currency &P)
{
    // The typed header goes into the note first, so that PodeIncluirItem judges what is on the
    // screen and not an older state.
    if (leCabecalho)
        leCabecalho();
    if (!m_nota.PodeIncluirItem())
        return false;
    const int produto = int(campo(m_itens.qryPesqProd, "CODIGO").asInteger());
    const QString codBarra = campo(m_itens.qryPesqProd, "CODBARRA").asString().trimmed();
    fiscal::ItemNFe item = m_nota.NovoItem(produto, Q);
    // Price and barcode are set on the item NovoItem prepared, before GravaItem, so that the
    // values from the panel are the ones handed over for saving.
    item.PRECO = P;
    item.COD_BARRA = codBarra;
    m_nota.GravaItem(item);
    ultimoItem = item.CODIGO;
    FQtdLancada = Q;
    // The panel is emptied before the callback, so a screen that redraws itself there finds it
    // ready for the next product. ultimoItem and FQtdLancada are kept.
    LimpaPainel();
    if (itemIncluido)
        itemIncluido(ultimoItem);
    return true;
}

void TPainelProdutoNFe::LimpaPainel()
{
    // The flag is off while the fields are cleared, so a change event raised meanwhile starts no
    // search. The query itself stays open on its current row.
    PesquisaProduto = false;
    campos.limpa();
    campos.buscaVisivel = false;
    PesquisaProduto = true;
    foco = Foco::Produto;
}

} // namespace legacy
