// The figures of the dashboard, each one read-only query on the shop database (the routines of
// the indicator upload's query unit): monthly and current sums, counts, the working records and
// the open cash registers.
#pragma once

#include "platform/base/Currency.h"
#include "platform/db/Query.h"

#include <QDate>
#include <QVariantMap>
#include <QList>
#include <QString>

#include <functional>

namespace indicators {

using base::Currency;

// Which tables feed the sales figures (app.ini SincVendas, SincNFe).
struct Opcoes {
    bool sincVendas = false;
    bool sincNFe = false;
};

// The NF-e status that goes with a sale or NFC-e status letter: F and T take '2' (authorised),
// C '3' (cancelled), O '7' (contingency); any other letter has none (empty).
QString situacaoNFe(QChar situacao);

// Number texts of the JSON: money rounded to two places with "." ("1234.50", "-3.00"); the
// monthly and current sums write exactly zero as "0".
QString dinheiro(const Currency &valor);
QString somaMensal(const Currency &valor);

struct TopsProdutos {
    QString produto01, quantidade01, produto02, quantidade02;
};
struct Vendasconcluidas {
    QString valorVendas, quantidadeVendas, totalDescontos, totalLucros, TicketMedio, QuantidadeProdutosVendidos;
};
struct Vendascanceladas {
    QString valorVendas, LurosPerdidos, QuantidadeProdutosPerdidos, QuantidadeVendasPerdidas;
};
struct VendasUsuarios {
    QString usuario, totalVendas, comissoes, quantidadeVendas, quantidadeProdutos;
};
struct RelDiario {
    QString VendasDiarias, LucroDiario;
};
struct caixasAbertos {
    QString usuario, horaAbertura, dataAbertura, saldoInicial, saldoAtual, Entradas, saidas;
    QString dinheiro, credito, debito, cheque, convenio, vRefeicao, vCombustivel;
};

// Every period is bound as date parameters: month m of the year of `hoje`, this month, today.
// A failing query throws db::DatabaseError.
class TConsultas {
public:
    TConsultas(db::Connection &conexao, const Opcoes &opcoes, const QDate &hoje);

    // Runs before each statement with its text and parameters (the benchmark replays them).
    std::function<void(const QString &sql, const QVariantMap &params)> aoConsultar;

    Currency NFsTotalMes(int mes, QChar situacao);
    Currency VendasTotalMes(int mes, QChar situacao);
    Currency VendasFPGTotalMes(QChar tipo);
    Currency CXSaldoMes(int mes);
    Currency CXEntradaMes(int mes);
    Currency CXSaidaMes(int mes);
    // "SALDO", "ENTRADA" or "SAIDA" of this month.
    Currency CXValorAtual(const QString &tipo);
    // "P" products, "C" customers, "U" users, "F" suppliers, active ones.
    qint64 QtdCadastros(QChar tipo);
    Currency TotalCReceber(int mes);
    Currency TotalCRecebidas(int mes);
    // "VENCIDAS", "PENDENTES" or "PAGAS".
    Currency TotalCReceberAtual(const QString &tipo);
    Currency TotalCPagar(int mes);
    Currency TotalCPagarPendentes(int mes);
    Currency TotalCPagarAtual(const QString &tipo);
    Currency LucrosPresumidosGanhos(int mes);

    TopsProdutos topProdutos();
    Vendasconcluidas RelatorioVendasConcluidas();
    Vendascanceladas RelatorioVendasCanceladas();
    VendasUsuarios VendaUsuarios();
    RelDiario RelatorioVendasDiarias();
    QList<caixasAbertos> ListaCaixasAbertos();

private:
    struct Periodo {
        QDate ini, fim;
    };
    Periodo mes(int m) const;
    Periodo esteMes() const { return mes(m_hoje.month()); }
    Periodo hoje() const { return {m_hoje, m_hoje}; }
    // Runs a select with the named parameters and leaves the scratch query on its first row.
    db::Query &abre(const QString &sql, const QVariantMap &params);
    // The first column of a one-row select; 0 when it is null.
    Currency soma(const QString &sql, const QVariantMap &params);
    Currency somaPeriodo(const QString &sql, const Periodo &p, QVariantMap params = {});
    caixasAbertos CXAbertos(int caixa, int lote, int usuario, const QString &login, const QDate &abertura);

    db::Connection &m_conexao;
    db::Query m_qryAux;
    Opcoes m_opcoes;
    QDate m_hoje;
};

} // namespace indicators
