// The one JSON text of the dashboard.
#include "indicators/GerarJSON.h"

#include "indicators/JsonTexto.h"

#include <functional>

namespace indicators {

namespace {

// The month keys of the layout, months 1 to 12 ("feveiro" as the dashboard reads it).
const char *const kMeses[12] = {"janeiro", "feveiro", "marco",    "abril",   "maio",     "junho",
                                "julho",   "agosto",  "setembro", "outubro", "novembro", "dezembro"};

// Calls `figura` once per month, in order, while the text is being written; month 2 takes
// kMeses[1], "feveiro". A month without movement is written as "0", so the object has twelve
// members in any case. An exception from a figure leaves the object unclosed, which is harmless
// because the whole text is dropped.
void meses(JsonTexto &j, const QString &chave, const std::function<Currency(int)> &figura)
{
    j.abreObjeto(chave);
    for (int m = 1; m <= 12; ++m)
        j.numero(QLatin1String(kMeses[m - 1]), somaMensal(figura(m)));
    j.fechaObjeto();
}

// Writes one nameless object, so the caller must have a list open.
void caixa(JsonTexto &j, const caixasAbertos &c)
{
    j.abreObjeto();
    j.texto(QStringLiteral("usuario"), c.usuario);
    j.texto(QStringLiteral("horaAbertura"), c.horaAbertura);
    j.texto(QStringLiteral("dataAbertura"), c.dataAbertura);
    // The table holds pointers into `c`, which avoids copying the strings and is valid because it
    // is used up before the function returns. Its order is the order of the members in the output.
    const std::pair<const char *, const QString *> numeros[] = {
        {"saldoInicial", &c.saldoInicial}, {"saldoAtual", &c.saldoAtual}, {"Entradas", &c.Entradas},
        {"saidas", &c.saidas},             {"dinheiro", &c.dinheiro},     {"credito", &c.credito},
        {"debito", &c.debito},             {"cheque", &c.cheque},         {"convenio", &c.convenio},
        {"vRefeicao", &c.vRefeicao},       {"vCombustivel", &c.vCombustivel}};
    for (const auto &[chave, valor] : numeros)
        j.numero(QLatin1String(chave), *valor);
    j.fechaObjeto();
}

// One open transaction per build: a read-only connection's transaction is a snapshot, and ending
// it (also on failure) lets the next build see what was committed since.
class Instantaneo {
public:
    // Ends a transaction left open by earlier reads on the same connection, which would otherwise
    // make this build see old data.
    explicit Instantaneo(db::Connection &c) : m_c(c) { fim(); }
    // Also runs while an exception from a query is unwinding. A second exception leaving the
    // destructor would terminate the program, hence the catch of everything.
    ~Instantaneo()
    {
        try {
            fim();
        } catch (...) {
            // A lost connection has no transaction left to end; the build's own error is reported.
        }
    }
    // Does nothing without a connection or a transaction, so it can be called at both ends of a
    // build. A rollback is enough because the build only reads.
    void fim()
    {
        if (m_c.connected() && m_c.inTransaction())
            m_c.rollback();
    }

private:
    db::Connection &m_c;
};

// The letter chooses the figure: for invoices T is sent, C cancelled and O contingency; for sales
// C is cancelled and F concluded. These five month objects alone ask for 60 figures. The lambdas
// hold `c` by reference, which is fine because meses() uses them before it returns.
void notasEVendas(JsonTexto &j, TConsultas &c)
{
    j.abreObjeto(QStringLiteral("notasFiscais"));
    meses(j, QStringLiteral("TotalEnviadas"), [&](int m) { return c.NFsTotalMes(m, u'T'); });
    meses(j, QStringLiteral("TotalCanceladas"), [&](int m) { return c.NFsTotalMes(m, u'C'); });
    meses(j, QStringLiteral("TotalContigencia"), [&](int m) { return c.NFsTotalMes(m, u'O'); });
    j.fechaObjeto();
    j.abreObjeto(QStringLiteral("vendas"));
    meses(j, QStringLiteral("canceladas"), [&](int m) { return c.VendasTotalMes(m, u'C'); });
    meses(j, QStringLiteral("concluidas"), [&](int m) { return c.VendasTotalMes(m, u'F'); });
    j.fechaObjeto();
    j.abreObjeto(QStringLiteral("f_pagamentos"));
    // C is credit here and E is debit. Each form of payment has one figure for the current month,
    // not a month object.
    const std::pair<const char *, char> formas[] = {{"dinheiro", 'D'}, {"credito", 'C'}, {"debito", 'E'},
                                                    {"pix", 'I'},      {"prazo", 'V'}};
    for (const auto &[chave, tipo] : formas)
        j.numero(QLatin1String(chave), somaMensal(c.VendasFPGTotalMes(QLatin1Char(tipo))));
    j.fechaObjeto();
}

// Puts the cash register history by month beside this month's three totals, then adds the counts
// of active records.
void caixaECadastros(JsonTexto &j, TConsultas &c)
{
    j.abreObjeto(QStringLiteral("caixa"));
    meses(j, QStringLiteral("saldo"), [&](int m) { return c.CXSaldoMes(m); });
    meses(j, QStringLiteral("entradas"), [&](int m) { return c.CXEntradaMes(m); });
    meses(j, QStringLiteral("saidas"), [&](int m) { return c.CXSaidaMes(m); });
    j.numero(QStringLiteral("saldoAtual"), somaMensal(c.CXValorAtual(QStringLiteral("SALDO"))));
    j.numero(QStringLiteral("EntradaAtual"), somaMensal(c.CXValorAtual(QStringLiteral("ENTRADA"))));
    j.numero(QStringLiteral("SaidaAtual"), somaMensal(c.CXValorAtual(QStringLiteral("SAIDA"))));
    j.fechaObjeto();
    j.abreObjeto(QStringLiteral("cadastros"));
    const std::pair<const char *, char> cadastros[] = {{"produtos", 'P'}, {"clientes", 'C'}, {"usuarios", 'U'},
                                                       {"fornecedores", 'F'}};
    // The counts are written as text members, unlike the money figures around them; a count of
    // zero gives the text "0".
    for (const auto &[chave, tipo] : cadastros)
        j.texto(QLatin1String(chave), QString::number(c.QtdCadastros(QLatin1Char(tipo))));
    j.fechaObjeto();
}

// A receivables or payables object: two month objects, then the three current figures.
void contasObjeto(JsonTexto &j, const QString &chave, const QString &mensal1, const std::function<Currency(int)> &f1,
                  const QString &mensal2, const std::function<Currency(int)> &f2,
                  const std::function<Currency(const QString &)> &atual)
{
    // Receivables and payables share this layout, so a change here alters both objects. The
    // callers supply what differs: the keys and the functions behind them.
    j.abreObjeto(chave);
    meses(j, mensal1, f1);
    meses(j, mensal2, f2);
    // Left is the key in the output, right the word handed to `atual`. The same three words go to
    // the receivables and the payables query, so both must know them.
    const std::pair<const char *, const char *> atuais[] = {
        {"vencidasAtual", "VENCIDAS"}, {"pendentesAtual", "PENDENTES"}, {"pagasAtual", "PAGAS"}};
    for (const auto &[chaveAtual, tipo] : atuais)
        j.numero(QLatin1String(chaveAtual), somaMensal(atual(QLatin1String(tipo))));
    j.fechaObjeto();
}

void contas(JsonTexto &j, TConsultas &c)
{
    // The order of the arguments ties each key to its figure: "receber" takes TotalCReceber and
    // "recebidas" TotalCRecebidas. Swapped lambdas would still compile and put the sums under the
    // wrong key.
    contasObjeto(
        j, QStringLiteral("contasReceber"), QStringLiteral("receber"), [&](int m) { return c.TotalCReceber(m); },
        QStringLiteral("recebidas"), [&](int m) { return c.TotalCRecebidas(m); },
        [&](const QString &t) { return c.TotalCReceberAtual(t); });
    contasObjeto(
        j, QStringLiteral("contasPagar"), QStringLiteral("pagas"), [&](int m) { return c.TotalCPagar(m); },
        QStringLiteral("pendendentes"), [&](int m) { return c.TotalCPagarPendentes(m); },
        [&](const QString &t) { return c.TotalCPagarAtual(t); });
}

// The four reports come in ready-made; only the monthly gains are queried here. The sales reports
// are nested inside "lucrosPresumidos", so the two closing calls at the end belong to
// "relatorioVendas" and then to "lucrosPresumidos".
void lucros(JsonTexto &j, TConsultas &c, const Vendasconcluidas &conc, const Vendascanceladas &canc,
            const RelDiario &diario, const VendasUsuarios &usuarios)
{
    j.abreObjeto(QStringLiteral("lucrosPresumidos"));
    meses(j, QStringLiteral("ganhos"), [&](int m) { return c.LucrosPresumidosGanhos(m); });
    // No query stands behind this object: a default Currency gives "0" for all twelve months.
    meses(j, QStringLiteral("perdidos"), [](int) { return Currency(); });
    j.abreObjeto(QStringLiteral("relatorioVendas"));
    j.abreObjeto(QStringLiteral("concluidas"));
    j.numero(QStringLiteral("valorVendas"), conc.valorVendas);
    j.numero(QStringLiteral("quantidadeVendas"), conc.quantidadeVendas);
    j.numero(QStringLiteral("totalDescontos"), conc.totalDescontos);
    j.numero(QStringLiteral("totalLucros"), conc.totalLucros);
    j.numero(QStringLiteral("TicketMedio"), conc.TicketMedio);
    // A fixed text that keeps the member present in the layout; nothing is measured for it.
    j.texto(QStringLiteral("TempoMedioAtendimento"), QStringLiteral("00:00:00"));
    j.numero(QStringLiteral("QuantidadeProdutosVendidos"), conc.QuantidadeProdutosVendidos);
    j.fechaObjeto();
    j.abreObjeto(QStringLiteral("canceladas"));
    j.numero(QStringLiteral("valorVendas"), canc.valorVendas);
    j.numero(QStringLiteral("LurosPerdidos"), canc.LurosPerdidos);
    j.numero(QStringLiteral("QuantidadeProdutosPerdidos"), canc.QuantidadeProdutosPerdidos);
    j.numero(QStringLiteral("QuantidadeVendasPerdidas"), canc.QuantidadeVendasPerdidas);
    j.fechaObjeto();
    j.abreObjeto(QStringLiteral("diario"));
    j.numero(QStringLiteral("vendasDia"), diario.VendasDiarias);
    j.numero(QStringLiteral("lucroDia"), diario.LucroDiario);
    j.fechaObjeto();
    // A list with exactly one entry, filled from the single VendasUsuarios record. In it the sales
    // total and the commissions are text members, while the two quantities are numbers.
    j.abreLista(QStringLiteral("vendasUsuarios"));
    j.abreObjeto();
    j.texto(QStringLiteral("usuario"), usuarios.usuario);
    j.texto(QStringLiteral("totalVendas"), usuarios.totalVendas);
    j.texto(QStringLiteral("comissoes"), usuarios.comissoes);
    j.numero(QStringLiteral("quantidadeVendas"), usuarios.quantidadeVendas);
    j.numero(QStringLiteral("quantidadeProdutos"), usuarios.quantidadeProdutos);
    j.texto(QStringLiteral("tempoAtendimento"), QStringLiteral("00:00:00"));
    j.fechaObjeto();
    j.fechaLista();
    j.fechaObjeto();
    j.fechaObjeto();
}

} // namespace

// Returns the complete text or throws: an error in any query leaves through here, so the caller
// never receives a partial text.
QString GerarJSON(db::Connection &conexao, const Opcoes &opcoes, const QDate &hoje,
                  const std::function<void(const QString &sql, const QVariantMap &params)> &aoConsultar)
{
    // Declared before the queries so that it is destroyed after them: locals go in reverse order,
    // and the scratch query inside `c` is gone before the transaction is rolled back.
    Instantaneo instantaneo(conexao);
    TConsultas c(conexao, opcoes, hoje);
    // Set before the first report, so the callback is in place for all the statements of the
    // build.
    c.aoConsultar = aoConsultar;
    // These five reports are queried before any text is written, although they are used near the
    // end. They share the snapshot with the later figures, so a sale committed during the build
    // can't appear in one part and be absent from another.
    const TopsProdutos produtos = c.topProdutos();
    const Vendasconcluidas concluidas = c.RelatorioVendasConcluidas();
    const Vendascanceladas canceladas = c.RelatorioVendasCanceladas();
    const VendasUsuarios usuarios = c.VendaUsuarios();
    const RelDiario diario = c.RelatorioVendasDiarias();

    JsonTexto j;
    j.abreObjeto();
    notasEVendas(j, c);
    caixaECadastros(j, c);
    contas(j, c);
    j.abreLista(QStringLiteral("caixasAbertos"));
    // The returned list lives until the loop ends. With no open register the list is written
    // empty.
    for (const caixasAbertos &cx : c.ListaCaixasAbertos())
        caixa(j, cx);
    j.fechaLista();
    j.abreLista(QStringLiteral("topProdutos"));
    // Two entries are written in either case; a missing product shows as an entry with whatever
    // text its fields hold.
    for (const auto &[produto, quantidade] : {std::pair{produtos.produto01, produtos.quantidade01},
                                              std::pair{produtos.produto02, produtos.quantidade02}}) {
        j.abreObjeto();
        j.texto(QStringLiteral("produto"), produto);
        j.texto(QStringLiteral("quantidade"), quantidade);
        j.fechaObjeto();
    }
    j.fechaLista();
    lucros(j, c, concluidas, canceladas, diario, usuarios);
    // Closes the root object opened at the start; the text is complete only after this and must
    // not be taken earlier.
    j.fechaObjeto();
    return j.resultado();
}

} // namespace indicators
