// CT-e numbering: one sequence per company and series, retried on the database's unique key.
#include "transport/NumeracaoCTe.h"

#include "platform/base/Error.h"
#include "platform/db/NextKey.h"
#include "platform/db/Query.h"

namespace transport {

using namespace Qt::StringLiterals;

// With 41 as the largest number the answer is 42. max() over no rows is null, read as 0, and then
// `primeiro` is used.
int NumeracaoCTe::ProximoNumero(int empresa, int serie, int primeiro)
{
    db::Query q(m_conexao);
    q.setSql(u"select max(NUMERO) from CTE_MASTER where FKEMPRESA=:EMPRESA and SERIE=:SERIE"_s);
    q.paramByName(u"EMPRESA"_s).setAsInteger(empresa);
    q.paramByName(u"SERIE"_s).setAsInteger(serie);
    q.open();
    const qint64 maior = q.field(0).isNull() ? 0 : q.field(0).asInteger();
    return maior > 0 ? int(maior + 1) : primeiro;
}

NumeroCTe NumeracaoCTe::Insere(int empresa, int serie, int primeiro, const std::function<void(const NumeroCTe &)> &insere)
{
    NumeroCTe n;
    // Key and number are both read inside the retried body, so each try overwrites `n` with fresh
    // values. Reading them outside would repeat the same collision.
    db::retryOnKeyViolation(m_conexao, [&] {
        n.codigo = db::nextKey(m_conexao, {u"CTE_MASTER"_s, u"CODIGO"_s, {}, {}, {}});
        n.numero = ProximoNumero(empresa, serie, primeiro);
        insere(n);
    });
    return n;
}

int NumeracaoCTe::PrimeiroRodoviario(const QVariant &cteNumero)
{
    // `ok` stays false for a null value, which therefore ends in 1 like unreadable text.
    bool ok = false;
    const int n = cteNumero.isNull() ? 0 : cteNumero.toString().trimmed().toInt(&ok);
    return ok && n > 0 ? n : 1;
}

int NumeracaoCTe::Serie(const QVariant &cteSerie)
{
    bool ok = false;
    const int s = cteSerie.isNull() ? 0 : cteSerie.toString().trimmed().toInt(&ok);
    // Series 0 is accepted; null, text that is no number and negatives raise the error.
    if (!ok || s < 0)
        throw base::Error(u"Série do CTe inválida nos parâmetros (CTE_SERIE): '%1'."_s.arg(cteSerie.toString()));
    return s;
}

} // namespace transport
