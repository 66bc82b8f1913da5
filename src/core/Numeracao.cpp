// Key numbering (the column's maximum plus one) and the document-number queries of sales.
#include "core/Numeracao.h"

#include "core/Consultas.h"

#include "platform/base/Error.h"
#include "platform/db/NextKey.h"

namespace core {

namespace {

// Tables whose CODIGO identifies the row and nothing more (no one reads, prints or types it):
// numbered by a sequence, which needs no scan of a large table and gives every writer its own
// number. The schema creates each sequence and seeds it from the table's largest key. Keys that
// people see or that documents carry keep the maximum plus one.
struct TabelaComSequencia {
    const char *tabela;
    const char *sequencia;
};
constexpr TabelaComSequencia kSequencias[] = {
    {"LOG_MASTER", "GEN_LOG_MASTER_ID"},
    {"LOG_DETALHE", "GEN_LOG_DETALHE_ID"},
    {"NFE_DETALHE", "GEN_NFE_DETALHE_ID"},
};

QString sequenciaDe(const QString &Tabela, const QString &Campo)
{
    if (Campo.compare(QLatin1String("CODIGO"), Qt::CaseInsensitive) != 0)
        return {};
    for (const TabelaComSequencia &t : kSequencias)
        if (Tabela.compare(QLatin1String(t.tabela), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(t.sequencia);
    return {};
}

db::NumberedKey chave(const QString &Tabela, const QString &Campo, const QString &filtra, const QString &where,
                      const QString &Valor)
{
    if (filtra == QLatin1String("S"))
        return {Tabela, Campo, where, Valor, {}};
    if (filtra != QLatin1String("N"))
        throw base::Error(QStringLiteral("Numerador: filtro '%1' inválido (use \"N\" ou \"S\").").arg(filtra));
    return {Tabela, Campo, {}, {}, sequenciaDe(Tabela, Campo)};
}

} // namespace

int Numeracao::Numerador(const QString &Tabela, const QString &Campo, const QString &filtra, const QString &where,
                         const QString &Valor)
{
    return db::nextKey(m_conexao, chave(Tabela, Campo, filtra, where, Valor));
}

int Numeracao::InsereNumerado(const QString &Tabela, const QString &Campo, const std::function<void(int)> &insere,
                              const QString &filtra, const QString &where, const QString &Valor)
{
    return db::insertWithNextKey(m_conexao, chave(Tabela, Campo, filtra, where, Valor), insere);
}

void Numeracao::numera(db::Dataset &ds, const QString &tabela)
{
    ds.fieldByName(QStringLiteral("CODIGO")).setAsInteger(db::nextKey(m_conexao, {tabela, QStringLiteral("CODIGO"), {}, {}, {}}));
}

void Numeracao::Posta(db::Dataset &ds)
{
    // The key is taken in beforePost; when another terminal committed the same key in the
    // meantime the insert is refused, the row stays in insert state and the next post takes
    // the next number.
    db::retryOnKeyViolation(m_conexao, [&] { ds.post(); }, [&] { return ds.state() == db::DatasetState::Insert; });
}

int Numeracao::GeraNumeroNFe(int idEmpresa, int idserie)
{
    return primeiroInteiro(m_conexao,
                           QStringLiteral("SELECT COALESCE(MAX(NUMERO),0) qtd FROM NFE_MASTER WHERE SERIE=:SERIE AND FKEMPRESA=:EMPRESA"),
                           {{QStringLiteral("SERIE"), idserie}, {QStringLiteral("EMPRESA"), idEmpresa}});
}

bool Numeracao::VerificaCodigoVenda(int codigo)
{
    return existe(m_conexao, QStringLiteral("SELECT CODIGO FROM VENDAS_MASTER WHERE SITUACAO='F'AND CODIGO = :CODIGO"),
                  {{QStringLiteral("CODIGO"), codigo}});
}

} // namespace core
