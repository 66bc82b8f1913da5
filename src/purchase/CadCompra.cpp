// The purchase editor.
#include "purchase/CadCompra.h"

#include "purchase/CompraEstoque.h"
#include "purchase/Consulta.h"

#include "core/CamposDataset.h"
#include "core/Consultas.h"
#include "core/DMEstoque.h"
#include "core/Dados.h"
#include "core/Insercao.h"

#include "documents/dfe/FuncoesFiscais.h"
#include "registry/CadProduto.h"

#include "platform/base/Clock.h"
#include "platform/base/Error.h"
#include "platform/db/UnitOfWork.h"
#include "platform/dialogs/Dialogs.h"

namespace purchase {

using base::Currency;
using core::campo;

namespace {

// Edits one purchase: its header is held in memory in compra, its lines stay in COMPRA_ITENS and
// are listed through qryItens. Novo or Abre comes first; GravaItem and ExcluiItem then write a
// line, move its stock and sum the header again in one unit of work. The flag gravada tells
// whether the header already has a row, and so whether gravaCabecalho inserts or updates. When
// LEUXML is set, the totals and taxes read from the note are kept. cxFinalizarClick settles the
// payables, adjusts prices and costs, and sets the status to "F".
QVariant moeda(const Currency &v) { return QVariant::fromValue(v); }
// Blank text is stored as NULL and other text without its outer spaces, so an empty field and one
// holding only spaces end up the same in the table.
QVariant textoOuNulo(const QString &t) { return t.trimmed().isEmpty() ? QVariant() : QVariant(t.trimmed()); }
QString sn(bool b) { return b ? QStringLiteral("S") : QStringLiteral("N"); }

// The first row of `sql` to `cada`; false when there is none.
bool primeiraLinha(db::Connection &conexao, const QString &sql, const QVariantMap &params, const std::function<void(db::Query &)> &cada)
{
    bool achou = false;
    core::consulta(conexao, sql, params, [&](db::Query &q) {
        if (q.isEmpty())
            return;
        achou = true;
        cada(q);
    });
    return achou;
}

// A NULL amount reads as zero, which lets the sums and comparisons below do without a test for it.
Currency moedaDe(db::Query &q, const char *coluna)
{
    return campo(q, coluna).isNull() ? Currency() : campo(q, coluna).asCurrency();
}

// The destructor turns the button on whatever its state was before, so this must be created only
// after checking that the button is on, as cxFinalizarClick does.
struct Desliga {
    bool &botao;
    explicit Desliga(bool &b) : botao(b) { botao = false; }
    ~Desliga() { botao = true; }
};

} // namespace

TfrmCadCompra::TfrmCadCompra(core::TDados &dados, core::TDMEstoque &estoque) : qryItens(dados.Conexao), m_dados(dados), m_estoque(estoque)
{
    qryItens.setReadOnly(true);
}

void TfrmCadCompra::Novo()
{
    modo = Modo::Novo;
    compra = Cabecalho();
    compra.EMPRESA = m_dados.idEmpresa;
    compra.DTENTRADA = compra.DTEMISSAO = base::Clock::today();
    gravada = false;
    abreItens();
}

bool TfrmCadCompra::Abre(int id, Modo m)
{
    // The row is read into a local header and copied to compra only when found, so a failed call
    // leaves the purchase being edited, its mode and its list untouched.
    Cabecalho c;
    const bool achou = primeiraLinha(m_dados.Conexao, QStringLiteral("select * from COMPRA where ID = :ID"), {{"ID", id}}, [&](db::Query &r) {
        // Only "S" counts as true; an "N" or another text reads as false.
        const auto s = [&r](const char *n) { return campo(r, n).asString() == QLatin1String("S"); };
        const auto t = [&r](const char *n) { return campo(r, n).isNull() ? QString() : campo(r, n).asString(); };
        c.ID = id;
        c.EMPRESA = campo(r, "EMPRESA").asInteger();
        c.DTENTRADA = campo(r, "DTENTRADA").asDate();
        c.DTEMISSAO = campo(r, "DTEMISSAO").asDate();
        c.FORNECEDOR = campo(r, "FORNECEDOR").asInteger();
        c.MODELO = t("MODELO");
        c.SERIE = t("SERIE");
        c.NR_NOTA = t("NR_NOTA");
        c.CHAVE = t("CHAVE");
        c.STATUS = t("STATUS");
        c.GERA_CP = s("GERA_CP");
        c.GERA_ES = s("GERA_ES");
        c.AJUSTA_PV = s("AJUSTA_PV");
        c.AJUSTA_PC = s("AJUSTA_PC");
        c.LEUXML = s("LEUXML");
        c.EHFISCAL = s("EHFISCAL");
        c.SUBTOTAL = moedaDe(r, "SUBTOTAL");
        c.FRETE = moedaDe(r, "FRETE");
        c.DESPESAS = moedaDe(r, "DESPESAS");
        c.SEGURO = moedaDe(r, "SEGURO");
        c.DESCONTO = moedaDe(r, "DESCONTO");
        c.BASE_ICM = moedaDe(r, "BASE_ICM");
        c.TOTAL_ICM = moedaDe(r, "TOTAL_ICM");
        c.BASE_ST = moedaDe(r, "BASE_ST");
        c.TOTAL_ST = moedaDe(r, "TOTAL_ST");
        c.BASE_IPI = moedaDe(r, "BASE_IPI");
        c.TOTAL_IPI = moedaDe(r, "TOTAL_IPI");
        c.BASE_PIS = moedaDe(r, "BASE_PIS");
        c.TOTAL_PIS = moedaDe(r, "TOTAL_PIS");
        c.BASE_COF = moedaDe(r, "BASE_COF");
        c.TOTAL_COF = moedaDe(r, "TOTAL_COF");
        c.TOTAL = moedaDe(r, "TOTAL");
    });
    if (!achou)
        return false;
    modo = m;
    compra = c;
    gravada = true;
    // Reopening for change sets the status to "A" in memory only; the table keeps its old status
    // until gravaCabecalho next runs. It also makes TextoStatus answer "ALTERANDO" for a purchase
    // that was closed.
    if (m == Modo::Alterar)
        compra.STATUS = QStringLiteral("A");
    abreItens();
    return true;
}

void TfrmCadCompra::abreItens()
{
    qryItens.close();
    // The left join keeps a line whose product is not found, with an empty description. ID breaks
    // ties between lines with the same ITEM, so the order stays stable when the list is opened
    // again.
    qryItens.setSql(QStringLiteral("select I.*, P.DESCRICAO DESCRICAO_PRODUTO, P.REFERENCIA from COMPRA_ITENS I "
                                   "left join PRODUTO P on P.CODIGO = I.FK_PRODUTO where I.FK_COMPRA = :C order by I.ITEM, I.ID"));
    qryItens.paramByName(QStringLiteral("C")).setValue(compra.ID);
    qryItens.open();
}

QString TfrmCadCompra::TextoStatus() const
{
    // gravada is tested before the status, since a purchase with no row yet is new whatever STATUS
    // holds. A status other than "F" or "C" counts as being changed.
    if (!gravada)
        return QStringLiteral("NOVO");
    if (compra.STATUS == QLatin1String("F"))
        return QStringLiteral("FECHADA");
    if (compra.STATUS == QLatin1String("C"))
        return QStringLiteral("CANCELADA");
    return QStringLiteral("ALTERANDO");
}

QString TfrmCadCompra::NomeFornecedor() const
{
    return valorUnico(m_dados.Conexao, QStringLiteral("select RAZAO from PESSOA where CODIGO = :C"), {{"C", compra.FORNECEDOR}}).toString();
}

QString TfrmCadCompra::UfCnpjFornecedor() const
{
    QString r;
    primeiraLinha(m_dados.Conexao, QStringLiteral("select UF, CNPJ from PESSOA where CODIGO = :C"), {{"C", compra.FORNECEDOR}}, [&](db::Query &q) {
        r = QStringLiteral("UF: %1   CNPJ: %2").arg(campo(q, "UF").asString(), campo(q, "CNPJ").asString());
    });
    return r;
}

QString TfrmCadCompra::NomeEmpresa() const
{
    return valorUnico(m_dados.Conexao, QStringLiteral("select FANTASIA from EMPRESA where CODIGO = :E"), {{"E", compra.EMPRESA}}).toString();
}

void TfrmCadCompra::ValidaChave(const QString &chave)
{
    // A purchase read from XML keeps the key of its note, and an empty key leaves the header as it
    // is. An invalid key raises the error before a field is touched.
    const QString k = chave.trimmed();
    if (compra.LEUXML || k.isEmpty())
        return;
    if (!dfe::ChaveAcessoValidaNFe(k))
        throw base::Error(QStringLiteral("Chave da NFe é Inválida"));
    compra.CHAVE = k;
    // An NF-e key has 44 characters, and the model, series and number stand at offsets 20, 22 and
    // 25. The series keeps its leading zeros, while the number loses them through the conversion:
    // "000001234" becomes "1234".
    compra.MODELO = k.mid(20, 2);
    compra.SERIE = k.mid(22, 3);
    compra.NR_NOTA = QString::number(k.mid(25, 9).toLongLong());
}

Currency TfrmCadCompra::CalculaTotal(const Cabecalho &c)
{
    // ICMS, PIS and COFINS are left out of the sum; IPI and ST are charged on top. A subtotal of
    // 100 with freight 10, IPI 5 and discount 3 gives 112.
    return c.SUBTOTAL + c.FRETE + c.SEGURO + c.DESPESAS + c.TOTAL_IPI + c.TOTAL_ST - c.DESCONTO;
}

void TfrmCadCompra::AlteraTotais()
{
    if (!cabecalhoEditavel())
        return;
    // The total is always worked out in memory, but written only when the purchase has a row. For
    // a new one it waits for the first gravaCabecalho, so typing freight or a discount doesn't
    // create a purchase.
    compra.TOTAL = CalculaTotal(compra);
    if (gravada)
        db::unitOfWork(m_dados.Conexao, [&] { gravaCabecalho(); });
}

void TfrmCadCompra::gravaCabecalho()
{
    QVariantMap l{{"EMPRESA", compra.EMPRESA},
                  {"DTENTRADA", compra.DTENTRADA},
                  {"DTEMISSAO", compra.DTEMISSAO},
                  {"FORNECEDOR", compra.FORNECEDOR},
                  {"MODELO", textoOuNulo(compra.MODELO)},
                  {"SERIE", textoOuNulo(compra.SERIE)},
                  {"NR_NOTA", textoOuNulo(compra.NR_NOTA)},
                  {"CHAVE", textoOuNulo(compra.CHAVE)},
                  {"STATUS", compra.STATUS},
                  {"GERA_CP", sn(compra.GERA_CP)},
                  {"GERA_ES", sn(compra.GERA_ES)},
                  {"AJUSTA_PV", sn(compra.AJUSTA_PV)},
                  {"AJUSTA_PC", sn(compra.AJUSTA_PC)},
                  {"LEUXML", sn(compra.LEUXML)},
                  {"EHFISCAL", sn(compra.EHFISCAL)},
                  {"SUBTOTAL", moeda(compra.SUBTOTAL)},
                  {"FRETE", moeda(compra.FRETE)},
                  {"DESPESAS", moeda(compra.DESPESAS)},
                  {"SEGURO", moeda(compra.SEGURO)},
                  {"DESCONTO", moeda(compra.DESCONTO)},
                  {"BASE_ICM", moeda(compra.BASE_ICM)},
                  {"TOTAL_ICM", moeda(compra.TOTAL_ICM)},
                  {"BASE_ST", moeda(compra.BASE_ST)},
                  {"TOTAL_ST", moeda(compra.TOTAL_ST)},
                  {"BASE_IPI", moeda(compra.BASE_IPI)},
                  {"TOTAL_IPI", moeda(compra.TOTAL_IPI)},
                  {"BASE_PIS", moeda(compra.BASE_PIS)},
                  {"TOTAL_PIS", moeda(compra.TOTAL_PIS)},
                  {"BASE_COF", moeda(compra.BASE_COF)},
                  {"TOTAL_COF", moeda(compra.TOTAL_COF)},
                  {"TOTAL", moeda(compra.TOTAL)}};
    // With a row already there, the ID goes into the map as the key of the update. The supplier is
    // required only further down, on the first insert.
    if (gravada) {
        l.insert(QStringLiteral("ID"), compra.ID);
        m_dados.Conexao.execSQL(instrucaoUpdate(QStringLiteral("COMPRA"), l, QStringLiteral("ID")), l);
        return;
    }
    if (compra.FORNECEDOR <= 0)
        throw base::Error(QStringLiteral("Informe o fornecedor!"));
    compra.ID = m_dados.InsereNumerado(QStringLiteral("COMPRA"), QStringLiteral("ID"), [&](int chave) {
        // The copy keeps the chosen key out of l, so each call of this function with another key
        // builds its row from the same values.
        QVariantMap r = l;
        r.insert(QStringLiteral("ID"), chave);
        m_dados.Conexao.execSQL(core::instrucaoInsert(QStringLiteral("COMPRA"), r), r);
    });
    // Set only after the insert went through. If the surrounding unit fails later, the caller has
    // to put back both ID and gravada, as GravaItem does; otherwise the next save would update a
    // row that was rolled back.
    gravada = true;
}

void TfrmCadCompra::AtualizaTotais()
{
    // For a note read from XML the header keeps the note's own totals, and nothing is written
    // here.
    if (compra.LEUXML)
        return;
    // The sums come from the table, not from the open list, so this must run after the line has
    // been written or deleted. With no line left, coalesce turns each sum into 0.
    primeiraLinha(m_dados.Conexao, QStringLiteral("select coalesce(sum(VL_ITEM), 0) TOTAL, coalesce(sum(BASE_IPI), 0) BIPI, coalesce(sum(BASE_ICMS), 0) BICMS, "
                                                     "coalesce(sum(BASE_ST), 0) BST, coalesce(sum(BASE_PIS), 0) BPIS, coalesce(sum(BASE_COF), 0) BCOFINS, "
                                                     "coalesce(sum(VL_IPI), 0) VLIPI, coalesce(sum(VL_ICMS), 0) VLICMS, coalesce(sum(VL_ST), 0) VLST, "
                                                     "coalesce(sum(VL_PIS), 0) VLPIS, coalesce(sum(VL_COF), 0) VLCOF from COMPRA_ITENS where FK_COMPRA = :C"), {{"C", compra.ID}}, [&](db::Query &q) {
        compra.SUBTOTAL = moedaDe(q, "TOTAL");
        compra.BASE_IPI = moedaDe(q, "BIPI");
        compra.BASE_ICM = moedaDe(q, "BICMS");
        compra.BASE_ST = moedaDe(q, "BST");
        compra.BASE_PIS = moedaDe(q, "BPIS");
        compra.BASE_COF = moedaDe(q, "BCOFINS");
        compra.TOTAL_IPI = moedaDe(q, "VLIPI");
        compra.TOTAL_ICM = moedaDe(q, "VLICMS");
        compra.TOTAL_ST = moedaDe(q, "VLST");
        compra.TOTAL_PIS = moedaDe(q, "VLPIS");
        compra.TOTAL_COF = moedaDe(q, "VLCOF");
    });
    // Freight, insurance, expenses and discount are not summed from the lines: the values typed in
    // the header stay and enter the total together with the new subtotal, IPI and ST.
    compra.TOTAL = CalculaTotal(compra);
    gravaCabecalho();
}

TfrmCadCompra::Item TfrmCadCompra::NovoItem() const
{
    return Item();
}

TfrmCadCompra::Item TfrmCadCompra::LeItem(int id) const
{
    Item i;
    // The condition on FK_COMPRA keeps a line of another purchase from being read here. When
    // nothing matches, the Item comes back with its initial values, and callers test its ID to
    // notice that.
    primeiraLinha(m_dados.Conexao, QStringLiteral("select * from COMPRA_ITENS where ID = :ID and FK_COMPRA = :C"), {{"ID", id}, {"C", compra.ID}},
                  [&](db::Query &r) {
                      const auto v = [&r](const char *n) { return moedaDe(r, n); };
                      const auto t = [&r](const char *n) { return campo(r, n).isNull() ? QString() : campo(r, n).asString(); };
                      i.ID = id;
                      i.ITEM = campo(r, "ITEM").asInteger();
                      i.FK_PRODUTO = campo(r, "FK_PRODUTO").asInteger();
                      i.FK_GRADE_PRODUTO = campo(r, "FK_GRADE_PRODUTO").isNull() ? 0 : campo(r, "FK_GRADE_PRODUTO").asInteger();
                      i.CFOP = t("CFOP");
                      i.CST_ICM = t("CST_ICM");
                      i.CST_PIS = t("CST_PIS");
                      i.CST_COF = t("CST_COF");
                      i.CST_IPI = t("CST_IPI");
                      i.QTD = v("QTD");
                      i.VL_UNITARIO = v("VL_UNITARIO");
                      i.VL_ITEM = v("VL_ITEM");
                      i.BASE_ICMS = v("BASE_ICMS");
                      i.ALIQ_ICMS = v("ALIQ_ICMS");
                      i.VL_ICMS = v("VL_ICMS");
                      i.BASE_ST = v("BASE_ST");
                      i.ALIQ_ST = v("ALIQ_ST");
                      i.VL_ST = v("VL_ST");
                      i.BASE_IPI = v("BASE_IPI");
                      i.ALIQ_IPI = v("ALIQ_IPI");
                      i.VL_IPI = v("VL_IPI");
                      i.BASE_PIS = v("BASE_PIS");
                      i.ALIQ_PIS = v("ALIQ_PIS");
                      i.VL_PIS = v("VL_PIS");
                      i.BASE_COF = v("BASE_COF");
                      i.ALIQ_COF = v("ALIQ_COF");
                      i.VL_COF = v("VL_COF");
                      i.FRETE1 = v("FRETE1");
                      i.DESPESA = v("DESPESA");
                      i.SEGURO = v("SEGURO");
                      i.DESCONTO = v("DESCONTO");
                      i.PR_VENDA = v("PR_VENDA");
                  });
    return i;
}

void TfrmCadCompra::EscolheProduto(Item &item, int produto) const
{
    // The product is linked in both cases, but for a note read from XML the price, tax codes and
    // rates of the note are kept. Otherwise they are replaced by the product's own, and PIS and
    // COFINS share the one code in CSTE. CFOP and the ICMS fields are not touched.
    item.FK_PRODUTO = produto;
    if (compra.LEUXML)
        return;
    primeiraLinha(m_dados.Conexao, QStringLiteral("select PR_CUSTO, CSTE, CSTIPI, ALIQ_PIS, ALIQ_COF from PRODUTO where CODIGO = :P"), {{"P", produto}},
                  [&](db::Query &p) {
                      item.VL_UNITARIO = moedaDe(p, "PR_CUSTO");
                      item.CST_PIS = item.CST_COF = campo(p, "CSTE").asString();
                      item.CST_IPI = campo(p, "CSTIPI").asString();
                      item.ALIQ_PIS = moedaDe(p, "ALIQ_PIS");
                      item.ALIQ_COF = moedaDe(p, "ALIQ_COF");
                  });
}

bool TfrmCadCompra::ValidaQtdPreco(const Item &item) const
{
    // The limits apply to the line value the typed figures give, not to the one they replace.
    const Currency valor = item.QTD * item.VL_UNITARIO;
    // The first test that matches gives the message, and both limits are inclusive: 9999 units at
    // 100 give 999900 and pass, while at 101 they give 1009899 and are refused. A quantity of zero
    // passes here; quantidadesValidas deals with it when closing adjusts costs.
    const char *erro = item.QTD.isNegative()            ? "Quantidade Inválida!"
                       : item.QTD > Currency(9999)      ? "Quantidade maior que o permitido!"
                       : valor.isNegative()             ? "Valor Inválido!"
                       : valor > Currency(999999)       ? "Valor maior que o permitido!"
                                                        : nullptr;
    if (erro)
        ui::dialogs().warning(QString::fromUtf8(erro));
    return !erro;
}

void TfrmCadCompra::calculaImpostos(Item &item) const
{
    // The line value follows quantity and price even for a note read from XML; the bases and taxes
    // after it are left as the note gave them.
    item.VL_ITEM = item.QTD * item.VL_UNITARIO;
    if (compra.LEUXML)
        return;
    item.BASE_ICMS = item.VL_ITEM;
    item.VL_ICMS = item.BASE_ICMS * item.ALIQ_ICMS / Currency(100);
    const Currency cem(100);
    // Every base is the full line value and replaces one typed earlier, so for a manual purchase
    // only the rates decide the taxes. A line of 33.33 with a PIS rate of 1.65 gives about 0.55
    // after rounding to cents.
    item.BASE_PIS = item.BASE_COF = item.BASE_IPI = item.BASE_ST = item.VL_ITEM;
    item.VL_PIS = (item.ALIQ_PIS * item.BASE_PIS / cem).round(2);
    item.VL_COF = (item.ALIQ_COF * item.BASE_COF / cem).round(2);
    item.VL_IPI = (item.ALIQ_IPI * item.BASE_IPI / cem).round(2);
    item.VL_ST = (item.ALIQ_ST * item.BASE_ST / cem).round(2);
}

void TfrmCadCompra::gravaLinha(Item &item)
{
    // Codes are cut to fixed lengths before being stored, so a longer text is shortened without a
    // message. A variant of 0 means none and is stored as NULL.
    QVariantMap l{{"FK_PRODUTO", item.FK_PRODUTO},
                  {"FK_GRADE_PRODUTO", item.FK_GRADE_PRODUTO > 0 ? QVariant(item.FK_GRADE_PRODUTO) : QVariant()},
                  {"CFOP", item.CFOP.left(4)},
                  {"CST_ICM", item.CST_ICM.left(5)},
                  {"CST_PIS", textoOuNulo(item.CST_PIS.left(3))},
                  {"CST_COF", textoOuNulo(item.CST_COF.left(3))},
                  {"CST_IPI", textoOuNulo(item.CST_IPI.left(3))},
                  {"QTD", moeda(item.QTD)},
                  {"VL_UNITARIO", moeda(item.VL_UNITARIO)},
                  {"VL_ITEM", moeda(item.VL_ITEM)},
                  {"BASE_ICMS", moeda(item.BASE_ICMS)},
                  {"ALIQ_ICMS", moeda(item.ALIQ_ICMS)},
                  {"VL_ICMS", moeda(item.VL_ICMS)},
                  {"BASE_ST", moeda(item.BASE_ST)},
                  {"ALIQ_ST", moeda(item.ALIQ_ST)},
                  {"VL_ST", moeda(item.VL_ST)},
                  {"BASE_IPI", moeda(item.BASE_IPI)},
                  {"ALIQ_IPI", moeda(item.ALIQ_IPI)},
                  {"VL_IPI", moeda(item.VL_IPI)},
                  {"BASE_PIS", moeda(item.BASE_PIS)},
                  {"ALIQ_PIS", moeda(item.ALIQ_PIS)},
                  {"VL_PIS", moeda(item.VL_PIS)},
                  {"BASE_COF", moeda(item.BASE_COF)},
                  {"ALIQ_COF", moeda(item.ALIQ_COF)},
                  {"VL_COF", moeda(item.VL_COF)},
                  {"FRETE1", moeda(item.FRETE1)},
                  {"DESPESA", moeda(item.DESPESA)},
                  {"SEGURO", moeda(item.SEGURO)},
                  {"DESCONTO", moeda(item.DESCONTO)},
                  {"PR_VENDA", moeda(item.PR_VENDA.round(2))},
                  {"FK_USUARIO", m_dados.idUsuario}};
    if (item.ID > 0) {
        // An update leaves the line's number, purchase, company, payables and stock flags and
        // SITUACAO as they were inserted; those fields join the map only for a new line.
        l.insert(QStringLiteral("ID"), item.ID);
        m_dados.Conexao.execSQL(instrucaoUpdate(QStringLiteral("COMPRA_ITENS"), l, QStringLiteral("ID")), l);
        return;
    }
    item.ITEM = valorUnico(m_dados.Conexao, QStringLiteral("select coalesce(max(ITEM), 0) + 1 from COMPRA_ITENS where FK_COMPRA = :C"), {{"C", compra.ID}}).toInt();
    l.insert(QStringLiteral("ITEM"), item.ITEM);
    l.insert(QStringLiteral("FK_COMPRA"), compra.ID);
    l.insert(QStringLiteral("EMPRESA"), compra.EMPRESA);
    l.insert(QStringLiteral("GERA_CP"), sn(compra.GERA_CP));
    l.insert(QStringLiteral("GERA_ES"), sn(compra.GERA_ES));
    l.insert(QStringLiteral("SITUACAO"), compra.STATUS);
    item.ID = m_dados.InsereNumerado(QStringLiteral("COMPRA_ITENS"), QStringLiteral("ID"), [&](int chave) {
        QVariantMap r = l;
        r.insert(QStringLiteral("ID"), chave);
        m_dados.Conexao.execSQL(core::instrucaoInsert(QStringLiteral("COMPRA_ITENS"), r), r);
    });
}

bool TfrmCadCompra::GravaItem(Item &item)
{
    if (!editavel())
        return false;
    if (item.FK_PRODUTO <= 0) {
        ui::dialogs().warning(QStringLiteral("Informe o produto do item!"));
        return false;
    }
    if (!ValidaQtdPreco(item))
        return false;
    const Cabecalho antes = compra;
    const bool gravadaAntes = gravada;
    // The work is done on a copy, so the caller's item receives its new ID, number and taxes only
    // when the whole unit has succeeded.
    Item novo = item;
    try {
        db::unitOfWork(m_dados.Conexao, [&] {
            // Header, flag and line return to their starting values at the top of the body, so
            // every run of it begins alike; an ID left from an earlier run would turn the insert
            // into an update.
            compra = antes;
            gravada = gravadaAntes;
            novo = item;
            // The purchase gets its number before its first item, and is open while it is typed.
            gravaCabecalho();
            // The stored line must be read before gravaLinha overwrites it, since the stock move
            // needs its old quantity, product and variant. A new line counts as quantity 0 with no
            // product.
            const Currency anterior = novo.ID > 0 ? LeItem(novo.ID).QTD : Currency();
            const int gradeAnterior = novo.ID > 0 ? LeItem(novo.ID).FK_GRADE_PRODUTO : 0;
            const int produtoAnterior = novo.ID > 0 ? LeItem(novo.ID).FK_PRODUTO : 0;
            calculaImpostos(novo);
            gravaLinha(novo);
            // A changed product or variant gives back what the old one got, the new one takes the whole.
            if (produtoAnterior > 0 && (produtoAnterior != novo.FK_PRODUTO || gradeAnterior != novo.FK_GRADE_PRODUTO)) {
                // Changing from 5 units of one product to 8 of another takes 5 out of the first
                // and puts 8 into the second; the difference of 3 would be wrong for both.
                moveItemCompra(m_dados, m_estoque, produtoAnterior, gradeAnterior, anterior, QStringLiteral("S"));
                moveItemCompra(m_dados, m_estoque, novo.FK_PRODUTO, novo.FK_GRADE_PRODUTO, novo.QTD, QStringLiteral("E"));
            } else {
                // With the same product and variant only the difference moves, as a positive
                // quantity with its direction: from 5 to 8 is an entry of 3, from 8 to 5 an exit
                // of 3. A new line enters whole.
                const Currency diferenca = novo.QTD - anterior;
                moveItemCompra(m_dados, m_estoque, novo.FK_PRODUTO, novo.FK_GRADE_PRODUTO, diferenca.isNegative() ? Currency() - diferenca : diferenca,
                               diferenca.isNegative() ? QStringLiteral("S") : QStringLiteral("E"));
            }
            // Comes last because it sums the stored lines, including the one just written, and
            // saves the header a second time with the new totals.
            AtualizaTotais();
        });
    } catch (...) {
        // The rollback undoes the tables but not the memory. Without this, a failed first item
        // would leave compra with the ID of a row that doesn't exist.
        compra = antes;
        gravada = gravadaAntes;
        throw;
    }
    item = novo;
    abreItens();
    return true;
}

void TfrmCadCompra::ExcluiItem(int id)
{
    // Lines of a note read from XML cannot be deleted, and the call then returns without a
    // message.
    if (!editavel() || compra.LEUXML)
        return;
    // The stored line supplies the product, variant and quantity to take out of stock, so it has
    // to be read before the delete. An ID that isn't in this purchase ends the call here.
    const Item item = LeItem(id);
    if (item.ID <= 0)
        return;
    const Cabecalho antes = compra;
    try {
        db::unitOfWork(m_dados.Conexao, [&] {
            compra = antes;
            moveItemCompra(m_dados, m_estoque, item.FK_PRODUTO, item.FK_GRADE_PRODUTO, item.QTD, QStringLiteral("S"));
            m_dados.Conexao.execSQL(QStringLiteral("delete from COMPRA_ITENS where ID = :ID and FK_COMPRA = :C"), {{"ID", id}, {"C", compra.ID}});
            AtualizaTotais();
        });
    } catch (...) {
        // AtualizaTotais may already have changed the totals in memory when the unit fails, so the
        // header goes back to match the stored lines.
        compra = antes;
        throw;
    }
    abreItens();
}

TfrmCadCompra::Margem TfrmCadCompra::ValoresMargem(int id, const QString &margem) const
{
    Margem m;
    const Item i = LeItem(id);
    if (i.ID <= 0)
        return m;
    Currency perc;
    // Text that is not a number counts as a margin of 0, which makes the sale price equal to the
    // unit price.
    if (!Currency::tryParse(margem, perc))
        perc = Currency();
    m.compra = i.VL_UNITARIO;
    // The margin is a percentage on top of the purchase price: 30 on a price of 50 gives a margin
    // of 15 and a sale price of 65.
    m.margem = i.VL_UNITARIO * perc / Currency(100);
    m.venda = m.compra + m.margem;
    return m;
}

void TfrmCadCompra::AplicarMargem(int aplicar, int id, const QString &margem)
{
    if (!editavel())
        return;
    // Here 1 means the given line and 2 every line of the purchase; another value is answered with
    // a message and changes nothing.
    if (aplicar != 1 && aplicar != 2) {
        ui::dialogs().information(QStringLiteral("Escolha como deseja aplicar a margem."));
        return;
    }
    if (qryItens.isEmpty()) {
        ui::dialogs().information(QStringLiteral("Sem itens."));
        return;
    }
    // The IDs are collected before the first write, so the loop that changes lines doesn't depend
    // on the position of the open list.
    QList<int> ids;
    if (aplicar == 1)
        ids << id;
    else
        for (qryItens.first(); !qryItens.eof(); qryItens.next())
            ids << campo(qryItens, "ID").asInteger();
    db::unitOfWork(m_dados.Conexao, [&] {
        for (int i : ids) {
            Item item = LeItem(i);
            if (item.ID <= 0)
                continue;
            // The price is worked out from the stored line, so unsaved edits on the screen have no
            // part in it. All chosen lines are written in one unit: either each gets its new price
            // or none does.
            item.PR_VENDA = ValoresMargem(i, margem).venda.round(2);
            // The quantity stays, so no stock moves: only the line is written again.
            calculaImpostos(item);
            gravaLinha(item);
        }
        AtualizaTotais();
    });
    abreItens();
}

void TfrmCadCompra::DBGridEh1DblClick(int id)
{
    if (!m_dados.vLiberaProduto) {
        ui::dialogs().warning(QStringLiteral("Usuário não tem permissão para alterar os dados cadastrais do produto!"));
        return;
    }
    const Item item = LeItem(id);
    if (item.ID <= 0)
        return;
    // The editor lives only until this method returns, so mostraCadastro must have finished with
    // it by then and may not keep the reference.
    registry::TFrmCadProduto editor(m_dados);
    editor.abre(item.FK_PRODUTO);
    if (mostraCadastro)
        mostraCadastro(editor);
    // The list shows the description and reference from PRODUTO, which the editor may have
    // changed, so it is read again.
    abreItens();
}

void TfrmCadCompra::btnProdutosClick()
{
    // Without permission this returns silently, while a double click on a line shows a warning.
    if (!m_dados.vLiberaProduto)
        return;
    registry::TFrmCadProduto editor(m_dados);
    editor.novo();
    if (mostraCadastro)
        mostraCadastro(editor);
}

bool TfrmCadCompra::quantidadesValidas()
{
    // Stops at the first line whose quantity is not above zero, negative ones included, and leaves
    // the list on that line.
    for (qryItens.first(); !qryItens.eof(); qryItens.next())
        if (!(campo(qryItens, "QTD").asCurrency() > Currency())) {
            // The cost per unit would divide by it: nothing is changed before every line has one.
            ui::dialogs().warning(QStringLiteral("O item %1 está com quantidade zero: informe a quantidade antes de finalizar!")
                                      .arg(campo(qryItens, "ITEM").asInteger()));
            return false;
        }
    return true;
}

void TfrmCadCompra::AjustaPreco_Estoque()
{
    for (qryItens.first(); !qryItens.eof(); qryItens.next()) {
        const int produto = campo(qryItens, "FK_PRODUTO").asInteger();
        const Currency preco = campo(qryItens, "VL_UNITARIO").asCurrency();
        // A line with no sale price passes 0 on to AjustaPreco.
        const Currency venda = campo(qryItens, "PR_VENDA").isNull() ? Currency() : campo(qryItens, "PR_VENDA").asCurrency();
        try {
            // One product that cannot be adjusted keeps its prices; the others go on.
            db::unitOfWork(m_dados.Conexao, [&] { m_dados.AjustaPreco(produto, compra.ID, preco, venda, true); });
        } catch (const base::Error &) {
        }
    }
}

TfrmCadCompra::Custo TfrmCadCompra::CalculaCusto(const Currency &vlUnitario, const Currency &desconto, const Currency &qtd, const Currency &extras)
{
    // The quantity is the divisor twice below, so zero and negative values are refused before the
    // first division.
    if (!(qtd > Currency()))
        throw base::Error(QStringLiteral("Quantidade zero: o custo por unidade não pode ser calculado!"));
    Custo c;
    // Discount and extras are amounts for the whole quantity and are spread over its units. With
    // price 10, discount 6, quantity 3 and extras 9, compra is 10 - 2 = 8 and custo is 8 + 3 = 11.
    c.compra = desconto > Currency() ? vlUnitario - desconto / qtd : vlUnitario;
    c.custo = c.compra + extras / qtd;
    return c;
}

void TfrmCadCompra::AjustaCusto()
{
    const Currency desconto = compra.DESCONTO;
    for (qryItens.first(); !qryItens.eof(); qryItens.next()) {
        const int produto = campo(qryItens, "FK_PRODUTO").asInteger();
        // This call stands outside the try, so its error for a zero quantity would end the whole
        // closing, unlike a failure in adjusting one product. cxFinalizarClick therefore runs
        // quantidadesValidas first.
        const Custo c = CalculaCusto(campo(qryItens, "VL_UNITARIO").asCurrency(), desconto, campo(qryItens, "QTD").asCurrency(),
                                     campo(qryItens, "VL_ST").asCurrency() + campo(qryItens, "VL_IPI").asCurrency() + campo(qryItens, "FRETE1").asCurrency() +
                                         campo(qryItens, "DESPESA").asCurrency() + campo(qryItens, "SEGURO").asCurrency());
        try {
            db::unitOfWork(m_dados.Conexao, [&] { m_dados.AjustaCusto(produto, c.compra, c.custo); });
        } catch (const base::Error &) {
        }
    }
}

void TfrmCadCompra::fecha()
{
    compra.STATUS = QStringLiteral("F");
    // Whether the purchase is fiscal is decided anew at closing: it is when it has an access key,
    // whatever the flag held before.
    compra.EHFISCAL = !compra.CHAVE.trimmed().isEmpty();
    gravaCabecalho();
}

bool TfrmCadCompra::cxFinalizarClick()
{
    if (!editavel() || !btnFinalizarHabilitado)
        return false;
    if (qryItens.isEmpty()) {
        ui::dialogs().information(QStringLiteral("Informe os Itens da Compra!"));
        return false;
    }
    if (compra.FORNECEDOR <= 0) {
        ui::dialogs().information(QStringLiteral("Informe o fornecedor!"));
        return false;
    }
    if (!ui::dialogs().question(QStringLiteral("Tem certeza que FINALIZAR COMPRA?"), QStringLiteral("Confirmação")))
        return false;
    // The company's setting is read before anything is written, because it decides whether lines
    // with zero quantity must stop the closing.
    const bool ajustaCusto =
        valorUnico(m_dados.Conexao, QStringLiteral("select NT_COMPRA_IMP_CUSTO from EMPRESA where CODIGO = :E"), {{"E", compra.EMPRESA}}).toString() ==
        QLatin1String("S");
    if (ajustaCusto && !quantidadesValidas())
        return false;
    // Placed after the questions and checks, it keeps a second click from starting another closing
    // while the dialog is open, and each return or exception below turns the button on again.
    Desliga desliga(btnFinalizarHabilitado);
    // The dialog replaces the earlier payables and down payment itself and puts them back when it
    // is cancelled; so nothing is deleted or adjusted before it concluded.
    const bool comParcelas = compra.GERA_CP && compra.TOTAL > Currency();
    if (comParcelas) {
        // The header is committed before the dialog opens, so the payables refer to a stored
        // total. It stays saved when the user cancels, with the purchase still open.
        db::unitOfWork(m_dados.Conexao, [&] { gravaCabecalho(); });
        // Cleared first so that an answer left from an earlier purchase cannot count for this one;
        // the dialog must both return true and leave this flag set. With no mostraParcelas
        // installed the closing stops here as well.
        m_dados.vPodeFecharCompra = false;
        m_dados.vChamaImpressao = false;
        const bool concluiu = mostraParcelas && mostraParcelas(compra.ID, compra.TOTAL);
        if (!concluiu || !m_dados.vPodeFecharCompra)
            return false;
    } else {
        m_dados.vPodeFecharCompra = true;
    }
    const Cabecalho antes = compra;
    try {
        db::unitOfWork(m_dados.Conexao, [&] {
            compra = antes;
            if (!comParcelas) {
                // No payables wanted (or nothing to pay): an earlier closing's rows go.
                m_dados.Conexao.execSQL(QStringLiteral("delete from CAIXA where FKCOMPRA = :ID and FKCOMPRA > 0"), {{"ID", compra.ID}});
                m_dados.Conexao.execSQL(QStringLiteral("delete from CPAGAR where FK_COMPRA = :ID and FK_COMPRA > 0"), {{"ID", compra.ID}});
            }
            if (compra.AJUSTA_PV)
                AjustaPreco_Estoque();
            if (ajustaCusto)
                AjustaCusto();
            // The status is written last, in the same unit as the deletions and adjustments, so a
            // purchase is not stored as closed when one of those steps raises an error that
            // reaches this unit.
            fecha();
        });
    } catch (...) {
        // Puts back the status and fiscal flag that fecha may have set, so the screen still shows
        // an open purchase after a failure.
        compra = antes;
        throw;
    }
    // The mode changes only once the unit has succeeded; after a failure the purchase can still be
    // edited and closed again.
    modo = Modo::Visualizar;
    return true;
}

} // namespace purchase
