// The data module's lookups that leave their dataset on the row found (the CFOP and the ICMS
// table, whose other columns callers read next), the interest of a late instalment and the
// customer picker. The one-value lookups are the Consultas service's.
#include "core/Dados.h"

#include "platform/base/Clock.h"

namespace core {

namespace {

// Opens `q` on `sql` with the given parameters, bound by name.
void abre(db::Query &q, const QString &sql, const QVariantMap &parametros = {})
{
    q.close();
    q.setSql(sql);
    for (auto it = parametros.constBegin(); it != parametros.constEnd(); ++it)
        q.paramByName(it.key()).setValue(it.value());
    q.open();
}

} // namespace

QString TDados::BuscarCFOP(const QString &CFOP)
{
    bool ok = false;
    const int codigo = CFOP.trimmed().toInt(&ok);
    if (!ok)
        throw base::Error(QStringLiteral("'%1' não é um número inteiro válido.").arg(CFOP));
    // The CFOP dataset stays on the row found: callers read its other columns next.
    abre(qryCFOP, QStringLiteral("SELECT * FROM CFOP WHERE CODIGO=:pCodigo"), {{"pCodigo", codigo}});
    return qryCFOP.isEmpty() ? QStringLiteral("NAO") : QStringLiteral("SIM");
}

base::Currency TDados::BuscaIcms(const QString &, const QString &UFOrigem, const QString &UFDestino)
{
    abre(qryBuscaIcms, QStringLiteral("select * from TABELA_ICMS where origem=:origem"), {{"origem", UFOrigem}});
    if (qryBuscaIcms.isEmpty())
        return 0;
    // Two states are stored under other column names; the column is read by name, never put
    // into the statement.
    const QString destino = UFDestino.toUpper();
    const QString coluna = destino == u"PI" ? QStringLiteral("P_I") : destino == u"TO" ? QStringLiteral("T_O") : UFDestino;
    return qryBuscaIcms.fieldByName(coluna).asCurrency();
}

base::Currency TDados::CalculaJuros()
{
    const int dias = DiasAtraso(qryCR.fieldByName(QStringLiteral("DTVENCIMENTO")).asDate(), base::Clock::today(),
                                qryEmpresa.fieldByName(QStringLiteral("CARENCIA_JUROS")).asInteger());
    return qryEmpresa.fieldByName(QStringLiteral("JUROS_DIA")).asCurrency() * dias;
}

void TDados::ConsultaCliente(int &Codigo, QString &Razao, QString &Fantasia)
{
    if (!SeletorCliente)
        return;
    // The picker answers code 0 when nothing was chosen; the caller reads that as no choice.
    int codigo = 0;
    QString razao, fantasia;
    try {
        SeletorCliente(codigo, razao, fantasia);
    } catch (const base::Error &) {
        return; // the picker failed: the caller keeps what it had
    }
    Codigo = codigo;
    Razao = razao;
    Fantasia = fantasia;
}

} // namespace core
