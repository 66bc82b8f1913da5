// The figures of the dashboard, each one read-only query on the shop database.
#include "indicators/Consultas.h"

#include "platform/base/FormatDecimal.h"

#include <QMap>

namespace indicators {

// Turns a sale's status letter into the code NFE_MASTER uses for the same state. F and T both
// become "2", C becomes "3" and O becomes "7". Any other letter gives an empty string, which the
// monthly totals take as "no NF-e equivalent" and skip that query.
QString situacaoNFe(QChar situacao)
{
    switch (situacao.unicode()) {
    case u'F':
    case u'T': return QStringLiteral("2");
    case u'C': return QStringLiteral("3");
    case u'O': return QStringLiteral("7");
    default: return {};
    }
}

// The dashboard reads amounts in machine form: two decimals after a point, no grouping.
QString dinheiro(const Currency &valor)
{
    // Built once, on the first call, from the Brazilian settings with only the decimal separator
    // replaced, so 1234.5 comes out as 1234.50 and not with a comma.
    static const base::FormatSettings ponto = [] {
        base::FormatSettings fs = base::FormatSettings::ptBR();
        fs.decimalSeparator = u'.';
        return fs;
    }();
    return base::formatFixed(valor, 2, ponto);
}

// Same form as dinheiro except that a zero amount is the bare "0" and not "0.00".
QString somaMensal(const Currency &valor)
{
    return valor.isZero() ? QStringLiteral("0") : dinheiro(valor);
}

namespace {

// Rounds to a whole number before dividing the scaled raw value by kScale. The integer division
// would otherwise just cut the fraction: 12.7 rounds to 13 and prints "13", where dividing
// straight away would give 12.
QString inteiro(const Currency &valor)
{
    return QString::number(valor.round(0).raw() / Currency::kScale);
}

// Totals of a sale header are summed once per sale; the lines only bring their quantities and
// profits. (Joining headers to lines and summing the header per line inflated the figures.)
const QString kQtdLinhasVenda = QStringLiteral(
    "(SELECT COALESCE(SUM(D.QTD), 0) FROM VENDAS_DETALHE D WHERE D.FKVENDA = V.CODIGO AND D.SITUACAO = :SIT)");
// Both subqueries are put into a larger SELECT through %1 and rely on its alias, V for sales and N
// for NF-e. The sales one also needs :SIT bound by the caller; this one has no line status to
// filter and needs no parameter.
const QString kQtdLinhasNFe
    = QStringLiteral("(SELECT COALESCE(SUM(D.QTD), 0) FROM NFE_DETALHE D WHERE D.FKNFE = N.CODIGO)");

// A sale's lines with their products, the sale header first: its date index picks the period's
// sales and each one's lines come by their own index. ("+ 0" keeps the engine from starting at
// every line of every sale and looking each header up, sixteen times slower on a year of sales.)
const QString kLinhasVendas = QStringLiteral("FROM VENDAS_MASTER V JOIN VENDAS_DETALHE D ON D.FKVENDA = V.CODIGO + 0 "
                                             "JOIN PRODUTO P ON P.CODIGO = D.ID_PRODUTO ");

} // namespace

// The date is handed in and kept, so all the periods worked out from m_hoje agree with each other
// for the life of the object, even if midnight passes between two queries.
TConsultas::TConsultas(db::Connection &conexao, const Opcoes &opcoes, const QDate &hoje)
    : m_conexao(conexao), m_qryAux(conexao), m_opcoes(opcoes), m_hoje(hoje)
{
    // Set once here because every figure goes through this same query object, which abre reopens
    // with new SQL.
    m_qryAux.setReadOnly(true);
}

// First and last day of month m in the year of m_hoje, both included by the BETWEEN of the
// queries. The end is found by going to the next month and back one day, which copes with month
// lengths and leap years: m = 2 in 2024 gives 1 to 29 February.
TConsultas::Periodo TConsultas::mes(int m) const
{
    const QDate ini(m_hoje.year(), m, 1);
    return {ini, ini.addMonths(1).addDays(-1)};
}

// Runs a statement on the single shared query and returns a reference to it. The next call to abre
// replaces the result, so a caller must read what it needs, and close, before calling any other
// method that queries.
db::Query &TConsultas::abre(const QString &sql, const QVariantMap &params)
{
    // The hook is told before the query is opened, so it also sees a statement that then fails.
    if (aoConsultar)
        aoConsultar(sql, params);
    // The order matters: the old result is closed before the SQL changes, and parameters are
    // looked up by name only after the new SQL that declares them is in place.
    m_qryAux.close();
    m_qryAux.setSql(sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        m_qryAux.paramByName(it.key()).setValue(it.value());
    m_qryAux.open();
    return m_qryAux;
}

// For statements that yield a single amount. SUM over no rows returns one row holding NULL, so an
// empty period reads as zero instead of reaching asCurrency as a null; an empty result is treated
// the same way.
Currency TConsultas::soma(const QString &sql, const QVariantMap &params)
{
    db::Query &q = abre(sql, params);
    const Currency valor = q.isEmpty() || q.field(0).isNull() ? Currency() : q.field(0).asCurrency();
    q.close();
    return valor;
}

// params is taken by value so that INI and FIM can be added without touching the caller's map. The
// SQL passed in must therefore use exactly :INI and :FIM for its period.
Currency TConsultas::somaPeriodo(const QString &sql, const Periodo &p, QVariantMap params)
{
    params.insert(QStringLiteral("INI"), p.ini);
    params.insert(QStringLiteral("FIM"), p.fim);
    return soma(sql, params);
}

// Adds the month's NFC-e and NF-e totals for one status. It does not look at the sincVendas and
// sincNFe options, unlike VendasTotalMes.
Currency TConsultas::NFsTotalMes(int m, QChar situacao)
{
    Currency total = somaPeriodo(QStringLiteral("SELECT SUM(TOTAL) FROM NFCE_MASTER WHERE SITUACAO = :SIT "
                                                "AND DATA_EMISSAO BETWEEN :INI AND :FIM"),
                                 mes(m), {{QStringLiteral("SIT"), QString(situacao)}});
    const QString nfe = situacaoNFe(situacao);
    // For a letter with no NF-e code the result is the NFC-e total alone.
    if (!nfe.isEmpty())
        total += somaPeriodo(QStringLiteral("SELECT SUM(TOTAL) FROM NFE_MASTER WHERE SITUACAO = :SIT "
                                            "AND DATA_EMISSAO BETWEEN :INI AND :FIM"),
                             mes(m), {{QStringLiteral("SIT"), nfe}});
    return total;
}

// Adds sales and NF-e for the month, each only when its option is on; with both off the result is
// zero and no query is run.
Currency TConsultas::VendasTotalMes(int m, QChar situacao)
{
    Currency total;
    if (m_opcoes.sincVendas)
        total += somaPeriodo(QStringLiteral("SELECT SUM(TOTAL) FROM VENDAS_MASTER WHERE SITUACAO = :SIT "
                                            "AND DATA_EMISSAO BETWEEN :INI AND :FIM"),
                             mes(m), {{QStringLiteral("SIT"), QString(situacao)}});
    const QString nfe = situacaoNFe(situacao);
    if (m_opcoes.sincNFe && !nfe.isEmpty())
        total += somaPeriodo(QStringLiteral("SELECT SUM(TOTAL) FROM NFE_MASTER WHERE SITUACAO = :SIT "
                                            "AND DATA_EMISSAO BETWEEN :INI AND :FIM"),
                             mes(m), {{QStringLiteral("SIT"), nfe}});
    return total;
}

// Sums the payments of one type for the current month. Both the sale and the payment must be in
// status F, so a payment in another status is left out even when its sale counts. The "+ 0" has
// the same purpose as in kLinhasVendas: the sales of the period are picked first.
Currency TConsultas::VendasFPGTotalMes(QChar tipo)
{
    return somaPeriodo(QStringLiteral("SELECT SUM(F.VALOR) FROM VENDAS_MASTER V "
                                      "JOIN VENDAS_FPG F ON F.VENDAS_MASTER = V.CODIGO + 0 "
                                      "WHERE V.SITUACAO = 'F' AND F.SITUACAO = 'F' AND F.TIPO = :TIPO "
                                      "AND V.DATA_EMISSAO BETWEEN :INI AND :FIM"),
                       esteMes(), {{QStringLiteral("TIPO"), QString(tipo)}});
}

Currency TConsultas::CXSaldoMes(int m)
{
    // Each sum has its own COALESCE because NULL minus anything is NULL in SQL. With entries of
    // 500 and no value in SAIDA the result is 500; without it the whole balance would come back
    // NULL and soma would turn it into zero.
    return somaPeriodo(QStringLiteral("SELECT COALESCE(SUM(ENTRADA), 0) - COALESCE(SUM(SAIDA), 0) FROM CAIXA "
                                      "WHERE EMISSAO BETWEEN :INI AND :FIM"),
                       mes(m));
}

Currency TConsultas::CXEntradaMes(int m)
{
    return somaPeriodo(QStringLiteral("SELECT SUM(ENTRADA) FROM CAIXA WHERE EMISSAO BETWEEN :INI AND :FIM"), mes(m));
}

Currency TConsultas::CXSaidaMes(int m)
{
    return somaPeriodo(QStringLiteral("SELECT SUM(SAIDA) FROM CAIXA WHERE EMISSAO BETWEEN :INI AND :FIM"), mes(m));
}

// Picks the current month's cash figure by name. The comparison is exact and case-sensitive, and
// any text other than ENTRADA or SAIDA gives the balance.
Currency TConsultas::CXValorAtual(const QString &tipo)
{
    const int m = m_hoje.month();
    if (tipo == QLatin1String("ENTRADA"))
        return CXEntradaMes(m);
    if (tipo == QLatin1String("SAIDA"))
        return CXSaidaMes(m);
    return CXSaldoMes(m);
}

// Counts active records of one kind. C and F count the same PESSOA table through different flags,
// so someone who is both customer and supplier is in both counts. An unknown letter returns 0
// without running a query.
qint64 TConsultas::QtdCadastros(QChar tipo)
{
    QString sql;
    switch (tipo.unicode()) {
    case u'P': sql = QStringLiteral("SELECT COUNT(*) FROM PRODUTO WHERE ATIVO = 'S'"); break;
    case u'C': sql = QStringLiteral("SELECT COUNT(*) FROM PESSOA WHERE ATIVO = 'S' AND CLI = 'S'"); break;
    case u'U': sql = QStringLiteral("SELECT COUNT(*) FROM USUARIOS WHERE ATIVO = 'S'"); break;
    case u'F': sql = QStringLiteral("SELECT COUNT(*) FROM PESSOA WHERE ATIVO = 'S' AND FORN = 'S'"); break;
    default: return 0;
    }
    db::Query &q = abre(sql, {});
    // COUNT without GROUP BY always returns one row, so no check for an empty result is needed.
    const qint64 n = q.field(0).asInteger();
    q.close();
    return n;
}

// Receivables not yet received, placed in the month they fall due.
Currency TConsultas::TotalCReceber(int m)
{
    return somaPeriodo(QStringLiteral("SELECT SUM(VALOR) FROM CRECEBER WHERE DATA_RECEBIMENTO IS NULL "
                                      "AND DTVENCIMENTO BETWEEN :INI AND :FIM"),
                       mes(m));
}

// Sums what was actually received, VRECEBIDO, but still by due date: a bill due in March and
// received in April counts in March.
Currency TConsultas::TotalCRecebidas(int m)
{
    return somaPeriodo(QStringLiteral("SELECT SUM(VRECEBIDO) FROM CRECEBER WHERE DATA_RECEBIMENTO IS NOT NULL "
                                      "AND DTVENCIMENTO BETWEEN :INI AND :FIM"),
                       mes(m));
}

Currency TConsultas::TotalCReceberAtual(const QString &tipo)
{
    // Overdue has no lower limit, so unpaid bills of earlier months and years are included. A bill
    // due today is not overdue yet, because the comparison is strictly less than.
    if (tipo == QLatin1String("VENCIDAS"))
        return soma(QStringLiteral("SELECT SUM(VALOR) FROM CRECEBER WHERE DATA_RECEBIMENTO IS NULL "
                                   "AND DTVENCIMENTO < :HOJE"),
                    {{QStringLiteral("HOJE"), m_hoje}});
    // Covers the whole month, past days included: on the 10th, an unpaid bill due on the 5th of
    // the same month is in both PENDENTES and VENCIDAS.
    if (tipo == QLatin1String("PENDENTES"))
        return TotalCReceber(m_hoje.month());
    // Any other text gives the received bills. This sums the face value VALOR, where
    // TotalCRecebidas sums VRECEBIDO, so the two can differ for the same month.
    return somaPeriodo(QStringLiteral("SELECT SUM(VALOR) FROM CRECEBER WHERE DATA_RECEBIMENTO IS NOT NULL "
                                      "AND VRECEBIDO > 0 AND DTVENCIMENTO BETWEEN :INI AND :FIM"),
                       esteMes());
}

// Sums bills already paid, since DATA_PAGAMENTO must be filled in; the unpaid ones are in
// TotalCPagarPendentes. The month is that of the due date, not of the payment.
Currency TConsultas::TotalCPagar(int m)
{
    return somaPeriodo(QStringLiteral("SELECT SUM(VALOR) FROM CPAGAR WHERE DATA_PAGAMENTO IS NOT NULL "
                                      "AND DTVENCIMENTO BETWEEN :INI AND :FIM"),
                       mes(m));
}

Currency TConsultas::TotalCPagarPendentes(int m)
{
    return somaPeriodo(QStringLiteral("SELECT SUM(VALOR) FROM CPAGAR WHERE DATA_PAGAMENTO IS NULL "
                                      "AND DTVENCIMENTO BETWEEN :INI AND :FIM"),
                       mes(m));
}

// Follows the pattern of TotalCReceberAtual: VENCIDAS is everything unpaid and due before today,
// PENDENTES is this month's unpaid bills, and any other text gives this month's paid ones.
Currency TConsultas::TotalCPagarAtual(const QString &tipo)
{
    if (tipo == QLatin1String("VENCIDAS"))
        return soma(QStringLiteral("SELECT SUM(VALOR) FROM CPAGAR WHERE DATA_PAGAMENTO IS NULL "
                                   "AND DTVENCIMENTO < :HOJE"),
                    {{QStringLiteral("HOJE"), m_hoje}});
    if (tipo == QLatin1String("PENDENTES"))
        return TotalCPagarPendentes(m_hoje.month());
    return TotalCPagar(m_hoje.month());
}

// Estimated profit of the month, line by line: quantity times price less cost, then less the
// line's discount. 3 units at 10.00 with a cost of 6.00 and a discount of 2.00 give 3 * 4.00 -
// 2.00 = 10.00. Sale and line must both be in status F.
Currency TConsultas::LucrosPresumidosGanhos(int m)
{
    // A product without a cost or a line without a discount counts them as zero, instead of
    // dropping the whole line from the sum.
    return somaPeriodo(QStringLiteral("SELECT SUM(D.QTD * (D.PRECO - COALESCE(P.PR_CUSTO2, 0)) - COALESCE(D.VDESCONTO, 0)) ")
                           + kLinhasVendas
                           + QStringLiteral("WHERE D.SITUACAO = 'F' AND V.SITUACAO = 'F' "
                                      "AND V.DATA_EMISSAO BETWEEN :INI AND :FIM"),
                       mes(m));
}

// Ranks this month's products by the number of sale lines, not by units: one line of 10 units
// counts 1. Equal counts are ordered by description, so the result is stable. Only sales are read,
// whatever the options say, and with none the structure is returned as it was default-built.
TopsProdutos TConsultas::topProdutos()
{
    const Periodo p = esteMes();
    db::Query &q = abre(QStringLiteral("SELECT P.DESCRICAO, COUNT(*) AS QTD ") + kLinhasVendas
                            + QStringLiteral("WHERE D.SITUACAO = 'F' AND V.SITUACAO = 'F' "
                                       "AND V.DATA_EMISSAO BETWEEN :INI AND :FIM "
                                       "GROUP BY P.DESCRICAO ORDER BY 2 DESC, 1 ROWS 2"),
                        {{QStringLiteral("INI"), p.ini}, {QStringLiteral("FIM"), p.fim}});
    TopsProdutos t;
    if (!q.isEmpty()) {
        t.produto01 = q.field(0).asString();
        t.quantidade01 = QString::number(q.field(1).asInteger());
        q.next();
        // A single product fills both places.
        t.produto02 = q.eof() ? t.produto01 : q.field(0).asString();
        t.quantidade02 = q.eof() ? t.quantidade01 : QString::number(q.field(1).asInteger());
    }
    q.close();
    return t;
}

// Totals of the month's completed sales, accumulated from the sources that are switched on. The
// header query and the profit query are separate, so that joining lines for the profit cannot
// multiply the header totals.
Vendasconcluidas TConsultas::RelatorioVendasConcluidas()
{
    const Periodo p = esteMes();
    Currency valor, lucros, descontos, quantidade;
    qint64 vendas = 0;
    const QVariantMap periodo{{QStringLiteral("INI"), p.ini}, {QStringLiteral("FIM"), p.fim}};
    // Relies on the column order count, total, discount, quantity, which both statements must
    // keep. They aggregate without GROUP BY, so there is always one row to read.
    auto leVendas = [&](const QString &sql, QVariantMap params) {
        db::Query &q = abre(sql, params);
        vendas += q.field(0).asInteger();
        valor += q.field(1).asCurrency();
        descontos += q.field(2).asCurrency();
        quantidade += q.field(3).asCurrency();
        q.close();
    };
    if (m_opcoes.sincVendas) {
        QVariantMap params = periodo;
        params.insert(QStringLiteral("SIT"), QStringLiteral("F"));
        // :SIT appears twice in the final text, for the header and inside the quantity subquery,
        // and the one value F serves both.
        leVendas(QStringLiteral("SELECT COUNT(*), COALESCE(SUM(V.TOTAL), 0), COALESCE(SUM(V.DESCONTO), 0), "
                                "COALESCE(SUM(%1), 0) FROM VENDAS_MASTER V WHERE V.SITUACAO = :SIT "
                                "AND V.DATA_EMISSAO BETWEEN :INI AND :FIM")
                     .arg(kQtdLinhasVenda),
                 params);
        // This reuses the shared query, which is possible only because leVendas has already read
        // and closed its result.
        lucros += LucrosPresumidosGanhos(m_hoje.month());
    }
    if (m_opcoes.sincNFe) {
        // The status is written into the text here, so only the two dates are passed; there is no
        // :SIT to bind.
        leVendas(QStringLiteral("SELECT COUNT(*), COALESCE(SUM(N.TOTAL), 0), COALESCE(SUM(N.DESCONTO), 0), "
                                "COALESCE(SUM(%1), 0) FROM NFE_MASTER N WHERE N.SITUACAO = '2' "
                                "AND N.DATA_EMISSAO BETWEEN :INI AND :FIM")
                     .arg(kQtdLinhasNFe),
                 periodo);
        lucros += somaPeriodo(QStringLiteral("SELECT SUM(D.QTD * (D.PRECO - COALESCE(P.PR_CUSTO2, 0)) - COALESCE(D.DESCONTO, 0)) "
                                             "FROM NFE_DETALHE D JOIN PRODUTO P ON P.CODIGO = D.ID_PRODUTO "
                                             "JOIN NFE_MASTER N ON N.CODIGO = D.FKNFE "
                                             "WHERE N.SITUACAO = '2' AND N.DATA_EMISSAO BETWEEN :INI AND :FIM"),
                              p);
    }
    // The values are positional and must follow the field order of Vendasconcluidas. The fifth is
    // a fixed "0", and the quantity is rounded to a whole number.
    return {dinheiro(valor), QString::number(vendas), dinheiro(descontos), dinheiro(lucros), QStringLiteral("0"),
            inteiro(quantidade)};
}

// The month's cancelled sales: how many, their value, the profit lost and the units. Each source
// needs two statements, one on the headers and one on the lines, both bound with the same period
// and status.
Vendascanceladas TConsultas::RelatorioVendasCanceladas()
{
    const Periodo p = esteMes();
    Currency valor, perdidos, quantidade;
    qint64 vendas = 0;
    auto leCanceladas = [&](const QString &cabecalho, const QString &linhas, const QString &situacao) {
        const QVariantMap params{{QStringLiteral("INI"), p.ini}, {QStringLiteral("FIM"), p.fim},
                                 {QStringLiteral("SIT"), situacao}};
        db::Query &q = abre(cabecalho, params);
        vendas += q.field(0).asInteger();
        valor += q.field(1).asCurrency();
        q.close();
        // Opened only after q is closed, since q and l refer to the same query object. The lost
        // profit is quantity times price less cost, with no discount taken off.
        db::Query &l = abre(linhas, params);
        perdidos += l.field(0).asCurrency();
        quantidade += l.field(1).asCurrency();
        l.close();
    };
    if (m_opcoes.sincVendas)
        leCanceladas(QStringLiteral("SELECT COUNT(*), COALESCE(SUM(TOTAL), 0) FROM VENDAS_MASTER "
                                    "WHERE SITUACAO = :SIT AND DATA_EMISSAO BETWEEN :INI AND :FIM"),
                     QStringLiteral("SELECT COALESCE(SUM(D.QTD * (D.PRECO - COALESCE(P.PR_CUSTO2, 0))), 0), "
                                    "COALESCE(SUM(D.QTD), 0) ")
                         + kLinhasVendas
                         + QStringLiteral("WHERE V.SITUACAO = :SIT AND D.SITUACAO = :SIT "
                                    "AND V.DATA_EMISSAO BETWEEN :INI AND :FIM"),
                     QStringLiteral("C"));
    // The NF-e lines are filtered by the status of their header alone, while sale lines must be in
    // status C themselves as well.
    if (m_opcoes.sincNFe)
        leCanceladas(QStringLiteral("SELECT COUNT(*), COALESCE(SUM(TOTAL), 0) FROM NFE_MASTER "
                                    "WHERE SITUACAO = :SIT AND DATA_EMISSAO BETWEEN :INI AND :FIM"),
                     QStringLiteral("SELECT COALESCE(SUM(D.QTD * (D.PRECO - COALESCE(P.PR_CUSTO2, 0))), 0), "
                                    "COALESCE(SUM(D.QTD), 0) FROM NFE_DETALHE D "
                                    "JOIN NFE_MASTER N ON N.CODIGO = D.FKNFE "
                                    "JOIN PRODUTO P ON P.CODIGO = D.ID_PRODUTO "
                                    "WHERE N.SITUACAO = :SIT AND N.DATA_EMISSAO BETWEEN :INI AND :FIM"),
                     QStringLiteral("3"));
    return {dinheiro(valor), dinheiro(perdidos), inteiro(quantidade), QString::number(vendas)};
}

// Groups the month's figures by login, adding a user's sales and NF-e under the same key, and
// returns only the user with the highest total.
VendasUsuarios TConsultas::VendaUsuarios()
{
    const Periodo p = esteMes();
    struct Figuras {
        Currency total, quantidade;
        qint64 vendas = 0;
    };
    QMap<QString, Figuras> porUsuario;
    auto le = [&](const QString &sql, const QVariantMap &params) {
        db::Query &q = abre(sql, params);
        for (; !q.eof(); q.next()) {
            // The first row for a login creates an entry with zero figures; a later row, from the
            // other source, adds to it. This is why the winner can be chosen only after both
            // sources are read.
            Figuras &f = porUsuario[q.field(0).asString()];
            f.total += q.field(1).asCurrency();
            f.vendas += q.field(2).asInteger();
            f.quantidade += q.field(3).asCurrency();
        }
        q.close();
    };
    const QVariantMap periodo{{QStringLiteral("INI"), p.ini}, {QStringLiteral("FIM"), p.fim}};
    if (m_opcoes.sincVendas) {
        QVariantMap params = periodo;
        params.insert(QStringLiteral("SIT"), QStringLiteral("F"));
        le(QStringLiteral("SELECT U.LOGIN, COALESCE(SUM(V.TOTAL), 0), COUNT(*), COALESCE(SUM(%1), 0) "
                          "FROM VENDAS_MASTER V JOIN USUARIOS U ON U.CODIGO = V.FK_USUARIO "
                          "WHERE V.SITUACAO = :SIT AND V.DATA_EMISSAO BETWEEN :INI AND :FIM GROUP BY U.LOGIN")
               .arg(kQtdLinhasVenda),
           params);
    }
    if (m_opcoes.sincNFe)
        le(QStringLiteral("SELECT U.LOGIN, COALESCE(SUM(N.TOTAL), 0), COUNT(*), COALESCE(SUM(%1), 0) "
                          "FROM NFE_MASTER N JOIN USUARIOS U ON U.CODIGO = N.FK_USUARIO "
                          "WHERE N.SITUACAO = '2' AND N.DATA_EMISSAO BETWEEN :INI AND :FIM GROUP BY U.LOGIN")
               .arg(kQtdLinhasNFe),
           periodo);
    // The one object of the layout carries one user's own figures: the user who sold the most
    // (sales and NF-e together); on a tie the first login in order.
    QString melhor;
    Figuras figuras;
    // QMap iterates in key order and the comparison is strict, so with "ana" and "bia" both at
    // 500.00 "ana" stays. The isNull test lets the first login in even when its total is zero.
    for (auto it = porUsuario.cbegin(); it != porUsuario.cend(); ++it) {
        if (melhor.isNull() || it.value().total > figuras.total) {
            melhor = it.key();
            figuras = it.value();
        }
    }
    // With no rows at all the login is empty and the figures are zero. Unlike the other reports,
    // the quantity goes out through toString instead of being rounded by inteiro.
    return {melhor.isNull() ? QString() : melhor, dinheiro(figuras.total), QStringLiteral("0"),
            QString::number(figuras.vendas), figuras.quantidade.toString()};
}

// Sales and profit of the day, from the sources that are switched on. Profit here starts from the
// line's TOTAL and takes off quantity times cost: a line of 28.00 with 3 units costing 6.00 gives
// 10.00. The CAST brings the sum to two decimals in the database.
RelDiario TConsultas::RelatorioVendasDiarias()
{
    const Periodo d = hoje();
    Currency vendas, lucro;
    if (m_opcoes.sincVendas) {
        vendas += somaPeriodo(QStringLiteral("SELECT SUM(TOTAL) FROM VENDAS_MASTER WHERE SITUACAO = 'F' "
                                             "AND DATA_EMISSAO BETWEEN :INI AND :FIM"),
                              d);
        lucro += somaPeriodo(QStringLiteral("SELECT CAST(SUM(D.TOTAL - D.QTD * COALESCE(P.PR_CUSTO2, 0)) AS NUMERIC(15,2)) ")
                                 + kLinhasVendas
                                 + QStringLiteral("WHERE D.SITUACAO = 'F' AND V.SITUACAO = 'F' "
                                            "AND V.DATA_EMISSAO BETWEEN :INI AND :FIM"),
                             d);
    }
    if (m_opcoes.sincNFe) {
        vendas += somaPeriodo(QStringLiteral("SELECT SUM(TOTAL) FROM NFE_MASTER WHERE SITUACAO = '2' "
                                             "AND DATA_EMISSAO BETWEEN :INI AND :FIM"),
                              d);
        lucro += somaPeriodo(QStringLiteral("SELECT CAST(SUM(D.TOTAL - D.QTD * COALESCE(P.PR_CUSTO2, 0)) AS NUMERIC(15,2)) "
                                            "FROM NFE_DETALHE D JOIN NFE_MASTER N ON N.CODIGO = D.FKNFE "
                                            "JOIN PRODUTO P ON P.CODIGO = D.ID_PRODUTO "
                                            "WHERE N.SITUACAO = '2' AND N.DATA_EMISSAO BETWEEN :INI AND :FIM"),
                             d);
    }
    return {dinheiro(vendas), dinheiro(lucro)};
}

// Lists the open tills, each with its figures from CXAbertos. The rows are copied to contas and
// the query closed first, because CXAbertos runs its own statements on the same query object and
// would end this loop's result.
QList<caixasAbertos> TConsultas::ListaCaixasAbertos()
{
    struct Conta {
        int codigo, lote, usuario;
        QString login;
        QDate abertura;
    };
    QList<Conta> contas;
    db::Query &q = abre(QStringLiteral("SELECT C.CODIGO, C.LOTE, C.ID_USUARIO, U.LOGIN, C.DATA_ABERTURA FROM CONTAS C "
                                       "JOIN USUARIOS U ON U.CODIGO = C.ID_USUARIO "
                                       "WHERE C.TIPO = 'S' AND C.SITUACAO = 'A' ORDER BY C.CODIGO"),
                        {});
    for (; !q.eof(); q.next())
        contas.append({q.field(0).asInteger(), q.field(1).asInteger(), q.field(2).asInteger(), q.field(3).asString(),
                       q.field(4).asDate()});
    q.close();
    QList<caixasAbertos> lista;
    for (const Conta &c : contas)
        lista.append(CXAbertos(c.codigo, c.lote, c.usuario, c.login, c.abertura));
    return lista;
}

// Builds one till's figures from three statements. m, s and f all refer to the shared query, so
// each block must read its values and close before the next begins.
caixasAbertos TConsultas::CXAbertos(int caixa, int lote, int usuario, const QString &login, const QDate &abertura)
{
    caixasAbertos cx;
    cx.usuario = login;
    cx.dataAbertura = base::formatDateTime(QStringLiteral("dd/mm/yyyy"), abertura);
    const QVariantMap conta{{QStringLiteral("LOTE"), lote}, {QStringLiteral("USUARIO"), usuario}};

    // The oldest opening entry of the lot supplies the time and the initial balance. Without one
    // the time is empty and the balance is 0.00. The text in HISTORICO must match what the till
    // writes on opening, as nothing else identifies the entry.
    db::Query &m = abre(QStringLiteral("SELECT HORA, ENTRADA FROM CONTAS_MOVIMENTO WHERE LOTE = :LOTE "
                                       "AND HISTORICO = 'ABERTURA DE CAIXA' ORDER BY CODIGO ROWS 1"),
                        {{QStringLiteral("LOTE"), lote}});
    cx.horaAbertura = m.isEmpty() ? QString() : base::formatDateTime(QStringLiteral("hh:nn:ss"), m.field(0).asTime());
    cx.saldoInicial = dinheiro(m.isEmpty() ? Currency() : m.field(1).asCurrency());
    m.close();

    // Sums all the movements of this user and lot, so an opening amount recorded under the same
    // user is part of both Entradas and saldoAtual. With 100.00 at opening, 250.00 more in and
    // 30.00 out, the balance is 320.00.
    db::Query &s = abre(QStringLiteral("SELECT COALESCE(SUM(ENTRADA), 0), COALESCE(SUM(SAIDA), 0) FROM CONTAS_MOVIMENTO "
                                       "WHERE ID_USUARIO = :USUARIO AND LOTE = :LOTE"),
                        conta);
    const Currency entradas = s.field(0).asCurrency();
    const Currency saidas = s.field(1).asCurrency();
    s.close();
    cx.saldoAtual = dinheiro(entradas - saidas);
    cx.Entradas = dinheiro(entradas);
    cx.saidas = dinheiro(saidas);

    // A copy of conta gets the extra CAIXA parameter, as only this statement has it. Payments
    // count when both they and their sale are in status F.
    QVariantMap params = conta;
    params.insert(QStringLiteral("CAIXA"), caixa);
    db::Query &f = abre(QStringLiteral("SELECT F.TIPO, SUM(F.VALOR) FROM VENDAS_FPG F "
                                       "JOIN VENDAS_MASTER V ON F.VENDAS_MASTER = V.CODIGO "
                                       "WHERE V.LOTE = :LOTE AND V.SITUACAO = 'F' AND F.SITUACAO = 'F' "
                                       "AND V.FK_CAIXA = :CAIXA AND V.FK_USUARIO = :USUARIO GROUP BY F.TIPO"),
                        params);
    QMap<QString, Currency> porTipo;
    for (; !f.eof(); f.next())
        porTipo.insert(f.field(0).asString(), f.field(1).asCurrency());
    f.close();
    // A type with no payments is not in the map, and value then returns a default Currency, so the
    // field is 0.00 and not blank. Types other than the seven letters below are read but do not
    // appear in the result.
    auto tipo = [&](const char *t) { return dinheiro(porTipo.value(QLatin1String(t))); };
    cx.dinheiro = tipo("D");
    cx.credito = tipo("C");
    cx.debito = tipo("E");
    cx.cheque = tipo("Q");
    cx.convenio = tipo("V");
    cx.vRefeicao = tipo("R");
    cx.vCombustivel = tipo("O");
    return cx;
}

} // namespace indicators
