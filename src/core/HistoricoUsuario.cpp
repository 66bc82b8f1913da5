// Activity-log viewer: every filter that is set adds one condition, all values bound.
#include "core/HistoricoUsuario.h"

#include "core/Dados.h"

#include "platform/base/Clock.h"
#include "platform/db/SqlTemplate.h"

namespace core {

namespace {
// Searches the activity log by the chosen filters and shows the details of the entry the list
// stands on. The constructor fills the choice lists and the period, but runs no search; qryLista
// gets its SQL in listar, which rebuilds it from the filter fields on each call. listar ends in
// linhaMudou, which must also run whenever the current row changes, or qryDetalhe would still show
// the former entry.
QStringList distintos(db::Connection &c, const QString &coluna)
{
    db::Query q(c);
    // A column name cannot be bound as a parameter, so it is put into the text; the callers here
    // pass fixed names.
    q.setSql(QStringLiteral("select distinct %1 from LOG_MASTER where %1 is not null order by 1").arg(coluna));
    q.open();
    // The leading empty entry stands for no filter, which listar recognises with isEmpty().
    QStringList lista{QString()};
    for (q.first(); !q.eof(); q.next())
        lista << q.field(0).asString();
    return lista;
}
} // namespace

TfrmHistorico_usuario::TfrmHistorico_usuario(TDados &dados)
    : qryUsuario(dados.Conexao), qryEmpresa(dados.Conexao), qryLista(dados.Conexao), qryDetalhe(dados.Conexao), m_dados(dados)
{
    qryUsuario.setSql(QStringLiteral("select 0 CODIGO, cast('<Todos>' as varchar(50)) LOGIN from RDB$DATABASE "
                                     "union all select CODIGO, LOGIN from USUARIOS"));
    qryUsuario.setReadOnly(true);
    qryUsuario.open();
    qryEmpresa.setSql(QStringLiteral("select 0 CODIGO, cast('<todas as empresas>' as varchar(60)) FANTASIA from RDB$DATABASE "
                                     "union all select CODIGO, FANTASIA from EMPRESA"));
    qryEmpresa.setReadOnly(true);
    qryEmpresa.open();
    telas = distintos(dados.Conexao, QStringLiteral("TELA"));
    operacoes = distintos(dados.Conexao, QStringLiteral("OPERACAO"));
    const QDate hoje = base::Clock::today();
    dataInicial = QDate(hoje.year(), hoje.month(), 1);
    // Going to the next month and one day back gives the right last day for any month length: from
    // 1 February 2024 to 1 March, then 29 February.
    dataFinal = dataInicial.addMonths(1).addDays(-1);
    qryLista.setReadOnly(true);
    qryDetalhe.setSql(QStringLiteral("select HISTORICO from LOG_DETALHE where LOG_MASTER=:M"));
    qryDetalhe.setReadOnly(true);
}

void TfrmHistorico_usuario::listar()
{
    // The period is the one condition that is not optional, and between includes both end dates.
    db::Clause filtro(QStringLiteral("and lm.DATA between :DATA1 and :DATA2"),
                      {{QStringLiteral("DATA1"), dataInicial}, {QStringLiteral("DATA2"), dataFinal}});
    if (empresa != 0)
        filtro += db::Clause(QStringLiteral(" and lm.FK_EMPRESA=:EMPRESA"), {{QStringLiteral("EMPRESA"), empresa}});
    if (usuario != 0)
        filtro += db::Clause(QStringLiteral(" and lm.FK_USUARIO=:USUARIO"), {{QStringLiteral("USUARIO"), usuario}});
    if (!tela.isEmpty())
        filtro += db::Clause(QStringLiteral(" and lm.TELA=:TELA"), {{QStringLiteral("TELA"), tela}});
    if (!operacao.isEmpty())
        filtro += db::Clause(QStringLiteral(" and lm.OPERACAO=:OPERACAO"), {{QStringLiteral("OPERACAO"), operacao}});
    if (!registro.trimmed().isEmpty())
        filtro += db::Clause(QStringLiteral(" and lm.REGISTRO=:REGISTRO"), {{QStringLiteral("REGISTRO"), registro.trimmed()}});
    // Each condition starts with "and", which is why the template has 1=1 before the marker. The
    // left join keeps entries whose user no longer exists, with an empty LOGIN.
    db::applyTemplate(qryLista,
                      QStringLiteral("select lm.CODIGO, lm.DATA, lm.HORA, us.LOGIN, lm.TELA, lm.OPERACAO, lm.REGISTRO, "
                                     "lm.DESCRICAO from LOG_MASTER lm left join USUARIOS us on us.CODIGO=lm.FK_USUARIO "
                                     "where 1=1 /*where*/ order by lm.DATA desc, lm.HORA desc, us.LOGIN"),
                      {{QStringLiteral("where"), filtro}});
    qryLista.open();
    linhaMudou();
}

void TfrmHistorico_usuario::limpar()
{
    usuario = 0;
    empresa = 0;
    tela.clear();
    operacao.clear();
    listar();
}

void TfrmHistorico_usuario::linhaMudou()
{
    qryDetalhe.close();
    // An empty list has no CODIGO to read, so 0 is bound instead.
    qryDetalhe.paramByName(QStringLiteral("M")).setAsInteger(
        qryLista.isEmpty() ? 0 : qryLista.fieldByName(QStringLiteral("CODIGO")).asInteger());
    qryDetalhe.open();
}

} // namespace core
