// The sale screen's open sale: its creation with the next code, the resume per mode, cash
// register and table, cancel, item delete and re-pricing, the saved order, the next sale and the
// hand-off to the sale-closing screen, and the seller, advanced search and new-product keys.
#include "sale/PDV.h"

#include "core/DMEstoque.h"
#include "core/Dados.h"
#include "registry/CadProduto.h"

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

QString s(const char *t) { return QString::fromUtf8(t); }
const QString kPDV = QStringLiteral("PDV");
const QString kRestaurante = QStringLiteral("RESTAURANTE");
const QString kDelivery = QStringLiteral("DELIVERY");

// Tells whether the dataset holds changes not yet posted, be it a changed row or a new one.
bool emEdicao(db::Dataset &d)
{
    return d.state() == db::DatasetState::Edit || d.state() == db::DatasetState::Insert;
}

} // namespace

// One shared instance, built on the first call. btnFinalizaClick takes the closing screen from it
// when the form has no fechamento of its own.
JanelasDaVenda &janelasDaVenda()
{
    static JanelasDaVenda instaladas;
    return instaladas;
}

// Connects the sale's hooks and shortcut keys to this form's methods. The handlers capture this,
// so they must not be called once the form is gone.
void TFrmPDV::ligaCiclo()
{
    retomaVenda = [this] { VendaExiste(); };
    finalizaVenda = [this] { btnFinalizaClick(); };
    const auto tecla = [this](const char *nome, std::function<void()> handler) { teclas.insert(s(nome), std::move(handler)); };
    tecla("F3", [this] { btnVendedorClick(); });
    tecla("F4", [this] { btnAvancadaClick(); });
    tecla("F6", [this] { btnCancVendaClick(); });
    tecla("Del", [this] { btnDelItemClick(); });
    tecla("Ctrl+D", [this] { btnDescontoClick(); });
    tecla("F5", [this] { btnImportarClick(); });
    tecla("F11", [this] { btnRemoveProdutoClick(); });
    tecla("Ctrl+I", [this] { btnReimprimirClick(); });
    tecla("Ctrl+C", [this] { btnClientesClick(); });
    tecla("Ctrl+S", [this] { btnImprimirPedidosClick(); });
    tecla("Ctrl+E", [this] { btnImprimeItemClick(); });
    tecla("Ctrl+P", [] { ui::dialogs().information(QStringLiteral("Em desenvolvimento!")); });
    tecla("Ctrl+B", [this] { btnTransferirMesaClick(); });
    tecla("Ctrl+M", [this] { btnAtualizaMesaClick(); });
    tecla("Ctrl+N", [this] { btnAbrirMesaClick(true); });
    visivel[s("DBGridClie")] = false; // the customer grid shows while a number is typed
    qryFone.setSql(QStringLiteral("select CODIGO, FANTASIA, ENDERECO, NUMERO, BAIRRO, MUNICIPIO, UF, CEP, COMPLEMENTO, CELULAR1 "
                                  "from PESSOA where CELULAR1 like :FONE order by FANTASIA"));
}

// A supervisor passes without being asked. For other users the pedeSupervisor hook decides, and
// when no hook is set the answer is no.
bool TFrmPDV::autoriza(const QString &acao)
{
    if (m_dados.eSupervisor)
        return true;
    return pedeSupervisor && pedeSupervisor(acao);
}

// Posts pending header changes and does nothing when there are none. Call it before refrescaVenda
// or before SQL that writes the same sale row, because refrescaVenda cancels an edit still open.
void TFrmPDV::gravaCabecalho()
{
    if (qryVenda.active() && emEdicao(qryVenda)) {
        db::unitOfWork(m_dados.Conexao, [&] { qryVenda.post(); });
    }
}

// Re-reads header, items and customer labels from the database. Pending header changes are
// dropped, so a caller that wants to keep them posts them first with gravaCabecalho.
void TFrmPDV::refrescaVenda()
{
    if (qryVenda.active()) {
        if (emEdicao(qryVenda))
            qryVenda.cancel();
        qryVenda.refresh();
        qryItem.close();
        qryItem.open();
    }
    qryVendaCalcFields();
}

// Inserts an empty sale and returns its code. A mesa of 0 is stored as null, and a cliente of 0
// falls back to the company's CLIENTE_PADRAO, which is itself null when the company has no
// parameters row.
int TFrmPDV::criaVenda(int mesa, int cliente)
{
    db::Query q(m_dados.Conexao);
    q.setSql(QStringLiteral("select first 1 CLIENTE_PADRAO, VENDEDOR_PADRAO from VENDAS_PARAMETROS where EMPRESA=:E"));
    q.paramByName(QStringLiteral("E")).setAsInteger(m_dados.idEmpresa);
    q.open();
    QVariant clientePadrao = q.isEmpty() ? QVariant() : q.field(0).value();
    const QVariant vendedor = itens.vendedorDoUsuario(q.isEmpty() ? QVariant() : q.field(1).value());
    // The page is tested before the terminal: a sale made on the delivery page is "D" even at a
    // cash terminal. On the remaining pages a cash terminal gives "V" and another one "P".
    const QString tipo = paginaAtiva == Pagina::Restaurante ? s("R")
                         : paginaAtiva == Pagina::Delivery ? s("D")
                         : m_dados.TerminalCaixa          ? s("V")
                                                          : s("P");
    // Read once, so that the date and HORA come from the same instant even around midnight.
    const QDateTime agora = base::Clock::now();
    // The code is the next free number, taken in this unit of work: two terminals never share it.
    return m_dados.InsereNumerado(QStringLiteral("VENDAS_MASTER"), QStringLiteral("CODIGO"), [&](int chave) {
        // SITUACAO 'X' marks the sale as open. Together with FKEMPRESA, TELA, and FK_CAIXA or
        // FK_MESA it is what BuscaVendaAberta searches by, so a change to these values must be
        // made in both places.
        m_dados.Conexao.execSQL(
            QStringLiteral("insert into VENDAS_MASTER (CODIGO, DATA_EMISSAO, DATA_SAIDA, ID_CLIENTE, FK_USUARIO, FK_CAIXA, "
                           "FK_VENDEDOR, CPF_NOTA, SUBTOTAL, TIPO_DESCONTO, DESCONTO, TROCO, DINHEIRO, TOTAL, SITUACAO, "
                           "FKEMPRESA, PERCENTUAL, ACRESCIMO, TIPO, NECF, FKORCAMENTO, LOTE, GERA_FINANCEIRO, PEDIDO, FK_MESA, "
                           "OS, FK_OS, FK_TABELA, TELA, TOTAL_TROCA, HORA, FORMA_PAGAMENTO, FK_ENTREGADOR, FLAG_NFCE, EMPRESA) "
                           "values (:CODIGO, :DATA, :DATA, :CLIENTE, :USUARIO, :CAIXA, :VENDEDOR, '', 0, 'D', 0, 0, 0, 0, 'X', "
                           ":EMPRESA, 0, 0, :TIPO, null, null, :LOTE, null, null, :MESA, null, null, 1, :TELA, null, :HORA, "
                           "null, null, null, :EMPRESA)"),
            {{s("CODIGO"), chave},
             {s("DATA"), agora.date()},
             {s("CLIENTE"), cliente > 0 ? QVariant(cliente) : clientePadrao},
             {s("USUARIO"), m_dados.idUsuario},
             {s("CAIXA"), m_dados.idCaixa},
             {s("VENDEDOR"), vendedor},
             {s("EMPRESA"), m_dados.idEmpresa},
             {s("TIPO"), tipo},
             {s("LOTE"), m_dados.Lote},
             {s("MESA"), mesa > 0 ? QVariant(mesa) : QVariant()},
             {s("TELA"), m_dados.FTIpoPDV},
             {s("HORA"), agora.time()}});
    });
}

// Resets the entry row, creates the sale and opens it. Table and customer are read from the active
// page first: a table counts on the tables page, a customer found by phone on the delivery page,
// and elsewhere both are 0.
void TFrmPDV::inserevenda()
{
    CamposPagina &p = pagina();
    p.qtd = QStringLiteral("1");
    p.preco = QStringLiteral("0,00");
    p.total = QStringLiteral("0,00");
    const int mesa = paginaAtiva == Pagina::Restaurante ? mesaAtual() : 0;
    const int cliente = paginaAtiva == Pagina::Delivery ? clienteDoFone() : 0;
    int codigo = 0;
    {
        db::unitOfWork(m_dados.Conexao, [&] { codigo = criaVenda(mesa, cliente); });
    }
    AbreVenda(codigo, m_dados.FTIpoPDV);
    // The status is left alone here: btnAbrirMesaClick has already set it to "O" when a table is
    // being opened.
    if (mesa > 0)
        gravaMesa(mesa, QString(), codigo);
    ConfiguraBalanca();
}

// Returns the highest code among the matching open sales, or 0 when there is none: with sales 12
// and 15 open, 15 is resumed. On the tables page the sale belongs to the table, whichever register
// started it; elsewhere it belongs to this register.
int TFrmPDV::BuscaVendaAberta()
{
    db::Query q(m_dados.Conexao);
    QString sql = QStringLiteral("select coalesce(max(CODIGO), 0) from VENDAS_MASTER where SITUACAO='X' and FKEMPRESA=:EMP and TELA=:TELA");
    const int mesa = paginaAtiva == Pagina::Restaurante ? mesaAtual() : 0;
    if (paginaAtiva == Pagina::Restaurante) {
        if (mesa > 0)
            sql += QStringLiteral(" and FK_MESA=:MESA");
    } else {
        sql += QStringLiteral(" and FK_CAIXA=:CAIXA");
    }
    q.setSql(sql);
    q.paramByName(QStringLiteral("EMP")).setAsInteger(m_dados.idEmpresa);
    q.paramByName(QStringLiteral("TELA")).setAsString(m_dados.FTIpoPDV);
    // These branches mirror the ones that built the text: a parameter is bound just when its
    // clause was added.
    if (paginaAtiva != Pagina::Restaurante)
        q.paramByName(QStringLiteral("CAIXA")).setAsInteger(m_dados.idCaixa);
    else if (mesa > 0)
        q.paramByName(QStringLiteral("MESA")).setAsInteger(mesa);
    q.open();
    const int codigo = q.field(0).asInteger();
    // With no sale to show, the items of the previous one must not stay on the screen.
    if (codigo == 0)
        qryItem.close();
    return codigo;
}

// The text ends inside its where clause, so that AbreVenda can append further "and" conditions.
// The customer's conditions sit in the join: in the where clause they would drop the whole sale
// when the customer is inactive.
QString TFrmPDV::sqlVenda()
{
    // The customer's name only for an active customer, as the delivery page shows it.
    return QStringLiteral("select VM.*, C.RAZAO VIRTUAL_CLIENTE, V.NOME VIRTUAL_VENDEDOR from VENDAS_MASTER VM "
                          "left join PESSOA C on C.CODIGO=VM.ID_CLIENTE and C.CLI='S' and C.ATIVO='S' and C.CCF='N' "
                          "left join VENDEDORES V on V.CODIGO=VM.FK_VENDEDOR where VM.CODIGO=:CODIGO");
}

// Loads a sale into the header and item queries. Outside restaurant mode it must be open and
// belong to this register, otherwise the header comes back empty; callers therefore test
// vendaAtual() afterwards. In restaurant mode neither condition applies, and the current table is
// linked to the sale. A code of 0 or less leaves the screen as it is.
void TFrmPDV::AbreVenda(int codigo, const QString &modo)
{
    if (codigo <= 0)
        return;
    QString sql = sqlVenda() + QStringLiteral(" and VM.TELA=:TELA");
    const bool restaurante = modo == kRestaurante;
    if (!restaurante)
        sql += QStringLiteral(" and VM.FK_CAIXA=:CAIXA and VM.SITUACAO='X'");
    else if (const int mesa = mesaAtual(); mesa > 0)
        gravaMesa(mesa, QString(), codigo);
    qryVenda.close();
    qryVenda.setSql(sql);
    // The select joins three tables, so the one that receives the edits is named explicitly.
    qryVenda.setUpdateTable(QStringLiteral("VENDAS_MASTER"));
    qryVenda.paramByName(QStringLiteral("CODIGO")).setAsInteger(codigo);
    qryVenda.paramByName(QStringLiteral("TELA")).setAsString(modo);
    if (!restaurante)
        qryVenda.paramByName(QStringLiteral("CAIXA")).setAsInteger(m_dados.idCaixa);
    qryVenda.open();
    qryItem.close();
    qryItem.open();
    qryVendaCalcFields();
    if (vendaAtual() > 0)
        paineis[3] = QStringLiteral("Vendedor:") + qryVenda.fieldByName(s("VIRTUAL_VENDEDOR")).asString();
    notifica();
}

// Moves the sale to today, this register and the current batch. It needs a loaded sale and does
// not post: the row stays in edit until the caller, or a later gravaCabecalho, saves it.
void TFrmPDV::carimbaVenda()
{
    if (!emEdicao(qryVenda))
        qryVenda.edit();
    const QDate hoje = base::Clock::now().date();
    qryVenda.fieldByName(s("DATA_EMISSAO")).setAsDate(hoje);
    qryVenda.fieldByName(s("DATA_SAIDA")).setAsDate(hoje);
    qryVenda.fieldByName(s("FK_CAIXA")).setAsInteger(m_dados.idCaixa);
    qryVenda.fieldByName(s("LOTE")).setAsInteger(m_dados.Lote);
}

// Resumes the open sale that fits the page, or starts one. Outside the tables page a new sale
// needs a register, so with idCaixa at 0 and nothing to resume no sale is created.
void TFrmPDV::VendaExiste()
{
    const int achada = BuscaVendaAberta();
    if (achada == 0) {
        if (paginaAtiva == Pagina::Restaurante || m_dados.idCaixa > 0)
            inserevenda();
        return;
    }
    AbreVenda(achada, m_dados.FTIpoPDV);
    // The search goes by the active page and AbreVenda by FTIpoPDV, so a code that was found can
    // still load no row; there is nothing to stamp then.
    if (vendaAtual() <= 0)
        return;
    // Resumed here and now: the dates, register and batch go with the sale's next save.
    carimbaVenda();
}

// Status "G" takes the sale out of the open ones, since BuscaVendaAberta looks for "X". It has to
// run before IniciaProximaVenda, which would otherwise find the same sale again and resume it.
void TFrmPDV::FecharPrevenda()
{
    if (vendaAtual() <= 0)
        return;
    carimbaVenda();
    qryVenda.fieldByName(s("SITUACAO")).setAsString(s("G"));
    db::unitOfWork(m_dados.Conexao, [&] { qryVenda.post(); });
}

// Leaves the screen ready after a closing. A table is freed and its sale closed on the screen,
// with no new sale started; on the other pages an open sale of this register is resumed or a new
// one created.
void TFrmPDV::IniciaProximaVenda()
{
    m_dados.vEnviarSefa = QStringLiteral("N");
    if (paginaAtiva == Pagina::Restaurante && mesaAtual() > 0) {
        // The table is free again; the operator picks the next one.
        gravaMesa(mesaAtual(), QStringLiteral("L"), 0);
        qryItem.close();
        qryVenda.close();
        HabilitaMesa();
        return;
    }
    const int achada = BuscaVendaAberta();
    if (achada == 0) {
        inserevenda();
        return;
    }
    // Another open sale of this register is resumed as it is: only the closing finishes a sale.
    AbreVenda(achada, m_dados.FTIpoPDV);
    if (vendaAtual() <= 0)
        return;
    // Unlike in VendaExiste, the stamp is posted at once, so no edit is left pending when
    // btnFinalizaClick refreshes the screen.
    carimbaVenda();
    db::unitOfWork(m_dados.Conexao, [&] { qryVenda.post(); });
}

// Builds a warning to append to a confirmation question, empty when there is nothing to warn
// about. Both modes ignore a receipt in status "C". One in status "O" is reported for "CANCELA
// VENDA" but not for "EXCLUIR ITEM". It informs the operator and blocks nothing;
// nfceImpedeCancelamento does the blocking.
QString TFrmPDV::ChecaNFCeVenda(const QString &modo)
{
    const int venda = vendaAtual();
    if (venda <= 0)
        return {};
    db::Query q(m_dados.Conexao);
    q.setSql(QStringLiteral("select first 1 NUMERO, SITUACAO from NFCE_MASTER where FK_VENDA=:V"));
    q.paramByName(QStringLiteral("V")).setAsInteger(venda);
    q.open();
    if (q.isEmpty())
        return {};
    const QString situacao = q.field(1).asString();
    const bool nota = modo == QLatin1String("CANCELA VENDA") ? situacao != QLatin1String("C")
                                                             : situacao != QLatin1String("C") && situacao != QLatin1String("O");
    if (!nota)
        return {};
    return QStringLiteral("Existe NFC-e emitida para esta venda!\nNúmero NFCe...:") + q.field(0).asString();
}

bool TFrmPDV::nfceImpedeCancelamento(QString &nota)
{
    // An authorised receipt, or one issued in contingency that already holds its key, stays
    // valid at the tax authority: the sale it documents cannot be cancelled here.
    db::Query q(m_dados.Conexao);
    // A CHAVE that is null or made of blanks counts as no key, so a receipt in status "O" without
    // one does not block the cancel.
    q.setSql(QStringLiteral("select first 1 NUMERO from NFCE_MASTER where FK_VENDA=:V and (SITUACAO='T' or "
                            "(SITUACAO='O' and coalesce(trim(CHAVE), '')<>''))"));
    q.paramByName(QStringLiteral("V")).setAsInteger(vendaAtual());
    q.open();
    if (q.isEmpty())
        return false;
    nota = QStringLiteral("Existe NFC-e emitida para esta venda!\nNúmero NFCe...:") + q.field(0).asString();
    return true;
}

// Cancels in a fixed order: the receipt that forbids it, the operator's confirmation, the
// supervisor when EXCLUI_PDV is "S", and then the writes. Nothing is written to the database
// before those three have passed.
void TFrmPDV::btnCancVendaClick()
{
    if (!visivel.value(s("btnCancVenda")))
        return;
    QString bloqueio;
    if (vendaAtual() > 0 && nfceImpedeCancelamento(bloqueio)) {
        ui::dialogs().error(bloqueio);
        return;
    }
    const QString pergunta = paginaAtiva == Pagina::Restaurante ? s("Deseja Cancelar Mesa?")
                             : paginaAtiva == Pagina::Delivery  ? s("Deseja Cancelar Pedido?")
                                                                : s("Deseja Cancelar Venda?");
    if (!ui::dialogs().question(pergunta + QStringLiteral("\n") + ChecaNFCeVenda(QStringLiteral("CANCELA VENDA")),
                                QStringLiteral("Confirmação"))) {
        refrescaVenda();
        HabilitaMesa();
        notifica();
        return;
    }
    if (campoEmpresa("EXCLUI_PDV") == QLatin1String("S") && !autoriza(QStringLiteral("Cancelar Venda")))
        return;
    // Sale and table are noted now, because the queries they come from are closed or moved to
    // another sale further down.
    const int venda = vendaAtual();
    const int mesa = paginaAtiva == Pagina::Restaurante ? mesaAtual() : 0;
    // Filled inside the unit but used after it: deleting files cannot be rolled back, so they go
    // once the database work has succeeded.
    QStringList remessas;
    try {
        if (venda > 0)
            gravaCabecalho();
        // The money rows' reversal, the status, the stock coming back and the table let go: one
        // unit, so that a failure leaves the sale as it was.
        db::unitOfWork(m_dados.Conexao, [&] {
            if (venda > 0) {
                remessas = m_dados.EstornaFinanceiro(venda);
                m_dados.Conexao.execSQL(QStringLiteral("update VENDAS_MASTER set SITUACAO='C' where CODIGO=:V"), {{s("V"), venda}});
                db::Query linhas(m_dados.Conexao);
                // A null OS counts as 'N', so ordinary items are included in the stock return.
                linhas.setSql(QStringLiteral("select ID_PRODUTO, FK_GRADE, QTD from VENDAS_DETALHE where FKVENDA=:V and "
                                            "coalesce(OS, 'N')<>'S' order by ITEM"));
                linhas.paramByName(QStringLiteral("V")).setAsInteger(venda);
                linhas.open();
                // Items taken from a service order keep their stock: it moved with the order.
                for (linhas.first(); !linhas.eof(); linhas.next())
                    itens.moveEstoqueItem(linhas.field(0).asInteger(), linhas.field(1).asInteger(), linhas.field(2).asCurrency(),
                                          Currency(), s("E"));
            }
            // Written directly, since gravaMesa would also reopen the table list before the unit
            // has ended; ReabreMesas does that afterwards.
            if (mesa > 0)
                m_dados.Conexao.execSQL(QStringLiteral("update MESAS set FK_VENDA=0, SITUACAO='L' where CODIGO=:M"), {{s("M"), mesa}});
        });
    } catch (const base::Error &e) {
        ui::dialogs().error(e.message());
        refrescaVenda();
        notifica();
        return;
    }
    core::TDados::ApagaArquivosRemessa(remessas);
    if (mesa > 0)
        ReabreMesas();
    // A register goes straight on to its next sale, resumed or new. A cancelled table stays
    // without one until it is opened again.
    if (paginaAtiva != Pagina::Restaurante) {
        VendaExiste();
    } else {
        qryItem.close();
        qryVenda.close();
    }
    if (qryVenda.active())
        refrescaVenda();
    CamposPagina &p = pagina();
    p.preco = QStringLiteral("0,00");
    p.total = QStringLiteral("0,00");
    p.qtd = QStringLiteral("1");
    if (paginaAtiva == Pagina::Delivery) {
        lblCliente.clear();
        lblEndereco.clear();
        foco = QStringLiteral("edtFone");
    } else if (p.painelHabilitado) {
        foco = nomeCampoProduto();
    }
    // The table is free now, so its item panel has to be disabled.
    HabilitaMesa();
    notifica();
}

void TFrmPDV::btnDelItemClick()
{
    if (!visivel.value(s("btnDelItem")) || !habilitado.value(s("btnDelItem")))
        return;
    if (!qryItem.active() || qryItem.isEmpty())
        return;
    if (!ui::dialogs().question(QStringLiteral("Deseja Excluir Item?\n") + ChecaNFCeVenda(QStringLiteral("EXCLUIR ITEM")),
                                QStringLiteral("Confirmação")))
        return;
    if (campoEmpresa("EXCLUI_PDV") == QLatin1String("S") && !autoriza(QStringLiteral("Excluir Item")))
        return;
    const int venda = vendaAtual();
    try {
        // Pending header changes are saved first, because the refresh at the end would cancel
        // them.
        gravaCabecalho();
        // The row, its stock coming back, its kit rows and the header's new totals: one unit.
        const bool deOrigem = qryVenda.fieldByName(s("FK_OS")).asInteger() > 0 || qryVenda.fieldByName(s("FKORCAMENTO")).asInteger() > 0;
        db::unitOfWork(m_dados.Conexao, [&] {
            // The row goes before the sum is taken, otherwise the new subtotal would still include
            // it.
            qryItem.deleteRecord();
            // A sale that came from a service order or a quotation keeps its discount; in others
            // it returns to zero. With a subtotal of 100, a discount of 10 and a deleted item of
            // 30, the subtotal becomes 70 and the discount stays 10 in the first case and becomes
            // 0 in the second.
            m_dados.Conexao.execSQL(deOrigem ? QStringLiteral("update VENDAS_MASTER set SUBTOTAL=(select coalesce(sum(VALOR_ITEM), 0) "
                                                              "from VENDAS_DETALHE where FKVENDA=:V) where CODIGO=:V")
                                             : QStringLiteral("update VENDAS_MASTER set SUBTOTAL=(select coalesce(sum(VALOR_ITEM), 0) "
                                                              "from VENDAS_DETALHE where FKVENDA=:V), DESCONTO=0 where CODIGO=:V"),
                                    {{s("V"), venda}});
            itens.TotalizaVenda(venda);
        });
    } catch (const base::Error &e) {
        ui::dialogs().error(e.message());
    }
    // Runs after a failure too, so the grid and the header show what is really stored.
    refrescaVenda();
    foco = nomeCampoProduto();
    notifica();
}

// Gives the current item a new unit price and throws when it falls below the product's discount
// limit. The check comes before the edit, so a refused price leaves the row untouched. An item row
// must be selected.
void TFrmPDV::AlteraPrecoItem(const Currency &novo)
{
    db::Query p(m_dados.Conexao);
    p.setSql(QStringLiteral("select QTD_ATACADO, DESCONTO, PRECO_ATACADO, PR_VENDA from PRODUTO where CODIGO=:P"));
    p.paramByName(QStringLiteral("P")).setAsInteger(qryItem.fieldByName(s("ID_PRODUTO")).asInteger());
    p.open();
    // A product that is not found reads as zero in these columns, which also means no discount
    // limit.
    const auto col = [&p](const char *c) { return p.isEmpty() ? Currency() : p.fieldByName(s(c)).asCurrency(); };
    const Currency qtd = qryItem.fieldByName(s("QTD")).asCurrency();
    // From the wholesale quantity on, the item is priced wholesale (as the entry prices it), so
    // the limit is measured against the wholesale price.
    const Currency referencia = col("QTD_ATACADO") > Currency() && !(qtd < col("QTD_ATACADO")) ? col("PRECO_ATACADO") : col("PR_VENDA");
    const Currency desconto = col("DESCONTO");
    // With PR_VENDA 50 and DESCONTO 10 the floor is 50 - 50 * 10 / 100 = 45: 45 is accepted, 44.99
    // refused. With QTD_ATACADO 10, PRECO_ATACADO 40 and 12 units the floor is 36. A DESCONTO of
    // zero sets no limit.
    if (desconto > Currency() && novo < referencia - referencia * desconto / Currency::fromUnits(100))
        throw base::Error(QStringLiteral("Desconto maior que o permitido!"));
    qryItem.edit();
    qryItem.fieldByName(s("PRECO")).setAsCurrency(novo);
    // The line value depends on the price, so both are set in the same edit.
    qryItem.fieldByName(s("VALOR_ITEM")).setAsCurrency(base::RoundABNTProduto(qtd, novo));
    postaItem();
}

// Repricing needs a selected item, the company's DESCONTO_ITEM_PDV at "S", an authorised user and
// a price dialog, checked in that order. With the company setting off the key does nothing and
// shows no message.
void TFrmPDV::btnDescontoClick()
{
    if (!habilitado.value(s("mnDescontoItem")) || !qryItem.active() || qryItem.isEmpty()) {
        ui::dialogs().information(QStringLiteral("Não exite produto selecionado para dar desconto."), QStringLiteral("Informação"));
        return;
    }
    if (campoEmpresa("DESCONTO_ITEM_PDV") != QLatin1String("S"))
        return;
    if (!autoriza(QStringLiteral("Alterar Preço do Item")))
        return;
    if (!pedePreco)
        return;
    const Currency atual = qryItem.fieldByName(s("PRECO")).asCurrency();
    const auto novo = pedePreco(qryItem.fieldByName(s("DESCRICAO_SL")).asString(), base::formatFixed(atual, 2));
    // A cancelled dialog, a price of zero or less, or the unchanged price ends here without a
    // write.
    if (!novo || !(*novo > Currency()) || *novo == atual)
        return;
    try {
        gravaCabecalho();
        AlteraPrecoItem(*novo);
    } catch (const base::Error &e) {
        ui::dialogs().error(e.message());
    }
    notifica();
}

// Checks that the sale can be closed, hands it to the closing screen and, when that reports it
// finished, moves on to the next sale. If it was not finished, the same sale stays on the screen.
void TFrmPDV::btnFinalizaClick()
{
    if (!visivel.value(s("btnFinaliza")) || vendaAtual() <= 0)
        return;
    const int venda = vendaAtual();
    const QString padrao = campoParametro("CLIENTE_PADRAO");
    if (padrao.isEmpty()) {
        ui::dialogs().warning(QStringLiteral("Vá é em configurações e informe o código do cliente Consumidor Final!"));
        return;
    }
    const int cliente = qryVenda.fieldByName(s("ID_CLIENTE")).asInteger();
    // A delivery needs an identified customer, and the default one does not count: with
    // CLIENTE_PADRAO "1", customer 1 is refused and customer 7 goes on.
    if (paginaAtiva == Pagina::Delivery && (cliente <= 0 || QString::number(cliente) == padrao)) {
        foco = QStringLiteral("edtFone");
        ui::dialogs().error(QStringLiteral("Informe o Cliente!"));
        notifica();
        return;
    }
    // A name already typed for the sale is kept; a blank one takes the registered customer's name
    // before the header is saved.
    if (qryVenda.fieldByName(s("NOME")).asString().trimmed().isEmpty()) {
        if (!emEdicao(qryVenda))
            qryVenda.edit();
        qryVenda.fieldByName(s("NOME")).setAsString(qryVenda.fieldByName(s("VIRTUAL_CLIENTE")).asString());
    }
    gravaCabecalho();
    // Read again so that the test for an empty sale counts the stored rows.
    qryItem.close();
    qryItem.open();
    if (qryItem.isEmpty()) {
        ui::dialogs().warning(QStringLiteral("Digite os itens!"));
        foco = paginaAtiva == Pagina::Delivery ? QStringLiteral("edtFone") : nomeCampoProduto();
        notifica();
        return;
    }
    PassagemFechamento passagem;
    passagem.venda = venda;
    passagem.vPessoa = qryVenda.fieldByName(s("NOME")).asString();
    passagem.Tag = campoEmpresa("TABELA_PRECO") == QLatin1String("S") ? 2 : 1;
    passagem.terminalCaixa = m_dados.TerminalCaixa;
    // Marks the closing screen as the current one while it runs. It is set back to PDV below, also
    // when the closing fails with a base::Error.
    m_dados.tela = QStringLiteral("FPG");
    m_dados.vEnviarSefa = QStringLiteral("N");
    if (m_dados.TerminalCaixa) {
        // Payments not made through TEF start again from zero.
        db::unitOfWork(m_dados.Conexao, [&] {
            m_dados.Conexao.execSQL(QStringLiteral("update VENDAS_FPG set VALOR=0 where VENDAS_MASTER=:V and FEZ_TEF='N'"), {{s("V"), venda}});
        });
    }
    passagem.geralHabilitado = !m_dados.checanfce(venda);
    // The form's own handler takes precedence over the shared one; with neither set, the operator
    // gets the error below.
    TelaFechamento tela = fechamento ? fechamento : janelasDaVenda().fechamento;
    try {
        if (!tela)
            throw base::Error(QStringLiteral("A tela de fechamento da venda não está disponível."));
        // The outcome comes back in passagem.vFinalizou. An error resets it to false, so a failed
        // closing does not move on to the next sale.
        tela(passagem);
    } catch (const base::Error &e) {
        ui::dialogs().error(e.message());
        passagem.vFinalizou = false;
    }
    paginas[size_t(Pagina::Delivery)].fone.clear();
    m_dados.tela = kPDV;
    try {
        // Closing the pre-sale and preparing the next one share this unit. On a terminal that is
        // not a cash one, the header is re-read before it gets status "G", so that the post starts
        // from the row as it stands after the closing screen.
        db::unitOfWork(m_dados.Conexao, [&] {
            if (passagem.vFinalizou) {
                if (!m_dados.TerminalCaixa) {
                    refrescaVenda();
                    FecharPrevenda();
                }
                IniciaProximaVenda();
            }
        });
    } catch (const base::Error &e) {
        ui::dialogs().error(e.message());
    }
    // A header still being edited is left alone, because refrescaVenda would cancel its changes.
    if (qryVenda.active() && !emEdicao(qryVenda))
        refrescaVenda();
    foco = paginaAtiva == Pagina::Delivery ? QStringLiteral("edtFone") : nomeCampoProduto();
    notifica();
}

// The chosen seller is written to the sale when one is loaded and the register is open; otherwise
// just the panel text changes. Pending header changes are posted first, so that they are kept.
void TFrmPDV::btnVendedorClick()
{
    if (!escolheVendedor)
        return;
    const int atual = vendaAtual() > 0 ? qryVenda.fieldByName(s("FK_VENDEDOR")).asInteger() : 0;
    const QString nome = vendaAtual() > 0 ? qryVenda.fieldByName(s("VIRTUAL_VENDEDOR")).asString() : QString();
    const auto escolhido = escolheVendedor(atual, nome);
    if (!escolhido)
        return;
    try {
        if (vendaAtual() > 0 && CaixaAberto) {
            gravaCabecalho();
            GravaVendedor(escolhido->first);
        }
    } catch (const base::Error &e) {
        ui::dialogs().error(e.message());
    }
    paineis[3] = QStringLiteral("Vendedor:") + escolhido->second;
    notifica();
}

void TFrmPDV::btnAvancadaClick()
{
    if (!pesquisaAvancada)
        return;
    // The search hands back the product's code, which names one product where descriptions repeat.
    const int codigo = pesquisaAvancada();
    // A code of 0 or less means that nothing was picked, and the product already typed stays.
    if (codigo > 0)
        pagina().produto = QString::number(codigo);
    foco = nomeCampoProduto();
    notifica();
}

// Prepares a new product in the registration form and leaves it unsaved. novo() comes first, as
// the later steps fill the record it starts; RESTAUTANTE is set after completaNovoDaLista, so "N"
// stands whatever that step filled in.
void TFrmPDV::NovoProduto(registry::TFrmCadProduto &cadastro)
{
    cadastro.novo();
    cadastro.completaNovoDaLista();
    // A product made at the counter is not a restaurant's dish until its registration says so.
    cadastro.qryProdutos.fieldByName(s("RESTAUTANTE")).setAsString(s("N"));
    cadastro.dataCadastroVisivel = false;
}

void TFrmPDV::btnCadProdutoClick()
{
    if (cadastraProduto)
        cadastraProduto();
    // An open product search is read again, so that a product just registered can appear in it.
    if (qryPesqProd.active())
        qryPesqProd.refresh();
    notifica();
}

} // namespace sale
