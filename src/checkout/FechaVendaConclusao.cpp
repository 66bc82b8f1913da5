// F10 of the sale-closing screen: the checks of the customer, seller, limits, terminal, totals
// and change, the receipt document and the customer's credit; the proration of the discount and
// surcharge over the items; the postings and their verification; the finish page.
#include "checkout/FechaVenda.h"

#include "checkout/Estoque_FI_Insuficiente.h"
#include "checkout/FinanceiroVenda.h"
#include "checkout/LinhaVenda.h"

#include "core/CamposDataset.h"
#include "core/Consultas.h"
#include "core/Dados.h"

#include "platform/base/Clock.h"
#include "platform/base/Error.h"
#include "platform/base/Format.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/fiscalutil/Documento.h"
#include "platform/db/UnitOfWork.h"

#include <vector>

namespace checkout {

using base::Currency;
using core::campo;

namespace {


// The kinds that post to the customer's account, whatever their letter.
const char *const kFichaCliente = "F.GERACR = 'C'";

} // namespace

// Works on the grid in memory, not on the table, so the result is only as fresh as the last
// lePagamentos. Rows of zero or less add nothing.
Currency TfrmFechaVenda::somaTipos(const QStringList &tipos) const
{
    Currency soma;
    for (const LinhaPagamento &p : pagamentos)
        if (tipos.contains(p.tipo) && p.valor > Currency())
            soma += p.valor;
    return soma;
}

// Counts card rows whether or not their kind goes through TEF; TotalCartoesTEF makes that
// distinction and reads the saved rows instead of the grid.
Currency TfrmFechaVenda::TotalCartoes()
{
    return somaTipos({QStringLiteral("C"), QStringLiteral("E")});
}

// USA_TEF belongs to the payment kind, so this is what should go through TEF, paid or not. The
// coalesce turns the null sum of a sale without such rows into 0.
Currency TfrmFechaVenda::TotalCartoesTEF()
{
    return comoValor(linha(m_dados.Conexao,
                           QStringLiteral("select coalesce(sum(P.VALOR), 0) as T from VENDAS_FPG P join FORMA_PAGAMENTO F on "
                                          "F.CODIGO = P.ID_FORMA where P.VENDAS_MASTER = :V and P.TIPO in ('C', 'E') and F.USA_TEF = 'S'"),
                           {{"V", venda.codigo}})
                         .value(QStringLiteral("T")));
}

// Tests the row's own FEZ_TEF mark, not the kind's USA_TEF, so an amount already paid still counts
// if the kind's setting changes later.
Currency TfrmFechaVenda::TotalPagoTEF()
{
    return comoValor(linha(m_dados.Conexao,
                           QStringLiteral("select coalesce(sum(VALOR), 0) as T from VENDAS_FPG where VENDAS_MASTER = :V and FEZ_TEF = 'S'"),
                           {{"V", venda.codigo}})
                         .value(QStringLiteral("T")));
}

// Both sides must agree: `usaTef` is the terminal's setting, USA_TEF the kind's. With the
// terminal's off, the query is not run at all.
bool TfrmFechaVenda::VendaTemTEF(int codigo, const QString &usaTef)
{
    return usaTef == QLatin1String("S") &&
           core::existe(m_dados.Conexao,
                        QStringLiteral("select 1 from VENDAS_FPG P join FORMA_PAGAMENTO F on F.CODIGO = P.ID_FORMA where "
                                       "P.VENDAS_MASTER = :V and P.TIPO in ('C', 'E') and P.VALOR > 0 and coalesce(F.USA_TEF, 'N') = 'S'"),
                        {{"V", codigo}});
}

// Each paid row appends its description, a colon, the amount and a closing bar, so two rows X and
// Y give the shape |X:amount|Y:amount|. With nothing paid the result is a single bar.
QString TfrmFechaVenda::ResumoPagamentos()
{
    QString r = QStringLiteral("|");
    for (const LinhaPagamento &p : pagamentos)
        if (p.valor > Currency())
            r += p.forma + u':' + base::formatFloat(QStringLiteral("0.00"), p.valor) + u'|';
    return r;
}

// Reads the discounts stored on the items, so it reflects a changed header discount only after
// RateiaDescontoAcrescimo has run again.
Currency TfrmFechaVenda::SomaDescontosItens()
{
    return comoValor(linha(m_dados.Conexao, QStringLiteral("select coalesce(sum(VDESCONTO), 0) as T from VENDAS_DETALHE where FKVENDA = :V"),
                           {{"V", venda.codigo}})
                         .value(QStringLiteral("T")));
}

// Gives each item its share by value, rounded to cents, then puts the rounding difference on one
// item. A discount of 10.00 over three items of 10.00 gives 3.33 each, 9.99 in all; the missing
// 0.01 makes one of them 3.34, with a total of 6.66 beside two of 6.67, and the items add up to
// 20.00.
void TfrmFechaVenda::RateiaDescontoAcrescimo()
{
    // A sale without a subtotal has no shares: its items stay as they are.
    if (venda.subtotal <= Currency())
        return;
    struct Item {
        int codigo;
        Currency valor, desconto, acrescimo, total;
    };
    std::vector<Item> itens;
    // The items are read into memory first because the remainder is known only after all shares
    // are computed; the updates follow in one go.
    core::consulta(m_dados.Conexao, QStringLiteral("select CODIGO, VALOR_ITEM from VENDAS_DETALHE where FKVENDA = :V order by ITEM, CODIGO"),
                   {{"V", venda.codigo}}, [&](db::Query &q) {
                       for (q.first(); !q.eof(); q.next())
                           itens.push_back({int(campo(q, "CODIGO").asInteger()), campo(q, "VALOR_ITEM").asCurrency(), {}, {}, {}});
                   });
    if (itens.empty())
        return;
    // Every F10 starts again from the header's discount and surcharge, so a changed discount
    // never leaves the shares of an earlier try on the items.
    Currency somaD, somaA;
    for (Item &i : itens) {
        // The divisor is the header's subtotal, not the sum of the items read. The items' totals
        // therefore match the sale's total only while their VALOR_ITEM values add up to that
        // subtotal.
        i.desconto = (venda.desconto * i.valor / venda.subtotal).round(2);
        i.acrescimo = (venda.acrescimo * i.valor / venda.subtotal).round(2);
        i.total = i.valor - i.desconto + i.acrescimo;
        somaD += i.desconto;
        somaA += i.acrescimo;
    }
    // The remainder may be negative: 20.00 over three equal items rounds to 6.67 each, 20.01 in
    // all, so rd is -0.01 and the chosen item ends with 6.66.
    const Currency rd = (venda.desconto - somaD).round(2);
    const Currency ra = (venda.acrescimo - somaA).round(2);
    // The remainders go to the item with the largest total; among equals, the lowest CODIGO.
    Item *maior = &itens.front();
    // The rows come ordered by ITEM, so the tie on equal totals has to compare CODIGO explicitly;
    // the choice then stays the same if the items are renumbered.
    for (Item &i : itens)
        if (i.total > maior->total || (i.total == maior->total && i.codigo < maior->codigo))
            maior = &i;
    maior->desconto += rd;
    maior->acrescimo += ra;
    // Its total follows, so that the items add up to the sale's total.
    maior->total = maior->valor - maior->desconto + maior->acrescimo;
    // One unit of work, so a failure halfway cannot leave some items with new shares and others
    // with old ones.
    db::unitOfWork(m_dados.Conexao, [&] {
        for (const Item &i : itens)
            m_dados.Conexao.execSQL(QStringLiteral("update VENDAS_DETALHE set VDESCONTO = :D, ACRESCIMO = :A, TOTAL = :T where CODIGO = :C"),
                                    {{"D", QVariant::fromValue(i.desconto)},
                                     {"A", QVariant::fromValue(i.acrescimo)},
                                     {"T", QVariant::fromValue(i.total)},
                                     {"C", i.codigo}});
    });
}

// Change is the whole grid less the sale's total, not cash less total: with 60.00 by card and
// 50.00 in cash on a sale of 100.00, dinheiro is 50.00 and troco 10.00. Without cash both are
// cleared, which also wipes the values of an earlier try.
void TfrmFechaVenda::GravaDinheiroTroco()
{
    const Currency dinheiro = somaTipos({QStringLiteral("D")});
    if (!dinheiro.isZero()) {
        venda.dinheiro = dinheiro;
        venda.troco = somaGrade() - venda.total;
    } else {
        venda.dinheiro = venda.troco = Currency();
    }
    gravaVenda();
}

// Puts the sale's whole change on a single row, the first paid cash row by CODIGO, even when
// several rows are cash. It takes venda.troco as it stands, so GravaDinheiroTroco must have run
// before.
void TfrmFechaVenda::GravaTrocoPagamento()
{
    // The change of an earlier try never stays on a row: the cash summary subtracts it.
    db::unitOfWork(m_dados.Conexao, [&] {
        m_dados.Conexao.execSQL(QStringLiteral("update VENDAS_FPG set TROCO = 0 where VENDAS_MASTER = :V"), {{"V", venda.codigo}});
        if (venda.troco > Currency()) {
            const int linhaDinheiro = core::primeiroInteiro(
                m_dados.Conexao,
                QStringLiteral("select first 1 CODIGO from VENDAS_FPG where VENDAS_MASTER = :V and TIPO = 'D' and VALOR > 0 order by CODIGO"),
                {{"V", venda.codigo}});
            // Without a paid cash row there is nowhere to put the change, and all rows keep the
            // zero just written.
            if (linhaDinheiro > 0)
                m_dados.Conexao.execSQL(QStringLiteral("update VENDAS_FPG set TROCO = :T where CODIGO = :C"),
                                        {{"T", QVariant::fromValue(venda.troco)}, {"C", linhaDinheiro}});
        }
    });
    // The updates went straight to the table, so the grid is read again to show the same TROCO
    // values.
    lePagamentos();
}

// A null FEZ_TEF counts as 'N', so rows never marked are deleted too. The grid is reloaded
// afterwards because its rows may be gone.
void TfrmFechaVenda::ExcluiPagamentosZerados()
{
    db::unitOfWork(m_dados.Conexao, [&] {
        m_dados.Conexao.execSQL(
            QStringLiteral("delete from VENDAS_FPG where VENDAS_MASTER = :V and VALOR = 0 and coalesce(FEZ_TEF, 'N') = 'N'"),
            {{"V", venda.codigo}});
    });
    lePagamentos();
}

// The length after cleaning picks the check: 11 characters for a CPF, 14 for a CNPJ, anything else
// is refused. An empty text is invalid here, whereas ValidaCPFNota accepts it as a receipt without
// a document.
bool TfrmFechaVenda::DocumentoValido(const QString &texto)
{
    const QString doc = limpaDocumento(texto).trimmed();
    if (doc.isEmpty())
        return false;
    if (doc.size() == 11)
        return fiscalutil::cpfValido(doc);
    if (doc.size() == 14)
        return fiscalutil::cnpjValido(doc);
    return false;
}

// Raises instead of returning false, which ends the whole conclusion. An empty document or eleven
// zeros means that no document was given and passes unchecked.
void TfrmFechaVenda::ValidaCPFNota()
{
    const QString doc = limpaDocumento(venda.cpfNota).trimmed();
    if (doc.isEmpty() || doc == QLatin1String("00000000000"))
        return;
    // Set before the checks so that each raise below leaves the focus on the document's edit; it
    // is cleared only when all of them pass.
    foco = QStringLiteral("edtCPF");
    if (doc.size() != 11 && doc.size() != 14)
        throw base::Error(QStringLiteral("Tamanho do CPF/CNPJ Inválido!"));
    // The length says which document it is, whatever kind of company issues the receipt.
    if (doc.size() == 11 && !fiscalutil::cpfValido(doc))
        throw base::Error(QStringLiteral("CPF inválido: ") + doc);
    if (doc.size() == 14 && !fiscalutil::cnpjValido(doc))
        throw base::Error(QStringLiteral("CNPJ inválido: ") + doc);
    foco.clear();
}

// A supervisor only confirms with a question; anyone else needs an approval through
// pedeSupervisor, and when no such callback is installed the answer is no. The result also stays
// in the shared m_dados.vAutorizar.
bool TfrmFechaVenda::supervisorOuConfirma()
{
    m_dados.vAutorizar = true;
    if (!m_dados.eSupervisor) {
        m_dados.vAutorizar = pedeSupervisor && pedeSupervisor(QStringLiteral("Liberar venda ao cliente %1").arg(venda.idCliente));
    } else if (!ui::dialogs().question(QStringLiteral("Deseja continuar a venda?"), QStringLiteral("Confirmação"))) {
        m_dados.vAutorizar = false;
    }
    return m_dados.vAutorizar;
}

// Stricter than supervisorOuConfirma: the approval is requested even when the current user is a
// supervisor.
bool TfrmFechaVenda::aprovaLimite(const QString &mensagem)
{
    ui::dialogs().warning(mensagem);
    // Cleared first so that an approval left from an earlier question does not survive if the
    // callback raises.
    m_dados.vAutorizar = false;
    m_dados.vAutorizar = pedeSupervisor && pedeSupervisor(mensagem);
    return m_dados.vAutorizar;
}

// Applies only when the grid has an amount of type Q or F. An instalment due today is not yet
// late, and those of this same sale are left out, so an earlier try does not count against the
// customer.
bool TfrmFechaVenda::VerificaParcelasAtraso()
{
    if (somaTipos({QStringLiteral("Q"), QStringLiteral("F")}).isZero())
        return true;
    // The default customer stands for nobody in particular, so credit cannot be charged to it;
    // raising stops the conclusion before anything is posted.
    if (venda.idCliente == clientePadrao())
        throw base::Error(QStringLiteral("Selecione o CLIENTE!"));
    const Currency atraso = comoValor(
        linha(m_dados.Conexao,
              QStringLiteral("select coalesce(sum(VL_RESTANTE), 0) as T from CRECEBER where FKCLIENTE = :C and DTVENCIMENTO < :HOJE "
                             "and coalesce(SITUACAO, '') <> 'T' and coalesce(FK_VENDA, 0) <> :V"),
              {{"C", venda.idCliente}, {"HOJE", base::Clock::today()}, {"V", venda.codigo}})
            .value(QStringLiteral("T")));
    if (atraso <= Currency())
        return true;
    ui::dialogs().warning(QStringLiteral("ATENÇÃO! Existem parcelas em atraso!"));
    return supervisorOuConfirma();
}

// Looks at the customer's account only when this sale posts to it. The customer is stopped when
// the account is in debt and had no payment within the company's PRAZO_MAXIMO days, and then
// supervisorOuConfirma decides.
bool TfrmFechaVenda::VerificaDebitosConta()
{
    if (!core::existe(m_dados.Conexao,
                      QStringLiteral("select 1 from VENDAS_FPG P join FORMA_PAGAMENTO F on F.CODIGO = P.ID_FORMA where "
                                     "P.VENDAS_MASTER = :V and P.VALOR > 0 and ") +
                          QLatin1String(kFichaCliente),
                      {{"V", venda.codigo}}))
        return true;
    if (venda.idCliente == clientePadrao())
        throw base::Error(QStringLiteral("Selecione o CLIENTE!"));
    const QVariant prazoLido = linhaEmpresa(m_dados).value(QStringLiteral("PRAZO_MAXIMO"));
    // A blank setting stops the sale, while a stored 0 is accepted and switches the check off,
    // since the debt below is computed only for a positive number of days.
    if (prazoLido.isNull() || prazoLido.toString().trimmed().isEmpty()) {
        ui::dialogs().warning(
            QStringLiteral("Atenção! Vá em cadastro de empresa, configurações e informe o Prazo Máximo da Nota!"));
        return false;
    }
    const int prazo = prazoLido.toInt();
    // The account as it stood before this sale: an earlier try's posting is no debt yet.
    const QVariantMap conta = linha(
        m_dados.Conexao,
        QStringLiteral("select coalesce(sum(ENTRADA), 0) - coalesce(sum(SAIDA), 0) as SALDO, coalesce(sum(case when ENTRADA > 0 "
                       "and DATA_EMISSAO > :DESDE then ENTRADA else 0 end), 0) as PAGO from PESSOA_CONTA where FKPESSOA = :C "
                       "and coalesce(FKVENDA, 0) <> :V"),
        {{"C", venda.idCliente}, {"DESDE", base::Clock::today().addDays(-prazo)}, {"V", venda.codigo}});
    // Entries less withdrawals, so a negative balance is what the customer owes: 100.00 in and
    // 250.00 out gives -150.00, a debt of 150.00.
    const Currency saldo = comoValor(conta.value(QStringLiteral("SALDO")));
    const Currency debito = prazo > 0 && saldo.isNegative() ? -saldo : Currency();
    // Any entry newer than the period lets the sale through, however small it is beside the debt.
    // With 30 days, only entries dated after today less 30 count.
    if (debito <= Currency() || !comoValor(conta.value(QStringLiteral("PAGO"))).isZero())
        return true;
    ui::dialogs().warning(QStringLiteral("ATENÇÃO! EXISTEM DÉBITOS A MAIS DE %1 DIAS\rEM NOME DESTE CLIENTE.\rTOTAL DO DÉBITO ....:")
                              .arg(prazo) +
                          base::formatMoney(debito));
    return supervisorOuConfirma();
}

// Compares the limit with this sale's credit part plus what the customer already owes. With a
// limit of 500.00, 200.00 on credit now, 250.00 in open instalments and 100.00 on the account,
// 550.00 exceeds it and supervisorOuConfirma decides; reaching the limit exactly is allowed.
bool TfrmFechaVenda::VerificaLimiteCredito()
{
    // Unlike the two checks before it, the default customer passes here instead of raising.
    if (venda.idCliente == clientePadrao() || empresa("CHECA_LIMITE") != QLatin1String("S"))
        return true;
    // The credit part: cheques, invoices and whatever posts to the customer's account. The
    // cash and card part never exempts it from the limit.
    const Currency prazo = comoValor(
        linha(m_dados.Conexao,
              QStringLiteral("select coalesce(sum(P.VALOR), 0) as T from VENDAS_FPG P left join FORMA_PAGAMENTO F on F.CODIGO = "
                             "P.ID_FORMA where P.VENDAS_MASTER = :V and P.VALOR > 0 and (P.TIPO in ('Q', 'F', 'N') or ") +
                  QLatin1String(kFichaCliente) + QStringLiteral(")"),
              {{"V", venda.codigo}})
            .value(QStringLiteral("T")));
    if (prazo <= Currency())
        return true;
    const Currency limite =
        comoValor(linha(m_dados.Conexao, QStringLiteral("select LIMITE from PESSOA where CODIGO = :C"), {{"C", venda.idCliente}})
                      .value(QStringLiteral("LIMITE")));
    // Both queries below leave out this sale's own postings, because its credit part is already in
    // `prazo` and would count twice after an earlier try.
    const QVariantMap p{{"C", venda.idCliente}, {"V", venda.codigo}};
    const Currency receber = comoValor(
        linha(m_dados.Conexao,
              QStringLiteral("select coalesce(sum(VL_RESTANTE), 0) as T from CRECEBER where FKCLIENTE = :C and coalesce(FK_VENDA, 0) <> :V"), p)
            .value(QStringLiteral("T")));
    // The sign is the reverse of VerificaDebitosConta: a positive result is debt, a negative one
    // is money in the customer's favour that offsets open instalments.
    const Currency conta = comoValor(
        linha(m_dados.Conexao,
              QStringLiteral("select coalesce(sum(SAIDA), 0) - coalesce(sum(ENTRADA), 0) as T from PESSOA_CONTA where FKPESSOA = :C "
                             "and coalesce(FKVENDA, 0) <> :V"),
              p)
            .value(QStringLiteral("T")));
    Currency debitos = receber + conta;
    // A favourable balance can cancel debts but never raises the limit: 250.00 in instalments with
    // 300.00 in favour counts as 0, not as -50.00.
    if (debitos <= Currency())
        debitos = Currency();
    if (limite >= prazo + debitos)
        return true;
    ui::dialogs().warning(QStringLiteral("ATENÇÃO! VENDA À PRAZO ACIMA DO LIMITE PERMITIDO P/ O CLIENTE\rLIMITE DO CLIENTE....:") +
                          base::formatMoney(limite) + QStringLiteral("\rTOTAL DE DÉBITOS ....:") + base::formatMoney(debitos) +
                          QStringLiteral("\rTOTAL DA VENDA ......:") + base::formatMoney(prazo) +
                          QStringLiteral("\rTOTAL................:") + base::formatMoney(prazo + debitos));
    return supervisorOuConfirma();
}

// Runs the checks from cheapest to most binding and stops at the first refusal, leaving the
// payment page open. Only after concluiPagamentos has posted the sale come the TEF, receipt and
// PIX steps, then the terminal's default action and the finish page.
void TfrmFechaVenda::btnConcluirClick()
{
    // Keeps a second F10 from entering while the first is still running, for instance while one of
    // its dialogs is open.
    if (!btnConcluirHabilitado)
        return;
    btnConcluirHabilitado = false;
    // The destructor enables the button again on every way out, including the early returns and
    // the errors raised by the checks.
    struct Reabilita {
        bool &b;
        ~Reabilita() { b = true; }
    } reabilita{btnConcluirHabilitado};

    // A finished sale is concluded once: a second conclusion would reverse its postings and its
    // register movement and change the sale behind its receipt.
    if (vendaFinalizada()) {
        ui::dialogs().warning(QStringLiteral("Esta venda já foi finalizada e não pode ser concluída novamente."));
        return;
    }
    // The sale row is saved and the grid read again before anything is tested, because several
    // checks query the tables while others use the copies in memory.
    gravaVenda();
    lePagamentos();
    m_totalCartao = TotalCartoes();
    // Must come before the first terminal() call, which reads the row loaded here; an empty row is
    // reported further down as an unregistered terminal.
    leTerminal();
    m_imprime = terminal("IMPRIME") == QLatin1String("S");
    if (venda.virtualCliente.trimmed().isEmpty()) {
        ui::dialogs().warning(QStringLiteral("Selecione um cliente!"));
        return;
    }
    if (venda.virtualVendedor.trimmed().isEmpty()) {
        ui::dialogs().warning(QStringLiteral("Selecione um vendedor!"));
        return;
    }
    // A maximum of zero or less means no maximum. The comparison uses the percentage, not the
    // amount, so with a maximum of 10 a discount of 10% passes and 10.01% needs approval.
    const Currency descontoMaximo = empresaValor("DESCONTO_MAXIMO");
    if (descontoMaximo > Currency() && venda.percentual > descontoMaximo &&
        !aprovaLimite(QStringLiteral("ATENÇÃO! Desconto maior que o máximo permitido!")))
        return;
    const Currency acrescimoMaximo = empresaValor("ACRESCIMO_MAXIMO");
    if (acrescimoMaximo > Currency() && venda.percentualAcrescimo > acrescimoMaximo &&
        !aprovaLimite(QStringLiteral("ATENÇÃO! Acrescimo maior que o máximo permitido!")))
        return;
    // Reset on each F10: concluiPagamentos reads it after the postings, and a false left by a
    // cancelled dialog would stop this try as well.
    m_dados.vChamaImpressao = true;
    if (m_terminal.isEmpty()) {
        ui::dialogs().warning(QStringLiteral("Terminal não cadastrado!"));
        return;
    }
    chkEnderecoHabilitado = true;
    // On a DELIVERY terminal the address is ticked and locked, so the user cannot leave it off the
    // order.
    if (m_dados.FTIpoPDV == QLatin1String("DELIVERY")) {
        chkEndereco = true;
        chkEnderecoHabilitado = false;
    }
    // Order terminals neither check the payments nor post them: the cashier does.
    if (!m_dados.TerminalCaixa) {
        botaoVisivel[QStringLiteral("F3")] = botaoVisivel[QStringLiteral("F4")] = false;
        botaoVisivel[QStringLiteral("F5")] = botaoVisivel[QStringLiteral("F6")] = true;
        mostraFinaliza();
        return;
    }
    if (!concluiPagamentos())
        return;
    const bool transmitirCartao = empresa("TRANSMITIR_CARTAO_AUTO") == QLatin1String("S");
    if (VendaTemTEF(venda.codigo, terminal("USA_TEF"))) {
        // The receipt is sent only after all card rows are paid; a failed transaction ends the
        // conclusion here, before any document goes out.
        if (!PagamentoTEF())
            return;
        if (transmitirCartao)
            transmiteOnline();
    } else if (m_totalCartao > Currency() && transmitirCartao) {
        transmiteOnline();
    }
    if (terminal("FLAG") == QLatin1String("N"))
        transmiteOnline();
    // The user sees the message, and the error goes on so that neither the default action nor the
    // finish page follows an unapproved PIX.
    try {
        PagamentoPIX();
    } catch (const base::Error &e) {
        ui::dialogs().warning(e.message());
        throw;
    }
    AcaoPadrao();
    // The default action may already have finished the sale and asked the dialog to close, in
    // which case there is no finish page to show.
    if (!fechar)
        mostraFinaliza();
}

// Asks the table instead of trusting venda.situacao, which may be older than the row. A sale that
// is not found counts as not finished.
bool TfrmFechaVenda::vendaFinalizada()
{
    return linha(m_dados.Conexao, QStringLiteral("select SITUACAO from VENDAS_MASTER where CODIGO = :V"), {{"V", venda.codigo}})
               .value(QStringLiteral("SITUACAO"))
               .toString()
               .trimmed() == QLatin1String("F");
}

// The order matters: shares and change are stored first, then the amounts, the document and the
// customer's credit are checked, and only then is anything posted. A refusal returns false with
// its warning already shown; ValidaCPFNota and the missing-customer checks raise instead.
bool TfrmFechaVenda::concluiPagamentos()
{
    lePagamentos();
    RateiaDescontoAcrescimo();
    GravaDinheiroTroco();
    // Everything that is not cash. On a sale of 100.00, a card of 120.00 covers the total but is
    // refused below, since 20.00 would have to be given back; a card of 60.00 with 50.00 in cash
    // passes with 10.00 of change.
    Currency outros;
    for (const LinhaPagamento &p : pagamentos)
        if (p.tipo != QLatin1String("D"))
            outros += p.valor;
    if (somaGrade() < venda.total) {
        ui::dialogs().warning(QStringLiteral("Total do pagamento menor que Total da Venda!"));
        foco = QStringLiteral("grade");
        return false;
    }
    // Change can only come from cash.
    if (venda.total < outros) {
        ui::dialogs().warning(QStringLiteral("Não exite troco para outras Especies!!!"));
        return false;
    }
    gravaVenda();
    ValidaCPFNota();
    // Evaluated left to right, so a refusal in one check spares the user the dialogs of the next
    // ones.
    if (!VerificaParcelasAtraso() || !VerificaDebitosConta() || !VerificaLimiteCredito())
        return false;
    // Undoes the postings of an earlier F10 on this sale, for example one stopped afterwards at
    // the card or PIX step. Without it the new postings would be added to the old ones.
    estornaFinanceiro();
    FinanceiroVenda financeiro(m_dados, venda.codigo, janelasFinanceiro);
    financeiro.LancaFinanceiro();
    GravaTrocoPagamento();
    // A posting dialog the user cancelled leaves the payment page for another F10; only what
    // was concluded is verified.
    if (!m_dados.vChamaImpressao)
        return false;
    financeiro.ConfereFinanceiro();
    pnlEnderecoVisivel = true;
    const bool tipoM = linha(m_dados.Conexao, QStringLiteral("select TIPO_APLICATIVO from VENDAS_PARAMETROS where EMPRESA = :E"),
                             {{"E", m_dados.idEmpresa}})
                           .value(QStringLiteral("TIPO_APLICATIVO"))
                           .toString() == QLatin1String("M");
    // For type 'M' the terminal's EXIBE_F3 is not consulted and F3 keeps the visibility it already
    // had.
    if (!tipoM)
        botaoVisivel[QStringLiteral("F3")] = terminal("EXIBE_F3") == QLatin1String("S");
    // The column name is built from the key, as EXIBE_F4 for F4, and anything other than 'S' hides
    // the button. The temporary byte array lives until the statement ends, so the pointer stays
    // valid during the call.
    for (const char *f : {"F4", "F5", "F6"})
        botaoVisivel[QString::fromLatin1(f)] = terminal((QByteArray("EXIBE_") + f).constData()) == QLatin1String("S");
    return true;
}

// The flag holds one value, but vTelaPEDIDO 'S' adds the order print to whatever it selects. With
// flag 'F' the order is then printed first, and the sale is finished afterwards unless the print
// already closed the screen.
void TfrmFechaVenda::AcaoPadrao()
{
    // A TEF and POS terminal whose cards issue the receipt themselves waits for the user.
    if (terminal("USA_TEF") == QLatin1String("S") && terminal("USA_POS") == QLatin1String("S") &&
        empresa("TRANSMITIR_CARTAO_AUTO") == QLatin1String("S"))
        return;
    // Four independent tests, as the terminal's flag says; an action that ended the screen
    // leaves nothing for the next ones.
    const QString flag = terminal("FLAG");
    if (flag == QLatin1String("O"))
        cxOfflineClick();
    if (flag == QLatin1String("N"))
        transmiteOnline();
    if (!fechar && (flag == QLatin1String("P") || vTelaPEDIDO == QLatin1String("S")))
        cxPedidoClick();
    if (!fechar && flag == QLatin1String("F"))
        cxFinalizarClick();
}

void TfrmFechaVenda::VerificaEstoqueFiscal()
{
    TfrmEstoque_FI_Insuficiente::VerificaEstoqueFiscal(m_dados, venda.codigo, mostraEstoqueInsuficiente);
}

// Changes only the state the window shows; the sale itself is untouched. Order terminals arrive
// here without any postings, cashier terminals after theirs.
void TfrmFechaVenda::mostraFinaliza()
{
    pagina = Pagina::Finaliza;
    Caption = QStringLiteral("Tipo de Impressão");
}

} // namespace checkout
