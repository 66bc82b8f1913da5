// The first sale's defaults of a new shop database.
#include "core/PrimeiraVenda.h"

#include "platform/db/Connection.h"

namespace core {

void PreparaPrimeiraVenda(db::Connection &c, int empresa)
{
    const QVariantMap e{{QStringLiteral("E"), empresa}};
    db::Transaction t(c);
    // A default that names no row is no default: it becomes the company's first seller and its
    // first general cash account, once there is one.
    c.execSQL(QStringLiteral("update VENDAS_PARAMETROS p set p.VENDEDOR_PADRAO = "
                             "(select min(v.CODIGO) from VENDEDORES v where v.EMPRESA = :E and v.ATIVO = 'S') "
                             "where p.EMPRESA = :E and not exists "
                             "(select 1 from VENDEDORES v where v.CODIGO = p.VENDEDOR_PADRAO) and exists "
                             "(select 1 from VENDEDORES v where v.EMPRESA = :E and v.ATIVO = 'S')"),
              e);
    c.execSQL(QStringLiteral("update EMPRESA m set m.ID_CAIXA_GERAL = "
                             "(select min(k.CODIGO) from CONTAS k where k.EMPRESA = :E and k.TIPO = 'X') "
                             "where m.CODIGO = :E and not exists "
                             "(select 1 from CONTAS k where k.CODIGO = m.ID_CAIXA_GERAL) and exists "
                             "(select 1 from CONTAS k where k.EMPRESA = :E and k.TIPO = 'X')"),
              e);
    t.commit();
}

} // namespace core
