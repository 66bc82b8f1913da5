// The instalment's totals from its settlement rows.
#include "finance/RecalculoReceber.h"

#include "core/Consultas.h"

#include "platform/base/Currency.h"
#include "platform/db/Connection.h"

namespace finance {

using base::Currency;

void recalculaParcelaReceber(db::Connection &conexao, int parcela)
{
    // An aggregate without "group by" returns one row even when the instalment has no settlement,
    // so the sums are then zero, LINHAS is 0 and ULTIMA is null, which clears DATA_RECEBIMENTO
    // below.
    const QVariantMap s = core::linha(conexao,
                                      QStringLiteral("select count(*) as LINHAS, coalesce(sum(JUROS), 0) as JUROS, "
                                                     "coalesce(sum(DESCONTO), 0) as DESCONTO, coalesce(sum(VALOR_RECEBIDO), 0) "
                                                     "as RECEBIDO, max(DATA) as ULTIMA from CRRECEBIMENTO where FKRECEBER = :C"),
                                      {{"C", parcela}});
    const auto soma = [&](const char *c) { return s.value(QString::fromLatin1(c)).value<Currency>(); };
    const Currency valor = core::linha(conexao, QStringLiteral("select VALOR from CRECEBER where CODIGO = :C"), {{"C", parcela}})
                               .value(QStringLiteral("VALOR"))
                               .value<Currency>();
    // Interest is received on top of the debt and a discount settles debt without money. With
    // VALOR 100.00, 52.00 received, 2.00 of it interest, and a discount of 5.00, the rest is 100 -
    // (52 - 2 + 5) = 45.00.
    const Currency restante = valor - (soma("RECEBIDO") - soma("JUROS") + soma("DESCONTO"));
    QString situacao = QStringLiteral("A");
    // The row count is needed so that an instalment of 0.01 or less without a settlement stays
    // 'A'. A row that received nothing and leaves more than 0.01 also ends as 'A'.
    if (s.value(QStringLiteral("LINHAS")).toInt() > 0 && restante.round(2) <= Currency::fromScaled(1, -2))
        situacao = QStringLiteral("T");
    else if (soma("RECEBIDO") > Currency())
        situacao = QStringLiteral("P");
    conexao.execSQL(QStringLiteral("update CRECEBER set DATA_RECEBIMENTO = :D, DESCONTO = :DS, JUROS = :J, VRECEBIDO = :R, "
                                   "VL_RESTANTE = :V, SITUACAO = :S where CODIGO = :C"),
                    {{"D", s.value(QStringLiteral("ULTIMA"))},
                     {"DS", QVariant::fromValue(soma("DESCONTO"))},
                     {"J", QVariant::fromValue(soma("JUROS"))},
                     {"R", QVariant::fromValue(soma("RECEBIDO"))},
                     {"V", QVariant::fromValue(restante)},
                     {"S", situacao},
                     {"C", parcela}});
}

} // namespace finance
