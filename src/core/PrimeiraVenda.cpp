// The first sale's seed rows of a new shop database.
#include "core/PrimeiraVenda.h"

#include "core/Consultas.h"

#include "platform/db/Connection.h"

namespace core {

namespace {

bool tabelaVazia(db::Connection &c, const QString &tabela)
{
    return !existe(c, QStringLiteral("select first 1 1 from %1").arg(tabela), {});
}

} // namespace

void PreparaPrimeiraVenda(db::Connection &c, int empresa)
{
    const QVariantMap e{{QStringLiteral("E"), empresa}};
    db::Transaction t(c);
    if (tabelaVazia(c, QStringLiteral("CONTAS"))) {
        // The general cash book the closing of a register pays into, and the one register.
        c.execSQL(QStringLiteral("insert into CONTAS (CODIGO, DESCRICAO, TIPO, ATIVO, EMPRESA, SITUACAO) "
                                 "values (1, 'CAIXA GERAL', 'C', 'S', :E, 'F')"),
                  e);
        c.execSQL(QStringLiteral("insert into CONTAS (CODIGO, DESCRICAO, TIPO, ATIVO, EMPRESA, SITUACAO) "
                                 "values (2, 'CAIXA 01', 'S', 'S', :E, 'F')"),
                  e);
    }
    if (tabelaVazia(c, QStringLiteral("FORMA_PAGAMENTO")))
        c.execSQL(QStringLiteral("insert into FORMA_PAGAMENTO (CODIGO, DESCRICAO, TIPO, GERACR, ATIVO, USA_TEF) "
                                 "values (1, 'DINHEIRO', 'D', 'N', 'S', 'N')"),
                  {});
    if (tabelaVazia(c, QStringLiteral("VENDEDORES")))
        c.execSQL(QStringLiteral("insert into VENDEDORES (CODIGO, NOME, ATIVO, EMPRESA) values (1, 'BALCAO', 'S', :E)"), e);

    // A default that names no row is no default: it becomes the company's first seller and its
    // first general cash account.
    c.execSQL(QStringLiteral("update VENDAS_PARAMETROS p set p.VENDEDOR_PADRAO = "
                             "(select min(v.CODIGO) from VENDEDORES v where v.EMPRESA = :E and v.ATIVO = 'S') "
                             "where p.EMPRESA = :E and not exists "
                             "(select 1 from VENDEDORES v where v.CODIGO = p.VENDEDOR_PADRAO)"),
              e);
    c.execSQL(QStringLiteral("update EMPRESA m set m.ID_CAIXA_GERAL = "
                             "(select min(k.CODIGO) from CONTAS k where k.EMPRESA = :E and k.TIPO = 'C') "
                             "where m.CODIGO = :E and not exists "
                             "(select 1 from CONTAS k where k.CODIGO = m.ID_CAIXA_GERAL)"),
              e);
    t.commit();
}

} // namespace core
