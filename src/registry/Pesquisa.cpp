// The advanced product search: one clause per filled box, all bound as parameters.
#include "registry/Pesquisa.h"

#include "core/Consultas.h"
#include "core/Dados.h"

#include "platform/db/SqlTemplate.h"

namespace registry {

namespace {
// The grid shows the first five in this order.
const char kModelo[] = "select p.CODIGO, p.DESCRICAO, m.DESCRICAO MARCA, p.PR_VENDA, p.QTD_ATUAL, p.CODBARRA, p.REFERENCIA "
                       "from PRODUTO p left join MARCA m on m.CODIGO = p.FK_MARCA where p.ATIVO = 'S' /*where*/ "
                       "order by p.DESCRICAO";
}

TfrmPesquisa::TfrmPesquisa(core::TDados &dados) : qryPesquisa(dados.Conexao), m_dados(dados)
{
    // The query only feeds the choice list; escolhe reads from it and nothing here edits it.
    qryPesquisa.setReadOnly(true);
}

void TfrmPesquisa::localiza()
{
    // Both stay empty when the company row is missing: the search then matches by prefix and
    // ignores the stock.
    QString parte, checaFiscal;
    core::consulta(m_dados.Conexao, QStringLiteral("select PESQUISA_POR_PARTE, CHECA_ESTOQUE_FISCAL from EMPRESA where CODIGO = :id"),
                   {{QStringLiteral("id"), m_dados.idEmpresa}}, [&](db::Query &q) {
                       if (q.isEmpty())
                           return;
                       parte = q.field(0).asString();
                       checaFiscal = q.field(1).asString();
                   });
    // With 'S' a typed "ABC" is matched as "%ABC%", otherwise as "ABC%".
    const QString p = parte == QLatin1String("S") ? QStringLiteral("%") : QString();
    db::Clause where;
    // Where the company does not sell without stock, what has none is not offered.
    if (checaFiscal == QLatin1String("N"))
        where += db::Clause(" and p.QTD_ATUAL > 0");
    // Column and parameter names are literals from the calls below and go into the SQL text; what
    // the user typed is only bound. Blank boxes add no clause, and each call needs its own
    // parameter name because the clauses end up in one statement.
    const auto like = [&](const QString &texto, const char *coluna, const char *nome) {
        if (texto.trimmed().isEmpty())
            return;
        const QString n = QString::fromLatin1(nome);
        where += db::Clause(QStringLiteral(" and ") + QLatin1String(coluna) + QStringLiteral(" like :") + n,
                            {{n, p + texto + QLatin1Char('%')}});
    };
    if (!edtCodigo.trimmed().isEmpty()) {
        bool ok = false;
        const qlonglong codigo = edtCodigo.trimmed().toLongLong(&ok);
        // A text that is not a code finds nothing: a null never equals a code.
        where += db::Clause(" and p.CODIGO = :codigo", {{QStringLiteral("codigo"), ok ? QVariant(codigo) : QVariant()}});
    }
    like(edtDescricao, "p.DESCRICAO", "descricao");
    like(edtReferencia, "p.REFERENCIA", "referencia");
    like(edtLocalizacao, "p.LOCALIZACAO", "localizacao");
    // The brand comes from a left join, so a product without one has a null here and drops out
    // once this box is filled.
    like(edtMarca, "m.DESCRICAO", "marca");
    // A bar code must match exactly as typed, without wildcards.
    if (!edtCodBarras.trimmed().isEmpty())
        where += db::Clause(" and p.CODBARRA = :barra", {{QStringLiteral("barra"), edtCodBarras}});
    // Each clause starts with " and ", which works because the template already has a condition
    // before the marker.
    db::applyTemplate(qryPesquisa, QString::fromLatin1(kModelo), {{QStringLiteral("where"), where}});
    qryPesquisa.open();
    qryPesquisa.first();
}

void TfrmPesquisa::escolhe()
{
    // Without a current row the earlier choice is left as it was.
    if (!qryPesquisa.active() || qryPesquisa.isEmpty())
        return;
    vDescricao = qryPesquisa.fieldByName(QStringLiteral("DESCRICAO")).asString();
    vCodigo = int(qryPesquisa.fieldByName(QStringLiteral("CODIGO")).asInteger());
}

void TfrmPesquisa::cancela()
{
    // Both fields are reset together, since an empty description and code 0 together mean that
    // nothing was chosen.
    vDescricao.clear();
    vCodigo = 0;
}

} // namespace registry
