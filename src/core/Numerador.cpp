// Key numbering (maximum plus one) with the insert that retries on a taken key, and the
// document-number queries of sales.
#include "core/Dados.h"

int TDados::Numerador(const QString &Tabela, const QString &Campo, const QString &filtra, const QString &where,
                      const QString &Valor)
{
    // Table and column names are fixed by the program; only the parent value comes from data,
    // and it is always bound.
    QString sql = QStringLiteral("SELECT MAX(") + Campo + QStringLiteral(")MAIOR FROM ") + Tabela;
    if (filtra == QLatin1String("S"))
        sql += QStringLiteral(" WHERE ") + where + QStringLiteral("=:VALOR");
    else if (filtra != QLatin1String("N"))
        throw base::Error(QStringLiteral("Numerador: filtro '%1' inválido (use \"N\" ou \"S\").").arg(filtra));
    qryNumerador.close();
    qryNumerador.setSql(sql);
    if (filtra == QLatin1String("S"))
        qryNumerador.paramByName(QStringLiteral("VALOR")).setAsString(Valor);
    qryNumerador.open();
    const int maior = qryNumerador.field(0).asInteger();
    qryNumerador.close();
    return maior + 1;
}

int TDados::InsereNumerado(const QString &Tabela, const QString &Campo, const std::function<void(int)> &insere,
                           const QString &filtra, const QString &where, const QString &Valor)
{
    // Two terminals that read the same maximum try the same key; the unique key refuses the
    // second insert (once the first commits, since the transaction waits on the lock), and the
    // next maximum is then higher. Each try runs in a savepoint of its own, so a refused one
    // leaves nothing while the caller's other pending work stays as it was.
    constexpr int kTentativas = 20;
    const QString ponto = QStringLiteral("RIDA_NUMERADOR%1").arg(++m_pontosNumerador);
    struct Nivel {
        int &n;
        ~Nivel() { --n; }
    } nivel{m_pontosNumerador};
    const auto desfaz = [&] {
        if (Conexao.inTransaction()) {
            Conexao.execSQL(QStringLiteral("ROLLBACK TO SAVEPOINT ") + ponto);
            Conexao.execSQL(QStringLiteral("RELEASE SAVEPOINT ") + ponto);
        }
    };
    for (int tentativa = 1;; ++tentativa) {
        const int chave = Numerador(Tabela, Campo, filtra, where, Valor);
        Conexao.execSQL(QStringLiteral("SAVEPOINT ") + ponto);
        try {
            insere(chave);
            Conexao.execSQL(QStringLiteral("RELEASE SAVEPOINT ") + ponto);
            return chave;
        } catch (const db::DatabaseError &e) {
            desfaz();
            if (!e.isKeyViolation() || tentativa == kTentativas)
                throw;
        } catch (...) {
            desfaz();
            throw;
        }
    }
}

int TDados::GeraNumeroNFe(int idEmpresa, int idserie)
{
    qryExecute.close();
    qryExecute.setSql(QStringLiteral("SELECT COALESCE(MAX(NUMERO),0) qtd FROM NFE_MASTER WHERE SERIE=:SERIE AND FKEMPRESA=:EMPRESA"));
    qryExecute.paramByName(QStringLiteral("SERIE")).setAsInteger(idserie);
    qryExecute.paramByName(QStringLiteral("EMPRESA")).setAsInteger(idEmpresa);
    qryExecute.open();
    return qryExecute.fieldByName(QStringLiteral("qtd")).asInteger();
}

bool TDados::checanfce(int Codigo)
{
    try {
        qryConsulta.close();
        qryConsulta.setSql(QStringLiteral("select NUMERO FROM NFCE_MASTER WHERE FK_VENDA=:ID AND SITUACAO<>'G' AND SITUACAO<>'O'"));
        qryConsulta.paramByName(QStringLiteral("ID")).setAsInteger(Codigo);
        qryConsulta.open();
        // The cursor stays on the first row: callers show its NUMERO in their refusal.
        qryConsulta.first();
        return !qryConsulta.isEmpty() && qryConsulta.fieldByName(QStringLiteral("NUMERO")).asInteger() > 0;
    } catch (const base::Error &e) {
        throw base::Error(e.message());
    }
}

bool TDados::VerificaCodigoVenda(int codigo)
{
    qryConsulta.close();
    qryConsulta.setSql(QStringLiteral("SELECT CODIGO FROM VENDAS_MASTER WHERE SITUACAO='F'AND CODIGO = :CODIGO"));
    qryConsulta.paramByName(QStringLiteral("CODIGO")).setAsInteger(codigo);
    qryConsulta.open();
    return !qryConsulta.isEmpty();
}
