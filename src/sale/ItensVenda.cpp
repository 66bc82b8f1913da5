// The sale-item service: the entry text read exactly, the product search's price, the item
// insert with its guards, stock and price checks, kit rows, item numbering, wholesale re-pricing
// and sale totals, and the item dataset's events that move stock.
#include "sale/ItensVenda.h"

#include "core/DMEstoque.h"
#include "core/Dados.h"

#include "platform/base/Clock.h"
#include "platform/base/Error.h"
#include "platform/base/FormatDecimal.h"
#include "platform/base/RoundABNT.h"
#include "platform/db/Connection.h"
#include "platform/db/UnitOfWork.h"
#include "platform/dialogs/Dialogs.h"

namespace sale {

using base::Currency;

namespace {

QString s(const char *t) { return QString::fromLatin1(t); }
const QString kFPG = QStringLiteral("FPG");

// One hundred as a Currency, so the percentages here are worked out in the decimal type and not in
// a binary fraction.
Currency cem() { return Currency::fromUnits(100); }

// The discount of price `p` against `base` in per cent; none when there is no base price.
Currency descontoDe(const Currency &p, const Currency &base)
{
    // This guard also keeps the division below from a zero divisor. With price 90 against base 100
    // the result is 100 - 90*100/100 = 10 per cent; a price above the base gives a negative
    // figure, which cannot exceed a positive maximum.
    if (!(base > Currency()))
        return Currency();
    return cem() - p * cem() / base;
}

// A refusal for stock: the entry is cleared as well as told.
class RecusaEstoque : public base::Error {
public:
    using base::Error::Error;
};

// A plain decimal: an optional sign, digits and at most one '.' among them.
bool decimalSimples(const QString &t)
{
    // The digit count refuses a lone sign or point, and the point count refuses "1.2.3". isDigit
    // also accepts the digits of other scripts, hence the extra limit to ASCII.
    int pontos = 0, digitos = 0;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (c == u'.')
            ++pontos;
        else if (c.isDigit() && c.unicode() < 128)
            ++digitos;
        else if (!(i == 0 && (c == u'-' || c == u'+')))
            return false;
    }
    return pontos <= 1 && digitos > 0;
}

} // namespace

// An empty or unreadable quantity counts as 1, while an unreadable price on the next line counts
// as zero, which LancaItem then refuses as an invalid price.
Currency CamposPagina::quantidade() const { return TItensVenda::numero(qtd, Currency::fromUnits(1)); }
Currency CamposPagina::valorUnitario() const { return TItensVenda::numero(preco, Currency()); }

// Puts the entry back to its resting state. The quantity returns to "1" and not to blank, and the
// amounts use the decimal comma that numero reads.
void CamposPagina::limpa()
{
    produto.clear();
    obs.clear();
    qtd = QStringLiteral("1");
    preco = QStringLiteral("0,00");
    total = QStringLiteral("0,00");
}

TItensVenda::TItensVenda(core::TDados &dados, core::TDMEstoque &estoque)
    : qryVenda(dados.Conexao), qryItem(dados.Conexao), qryPesqProd(dados.Conexao), m_dados(dados), m_estoque(estoque)
{
    qryPesqProd.addCalculatedField(QStringLiteral("VIRTUAL_PRECO"), db::FieldType::Numeric, 0, 4);
    // The calculated price depends on the text and quantity in the entry at that moment, not only
    // on the product row, so the same product can show retail or wholesale. Without an entrada
    // callback a default CamposPagina stands in.
    qryPesqProd.onCalcFields = [this](db::Dataset &d) {
        const CamposPagina vazio;
        const CamposPagina &c = entrada ? entrada() : vazio;
        d.fieldByName(QStringLiteral("VIRTUAL_PRECO")).setAsCurrency(CalculaPrecoProduto(c.produto, c.quantidade()));
    };
    qryItem.setSql(QStringLiteral("select VD.*, P.DESCRICAO DESCRICAO_SL, P.EFISCAL, P.TIPO_ALIMENTO VIRTUAL_TIPO_ALIMENTO "
                                  "from VENDAS_DETALHE VD left join PRODUTO P on P.CODIGO=VD.ID_PRODUTO "
                                  "where VD.FKVENDA=:CODIGO order by VD.ITEM"));
    // The select also brings PRODUTO columns through the join; naming the table directs posts and
    // deletes to the item row alone.
    qryItem.setUpdateTable(QStringLiteral("VENDAS_DETALHE"));
    // Ties :CODIGO to the sale's CODIGO, so the item list belongs to the sale qryVenda stands on.
    qryItem.setMaster(&qryVenda, QStringLiteral("CODIGO"));
    // Keeps the quantity from before the edit, because by the time of the post the field holds the
    // new one. itemBeforePost needs both to move only the difference in stock.
    qryItem.beforeEdit = [this](db::Dataset &d) { m_qtdAnterior = d.fieldByName(QStringLiteral("QTD")).asCurrency(); };
    qryItem.beforePost = [this](db::Dataset &) { itemBeforePost(); };
    qryItem.afterPost = [this](db::Dataset &) { itemAfterPost(); };
    qryItem.beforeDelete = [this](db::Dataset &) { itemBeforeDelete(); };
    // The totals are redone after the delete and not before it, as the sum is read from the table
    // and must no longer find the row.
    qryItem.afterDelete = [this](db::Dataset &) { TotalizaVenda(vendaAtual()); };
}

// Gives 0 when no sale is open or the sale query is empty. LancaItem and TotalizaVenda both take a
// value of 0 or less as "no sale" and do nothing with it.
int TItensVenda::vendaAtual() const
{
    auto &v = const_cast<db::Query &>(qryVenda);
    return v.active() && !v.isEmpty() ? v.fieldByName(QStringLiteral("CODIGO")).asInteger() : 0;
}

QString TItensVenda::campoEmpresa(const char *coluna) const
{
    // A closed or empty company query, or a column it lacks, reads as an empty string. Such an
    // option equals neither "S" nor "N", so each caller's comparison decides what an absent
    // setting means.
    db::Query &q = m_dados.qryEmpresa;
    if (!q.active() || q.isEmpty() || !q.findField(s(coluna)))
        return {};
    return q.fieldByName(s(coluna)).asString();
}

QVariant TItensVenda::vendedorDoUsuario(const QVariant &padrao)
{
    db::Query u(m_dados.Conexao);
    u.setSql(QStringLiteral("select FK_VENDEDOR from USUARIOS where CODIGO=:U"));
    u.paramByName(QStringLiteral("U")).setAsInteger(m_dados.idUsuario);
    u.open();
    // The first user is saved before any seller exists, with seller 0: a user without a seller of
    // their own sells as the company's default seller.
    const bool proprio = !u.isEmpty() && !u.field(0).isNull() && u.field(0).asInteger() > 0;
    return proprio ? u.field(0).value() : padrao;
}

void TItensVenda::montaSqlPesquisa()
{
    // Only builds the text in vSql; :EMP is still to be bound before it is opened.
    vSql = QStringLiteral(
        "select PRO.CODIGO, PRO.DESCRICAO, PRO.CFOP, PRO.CODBARRA, PRO.NCM, PRO.REFERENCIA, PRO.PR_VENDA, "
        "PRO.PRECO_ATACADO, PRO.QTD_ATACADO, PRO.QTD_ATUAL, PRO.QTD_FISCAL, PRO.PR_CUSTO, PRO.UNIDADE, PRO.EFISCAL, "
        "PRO.E_MEDIO, PRO.LOCALIZACAO, PRO.PRODUTO_PESADO, PRO.PRECO_PROMO_VAREJO, PRO.PRECO_PROMO_ATACADO, "
        "PRO.PRECO_VARIAVEL, PRO.DESCONTO, PRO.INICIO_PROMOCAO, PRO.FIM_PROMOCAO, PRO.SERVICO, PRO.REMEDIO, PRO.GRADE, "
        "PRO.SERIAL, PRO.PREFIXO_BALANCA, PRO.COMPOSICAO "
        "from PRODUTO PRO where PRO.EMPRESA=:EMP and PRO.ATIVO='S'");
    // Products without stock are left out only when the option is exactly "N". Any other value, an
    // absent setting included, keeps them in the search.
    if (campoEmpresa("CHECA_ESTOQUE_FISCAL") == QLatin1String("N"))
        vSql += QStringLiteral(" and PRO.QTD_ATUAL>0");
    // The marker is an SQL comment, so the statement is valid as it stands. It comes after the
    // last condition, where a further "and ..." can take its place.
    vSql += QStringLiteral(" /*where*/");
}

QString TItensVenda::prefixoQtd(const QString &T)
{
    // "3*789" gives "3". A '*' in first position gives an empty prefix, the same as no '*' at all.
    // The prefix is not checked here; numero does that when the price is calculated.
    const int i = T.indexOf(QLatin1Char('*'));
    return i >= 1 ? T.left(i) : QString();
}

Currency TItensVenda::numero(const QString &texto, const Currency &padrao)
{
    // "1.234,50" has a comma, so its points are thousands marks: it becomes "1234,50" and then
    // "1234.50". "1.234" has none and is read as one and 234 thousandths. A sign is accepted, so
    // callers that need a positive value must test for it.
    QString t = texto.trimmed();
    if (t.isEmpty())
        return padrao;
    // The fields take a decimal comma ("1,234"); without one a point is the decimal mark, as
    // the weight and label texts are written. The digits are read as they are, never through a
    // binary fraction, so a typed 0,001 stays 0,001.
    if (t.contains(QLatin1Char(',')))
        t = t.remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.'));
    Currency saida;
    // The form is checked before parsing, so "1,2,3", turned into "1.2.3", yields the default. A
    // caller cannot tell unreadable text from an empty field, since both return padrao.
    return decimalSimples(t) && Currency::tryParse(t, saida) ? saida : padrao;
}

QString TItensVenda::campoProduto(const char *coluna) const
{
    auto &q = const_cast<db::Query &>(qryPesqProd);
    if (!q.active() || !q.findField(s(coluna)))
        return {};
    return q.fieldByName(s(coluna)).asString();
}

bool TItensVenda::produtoAtual() const
{
    auto &q = const_cast<db::Query &>(qryPesqProd);
    return q.active() && !q.isEmpty();
}

bool TItensVenda::emPromocao() const
{
    auto &q = const_cast<db::Query &>(qryPesqProd);
    const db::Field &ini = q.fieldByName(QStringLiteral("INICIO_PROMOCAO"));
    const db::Field &fim = q.fieldByName(QStringLiteral("FIM_PROMOCAO"));
    if (ini.isNull() || fim.isNull())
        return false; // a promotion without both dates never applies
    // Both limits are inclusive: a promotion whose start and end are today applies for the whole
    // of today.
    const QDate hoje = base::Clock::today();
    return ini.asDate() <= hoje && hoje <= fim.asDate();
}

Currency TItensVenda::CalculaPrecoProduto(const QString &T, const Currency &qtdCampo)
{
    const QString prefixo = prefixoQtd(T);
    // A quantity typed before '*' wins over the quantity field, and one that cannot be read counts
    // as 1. With the text "12*789" and a field of 1, q is 12.
    const Currency q = prefixo.isEmpty() ? qtdCampo : numero(prefixo, Currency::fromUnits(1));
    const auto preco = [this](const char *c) { return qryPesqProd.fieldByName(s(c)).asCurrency(); };
    const Currency qtdAtacado = preco("QTD_ATACADO");
    // Wholesale starts at the threshold itself: with QTD_ATACADO 10, a quantity of 10 qualifies
    // and 9,999 does not. A threshold of zero switches wholesale off.
    const bool atacado = qtdAtacado > Currency() && q >= qtdAtacado;
    if (emPromocao()) {
        const Currency promoAtacado = preco("PRECO_PROMO_ATACADO");
        // A promotion replaces the normal prices altogether. A wholesale quantity without a
        // promotional wholesale price falls to the promotional retail price, not to PRECO_ATACADO.
        return atacado && promoAtacado > Currency() ? promoAtacado : preco("PRECO_PROMO_VAREJO");
    }
    const Currency precoAtacado = preco("PRECO_ATACADO");
    return atacado && precoAtacado > Currency() ? precoAtacado : preco("PR_VENDA");
}

// Turns the outcome of LancaItem into what happens to the typed entry: cleared when the item went
// in or an NFC-e blocks the sale, left alone when the operator may still correct it.
bool TItensVenda::aplicaLancamento(Lancamento r, CamposPagina &campos)
{
    switch (r) {
    case Lancamento::Nenhum:
        return false;
    case Lancamento::Lancado:
    case Lancamento::NFCeEmitida:
        campos.limpa();
        return campos.painelHabilitado;
    // Only the product, the note and the quantity are reset; price and total keep their text,
    // unlike the full clearing for missing stock.
    case Lancamento::QtdExcessiva:
        campos.produto.clear();
        campos.obs.clear();
        campos.qtd = QStringLiteral("1");
        return true;
    case Lancamento::SemEstoque:
        campos.limpa();
        return true;
    // The text stays as typed, so a price refused for its discount can be corrected without
    // entering the product again.
    case Lancamento::Recusado:
        return true;
    }
    return false;
}

// Runs the checks from cheapest to dearest and writes the item last, so a refusal leaves no item
// row or stock move. The checks and the insert all read the product from the current row of
// qryPesqProd, which must not move in between.
TItensVenda::Lancamento TItensVenda::LancaItem(const QString &T, const QString &obs, const Currency &preco, const Currency &qtd)
{
    const int venda = vendaAtual();
    try {
        // Pending changes to the sale are written first: TotalizaVenda reads discount and
        // surcharge from the table by SQL and would miss values still held in the dataset.
        if (venda > 0 && (qryVenda.state() == db::DatasetState::Edit || qryVenda.state() == db::DatasetState::Insert)) {
            db::unitOfWork(m_dados.Conexao, [&] { qryVenda.post(); });
        }
        if (T.startsWith(QLatin1Char('*')) || T.trimmed().isEmpty() || !produtoAtual() || venda <= 0)
            return Lancamento::Nenhum;
        if (m_dados.checanfce(venda)) {
            // The number comes from the query that checanfce has just used, so it must be read
            // before anything else reuses qryConsulta.
            const QString numero = m_dados.qryConsulta.fieldByName(QStringLiteral("NUMERO")).asString();
            ui::dialogs().error(QStringLiteral("Erro ao inserir item no PDV: %1")
                                    .arg(QStringLiteral("Operação não permitida! Já existe uma NFC-e gerada para esta venda.\r\nVenda Nº: %1\r\nNFC-e Número: %2")
                                             .arg(venda)
                                             .arg(numero)));
            return Lancamento::NFCeEmitida;
        }
    } catch (const base::Error &e) {
        ui::dialogs().error(QStringLiteral("Erro ao inserir item no PDV: %1").arg(e.message()));
        return Lancamento::Nenhum;
    }
    if (!(preco > Currency())) {
        ui::dialogs().error(QStringLiteral("Produto está com o preço inválido"));
        return Lancamento::Nenhum;
    }
    // The accepted range is above 0 and up to 9999 inclusive. 10000 returns QtdExcessiva, which
    // resets the quantity; 0 or a negative value returns Nenhum, which leaves the entry as it is.
    if (!(qtd > Currency()) || qtd > Currency::fromUnits(9999)) {
        ui::dialogs().error(QStringLiteral("Produto está com a quantidade inválida"));
        return qtd > Currency::fromUnits(9999) ? Lancamento::QtdExcessiva : Lancamento::Nenhum;
    }
    try {
        if (!ValidaItem(preco, qtd))
            return Lancamento::Recusado;
    } catch (const RecusaEstoque &e) {
        // This handler has to stand before the one for base::Error, its base class. In the other
        // order a stock refusal would come back as Recusado and the entry would not be cleared.
        ui::dialogs().error(e.message());
        return Lancamento::SemEstoque;
    } catch (const base::Error &e) {
        ui::dialogs().error(e.message());
        return Lancamento::Recusado;
    }
    const int produto = qryPesqProd.fieldByName(QStringLiteral("CODIGO")).asInteger();
    if (!ValidaComposicao(produto))
        return Lancamento::Recusado;
    try {
        // The row, its re-pricing, the totals, the kit rows and the stock moves are one unit of
        // work: a failure part-way leaves neither the row nor any move behind, and another
        // terminal's sale of the same product at the same moment runs it again, never refuses it.
        db::unitOfWork(m_dados.Conexao, [&] { insereItem(obs, preco, qtd); });
    } catch (const base::Error &e) {
        ui::dialogs().error(e.message() + QStringLiteral("\r\nEntre em contato com o suporte!"));
        // Reloads the sale as the database holds it after the failed unit of work.
        if (qryVenda.active())
            qryVenda.refresh();
        return Lancamento::Nenhum;
    }
    // The insert and the totals went straight to the tables by SQL, so both datasets are stale.
    // The items are ordered by ITEM, and the new row took the highest number, so last() lands on
    // it.
    qryVenda.refresh();
    qryItem.close();
    qryItem.open();
    qryItem.last();
    return Lancamento::Lancado;
}

// Writes by SQL and not through qryItem, so none of that dataset's events run. Totals, kit rows
// and stock must therefore be handled here, and the caller must supply the unit of work that holds
// them together.
void TItensVenda::insereItem(const QString &obs, const Currency &preco, const Currency &qtd)
{
    const int venda = vendaAtual();
    db::Query &pp = qryPesqProd;
    const int produto = pp.fieldByName(QStringLiteral("CODIGO")).asInteger();
    db::Query gen(m_dados.Conexao);
    gen.setSql(QStringLiteral("select gen_id(GEN_VENDAS_DETALHE_ID, 1) from rdb$database"));
    gen.open();
    // The key is fetched before the insert because GravaComposicao needs it afterwards to tie the
    // kit rows to this item. A generator does not roll back, so a failed insert leaves a gap in
    // the codes.
    const int codigo = gen.field(0).asInteger();
    const int grade = FGrade > 0 ? FGrade : 0;
    // The rounded value goes into both VALOR_ITEM and TOTAL, since a new row has no discount or
    // surcharge yet.
    const Currency valor = base::RoundABNTProduto(qtd, preco);
    m_dados.Conexao.execSQL(
        QStringLiteral("insert into VENDAS_DETALHE (CODIGO, FKVENDA, FK_MESA, ID_PRODUTO, ITEM, COD_BARRA, QTD, E_MEDIO, PRECO, "
                       "PR_CUSTO, VALOR_ITEM, TOTAL, UNIDADE, QTD_DEVOLVIDA, OBSERVACAO, FK_GRADE, ID_SERIAL) values (:CODIGO, "
                       ":FKVENDA, :FK_MESA, :ID_PRODUTO, :ITEM, :COD_BARRA, :QTD, :E_MEDIO, :PRECO, :PR_CUSTO, :VALOR_ITEM, "
                       ":TOTAL, :UNIDADE, 0, :OBSERVACAO, :FK_GRADE, :ID_SERIAL)"),
        {{s("CODIGO"), codigo},
         {s("FKVENDA"), venda},
         {s("FK_MESA"), mesa ? mesa() : QVariant()},
         {s("ID_PRODUTO"), produto},
         {s("ITEM"), ProximoItem(venda)},
         {s("COD_BARRA"), pp.fieldByName(s("CODBARRA")).asString().trimmed().left(14)},
         {s("QTD"), QVariant::fromValue(qtd)},
         {s("E_MEDIO"), pp.fieldByName(s("E_MEDIO")).value()},
         {s("PRECO"), QVariant::fromValue(preco)},
         {s("PR_CUSTO"), pp.fieldByName(s("PR_CUSTO")).value()},
         {s("VALOR_ITEM"), QVariant::fromValue(valor)},
         {s("TOTAL"), QVariant::fromValue(valor)},
         {s("UNIDADE"), pp.fieldByName(s("UNIDADE")).asString()},
         {s("OBSERVACAO"), obs.left(200)},
         {s("FK_GRADE"), grade},
         {s("ID_SERIAL"), vSerie.toInt()}});
    // Re-pricing comes after the insert, so the new row counts towards the wholesale quantity, and
    // before TotalizaVenda, so the sale's sum already has the new prices. Both wholesale fields
    // must be positive; otherwise AplicaAtacado would see a threshold that every sum reaches or
    // write a zero price.
    if (pp.fieldByName(s("QTD_ATACADO")).asCurrency() > Currency() && pp.fieldByName(s("PRECO_ATACADO")).asCurrency() > Currency())
        AplicaAtacado(produto, venda);
    TotalizaVenda(venda);
    GravaComposicao(produto, codigo, qtd);
    if (m_dados.tela != kFPG)
        moveEstoqueItem(produto, grade, qtd, Currency(), QStringLiteral("S"));
}

// Moves the product, its grid and its components together. The product and component calls take
// the new and the previous quantity; the grid call takes the difference. An edit from 2 to 5
// passes 5 and 2 to the former and 3 to the latter, and one from 5 to 2 gives the grid -3.
void TItensVenda::moveEstoqueItem(int produto, int grade, const Currency &qtd, const Currency &anterior, const QString &movimento)
{
    m_estoque.AtualizaEstoque(produto, qtd, anterior, movimento, QStringLiteral("R"));
    m_estoque.AtualizaGrade(produto, grade, qtd - anterior, movimento, Currency());
    m_estoque.AtualizaComposicao(produto, qtd, anterior, movimento, QStringLiteral("R"));
}

// Refuses in two ways: stock failures are thrown, for LancaItem to show and classify, while
// discount failures show their own warning and return false. On any other screen it returns false
// without a message.
bool TItensVenda::ValidaItem(const Currency &p, const Currency &q)
{
    // The sale screen and the order-entry form.
    if (m_dados.tela != QLatin1String("PDV") && m_dados.tela != QLatin1String("PVENDA"))
        return false;
    db::Query &pp = qryPesqProd;
    if (campoEmpresa("BLOQUEAR_ESTOQUE_NEGATIVO") == QLatin1String("S")) {
        // Services skip the product stock check. The grid check below does not depend on this one.
        if (campoProduto("SERVICO") != QLatin1String("S")) {
            const Currency atual = pp.fieldByName(s("QTD_ATUAL")).asCurrency();
            // Tested first so that stock already below zero gets its own message; a stock of 2
            // against a request for 3 gets the other.
            if (atual < Currency())
                throw RecusaEstoque(QStringLiteral("Estoque Negativo!"));
            if (atual < q)
                throw RecusaEstoque(QStringLiteral("Estoque insuficiente!"));
        }
        if (campoProduto("GRADE") == QLatin1String("S")) {
            db::Query g(m_dados.Conexao);
            g.setSql(QStringLiteral(" select qtd from PRODUTO_GRADE where CODIGO=:cod "));
            g.paramByName(QStringLiteral("cod")).setAsInteger(FGrade);
            g.open();
            // A grid row that is not found counts as no stock, so any positive quantity is
            // refused.
            const Currency naGrade = g.isEmpty() ? Currency() : g.field(0).asCurrency();
            if (q > naGrade)
                throw base::Error(QStringLiteral("Quantidade Grade Insuficiente"));
        }
    }
    // A maximum of zero means no ceiling: both comparisons below require it to be above zero.
    const Currency maximo = pp.fieldByName(s("DESCONTO")).asCurrency();
    const QString msgMaximo = QStringLiteral("Desconto máximo para este produto é de") + base::formatShortest(maximo) + QStringLiteral("%");
    if (emPromocao()) {
        // In a promotion the price is measured against the calculated promotional price, not
        // against PR_VENDA. Unless the option is "S", anything below it is refused, however small
        // the difference.
        const Currency virtual_ = pp.fieldByName(s("VIRTUAL_PRECO")).asCurrency();
        if (campoEmpresa("DESCONTO_PROD_PROMO") != QLatin1String("S")) {
            if (p < virtual_) {
                ui::dialogs().warning(QStringLiteral("Não é permitido descontos para produtos em promoção!"));
                return false;
            }
        } else if (maximo > Currency() && descontoDe(p, virtual_) > maximo) {
            ui::dialogs().warning(msgMaximo);
            return false;
        }
        return true;
    }
    // With PR_VENDA 50 and a maximum of 10, a price of 45 is exactly 10 per cent off and passes,
    // while 44 is 12 per cent off and is refused.
    if (maximo > Currency() && descontoDe(p, pp.fieldByName(s("PR_VENDA")).asCurrency()) > maximo) {
        ui::dialogs().warning(msgMaximo);
        return false;
    }
    return true;
}

bool TItensVenda::ValidaComposicao(int produto)
{
    if (m_dados.tela == kFPG)
        return true;
    try {
        db::Query q(m_dados.Conexao);
        q.setSql(QStringLiteral("select COMPOSICAO from PRODUTO where CODIGO=:P"));
        q.paramByName(QStringLiteral("P")).setAsInteger(produto);
        q.open();
        if (q.isEmpty() || q.field(0).asString() != QLatin1String("S"))
            return true;
        db::Query c(m_dados.Conexao);
        c.setSql(QStringLiteral("select PC.ID_PRODUTO, PC.QUANTIDADE, P.COMPOSICAO from PRODUTO_COMPOSICAO PC "
                                "left join PRODUTO P on P.CODIGO=PC.ID_PRODUTO where PC.FK_PRODUTO=:P"));
        c.paramByName(QStringLiteral("P")).setAsInteger(produto);
        c.open();
        return true;
    } catch (const base::Error &e) {
        ui::dialogs().error(QStringLiteral("Erro ao validar composição: ") + e.message());
        return false;
    }
}

// Records what a kit item consists of at the time of the sale. The caller must already have the
// item's code, as each row points to it.
void TItensVenda::GravaComposicao(int produto, int item, const Currency &qtd)
{
    if (m_dados.tela == kFPG)
        return;
    db::Query c(m_dados.Conexao);
    // The component list alone is not enough: the product itself must also be marked as a kit, or
    // the result is empty and nothing is written.
    c.setSql(QStringLiteral("select PC.ID_PRODUTO, PC.QUANTIDADE from PRODUTO_COMPOSICAO PC join PRODUTO K on K.CODIGO=PC.FK_PRODUTO "
                            "where PC.FK_PRODUTO=:P and K.COMPOSICAO='S'"));
    c.paramByName(QStringLiteral("P")).setAsInteger(produto);
    c.open();
    if (c.isEmpty())
        return;
    // One set of component rows per item: a repeated post replaces them instead of adding more.
    m_dados.Conexao.execSQL(QStringLiteral("delete from VENDAS_COMPOSICAO where FK_VENDA_DETALHE=:I"), {{s("I"), item}});
    for (c.first(); !c.eof(); c.next()) {
        const int componente = c.fieldByName(s("ID_PRODUTO")).asInteger();
        // The component's quantity is per kit: 3 kits that each take 2 of it give a row with 6.
        const Currency quantidade = qtd * c.fieldByName(s("QUANTIDADE")).asCurrency();
        m_dados.InsereNumerado(QStringLiteral("VENDAS_COMPOSICAO"), QStringLiteral("CODIGO"), [&](int chave) {
            m_dados.Conexao.execSQL(QStringLiteral("insert into VENDAS_COMPOSICAO (CODIGO, FK_VENDA_DETALHE, ID_PRODUTO, QTD, "
                                                   "QTD_DEVOLVIDA) values (:C, :I, :P, :Q, 0)"),
                                    {{s("C"), chave}, {s("I"), item}, {s("P"), componente}, {s("Q"), QVariant::fromValue(quantidade)}});
        });
    }
}

int TItensVenda::ProximoItem(int venda)
{
    db::Query q(m_dados.Conexao);
    // The first item of a sale gets 1, as max over no rows is null. Gaps are not filled: after
    // items 1, 2 and 5 comes 6.
    q.setSql(QStringList{QStringLiteral("Select coalesce(max(item),0)+1 item from vendas_detalhe"), QStringLiteral("where"),
                         QStringLiteral("fkvenda=:codigo")});
    q.paramByName(QStringLiteral("codigo")).setAsInteger(venda);
    q.open();
    return q.field(0).asInteger();
}

// Looks at the product's rows in the sale together. With a threshold of 10, a first row of 4 stays
// as it is; when a second row of 6 arrives the sum is 10, and both rows go to the wholesale price.
void TItensVenda::AplicaAtacado(int produto, int venda)
{
    db::Query q(m_dados.Conexao);
    q.setSql(QStringLiteral("select VD.CODIGO, VD.QTD, VD.VDESCONTO, VD.ACRESCIMO, P.QTD_ATACADO, P.PRECO_ATACADO "
                            "from VENDAS_DETALHE VD join PRODUTO P on P.CODIGO=VD.ID_PRODUTO "
                            "where VD.FKVENDA=:V and VD.ID_PRODUTO=:P"));
    q.paramByName(QStringLiteral("V")).setAsInteger(venda);
    q.paramByName(QStringLiteral("P")).setAsInteger(produto);
    q.open();
    if (q.isEmpty())
        return;
    // Every row found is the same product, so the threshold and price of the first row serve for
    // all.
    const Currency qtdAtacado = q.fieldByName(s("QTD_ATACADO")).asCurrency();
    const Currency precoAtacado = q.fieldByName(s("PRECO_ATACADO")).asCurrency();
    if (q.sum(s("QTD")) < qtdAtacado)
        return;
    // Each row at the wholesale price, its value rounded as every item's and its total kept equal
    // to the value less discount plus surcharge, so the sale's totals follow the new price.
    for (q.first(); !q.eof(); q.next()) {
        const Currency valor = base::RoundABNTProduto(q.fieldByName(s("QTD")).asCurrency(), precoAtacado);
        // For 6 units at 8,00 with a discount of 3,00 the value is 48,00 and the total 45,00. The
        // update goes by SQL, so the item events do not run; the quantity is unchanged and no
        // stock has to move.
        const Currency total = valor - q.fieldByName(s("VDESCONTO")).asCurrency() + q.fieldByName(s("ACRESCIMO")).asCurrency();
        m_dados.Conexao.execSQL(QStringLiteral("update VENDAS_DETALHE set PRECO=:PRECO, VALOR_ITEM=:VALOR, TOTAL=:TOTAL where CODIGO=:C"),
                                {{s("PRECO"), QVariant::fromValue(precoAtacado)},
                                 {s("VALOR"), QVariant::fromValue(valor)},
                                 {s("TOTAL"), QVariant::fromValue(total)},
                                 {s("C"), q.fieldByName(s("CODIGO")).asInteger()}});
    }
}

// Rewrites the sale's totals in the table from its saved items. The open qryVenda does not see
// this by itself, which is why LancaItem, postaItem and excluiItem refresh it afterwards.
void TItensVenda::TotalizaVenda(int venda)
{
    if (venda <= 0)
        return;
    db::Query q(m_dados.Conexao);
    // The sum takes VALOR_ITEM, before each row's own discount and surcharge; the amounts applied
    // below come from the sale's row. Without items the sum is null and coalesce makes it 0.
    q.setSql(QStringLiteral("select coalesce((select sum(VALOR_ITEM) from VENDAS_DETALHE where FKVENDA=VM.CODIGO), 0) S, "
                            "VM.DESCONTO, VM.ACRESCIMO, VM.FK_OS, VM.FKORCAMENTO from VENDAS_MASTER VM where VM.CODIGO=:V"));
    q.paramByName(QStringLiteral("V")).setAsInteger(venda);
    q.open();
    if (q.isEmpty())
        return;
    const Currency soma = q.fieldByName(s("S")).asCurrency();
    const Currency desconto = q.fieldByName(s("DESCONTO")).asCurrency();
    const Currency acrescimo = q.fieldByName(s("ACRESCIMO")).asCurrency();
    // With a sum of 200, a discount of 10 and a surcharge of 4, the total is 194 and the
    // percentages are 5 and 2. A zero sum takes the other branch, as it cannot be a divisor.
    if (!soma.isZero()) {
        m_dados.Conexao.execSQL(QStringLiteral("update VENDAS_MASTER set SUBTOTAL=:S, TOTAL=:T, PERCENTUAL=:P, PERCENTUAL_ACRESCIMO=:PA "
                                               "where CODIGO=:V"),
                                {{s("S"), QVariant::fromValue(soma)},
                                 {s("T"), QVariant::fromValue(soma - desconto + acrescimo)},
                                 {s("P"), QVariant::fromValue(desconto * cem() / soma)},
                                 {s("PA"), QVariant::fromValue(acrescimo * cem() / soma)},
                                 {s("V"), venda}});
    } else {
        // A sale that came from a service order or a quote keeps its discount.
        const bool deOrigem = q.fieldByName(s("FK_OS")).asInteger() > 0 || q.fieldByName(s("FKORCAMENTO")).asInteger() > 0;
        m_dados.Conexao.execSQL(deOrigem ? QStringLiteral("update VENDAS_MASTER set SUBTOTAL=0, TOTAL=0, ACRESCIMO=0, "
                                                          "PERCENTUAL_ACRESCIMO=0 where CODIGO=:V")
                                         : QStringLiteral("update VENDAS_MASTER set SUBTOTAL=0, TOTAL=0, ACRESCIMO=0, "
                                                          "PERCENTUAL_ACRESCIMO=0, DESCONTO=0, PERCENTUAL=0 where CODIGO=:V"),
                                {{s("V"), venda}});
    }
}

// Returns false when the sale has no NFC-e and throws otherwise. Called from a before event, the
// exception stops the operation. The number is appended directly to the message, so the text must
// end where it belongs.
bool TItensVenda::guardaNFCe(const QString &mensagem)
{
    if (!m_dados.checanfce(vendaAtual()))
        return false;
    throw base::Error(mensagem + m_dados.qryConsulta.fieldByName(QStringLiteral("NUMERO")).asString());
}

void TItensVenda::itemBeforePost()
{
    db::Query &i = qryItem;
    const auto val = [&i](const char *c) { return i.fieldByName(s(c)).asCurrency(); };
    // The total is derived again on each post, so a value set in TOTAL beforehand is overwritten.
    // VALOR_ITEM is taken as it stands.
    i.fieldByName(s("TOTAL")).setAsCurrency(val("VALOR_ITEM") - val("VDESCONTO") + val("ACRESCIMO"));
    const bool novo = i.state() == db::DatasetState::Insert;
    if (novo) {
        // A code or item number the caller has already set is kept; only missing ones are
        // generated. The code has to exist by now, because itemAfterPost uses it for the kit rows.
        if (i.fieldByName(s("CODIGO")).asInteger() <= 0) {
            db::Query gen(m_dados.Conexao);
            gen.setSql(QStringLiteral("select gen_id(GEN_VENDAS_DETALHE_ID, 1) from rdb$database"));
            gen.open();
            i.fieldByName(s("CODIGO")).setAsInteger(gen.field(0).asInteger());
        }
        if (i.fieldByName(s("ITEM")).asInteger() <= 0)
            i.fieldByName(s("ITEM")).setAsInteger(ProximoItem(vendaAtual()));
    }
    // Rows marked OS and the FPG screen move no stock. The return stands after the total and the
    // numbering, which those rows still need.
    if (i.fieldByName(s("OS")).asString() == QLatin1String("S") || m_dados.tela == kFPG)
        return;
    // A new row takes its whole quantity out; an edited one only what its quantity changed,
    // since its stock left when it was inserted.
    moveEstoqueItem(i.fieldByName(s("ID_PRODUTO")).asInteger(), i.fieldByName(s("FK_GRADE")).asInteger(), val("QTD"),
                    novo ? Currency() : m_qtdAnterior, QStringLiteral("S"));
}

void TItensVenda::itemAfterPost()
{
    // Both steps need the saved row: the sum is read from the table, and the kit rows are rebuilt
    // from the quantity just posted.
    TotalizaVenda(vendaAtual());
    GravaComposicao(qryItem.fieldByName(s("ID_PRODUTO")).asInteger(), qryItem.fieldByName(s("CODIGO")).asInteger(),
                    qryItem.fieldByName(s("QTD")).asCurrency());
}

void TItensVenda::itemBeforeDelete()
{
    db::Query &i = qryItem;
    if (i.fieldByName(s("OS")).asString() == QLatin1String("S") || m_dados.tela == kFPG)
        return;
    // The guard comes before the stock move, so a sale with an NFC-e is refused before anything
    // has been returned to stock.
    guardaNFCe(QStringLiteral("Operação não permitida, Já existe NFC-e gerada para esta venda!\r\nNFC-e número"));
    // Returns the whole quantity with movement "E", the reverse of the "S" used on insert. It runs
    // before the delete, while the row's fields can still be read.
    moveEstoqueItem(i.fieldByName(s("ID_PRODUTO")).asInteger(), i.fieldByName(s("FK_GRADE")).asInteger(),
                    i.fieldByName(s("QTD")).asCurrency(), Currency(), QStringLiteral("E"));
    // The item's kit rows go with it.
    m_dados.Conexao.execSQL(QStringLiteral("delete from VENDAS_COMPOSICAO where FK_VENDA_DETALHE=:I"),
                            {{s("I"), i.fieldByName(s("CODIGO")).asInteger()}});
}

// The unit of work spans the dataset's events too, so the stock move before the post, the row
// itself, and the totals and kit rows after it succeed or fail together.
bool TItensVenda::postaItem()
{
    bool postado = true;
    try {
        db::unitOfWork(m_dados.Conexao, [&] { qryItem.post(); });
    } catch (const base::Error &e) {
        // A failure may come while the row is still being edited or after the post has left that
        // state, so cancel is called only when there is an edit to drop. The refresh then shows
        // the rows as stored.
        if (qryItem.state() != db::DatasetState::Browse)
            qryItem.cancel();
        qryItem.refresh();
        ui::dialogs().error(e.message() + QStringLiteral("\r\nEntre em contato com o suporte!"));
        postado = false;
    }
    qryVenda.refresh();
    return postado;
}

bool TItensVenda::excluiItem()
{
    if (!qryItem.active() || qryItem.isEmpty())
        return false;
    bool excluido = true;
    try {
        // The stock return, the removal of the kit rows, the delete and the new totals all run
        // inside this unit through the dataset's events.
        db::unitOfWork(m_dados.Conexao, [&] { qryItem.deleteRecord(); });
    } catch (const base::Error &e) {
        qryItem.refresh();
        ui::dialogs().error(e.message());
        excluido = false;
    }
    // Done after success and failure alike, so the sale on screen shows the totals the table
    // holds.
    qryVenda.refresh();
    return excluido;
}

} // namespace sale
