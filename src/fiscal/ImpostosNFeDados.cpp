// Reading the NF-e item rules' inputs: one statement each, every value bound.
#include "fiscal/ImpostosNFeDados.h"

#include "core/Dados.h"
#include "platform/db/Query.h"

namespace fiscal {

namespace {

// Turns database rows into the plain structures that the tax rules work on, so the rules
// themselves run no query. One reader loads a product with its approximate tax rates, the other
// the issuing company and the recipient. Texts are trimmed on the way in, because the rules
// compare codes and flags for exact equality. The rates between states are not loaded here: the
// context carries a function that asks the data module when a rule needs one.
QString texto(db::Query &q, const char *campo) { return q.fieldByName(QString::fromLatin1(campo)).asString().trimmed(); }
Currency valor(db::Query &q, const char *campo) { return q.fieldByName(QString::fromLatin1(campo)).asCurrency(); }

} // namespace

ProdutoNFe LeProdutoNFe(core::TDados &dados, int idProduto)
{
    db::Query q(dados.Conexao);
    // The left join keeps a product whose NCM has no IBPT row; its four rates are then empty
    // texts, which the rules count as 0.
    q.setSql(QStringLiteral("select p.*, i.NACIONALFEDERAL, i.IMPORTADOSFEDERAL, i.ESTADUAL, i.MUNICIPAL from PRODUTO p "
                            "left join IBPT i on i.CODIGO = p.NCM where p.CODIGO = :id"));
    q.paramByName(QStringLiteral("id")).setAsInteger(idProduto);
    q.open();
    ProdutoNFe p;
    // The returned product keeps existe false, which is how a caller tells a missing product from
    // one with blank columns.
    if (q.isEmpty())
        return p;
    p.existe = true;
    p.PR_VENDA = valor(q, "PR_VENDA");
    p.UNIDADE = texto(q, "UNIDADE");
    p.TIPO = texto(q, "TIPO");
    p.NCM = texto(q, "NCM");
    p.CODBARRA = texto(q, "CODBARRA");
    p.CSTICMS = texto(q, "CSTICMS");
    p.CSOSN = texto(q, "CSOSN");
    p.CST_EXTERNO = texto(q, "CST_EXTERNO");
    p.CSOSN_EXTERNO = texto(q, "CSOSN_EXTERNO");
    p.ALIQ_ICM = valor(q, "ALIQ_ICM");
    p.ALIQ_ICMS_EXTERNO = valor(q, "ALIQ_ICMS_EXTERNO");
    p.CFOP = texto(q, "CFOP");
    p.CFOP_EXTERNO = texto(q, "CFOP_EXTERNO");
    p.CSTS = texto(q, "CSTS");
    p.CSTIPI = texto(q, "CSTIPI");
    p.ALIQ_PIS = valor(q, "ALIQ_PIS");
    p.ALIQ_COF = valor(q, "ALIQ_COF");
    p.ALIQ_IPI = valor(q, "ALIQ_IPI");
    p.FCP = valor(q, "FCP");
    p.MVA = valor(q, "MVA");
    p.REDUCAO_BASE = valor(q, "REDUCAO_BASE");
    p.NACIONALFEDERAL = texto(q, "NACIONALFEDERAL");
    p.IMPORTADOSFEDERAL = texto(q, "IMPORTADOSFEDERAL");
    p.ESTADUAL = texto(q, "ESTADUAL");
    p.MUNICIPAL = texto(q, "MUNICIPAL");
    return p;
}

ContextoImpostos LeContextoImpostos(core::TDados &dados, int idEmpresa, int idCliente)
{
    ContextoImpostos ctx;
    db::Query empresa(dados.Conexao);
    empresa.setSql(QStringLiteral("select UF, CRT, PUXA_CFOP_PRODUTO, RECOLHE_FCP, DIFAL_ORIGEM, DIFAL_DESTINO "
                                  "from EMPRESA where CODIGO = :id"));
    empresa.paramByName(QStringLiteral("id")).setAsInteger(idEmpresa);
    empresa.open();
    // Without a company row the defaults stand: CRT 3, an empty state, and flags that switch
    // nothing on.
    if (!empresa.isEmpty()) {
        ctx.UF = texto(empresa, "UF");
        ctx.CRT = empresa.fieldByName(QStringLiteral("CRT")).asInteger();
        ctx.PUXA_CFOP_PRODUTO = texto(empresa, "PUXA_CFOP_PRODUTO");
        ctx.RECOLHE_FCP = texto(empresa, "RECOLHE_FCP");
        ctx.DIFAL_ORIGEM = valor(empresa, "DIFAL_ORIGEM");
        ctx.DIFAL_DESTINO = valor(empresa, "DIFAL_DESTINO");
    }
    db::Query pessoa(dados.Conexao);
    pessoa.setSql(QStringLiteral("select UF, ISENTO from PESSOA where CODIGO = :id"));
    pessoa.paramByName(QStringLiteral("id")).setAsInteger(idCliente);
    pessoa.open();
    // Without a recipient row the state stays empty, so interestadual() is false and the note is
    // treated as internal.
    if (!pessoa.isEmpty()) {
        ctx.UFDestinatario = texto(pessoa, "UF");
        ctx.ISENTO = texto(pessoa, "ISENTO");
    }
    // Holds a reference to dados, not a copy, and looks the rate up at the moment of the call.
    ctx.BuscaIcms = [&dados](const QString &origem, const QString &destino) {
        return dados.BuscaIcms(QString(), origem, destino);
    };
    return ctx;
}

} // namespace fiscal
