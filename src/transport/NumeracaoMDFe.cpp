// Manifest numbers per company and series, and the insertion of a new header under them.
#include "transport/NumeracaoMDFe.h"

#include "core/Consultas.h"
#include "platform/base/Error.h"
#include "platform/db/NextKey.h"

#include <QStringList>

namespace transport {

using namespace Qt::StringLiterals;

// `atual` counts only while the series is empty: keyed 50 with a highest number of 80 gives 81,
// and keyed 50 in an empty series gives 50.
int NumeracaoMDFe::ProximoNumero(int empresa, int serie, int atual)
{
    const int maior = core::primeiroInteiro(
        m_conexao,
        u"select coalesce(max(NUMERO_MDFE), 0) from MDFE_MASTER where FK_EMPRESA = :EMPRESA and SERIE = :SERIE"_s,
        {{u"EMPRESA"_s, empresa}, {u"SERIE"_s, serie}});
    if (maior != 0)
        return maior + 1;
    return atual > 0 ? atual : 1;
}

bool NumeracaoMDFe::Duplicado(int empresa, int serie, int numero, int codigo)
{
    // The row `codigo` is left out, so a stored manifest does not clash with its own number.
    return core::existe(m_conexao,
                        u"select 1 from MDFE_MASTER where FK_EMPRESA = :EMPRESA and SERIE = :SERIE"
                        " and NUMERO_MDFE = :NUMERO and CODIGO <> :CODIGO"_s,
                        {{u"EMPRESA"_s, empresa}, {u"SERIE"_s, serie}, {u"NUMERO"_s, numero}, {u"CODIGO"_s, codigo}});
}

// `colunas` is taken by value because the key and number are written into it on every try.
ManifestoNumerado NumeracaoMDFe::InsereMDFe(QVariantMap colunas)
{
    const int empresa = colunas.value(u"FK_EMPRESA"_s).toInt();
    const int serie = colunas.value(u"SERIE"_s).toInt();
    const int atual = colunas.value(u"NUMERO_MDFE"_s).toInt();
    // A number of 0 or less counts as not keyed and skips the check.
    if (atual > 0 && Duplicado(empresa, serie, atual))
        throw base::Error(u"Já existe MDFe com esta numeração!"_s);

    ManifestoNumerado feito;
    const db::NumberedKey chave{u"MDFE_MASTER"_s, u"CODIGO"_s, {}, {}, {}};
    feito.codigo = db::insertWithNextKey(m_conexao, chave, [&](int codigo) {
        // Taken again on every try: a refused one means another terminal's number was committed.
        feito.numero = ProximoNumero(empresa, serie, atual);
        colunas[u"CODIGO"_s] = codigo;
        colunas[u"NUMERO_MDFE"_s] = feito.numero;
        // Names and markers are rebuilt on each try, since lists kept from a failed one would
        // repeat every column. Both come from the map that is bound, so FK_EMPRESA pairs with
        // :FK_EMPRESA. The names go into the SQL text itself, so the keys must be real column
        // names.
        QStringList nomes, marcas;
        for (auto it = colunas.cbegin(); it != colunas.cend(); ++it) {
            nomes << it.key();
            marcas << u':' + it.key();
        }
        m_conexao.execSQL(u"insert into MDFE_MASTER (%1) values (%2)"_s.arg(nomes.join(u", "_s), marcas.join(u", "_s)),
                          colunas);
    });
    return feito;
}

} // namespace transport
