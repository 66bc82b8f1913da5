// Interstate ICMS rates: a changed row is stored and committed as soon as it is posted.
#include "registry/ICMS.h"

#include "core/Dados.h"
#include "platform/db/UnitOfWork.h"

namespace registry {

TFrmICMS::TFrmICMS(core::TDados &dados) : qryICMS(dados.Conexao), m_dados(dados)
{
    qryICMS.setSql(QStringLiteral("select * from TABELA_ICMS where ORIGEM like :origem order by ORIGEM"));
    qryICMS.setUpdateTable(QStringLiteral("TABELA_ICMS"));
    qryICMS.afterPost = [this](db::Dataset &) { db::commitOutsideGuard(m_dados.Conexao); };
    // The table keeps one row per state: the grid's insert and delete change nothing.
    qryICMS.beforeInsert = [](db::Dataset &) { throw core::OperacaoCancelada(); };
    qryICMS.beforeDelete = [](db::Dataset &) { throw core::OperacaoCancelada(); };
}

void TFrmICMS::FormCreate()
{
    m_dados.Habilitacoes(m_dados.aMenu, QStringLiteral("FrmICMS"));
    db::Query &r = m_dados.qryPermissoesBotao;
    somenteLeitura = !(r.active() && !r.isEmpty() && r.fieldByName(QStringLiteral("EDITAR")).asString() == QLatin1String("S"));
    qryICMS.setReadOnly(somenteLeitura);
}

void TFrmICMS::localiza(const QString &texto)
{
    qryICMS.close();
    qryICMS.paramByName(QStringLiteral("origem")).setAsString(texto + QStringLiteral("%"));
    qryICMS.open();
}

QString TFrmICMS::colunaDe(const QString &uf)
{
    if (uf == QLatin1String("PI"))
        return QStringLiteral("P_I");
    if (uf == QLatin1String("TO"))
        return QStringLiteral("T_O");
    return uf;
}

QStringList TFrmICMS::destinos()
{
    return {"AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO", "MA", "MG", "MS", "MT", "PA",
            "PB", "PE", "PI", "PR", "RJ", "RO", "RN", "RR", "RS", "SC", "SE", "SP", "TO"};
}

} // namespace registry
