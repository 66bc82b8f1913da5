// The sale screen's slip keys: the sale and its items read into a slip, the slip's file written
// next to the executable and the text printed on the terminal's receipt printer (or the bar's
// or kitchen's port).
#include "sale/Comandas.h"
#include "sale/PDV.h"

#include "core/DMImpressao.h"
#include "core/Dados.h"

#include "platform/base/Clock.h"
#include "platform/base/Error.h"
#include "platform/base/Paths.h"
#include "platform/dialogs/Dialogs.h"

namespace sale {

namespace {

QString s(const char *t) { return QString::fromUtf8(t); }

const QString kErroImpressao = QStringLiteral("Erro ao imprimir!");

// The slip read from the database: the sale `venda`, its customer, items, company and terminal.
Comanda leComanda(core::TDados &dados, int venda)
{
    // Each query below fills its own part, and a query without rows leaves that part as Comanda
    // sets it up. A sale number that is not found therefore still gives a slip with the company
    // and terminal data, not an error.
    Comanda c;
    c.agora = base::Clock::now();
    db::Query e(dados.Conexao);
    e.setSql(QStringLiteral("select FANTASIA, ENDERECO, NUMERO, BAIRRO, CIDADE, UF, FONE from EMPRESA where CODIGO=:E"));
    e.paramByName(QStringLiteral("E")).setAsInteger(dados.idEmpresa);
    e.open();
    const auto emp = [&e](const char *n) { return e.isEmpty() ? QString() : e.fieldByName(s(n)).asString(); };
    c.fantasia = emp("FANTASIA");
    c.endereco = emp("ENDERECO");
    c.numero = emp("NUMERO");
    c.bairro = emp("BAIRRO");
    c.cidade = emp("CIDADE");
    c.uf = emp("UF");
    c.fone = emp("FONE");
    db::Query v(dados.Conexao);
    // The customer's conditions stand in the join and not in the where. A sale without a customer,
    // or whose customer fails one of them, still returns its row with the customer columns null;
    // moved to the where, they would drop the whole sale from the slip.
    v.setSql(QStringLiteral("select VM.CODIGO, VM.FK_MESA, VM.DATA_EMISSAO, VM.SUBTOTAL, VM.DESCONTO, VM.TOTAL, VM.OBSERVACOES, "
                            "C.RAZAO, C.ENDERECO, C.NUMERO, C.COMPLEMENTO, C.BAIRRO, C.CELULAR1 from VENDAS_MASTER VM "
                            "left join PESSOA C on C.CODIGO=VM.ID_CLIENTE and C.CLI='S' and C.ATIVO='S' and C.CCF='N' "
                            "where VM.CODIGO=:V"));
    v.paramByName(QStringLiteral("V")).setAsInteger(venda);
    v.open();
    if (!v.isEmpty()) {
        c.codigo = v.fieldByName(s("CODIGO")).asInteger();
        c.mesa = v.fieldByName(s("FK_MESA")).asString();
        c.emissao = v.fieldByName(s("DATA_EMISSAO")).asDate();
        c.subtotal = v.fieldByName(s("SUBTOTAL")).asCurrency();
        c.desconto = v.fieldByName(s("DESCONTO")).asCurrency();
        c.total = v.fieldByName(s("TOTAL")).asCurrency();
        c.observacoes = v.fieldByName(s("OBSERVACOES")).asString();
        c.cliente = v.fieldByName(s("RAZAO")).asString();
        c.clienteEndereco = v.fieldByName(s("ENDERECO")).asString();
        c.clienteNumero = v.fieldByName(s("NUMERO")).asString();
        c.clienteComplemento = v.fieldByName(s("COMPLEMENTO")).asString();
        c.clienteBairro = v.fieldByName(s("BAIRRO")).asString();
        c.clienteCelular = v.fieldByName(s("CELULAR1")).asString();
    }
    // The items as stored now, not as the screen last read them.
    db::Query i(dados.Conexao);
    // The left join keeps an item whose product row is missing, with its description and food type
    // null. The rows are read by position further down, so the order of these columns must match
    // the field numbers there and the member order of the item being built.
    i.setSql(QStringLiteral("select VD.ID_PRODUTO, P.DESCRICAO, VD.QTD, VD.PRECO, VD.VALOR_ITEM, VD.OBSERVACAO, P.TIPO_ALIMENTO "
                            "from VENDAS_DETALHE VD left join PRODUTO P on P.CODIGO=VD.ID_PRODUTO where VD.FKVENDA=:V order by VD.ITEM"));
    i.paramByName(QStringLiteral("V")).setAsInteger(venda);
    i.open();
    for (i.first(); !i.eof(); i.next())
        c.itens.push_back({i.field(0).asInteger(), i.field(1).asString(), i.field(2).asCurrency(), i.field(3).asCurrency(),
                           i.field(4).asCurrency(), i.field(5).asString(), i.field(6).asString().trimmed()});
    db::Query t(dados.Conexao);
    t.setSql(QStringLiteral("select COLUNAS, EH_CAIXA from VENDAS_TERMINAIS where NOME=:N"));
    t.paramByName(QStringLiteral("N")).setAsString(core::TDados::Getcomputer());
    t.open();
    if (!t.isEmpty()) {
        // A null or zero COLUNAS keeps the width Comanda starts with: 0 changes nothing, while 40
        // replaces it.
        if (t.field(0).asInteger() > 0)
            c.colunas = t.field(0).asInteger();
        c.caixa = t.field(1).asString() == QLatin1String("S");
    }
    return c;
}

// Reads one port column of this computer's terminal row, trimmed. An unregistered computer gives
// an empty string, just as an empty column does, and imprimeComanda takes that as the terminal's
// own printer. The name goes into the SQL text because a column cannot be a bound parameter.
QString portaTerminal(core::TDados &dados, const char *coluna)
{
    db::Query t(dados.Conexao);
    t.setSql(QStringLiteral("select %1 from VENDAS_TERMINAIS where NOME=:N").arg(s(coluna))); // the column is ours, never input
    t.paramByName(QStringLiteral("N")).setAsString(core::TDados::Getcomputer());
    t.open();
    return t.isEmpty() ? QString() : t.field(0).asString().trimmed();
}

} // namespace

// Configures the printer on `porta` (empty: the terminal's), writes the slip's file whatever
// happens, then prints the logo and the text. False when the printer is not active.
bool imprimeComanda(core::TDMImpressao *impressao, const QString &porta, const QString &arquivo, const QStringList &linhas)
{
    // Stays false when there is no printer module or its port does not open. Neither case leaves
    // the function here, because the file still has to be written.
    bool ativa = false;
    if (impressao) {
        try {
            impressao->ConfiguraImpressora(porta);
            ativa = impressao->DAZuPosPrinter1.Ativo();
        } catch (const base::Error &) {
            ativa = false; // a port that does not open is a printer that cannot print
        }
    }
    // The last line also gets its line break: the lines A and B become "A\nB\n". The file and the
    // printer receive this same text.
    const QString texto = linhas.join(QLatin1Char('\n')) + QLatin1Char('\n');
    base::writeFileAtomically(base::pathJoin(base::programFolder(), arquivo), texto.toUtf8());
    if (!ativa)
        return false;
    // From here on `impressao` is not null, since `ativa` can become true only inside the check
    // above. The printer is deactivated after the text so that its port is free for the next slip.
    impressao->ImprimeLogo();
    impressao->ImprimeTexto(texto);
    impressao->DAZuPosPrinter1.Desativar();
    return true;
}

void TFrmPDV::btnImprimeItemClick()
{
    if (!habilitado.value(s("btnImprimeItem")) || !qryItem.active() || qryItem.isEmpty())
        return;
    try {
        // The header is saved before the question because the slip is read back from the database
        // and would otherwise lack what was just typed. Answering no leaves it saved.
        gravaCabecalho();
        if (ui::dialogs().question(QStringLiteral("Deseja Imprimir Item"), QStringLiteral(" Confirmação ")))
            ImprimeItemCozinha();
    } catch (const base::Error &e) {
        ui::dialogs().error(e.message());
    }
    notifica();
}

void TFrmPDV::btnImprimirPedidosClick()
{
    if (!visivel.value(s("btnImprimirPedidos")) || !qryItem.active() || qryItem.isEmpty())
        return;
    try {
        gravaCabecalho();
        if (!ui::dialogs().question(QStringLiteral("Deseja Imprimir Pedido?"), QStringLiteral(" Confirmação ")))
            return;
        // The mode picks the slips: three for a table, one for a delivery. In another mode nothing
        // is printed, even after a yes.
        if (m_dados.FTIpoPDV == QLatin1String("RESTAURANTE"))
            ImprimeMesa();
        else if (m_dados.FTIpoPDV == QLatin1String("DELIVERY"))
            ImprimePedidoDelivery();
    } catch (const base::Error &e) {
        ui::dialogs().error(e.message());
    }
    notifica();
}

void TFrmPDV::ImprimeItemCozinha()
{
    // The sale's data come from the database, but the item is the row selected in the grid, so
    // qryItem must stand on the item wanted. The empty port sends the slip to the terminal's
    // printer, not to the kitchen's.
    const Comanda c = leComanda(m_dados, vendaAtual());
    ItemComanda item;
    item.descricao = qryItem.fieldByName(s("DESCRICAO_SL")).asString();
    item.qtd = qryItem.fieldByName(s("QTD")).asCurrency();
    item.observacao = qryItem.fieldByName(s("OBSERVACAO")).asString();
    if (!imprimeComanda(impressao ? impressao : core::DMImpressao, QString(), QStringLiteral("Restaurante.txt"), linhasItemCozinha(c, item)))
        ui::dialogs().error(kErroImpressao);
}

void TFrmPDV::ImprimeMesa()
{
    // The table check shows its own printer error and lets the next slip follow. The bar's order
    // throws instead, so its failure skips the kitchen's and reaches the dialog in
    // btnImprimirPedidosClick.
    ImprimeConferenciaMesa();
    ImprimePedidoBar();
    ImprimePedidoCozinha();
}

void TFrmPDV::ImprimeConferenciaMesa()
{
    const Comanda c = leComanda(m_dados, vendaAtual());
    if (!imprimeComanda(impressao ? impressao : core::DMImpressao, QString(), QStringLiteral("caixa.txt"), linhasConferenciaMesa(c)))
        ui::dialogs().error(kErroImpressao);
}

namespace {
// The bar's and kitchen's orders go out only where they have printers of their own.
void imprimePedido(core::TDados &dados, core::TDMImpressao *impressao, int venda, bool bar)
{
    const QString cozinha = portaTerminal(dados, "CAMINHO_COZINHA");
    const QString barra = portaTerminal(dados, "CAMINHO_BAR");
    // Equal ports include both being empty, and then neither order is printed. With LPT1 for the
    // kitchen and nothing for the bar they differ: the kitchen's goes to LPT1 and the bar's, with
    // its empty port, to the terminal's printer.
    if (cozinha == barra)
        return;
    // An empty list means there is nothing to order on this side; returning here leaves the
    // previous file as it is. Bar, kitchen and single-item slips share one file name, so each one
    // printed replaces the last.
    const QStringList linhas = linhasPedido(leComanda(dados, venda), bar);
    if (linhas.isEmpty())
        return;
    if (!imprimeComanda(impressao, bar ? barra : cozinha, QStringLiteral("Restaurante.txt"), linhas))
        throw base::Error(kErroImpressao);
}
} // namespace

void TFrmPDV::ImprimePedidoBar()
{
    imprimePedido(m_dados, impressao ? impressao : core::DMImpressao, vendaAtual(), true);
}

void TFrmPDV::ImprimePedidoCozinha()
{
    imprimePedido(m_dados, impressao ? impressao : core::DMImpressao, vendaAtual(), false);
}

void TFrmPDV::ImprimePedidoDelivery()
{
    const Comanda c = leComanda(m_dados, vendaAtual());
    if (!imprimeComanda(impressao ? impressao : core::DMImpressao, QString(), QStringLiteral("delivery.txt"), linhasDelivery(c)))
        ui::dialogs().error(kErroImpressao);
}

} // namespace sale
