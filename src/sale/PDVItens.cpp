// The item insert of the sale screen with its guards, stock and price checks, kit rows, item
// numbering, wholesale re-pricing and sale totals, and the item dataset's events that move stock.
#include "sale/PDV.h"

#include "core/DMEstoque.h"
#include "core/Dados.h"

#include "platform/base/Error.h"
#include "platform/base/RoundABNT.h"
#include "platform/db/Connection.h"
#include "platform/db/UnitOfWork.h"
#include "platform/dialogs/Dialogs.h"

#include <QLocale>

namespace sale {

using base::Currency;

namespace {

QString s(const char *t) { return QString::fromLatin1(t); }
const QString kFPG = QStringLiteral("FPG");

Currency cem() { return Currency::fromUnits(100); }

// The discount of price `p` against `base` in per cent; none when there is no base price.
Currency descontoDe(const Currency &p, const Currency &base)
{
    if (!(base > Currency()))
        return Currency();
    return cem() - p * cem() / base;
}

QString textoNumero(const Currency &v)
{
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v.toDouble(), 'g', 15).remove(QChar(0x2E));
}

} // namespace

void TFrmPDV::ligaEventos()
{
    qryPesqProd.addCalculatedField(QStringLiteral("VIRTUAL_PRECO"), db::FieldType::Numeric, 0, 4);
    qryPesqProd.onCalcFields = [this](db::Dataset &d) {
        d.fieldByName(QStringLiteral("VIRTUAL_PRECO"))
            .setAsCurrency(CalculaPrecoProduto(pagina().produto, numero(pagina().qtd, Currency::fromUnits(1))));
    };
    qryItem.setSql(QStringLiteral("select VD.*, P.DESCRICAO DESCRICAO_SL, P.EFISCAL, P.TIPO_ALIMENTO VIRTUAL_TIPO_ALIMENTO "
                                  "from VENDAS_DETALHE VD left join PRODUTO P on P.CODIGO=VD.ID_PRODUTO "
                                  "where VD.FKVENDA=:CODIGO order by VD.ITEM"));
    qryItem.setUpdateTable(QStringLiteral("VENDAS_DETALHE"));
    qryItem.setMaster(&qryVenda, QStringLiteral("CODIGO"));
    qryItem.beforeEdit = [this](db::Dataset &d) { m_qtdAnterior = d.fieldByName(QStringLiteral("QTD")).asFloat(); };
    qryItem.beforePost = [this](db::Dataset &) { itemBeforePost(); };
    qryItem.afterPost = [this](db::Dataset &) { itemAfterPost(); };
    qryItem.beforeDelete = [this](db::Dataset &) { itemBeforeDelete(); };
    qryItem.afterDelete = [this](db::Dataset &) { TotalizaVenda(vendaAtual()); };
    qryCliente.setSql(QStringLiteral("select CODIGO, RAZAO, CNPJ, CELULAR1, ENDERECO, NUMERO, BAIRRO, COMPLEMENTO from PESSOA "
                                     "where CLI='S' and ATIVO='S' and CCF='N' and (RAZAO like :RAZAO or CNPJ like :CNPJ) "
                                     "order by RAZAO"));
    qryVenda.beforeOpen = [this](db::Dataset &) { qryVendaBeforeOpen(); };
    // A discount typed on the header moves its total at once, in exact decimals.
    qryVenda.fieldEvents(QStringLiteral("DESCONTO")).onChange = [](db::Field &f) {
        db::Dataset &v = f.dataset();
        const auto val = [&v](const char *c) { return v.fieldByName(s(c)).asCurrency(); };
        v.fieldByName(s("TOTAL")).setAsCurrency(val("SUBTOTAL") - val("DESCONTO") + val("ACRESCIMO"));
    };
}

void TFrmPDV::qryVendaBeforeOpen()
{
    db::Query &vendedores = m_dados.qryVendedor;
    vendedores.close();
    vendedores.paramByName(QStringLiteral("id")).setAsInteger(m_dados.idEmpresa);
    vendedores.open();
    m_dados.qryClientes.close();
    m_dados.qryClientes.paramByName(QStringLiteral("razao")).setAsString(QStringLiteral("%"));
    m_dados.qryClientes.open();
    qryCliente.close();
    qryCliente.paramByName(QStringLiteral("RAZAO")).setAsString(QStringLiteral("%"));
    qryCliente.paramByName(QStringLiteral("CNPJ")).setAsString(QStringLiteral("%"));
    qryCliente.open();
}

void TFrmPDV::qryVendaCalcFields()
{
    lblCliente.clear();
    lblEndereco.clear();
    if (vendaAtual() <= 0)
        return;
    const int cliente = qryVenda.fieldByName(s("ID_CLIENTE")).asInteger();
    const QString padrao = campoParametro("CLIENTE_PADRAO");
    if (cliente == 0 || QString::number(cliente) == padrao) {
        lblCliente = QStringLiteral("CLIENTE NÃO FOI LOCALIZADO");
        paginas[size_t(Pagina::Delivery)].fone.clear();
        return;
    }
    // The display fields are looked up among active customers only: a person who is not (or no
    // longer) a customer shows blank name and address.
    db::Query p(m_dados.Conexao);
    p.setSql(QStringLiteral("select RAZAO, CELULAR1, ENDERECO, NUMERO, BAIRRO, COMPLEMENTO from PESSOA where CODIGO=:C "
                            "and CLI='S' and ATIVO='S' and CCF='N'"));
    p.paramByName(QStringLiteral("C")).setAsInteger(cliente);
    p.open();
    const auto c = [&p](const char *n) { return p.isEmpty() ? QString() : p.fieldByName(s(n)).asString(); };
    lblCliente = c("RAZAO") + QStringLiteral(" | ") + c("CELULAR1");
    lblEndereco = c("ENDERECO") + QStringLiteral(",") + c("NUMERO") + QStringLiteral(" | ") + c("BAIRRO") + QStringLiteral(" | ") +
                  c("COMPLEMENTO");
}

void TFrmPDV::limpaEntrada(bool focaProduto)
{
    CamposPagina &p = pagina();
    p.produto.clear();
    p.obs.clear();
    p.qtd = QStringLiteral("1");
    p.preco = QStringLiteral("0,00");
    p.total = QStringLiteral("0,00");
    if (focaProduto && p.painelHabilitado)
        foco = nomeCampoProduto();
}

void TFrmPDV::LancaItem(const QString &T, const QString &obs, const Currency &preco, const Currency &qtd)
{
    const int venda = vendaAtual();
    try {
        if (venda > 0 && (qryVenda.state() == db::DatasetState::Edit || qryVenda.state() == db::DatasetState::Insert)) {
            db::unitOfWork(m_dados.Conexao, [&] { qryVenda.post(); });
        }
        if (T.startsWith(QLatin1Char('*')) || T.trimmed().isEmpty() || !produtoAtual() || venda <= 0)
            return;
        if (m_dados.checanfce(venda)) {
            const QString numero = m_dados.qryConsulta.fieldByName(QStringLiteral("NUMERO")).asString();
            limpaEntrada();
            throw base::Error(QStringLiteral("Operação não permitida! Já existe uma NFC-e gerada para esta venda.\r\nVenda Nº: %1\r\nNFC-e Número: %2")
                                  .arg(venda)
                                  .arg(numero));
        }
    } catch (const base::Error &e) {
        ui::dialogs().error(QStringLiteral("Erro ao inserir item no PDV: %1").arg(e.message()));
        notifica();
        return;
    }
    if (!(preco > Currency())) {
        ui::dialogs().error(QStringLiteral("Produto está com o preço inválido"));
        return;
    }
    if (!(qtd > Currency()) || qtd > Currency::fromUnits(9999)) {
        if (qtd > Currency::fromUnits(9999)) {
            pagina().produto.clear();
            pagina().obs.clear();
            pagina().qtd = QStringLiteral("1");
            foco = nomeCampoProduto();
        }
        ui::dialogs().error(QStringLiteral("Produto está com a quantidade inválida"));
        notifica();
        return;
    }
    try {
        if (!ValidaItem(preco, qtd)) {
            foco = nomeCampoProduto();
            notifica();
            return;
        }
    } catch (const base::Error &e) {
        foco = nomeCampoProduto();
        ui::dialogs().error(e.message());
        notifica();
        return;
    }
    const int produto = qryPesqProd.fieldByName(QStringLiteral("CODIGO")).asInteger();
    if (!ValidaComposicao(produto)) {
        foco = nomeCampoProduto();
        notifica();
        return;
    }
    try {
        // The row, its re-pricing, the totals, the kit rows and the stock moves are one unit of
        // work: a failure part-way leaves neither the row nor any move behind, and another
        // terminal's sale of the same product at the same moment runs it again, never refuses it.
        db::unitOfWork(m_dados.Conexao, [&] { insereItem(obs, preco, qtd); });
    } catch (const base::Error &e) {
        ui::dialogs().error(e.message() + QStringLiteral("\r\nEntre em contato com o suporte!"));
        if (qryVenda.active())
            qryVenda.refresh();
        notifica();
        return;
    }
    limpaEntrada();
    qryVenda.refresh();
    qryItem.close();
    qryItem.open();
    qryItem.last();
    notifica();
}

void TFrmPDV::insereItem(const QString &obs, const Currency &preco, const Currency &qtd)
{
    const int venda = vendaAtual();
    db::Query &pp = qryPesqProd;
    const int produto = pp.fieldByName(QStringLiteral("CODIGO")).asInteger();
    db::Query gen(m_dados.Conexao);
    gen.setSql(QStringLiteral("select gen_id(GEN_VENDAS_DETALHE_ID, 1) from rdb$database"));
    gen.open();
    const int codigo = gen.field(0).asInteger();
    const int grade = FGrade > 0 ? FGrade : 0;
    const Currency valor = base::RoundABNTProduto(qtd, preco);
    QVariant mesa;
    if (paginaAtiva == Pagina::Restaurante && m_dados.qryMesas.active() && !m_dados.qryMesas.isEmpty())
        mesa = m_dados.qryMesas.fieldByName(QStringLiteral("CODIGO")).asInteger();
    m_dados.Conexao.execSQL(
        QStringLiteral("insert into VENDAS_DETALHE (CODIGO, FKVENDA, FK_MESA, ID_PRODUTO, ITEM, COD_BARRA, QTD, E_MEDIO, PRECO, "
                       "PR_CUSTO, VALOR_ITEM, TOTAL, UNIDADE, QTD_DEVOLVIDA, OBSERVACAO, FK_GRADE, ID_SERIAL) values (:CODIGO, "
                       ":FKVENDA, :FK_MESA, :ID_PRODUTO, :ITEM, :COD_BARRA, :QTD, :E_MEDIO, :PRECO, :PR_CUSTO, :VALOR_ITEM, "
                       ":TOTAL, :UNIDADE, 0, :OBSERVACAO, :FK_GRADE, :ID_SERIAL)"),
        {{s("CODIGO"), codigo},
         {s("FKVENDA"), venda},
         {s("FK_MESA"), mesa},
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
    if (pp.fieldByName(s("QTD_ATACADO")).asCurrency() > Currency() && pp.fieldByName(s("PRECO_ATACADO")).asCurrency() > Currency())
        AplicaAtacado(produto, venda);
    TotalizaVenda(venda);
    GravaComposicao(produto, codigo, qtd);
    if (m_dados.tela != kFPG)
        moveEstoqueItem(produto, grade, qtd.toDouble(), 0, QStringLiteral("S"));
}

void TFrmPDV::moveEstoqueItem(int produto, int grade, double qtd, double anterior, const QString &movimento)
{
    m_estoque.AtualizaEstoque(produto, qtd, anterior, movimento, QStringLiteral("R"));
    m_estoque.AtualizaGrade(produto, grade, qtd - anterior, movimento, Currency());
    m_estoque.AtualizaComposicao(produto, qtd, anterior, movimento, QStringLiteral("R"));
}

bool TFrmPDV::ValidaItem(const Currency &p, const Currency &q)
{
    // The sale screen and the order-entry form (which inserts through this screen's logic).
    if (m_dados.tela != QLatin1String("PDV") && m_dados.tela != QLatin1String("PVENDA"))
        return false;
    db::Query &pp = qryPesqProd;
    if (campoEmpresa("BLOQUEAR_ESTOQUE_NEGATIVO") == QLatin1String("S")) {
        const auto recusa = [this](const QString &texto) {
            limpaEntrada(false);
            throw base::Error(texto);
        };
        if (campoProduto("SERVICO") != QLatin1String("S")) {
            const Currency atual = pp.fieldByName(s("QTD_ATUAL")).asCurrency();
            if (atual < Currency())
                recusa(QStringLiteral("Estoque Negativo!"));
            if (atual < q)
                recusa(QStringLiteral("Estoque insuficiente!"));
        }
        if (campoProduto("GRADE") == QLatin1String("S")) {
            db::Query g(m_dados.Conexao);
            g.setSql(QStringLiteral(" select qtd from PRODUTO_GRADE where CODIGO=:cod "));
            g.paramByName(QStringLiteral("cod")).setAsInteger(FGrade);
            g.open();
            const Currency naGrade = g.isEmpty() ? Currency() : g.field(0).asCurrency();
            if (q > naGrade)
                throw base::Error(QStringLiteral("Quantidade Grade Insuficiente"));
        }
    }
    const Currency maximo = pp.fieldByName(s("DESCONTO")).asCurrency();
    const QString msgMaximo = QStringLiteral("Desconto máximo para este produto é de") + textoNumero(maximo) + QStringLiteral("%");
    if (emPromocao()) {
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
    if (maximo > Currency() && descontoDe(p, pp.fieldByName(s("PR_VENDA")).asCurrency()) > maximo) {
        ui::dialogs().warning(msgMaximo);
        return false;
    }
    return true;
}

bool TFrmPDV::ValidaComposicao(int produto)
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

void TFrmPDV::GravaComposicao(int produto, int item, const Currency &qtd)
{
    if (m_dados.tela == kFPG)
        return;
    db::Query c(m_dados.Conexao);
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
        const Currency quantidade = qtd * c.fieldByName(s("QUANTIDADE")).asCurrency();
        m_dados.InsereNumerado(QStringLiteral("VENDAS_COMPOSICAO"), QStringLiteral("CODIGO"), [&](int chave) {
            m_dados.Conexao.execSQL(QStringLiteral("insert into VENDAS_COMPOSICAO (CODIGO, FK_VENDA_DETALHE, ID_PRODUTO, QTD, "
                                                   "QTD_DEVOLVIDA) values (:C, :I, :P, :Q, 0)"),
                                    {{s("C"), chave}, {s("I"), item}, {s("P"), componente}, {s("Q"), QVariant::fromValue(quantidade)}});
        });
    }
}

int TFrmPDV::ProximoItem(int venda)
{
    db::Query q(m_dados.Conexao);
    q.setSql(QStringList{QStringLiteral("Select coalesce(max(item),0)+1 item from vendas_detalhe"), QStringLiteral("where"),
                         QStringLiteral("fkvenda=:codigo")});
    q.paramByName(QStringLiteral("codigo")).setAsInteger(venda);
    q.open();
    return q.field(0).asInteger();
}

void TFrmPDV::AplicaAtacado(int produto, int venda)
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
    const Currency qtdAtacado = q.fieldByName(s("QTD_ATACADO")).asCurrency();
    const Currency precoAtacado = q.fieldByName(s("PRECO_ATACADO")).asCurrency();
    if (q.sum(s("QTD")) < qtdAtacado)
        return;
    // Each row at the wholesale price, its value rounded as every item's and its total kept equal
    // to the value less discount plus surcharge, so the sale's totals follow the new price.
    for (q.first(); !q.eof(); q.next()) {
        const Currency valor = base::RoundABNTProduto(q.fieldByName(s("QTD")).asCurrency(), precoAtacado);
        const Currency total = valor - q.fieldByName(s("VDESCONTO")).asCurrency() + q.fieldByName(s("ACRESCIMO")).asCurrency();
        m_dados.Conexao.execSQL(QStringLiteral("update VENDAS_DETALHE set PRECO=:PRECO, VALOR_ITEM=:VALOR, TOTAL=:TOTAL where CODIGO=:C"),
                                {{s("PRECO"), QVariant::fromValue(precoAtacado)},
                                 {s("VALOR"), QVariant::fromValue(valor)},
                                 {s("TOTAL"), QVariant::fromValue(total)},
                                 {s("C"), q.fieldByName(s("CODIGO")).asInteger()}});
    }
}

void TFrmPDV::TotalizaVenda(int venda)
{
    if (venda <= 0)
        return;
    db::Query q(m_dados.Conexao);
    q.setSql(QStringLiteral("select coalesce((select sum(VALOR_ITEM) from VENDAS_DETALHE where FKVENDA=VM.CODIGO), 0) S, "
                            "VM.DESCONTO, VM.ACRESCIMO, VM.FK_OS, VM.FKORCAMENTO from VENDAS_MASTER VM where VM.CODIGO=:V"));
    q.paramByName(QStringLiteral("V")).setAsInteger(venda);
    q.open();
    if (q.isEmpty())
        return;
    const Currency soma = q.fieldByName(s("S")).asCurrency();
    const Currency desconto = q.fieldByName(s("DESCONTO")).asCurrency();
    const Currency acrescimo = q.fieldByName(s("ACRESCIMO")).asCurrency();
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

bool TFrmPDV::guardaNFCe(const QString &mensagem)
{
    if (!m_dados.checanfce(vendaAtual()))
        return false;
    throw base::Error(mensagem + m_dados.qryConsulta.fieldByName(QStringLiteral("NUMERO")).asString());
}

void TFrmPDV::itemBeforePost()
{
    db::Query &i = qryItem;
    const auto val = [&i](const char *c) { return i.fieldByName(s(c)).asCurrency(); };
    i.fieldByName(s("TOTAL")).setAsCurrency(val("VALOR_ITEM") - val("VDESCONTO") + val("ACRESCIMO"));
    const bool novo = i.state() == db::DatasetState::Insert;
    if (novo) {
        if (i.fieldByName(s("CODIGO")).asInteger() <= 0) {
            db::Query gen(m_dados.Conexao);
            gen.setSql(QStringLiteral("select gen_id(GEN_VENDAS_DETALHE_ID, 1) from rdb$database"));
            gen.open();
            i.fieldByName(s("CODIGO")).setAsInteger(gen.field(0).asInteger());
        }
        if (i.fieldByName(s("ITEM")).asInteger() <= 0)
            i.fieldByName(s("ITEM")).setAsInteger(ProximoItem(vendaAtual()));
    }
    if (i.fieldByName(s("OS")).asString() == QLatin1String("S") || m_dados.tela == kFPG)
        return;
    // A new row takes its whole quantity out; an edited one only what its quantity changed,
    // since its stock left when it was inserted.
    moveEstoqueItem(i.fieldByName(s("ID_PRODUTO")).asInteger(), i.fieldByName(s("FK_GRADE")).asInteger(),
                    i.fieldByName(s("QTD")).asFloat(), novo ? 0 : m_qtdAnterior, QStringLiteral("S"));
}

void TFrmPDV::itemAfterPost()
{
    TotalizaVenda(vendaAtual());
    GravaComposicao(qryItem.fieldByName(s("ID_PRODUTO")).asInteger(), qryItem.fieldByName(s("CODIGO")).asInteger(),
                    qryItem.fieldByName(s("QTD")).asCurrency());
}

void TFrmPDV::itemBeforeDelete()
{
    db::Query &i = qryItem;
    if (i.fieldByName(s("OS")).asString() == QLatin1String("S") || m_dados.tela == kFPG)
        return;
    guardaNFCe(QStringLiteral("Operação não permitida, Já existe NFC-e gerada para esta venda!\r\nNFC-e número"));
    moveEstoqueItem(i.fieldByName(s("ID_PRODUTO")).asInteger(), i.fieldByName(s("FK_GRADE")).asInteger(),
                    i.fieldByName(s("QTD")).asFloat(), 0, QStringLiteral("E"));
    // The item's kit rows go with it.
    m_dados.Conexao.execSQL(QStringLiteral("delete from VENDAS_COMPOSICAO where FK_VENDA_DETALHE=:I"),
                            {{s("I"), i.fieldByName(s("CODIGO")).asInteger()}});
}

void TFrmPDV::postaItem()
{
    try {
        db::unitOfWork(m_dados.Conexao, [&] { qryItem.post(); });
    } catch (const base::Error &e) {
        if (qryItem.state() != db::DatasetState::Browse)
            qryItem.cancel();
        qryItem.refresh();
        ui::dialogs().error(e.message() + QStringLiteral("\r\nEntre em contato com o suporte!"));
    }
    qryVenda.refresh();
    notifica();
}

void TFrmPDV::excluiItem()
{
    if (!qryItem.active() || qryItem.isEmpty())
        return;
    try {
        db::unitOfWork(m_dados.Conexao, [&] { qryItem.deleteRecord(); });
    } catch (const base::Error &e) {
        qryItem.refresh();
        ui::dialogs().error(e.message());
    }
    qryVenda.refresh();
    notifica();
}

} // namespace sale
