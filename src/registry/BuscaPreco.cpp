// The price check: one LIKE over barcode, description and reference of the company's products.
#include "registry/BuscaPreco.h"

#include "core/Consultas.h"
#include "core/Dados.h"

#include "platform/base/Format.h"

namespace registry {

namespace {
// The first characters of a scale label that identify it: the prefix and the product's code.
constexpr int kEtiquetaBalanca = 6;
}

// Looks up a product from the text in the search box and shows its code, description and price.
// Each change of the text is turned into a LIKE pattern by padrao, and the first row found fills
// the two labels. The same pattern is tried on barcode, description and reference.
TFrmBuscaPreco::TFrmBuscaPreco(core::TDados &dados) : qryBusca(dados.Conexao), m_dados(dados)
{
    qryBusca.setSql(QStringLiteral("select CODIGO, DESCRICAO, CODBARRA, PR_VENDA from PRODUTO where EMPRESA = :id and "
                                   "(CODBARRA like :busca or DESCRICAO like :busca or REFERENCIA like :busca)"));
    qryBusca.setReadOnly(true);
}

// Only the first character of the configured prefix is compared. With prefix "2", the label
// "2012345678901" becomes "201234%", dropping the digits that vary from label to label; other text
// is kept whole.
QString TFrmBuscaPreco::padrao(const QString &texto)
{
    QString prefixo;
    core::consulta(m_dados.Conexao, QStringLiteral("select PREFIXO_BALANCA from VENDAS_PARAMETROS where EMPRESA = :id"),
                   {{QStringLiteral("id"), m_dados.idEmpresa}}, [&](db::Query &q) {
                       if (!q.isEmpty())
                           prefixo = q.field(0).asString().trimmed();
                   });
    if (!prefixo.isEmpty() && texto.startsWith(prefixo.left(1)))
        return texto.left(kEtiquetaBalanca) + QLatin1Char('%');
    return texto + QLatin1Char('%');
}

void TFrmBuscaPreco::edtBuscaChange(const QString &texto)
{
    // Cleared before anything can return, so an old price never stays beside a new text.
    lblProduto.clear();
    lblPreco.clear();
    // A blank text would otherwise search for nearly anything.
    if (texto.trimmed().isEmpty())
        return;
    qryBusca.close();
    qryBusca.paramByName(QStringLiteral("id")).setAsInteger(m_dados.idEmpresa);
    qryBusca.paramByName(QStringLiteral("busca")).setAsString(padrao(texto));
    qryBusca.open();
    if (qryBusca.isEmpty())
        return;
    qryBusca.first();
    lblProduto = qryBusca.fieldByName(QStringLiteral("CODIGO")).asString() + QStringLiteral(" - ")
                 + qryBusca.fieldByName(QStringLiteral("DESCRICAO")).asString();
    lblPreco = QStringLiteral("R$ ") + base::formatMoney(qryBusca.fieldByName(QStringLiteral("PR_VENDA")).asCurrency());
}

} // namespace registry
