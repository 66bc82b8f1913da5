// The finish page of the sale-closing screen without a fiscal document: F5 "Pedido" prints the
// order (A4 or 80 mm report, or the DAV and the tickets on the receipt printer) and finishes the
// sale, F6 "Finalizar" only finishes it.
#include "checkout/FechaVenda.h"

#include "checkout/FinanceiroVenda.h"
#include "checkout/LinhaVenda.h"

#include "core/CamposDataset.h"
#include "core/Consultas.h"
#include "core/DMImpressao.h"
#include "core/Dados.h"

#include "fiscal/DmNFe.h"
#include "sale/Comandas.h"

#include "platform/base/Clock.h"
#include "platform/base/Error.h"
#include "platform/base/FormatDecimal.h"
#include "platform/db/Query.h"
#include "platform/db/SqlTemplate.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/report/DbSource.h"
#include "platform/report/Report.h"
#include "platform/db/UnitOfWork.h"

namespace checkout {

using base::Currency;
using core::campo;

namespace {

// Both format for print: f2 gives two decimals, and f4 pads to four digits, so sale 37 prints as
// 0037 while 12345 keeps all its digits.
QString f2(const Currency &v) { return base::formatFloat(QStringLiteral("0.00"), v); }
QString f4(int v) { return base::formatFloat(QStringLiteral("0000"), double(v)); }
QString agora() { return base::formatDateTime(QStringLiteral("hh:nn:ss"), base::Clock::now().time()); }
QString data(const QDate &d) { return base::formatDateTime(QStringLiteral("dd/mm/yyyy"), d); }

// Restores a flag however the step ends.
struct Restaura {
    // The flag is held by reference and must outlive the guard. The destructor writes the value
    // given at construction, not the one the flag had before, so F5 ends enabled even if it was
    // disabled on entry.
    bool &flag;
    bool valor;
    ~Restaura() { flag = valor; }
};

} // namespace

void TfrmFechaVenda::progresso(const QStringList &passos)
{
    // The callback is optional; with none set, the steps are simply dropped.
    if (exibeProgresso)
        exibeProgresso(passos);
}

// Runs drawer, print and finish in that order. Drawer and print errors are shown and swallowed
// here, while an error from Finalizar leaves the method, with both guards still resetting their
// flags on the way out.
void TfrmFechaVenda::cxPedidoClick()
{
    m_imprimindoPedido = true;
    botaoHabilitado[QStringLiteral("F5")] = false;
    Restaura fimPedido{m_imprimindoPedido, false};
    Restaura f5{botaoHabilitado[QStringLiteral("F5")], true};
    progresso({QStringLiteral("0"), QStringLiteral("25")});
    m_dados.vEnviarSefa = QStringLiteral("N");
    TipoEmissao = QStringLiteral("OFF");
    // Loads the terminal row that the terminal() reads below depend on, so it has to come before
    // the first of them.
    leTerminal();
    // The drawer hangs on the receipt printer, set up with the NFC-e layout of the terminal.
    if (terminal("USAGAVETA") == QLatin1String("S")) {
        // The drawer has a try of its own, so a drawer that fails does not skip the print below.
        try {
            selecionaDanfe(true);
            abreGaveta();
        } catch (const base::Error &e) {
            ui::dialogs().error(e.message());
        }
    }
    progresso({QStringLiteral("50")});
    // "S" in IMPRIME means ask first. Any other value skips the question and prints straight away,
    // because the || stops at its first half.
    if (terminal("IMPRIME") != QLatin1String("S") ||
        ui::dialogs().question(QStringLiteral("Deseja Imprimir Pedido?"), QStringLiteral("Confirmação"))) {
        const QString tipo = terminal("TIPOIMPRESSORA");
        try {
            // Types 1 and 3 print a report, type 2 prints text on the receipt printer. Any other
            // value prints nothing, and the sale still goes on to be finished.
            if (tipo == QLatin1String("1") || tipo == QLatin1String("3")) {
                // The payment summary, cut to 300 characters, is stored in its own unit of work
                // before the report opens its queries. It stays stored even if the print then
                // fails.
                db::unitOfWork(m_dados.Conexao, [&] {
                    m_dados.Conexao.execSQL(QStringLiteral("update VENDAS_MASTER set FORMA_PAGAMENTO = :F where CODIGO = :V"),
                                            {{"F", ResumoPagamentos().left(300)}, {"V", venda.codigo}});
                });
                tipo == QLatin1String("1") ? ImprimePedidoA4() : ImprimePedido80mm();
            } else if (tipo == QLatin1String("2")) {
                // An empty or non-numeric NVIAS converts to 0: no DAV comes out, but the tickets
                // below still do.
                const int vias = m_terminal.value(QStringLiteral("NVIAS")).toInt();
                for (int i = 0; i < vias; ++i)
                    ImprimeDAV();
                // The extra copy is offered only when exactly one was configured; with NVIAS at 2,
                // two copies print and nothing is asked.
                if (vias == 1 && empresa("SEGUNDA_VIA_NFCE") == QLatin1String("S") &&
                    ui::dialogs().question(QStringLiteral("Deseja Imprimir Segunda Via NFC-e?"), QStringLiteral("Confirmação")))
                    ImprimeDAV();
                // Tickets are printed once, whatever the number of DAV copies. An exception from
                // ImprimeDAV skips them; a print that merely reports failure does not.
                ImprimeTicket();
            }
        } catch (const base::Error &e) {
            // A print that fails is said; the sale is finished all the same.
            ui::dialogs().error(e.message());
        }
    }
    progresso({QStringLiteral("75"), QStringLiteral("100")});
    // Passing true keeps Finalizar from running the progress again, since this method has already
    // taken it to 100.
    Finalizar(true);
}

void TfrmFechaVenda::cxFinalizarClick()
{
    Finalizar(false);
}

void TfrmFechaVenda::ImprimirPedidoClick()
{
    // When the terminal asks before finishing, the user may refuse inside this call, and Finalizar
    // then leaves vFinalizou false. That flag is what the second question below relies on; a yes
    // there goes through Finalizar again, which asks its own question once more.
    cxPedidoClick();
    // F5 has finished the sale unless the user kept it open.
    if (!vFinalizou && ui::dialogs().question(QStringLiteral("Deseja Finalizar Pedido?"), QStringLiteral("Confirmação")))
        cxFinalizarClick();
}

void TfrmFechaVenda::FinalizarPedidoClick()
{
    cxFinalizarClick();
}

// Shared end of F5 and F6. The outcome is handed back through vFinalizou and fechar rather than a
// return value, and both are set last, so an exception on the way leaves them as they were.
void TfrmFechaVenda::Finalizar(bool doPedido)
{
    leTerminal();
    // As with printing, "S" in IMPRIME means ask; other terminals finish without a question. A
    // refusal returns before the F6 button or the sale is touched.
    if (terminal("IMPRIME") == QLatin1String("S") &&
        !ui::dialogs().question(QStringLiteral("Deseja Finalizar Venda?"), QStringLiteral("Confirmação"))) {
        vFinalizou = false;
        return;
    }
    m_dados.vEnviarSefa = QStringLiteral("N");
    botaoHabilitado[QStringLiteral("F6")] = false;
    Restaura f6{botaoHabilitado[QStringLiteral("F6")], true};
    // An order terminal hands the order back to the sale screen, which saves it: only a
    // cashier finishes a sale into the register's batch and movements.
    if (m_dados.TerminalCaixa)
        FinanceiroVenda(m_dados, venda.codigo).FinalizaVenda(QStringLiteral("N"));
    // Zero payments are removed only after the sale is finished, and on order terminals too. The
    // DAV was built before this point, which is why it filters them itself.
    ExcluiPagamentosZerados();
    if (!doPedido)
        progresso({QStringLiteral("0"), QStringLiteral("25"), QStringLiteral("50"), QStringLiteral("75"), QStringLiteral("100")});
    vFinalizou = true;
    fechar = true;
}

// Only builds the text, with the printer's control tags embedded; ImprimeDAV sends it. The date is
// the sale's, but the time is that of printing, so a second copy can show a later hour.
QStringList TfrmFechaVenda::linhasDAV()
{
    const QVariantMap e = linhaEmpresa(m_dados);
    const auto em = [&e](const char *c) { return e.value(QString::fromLatin1(c)).toString(); };
    // A missing, non-numeric or non-positive COLUNAS falls back to 42. The width affects only the
    // centred titles; the item lines below have fixed widths of their own.
    int colunas = m_terminal.value(QStringLiteral("COLUNAS")).toInt();
    if (colunas <= 0)
        colunas = 42;
    // The tags are added after the centring, so they do not count towards the column width.
    const auto titulo = [colunas](const QString &t) {
        return QStringLiteral("<n>") + sale::padCenter(t, colunas, QLatin1Char('*')) + QStringLiteral("</n>");
    };
    QStringList l;
    l << QStringLiteral("</ce><n>") + em("FANTASIA") + QStringLiteral("</n>") << em("ENDERECO") + u',' + em("NUMERO")
      << em("BAIRRO").trimmed() + QStringLiteral(" - ") + em("CIDADE").trimmed() + u'-' + em("UF").trimmed()
      << QStringLiteral("Fone: ") + em("FONE").trimmed();
    l << QStringLiteral("</linha_simples>") << titulo(QStringLiteral("DAV No. ") + f4(venda.codigo)) << QStringLiteral("</linha_dupla>");
    // The sale's own customer, read by its code.
    const QVariantMap c = linha(m_dados.Conexao, QStringLiteral("select * from PESSOA where CODIGO = :C"), {{"C", venda.idCliente}});
    // A column absent from the row gives empty text, so the label still prints with nothing after
    // it.
    const auto cl = [&c](const char *n) { return c.value(QString::fromLatin1(n)).toString(); };
    l << QStringLiteral("</ae>Cliente...: ") + f4(venda.idCliente) + QStringLiteral("=>") + cl("RAZAO");
    // The address block is for deliveries only; the telephone line below prints for every sale.
    if (chkEntrega)
        l << QStringLiteral("CNPJ/CPF..:") + cl("CNPJ") << QStringLiteral("Endereco..: ") + cl("ENDERECO") + u',' + cl("NUMERO")
          << QStringLiteral("Comp......:") + cl("COMPLEMENTO") << QStringLiteral("Bairro....: ") + cl("BAIRRO")
          << QStringLiteral("Cidade....: ") + cl("MUNICIPIO") + u'-' + cl("UF") << QStringLiteral("CEP.......: ") + cl("CEP");
    l << QStringLiteral("Telefone..: ") + cl("FONE1") + u' ' + cl("CELULAR1");
    l << QStringLiteral("Emitido em:") + data(venda.dataEmissao) << QStringLiteral("Hora......:") + agora()
      << QStringLiteral("Vendedor..:") + venda.virtualVendedor;
    l << QStringLiteral("</linha_simples>")
      << QStringLiteral("<c><n>|COD|  |DESCRICAO| QTD|   |UND| |VL.UN|  |DESC|     |TOTAL|</c></n>") << QStringLiteral("</linha_simples>");
    // Summed inside the item query's callback and read in the totals further down, so the items
    // have to be listed before the totals.
    Currency descontosItens;
    // The left join keeps an item whose product row is gone: it prints with an empty description
    // and unit instead of vanishing from the list.
    core::consulta(m_dados.Conexao,
                   QStringLiteral("select VD.ID_PRODUTO, P.DESCRICAO, P.UNIDADE, VD.QTD, VD.PRECO, VD.VDESCONTO, VD.TOTAL from VENDAS_DETALHE VD "
                                  "left join PRODUTO P on P.CODIGO = VD.ID_PRODUTO where VD.FKVENDA = :V order by VD.ITEM, VD.CODIGO"),
                   {{"V", venda.codigo}}, [&](db::Query &q) {
                       for (q.first(); !q.eof(); q.next()) {
                           const Currency desconto = campo(q, "VDESCONTO").asCurrency();
                           descontosItens += desconto;
                           // Filling to a width never cuts a longer text; only the description is cut.
                           l << QStringLiteral("<c>") + campo(q, "ID_PRODUTO").asString().leftJustified(6) + u' ' +
                                    campo(q, "DESCRICAO").asString().left(45).leftJustified(45) + QStringLiteral("</c>");
                           // The second line of an item takes 21 + 6 + 6 + 8 + 6 + 12 = 59
                           // characters. A value wider than its field pushes the rest to the right
                           // instead of losing digits.
                           l << QStringLiteral("<c>") + QString(21, u' ') + base::formatShortest(campo(q, "QTD").asCurrency()).leftJustified(6) +
                                    campo(q, "UNIDADE").asString().leftJustified(6) + f2(campo(q, "PRECO").asCurrency()).leftJustified(8) +
                                    f2(desconto).rightJustified(6) + f2(campo(q, "TOTAL").asCurrency()).rightJustified(12) +
                                    QStringLiteral("</c>");
                       }
                   });
    l << QStringLiteral("</linha_simples>");
    // An order terminal takes no payment, so its DAV leaves out subtotal, discount, change and
    // payment lines and shows only the total.
    const bool caixa = m_dados.TerminalCaixa;
    if (caixa) {
        l << QStringLiteral("<ae><n>SubtTotal..: ") + base::formatFloat(QStringLiteral("###,##00.00"), venda.subtotal - descontosItens);
        // At most one discount line prints, and the sale's own discount wins: with 10 on the sale
        // and 4 on the items, only the 10 appears.
        if (venda.desconto > Currency())
            l << QStringLiteral("Desconto...: ") + base::formatFloat(QStringLiteral("##00.00"), venda.desconto);
        else if (descontosItens > Currency())
            l << QStringLiteral("Desconto...: ") + base::formatFloat(QStringLiteral("##00.00"), descontosItens);
    }
    l << QStringLiteral("Total......: ") + f2(venda.total);
    if (caixa)
        l << QStringLiteral("Valor Pago.: ") + f2(venda.dinheiro) << QStringLiteral("Troco......: ") + f2(venda.troco);
    l << QStringLiteral("<mp_espaco>");
    if (caixa) {
        l << titulo(QStringLiteral("Forma de pagamento"));
        for (const LinhaPagamento &p : pagamentos)
            if (p.valor > Currency())
                l << p.forma.left(20).leftJustified(20, u'.') + QStringLiteral(": ") + f2(p.valor);
    }
    // Collected before anything is written, so that the title appears only when the sale has
    // instalments.
    QStringList parcelas;
    core::consulta(m_dados.Conexao,
                   QStringLiteral("select DTVENCIMENTO, VALOR from CRECEBER where FK_VENDA = :V order by DTVENCIMENTO, CODIGO"),
                   {{"V", venda.codigo}}, [&](db::Query &q) {
                       for (q.first(); !q.eof(); q.next())
                           parcelas << data(campo(q, "DTVENCIMENTO").asDate()) + u' ' + f2(campo(q, "VALOR").asCurrency());
                   });
    if (!parcelas.isEmpty()) {
        l << titulo(QStringLiteral("Parcelas"));
        // Two instalments go on each line. With three, the second line holds the third alone, and
        // the bound check keeps i + 1 from reading past the end.
        for (int i = 0; i < parcelas.size(); i += 2)
            l << parcelas[i] + (i + 1 < parcelas.size() ? u' ' + parcelas[i + 1] : QString());
    }
    if (!venda.observacoes.trimmed().isEmpty())
        l << QStringLiteral("</linha_simples>") << venda.observacoes;
    l << QStringLiteral("</linha_simples>") << QStringLiteral("</linha_simples>") << QStringLiteral("<ce><n>DOCUMENTO NAO FISCAL</n></ce>")
      << QStringLiteral("<ce>!!DAV DEVE SER FINALIZADO!!</ce>") << QStringLiteral("<ce>**Obrigado Pela Preferência**</ce>")
      << QStringLiteral("</linha_dupla>") << QStringLiteral("</corte>");
    return l;
}

// Reuses the terminal row if one is already loaded. A failed print is shown and not thrown, so the
// caller carries on with its next step.
void TfrmFechaVenda::ImprimeDAV()
{
    if (m_terminal.isEmpty())
        leTerminal();
    if (!sale::imprimeComanda(impressao ? impressao : core::DMImpressao, QString(), QStringLiteral("caixa.txt"), linhasDAV()))
        ui::dialogs().error(QStringLiteral("Erro ao imprimir!"));
}

void TfrmFechaVenda::ImprimeTicket()
{
    if (m_terminal.isEmpty())
        leTerminal();
    int colunas = m_terminal.value(QStringLiteral("COLUNAS")).toInt();
    if (colunas <= 0)
        colunas = 42;
    const QString fantasia = linhaEmpresa(m_dados).value(QStringLiteral("FANTASIA")).toString();
    // One entry per sale item: codigo is the item row's own key, printed as the ticket number, and
    // vezes is how many tickets it yields.
    struct Ticket {
        int codigo;
        int vezes;
        QString descricao;
    };
    QList<Ticket> tickets;
    // The inner join and the IMPRIME_TICKET filter leave out items with no product row or not
    // marked for tickets. The rows are gathered first, so no printing happens while the query is
    // being read.
    core::consulta(m_dados.Conexao,
                   QStringLiteral("select VD.CODIGO, VD.QTD, P.DESCRICAO from VENDAS_DETALHE VD join PRODUTO P on P.CODIGO = VD.ID_PRODUTO "
                                  "where VD.FKVENDA = :V and P.IMPRIME_TICKET = 'S' order by VD.ITEM, VD.CODIGO"),
                   {{"V", venda.codigo}}, [&](db::Query &q) {
                       // The quantity is truncated to whole tickets: 2.75 gives two, and 0.5 gives
                       // none.
                       for (q.first(); !q.eof(); q.next())
                           tickets << Ticket{int(campo(q, "CODIGO").asInteger()),
                                             int(campo(q, "QTD").asCurrency().trunc(0).toDouble()), campo(q, "DESCRICAO").asString()};
                   });
    // Each unit is sent as a separate print with its own cut, and the units of one item share the
    // same ticket number.
    for (const Ticket &t : tickets)
        for (int i = 0; i < t.vezes; ++i) {
            const QStringList l{QStringLiteral("<n>") + fantasia + QStringLiteral("</n>"),
                                QStringLiteral("</linha_simples>"),
                                QStringLiteral("<n>") + sale::padCenter(QStringLiteral("TICKET No. ") + f4(t.codigo), colunas, u'*') +
                                    QStringLiteral("</n>"),
                                QStringLiteral("DATA:") + data(venda.dataEmissao).left(33),
                                QStringLiteral("Hora:") + agora(),
                                QStringLiteral("Vendedor:") + venda.virtualVendedor,
                                QStringLiteral("</linha_simples>"),
                                QStringLiteral("<n>") + t.descricao + QStringLiteral("</n>"),
                                QStringLiteral("</linha_simples>"),
                                QStringLiteral("</corte>")};
            // An inactive printer prints no ticket; the file holds it all the same.
            sale::imprimeComanda(impressao ? impressao : core::DMImpressao, QString(), QStringLiteral("ticket.txt"), l);
        }
}

void TfrmFechaVenda::abrePV()
{
    // The shared sale query's own statement, with its filter marker, kept from its first use.
    static QString modelo;
    // The template is taken only while the marker is still in the statement. Once the filter has
    // replaced it, later calls build from the kept copy.
    if (m_dados.qryPV.sql().contains(QLatin1String("/*where*/")))
        modelo = m_dados.qryPV.sql();
    db::applyTemplate(m_dados.qryPV, modelo, {{QStringLiteral("where"), db::Clause(QStringLiteral("where PV.CODIGO = :VENDA"))}});
    // VENDA exists as a parameter only once the clause above is in the statement, so it is bound
    // after the template is applied.
    m_dados.qryPV.paramByName(QStringLiteral("VENDA")).setAsInteger(venda.codigo);
    m_dados.qryPV.open();
    // Closed before the new code is bound, so that open runs the query for this sale and does not
    // keep the previous sale's items.
    m_dados.qryPV_Itens.close();
    m_dados.qryPV_Itens.paramByName(QStringLiteral("CODIGO")).setAsInteger(venda.codigo);
    m_dados.qryPV_Itens.open();
}

// Loads the layout and attaches its data for both order reports. The dataset names are the ones
// the layout files refer to, so renaming one here means changing the layouts as well.
void TfrmFechaVenda::preparaPedido(report::Report &relatorio, const QString &nome)
{
    abrePV();
    relatorio.loadFromFile(nome);
    relatorio.setDataset(QStringLiteral("frxDBPV"), report::fromDataset(m_dados.qryPV));
    relatorio.setDataset(QStringLiteral("frxDBPV_Itens"), report::fromDataset(m_dados.qryPV_Itens));
    // The signed-in company's row as it is now, whatever row the shared company list stands on.
    db::Query empresa(m_dados.Conexao);
    empresa.setSql(QStringLiteral("select * from EMPRESA where CODIGO = :E"));
    empresa.paramByName(QStringLiteral("E")).setAsInteger(m_dados.idEmpresa);
    empresa.open();
    // The query is local and dies when this method returns, but the report is shown or printed
    // later, so it gets a copy of the row instead of a live dataset.
    relatorio.setDataset(QStringLiteral("frxDBEmpresa"), report::Table::snapshot(*report::fromDataset(empresa)));
    auto cliente = std::make_shared<report::Table>(QStringList{"CODIGO", "RAZAO", "CNPJ", "ENDERECO", "NUMERO", "COMPLEMENTO", "BAIRRO",
                                                               "MUNICIPIO", "UF", "CEP", "FONE1", "CELULAR1"});
    const QVariantMap c = linha(m_dados.Conexao, QStringLiteral("select * from PESSOA where CODIGO = :C"), {{"C", venda.idCliente}});
    QVariantList valores;
    // Values follow the table's own field list, so columns and values cannot get out of step. A
    // customer that is not found still yields one row, with empty values.
    for (const QString &campoCliente : cliente->fieldNames())
        valores << c.value(campoCliente);
    cliente->append(valores);
    relatorio.setDataset(QStringLiteral("frxDBCliente"), cliente);
    // The callback captures this screen, so the report must not outlive it; both callers keep the
    // report in a local pointer.
    relatorio.setVariableCallback([this](const QString &n, QVariant &v) { return frxReportGetValue(n, v); });
}

void TfrmFechaVenda::ImprimePedidoA4()
{
    std::unique_ptr<report::Report> relatorio = report::createReport();
    preparaPedido(*relatorio, chkEntrega ? QStringLiteral("RelPedidoVendaEntrega.fr3") : QStringLiteral("RelPedidoVenda.fr3"));
    relatorio->showPreview();
}

void TfrmFechaVenda::ImprimePedido80mm()
{
    std::unique_ptr<report::Report> relatorio = report::createReport();
    preparaPedido(*relatorio, chkEntrega ? QStringLiteral("RelPedidoVendaEntrega.fr3") : QStringLiteral("RelPedidoVenda80mm.fr3"));
    // The preview returns early, before the printer check and the page setup, so it works without
    // a configured printer and shows the layout's own page.
    if (terminal("IMPRIME_PREVIEW").toUpper() == QLatin1String("S")) {
        relatorio->showPreview();
        return;
    }
    const QString impressora = terminal("IMPRESSORA_FORTESREPORT");
    // Only a warning, not an exception: nothing prints, and F5 goes on to finish the sale.
    if (impressora.isEmpty()) {
        ui::dialogs().warning(QStringLiteral("Nenhuma impressora configurada. Verifique as configurações do terminal."));
        return;
    }
    report::PageSetup pagina;
    // With 5 mm on each side, 68.5 mm of the 78.5 mm width is left for content. The setup comes
    // before prepare, which lays out the pages with it.
    pagina.widthMm = 78.5;
    pagina.leftMm = pagina.rightMm = 5;
    pagina.topMm = pagina.bottomMm = 10;
    relatorio->setPageSetup(0, pagina);
    relatorio->prepare();
    relatorio->print(impressora, 1);
}

// Answers the variables the layouts ask for, ignoring case. Returning false tells the report that
// the name is not one of ours.
bool TfrmFechaVenda::frxReportGetValue(const QString &nome, QVariant &valor)
{
    if (nome.compare(QLatin1String("FPG"), Qt::CaseInsensitive) == 0) {
        // The total comes from the open sale query when it has a row, otherwise from the sale held
        // by the screen.
        const Currency total = m_dados.qryPV.active() && !m_dados.qryPV.isEmpty() ? campo(m_dados.qryPV, "TOTAL").asCurrency() : venda.total;
        valor = QStringLiteral(" TOTAL:") + f2(total);
        return true;
    }
    if (nome.compare(QLatin1String("FFPG"), Qt::CaseInsensitive) == 0) {
        // Starts from the text the variable already holds and appends to it. With DINHEIRO at 50
        // and PIX at 0, only DINHEIRO is added, followed by the instalments if there are any.
        QString texto = valor.toString();
        for (const LinhaPagamento &p : pagamentos)
            if (p.valor > Currency())
                texto += u' ' + p.forma + u':' + f2(p.valor);
        const QString parcelas = m_dados.GetParcelas(venda.codigo);
        if (!parcelas.trimmed().isEmpty())
            texto += QStringLiteral(" Parc:") + parcelas;
        valor = texto;
        return true;
    }
    return false;
}

} // namespace checkout
