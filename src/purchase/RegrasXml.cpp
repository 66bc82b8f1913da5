// The entry CFOP map, the tax codes of products made from staged items and their cost rule.
#include "purchase/RegrasXml.h"

#include "platform/base/Error.h"

#include <QHash>

namespace purchase {

QString CfopEntrada(const QString &cfopFornecedor)
{
    // The map is built once, at the first call, and only read afterwards.
    static const QHash<QString, QString> mapa = [] {
        QHash<QString, QString> m;
        const auto liga = [&m](std::initializer_list<const char *> de, const char *para) {
            for (const char *c : de)
                m.insert(QString::fromLatin1(c), QString::fromLatin1(para));
        };
        // Several supplier codes fold into one entry code: 5101 and 5929 both become 1102. Codes
        // starting with 5 (same state) go to 1, those starting with 6 (another state) to 2.
        liga({"5101", "5102", "5104", "5105", "5106", "5929"}, "1102");
        liga({"5401", "5403", "5405"}, "1403");
        liga({"5655"}, "1652");
        liga({"5658"}, "1659");
        liga({"5661"}, "1661");
        liga({"5904"}, "1904");
        liga({"5906"}, "1906");
        liga({"5910"}, "1910");
        liga({"5920"}, "1920");
        liga({"5921"}, "1921");
        liga({"5949"}, "1949");
        liga({"6100", "6101", "6102", "6120"}, "2102");
        liga({"6401", "6403", "6404"}, "2403");
        liga({"6910"}, "2910");
        liga({"6949"}, "2949");
        return m;
    }();
    // A code outside the map gives an empty string, so callers must test for it before writing.
    return mapa.value(cfopFornecedor.trimmed());
}

namespace {

// The values follow the field order of CodigosProduto, from CFOP to CSTIPI; reordering that struct
// would silently move codes to other columns. The same holds for tributado.
CodigosProduto substituicao(const QString &cfopExterno)
{
    return {QStringLiteral("5405"), QStringLiteral("060"), QStringLiteral("500"), cfopExterno,
            QStringLiteral("060"),  QStringLiteral("500"), QStringLiteral("07"),  QStringLiteral("07"),
            QStringLiteral("53")};
}

CodigosProduto tributado()
{
    return {QStringLiteral("5102"), QStringLiteral("041"), QStringLiteral("102"), QStringLiteral("6102"),
            QStringLiteral("041"),  QStringLiteral("102"), QStringLiteral("07"),  QStringLiteral("07"),
            QStringLiteral("53")};
}

bool umDe(const QString &valor, std::initializer_list<const char *> lista)
{
    for (const char *c : lista)
        if (valor == QLatin1String(c))
            return true;
    return false;
}

} // namespace

CodigosProduto codigosCadastrar(const QString &cfopFornecedor, bool temCest, const CodigosEmpresa &e)
{
    const QString cfop = cfopFornecedor.trimmed();
    // These two codes do not tell whether the item is under tax substitution, so the CEST decides:
    // with one the product gets 5405 and 6405, without one 5102 and 6102.
    if (umDe(cfop, {"5910", "6910"}))
        return temCest ? substituicao(QStringLiteral("6405")) : tributado();
    if (umDe(cfop, {"5401", "5403", "5405", "5406", "6401", "6403", "6405", "6406"}))
        return substituicao(QStringLiteral("6403"));
    if (umDe(cfop, {"5102", "6102"}))
        return tributado();
    // Any other CFOP takes the company's own codes.
    return {e.cfop, e.cstIcms, e.csosn, e.cfopExterno, e.cstExterno, e.csosnExterno, e.cstEntrada, e.cstSaida, e.cstIpi};
}

CodigosProduto codigosCadastrarTodos(const QString &cstIcms, const QString &cfopEntrada, const CodigosEmpresa &e)
{
    // Either sign is enough. The codes are compared whole, origin digit included, so "60" does not
    // match "060".
    const bool st = umDe(cstIcms.trimmed(), {"060", "010"}) || umDe(cfopEntrada.trimmed(), {"1401", "1403"});
    CodigosProduto c = st ? substituicao(QStringLiteral("6405")) : tributado();
    // Only the CFOP and ICMS codes come from the rule; the last three are replaced by the
    // company's.
    c.CSTE = e.cstEntrada;
    c.CSTS = e.cstSaida;
    c.CSTIPI = e.cstIpi;
    return c;
}

// With precoS 10, extras of 20 and qtdTotal 10, PR_CUSTO stays 10, PR_CUSTO2 becomes 12 and
// PERC_CUSTO 20. Without somaDespesas both costs are precoS.
CustoProduto custoNovoProduto(const CustoItem &i, bool somaDespesas)
{
    CustoProduto c;
    c.PR_CUSTO = i.precoS;
    c.PR_CUSTO2 = i.precoS;
    if (!somaDespesas)
        return c;
    if (i.qtdTotal <= base::Currency())
        throw base::Error(QStringLiteral("Informe a quantidade do item: as despesas não podem ser divididas por uma "
                                         "quantidade zero."));
    const base::Currency extras = i.frete + i.seguro + i.despesas + i.ipi + i.st - i.desconto;
    const base::Currency custo2 = i.precoS + extras / i.qtdTotal;
    // A discount larger than the price and charges together would make the cost negative;
    // PR_CUSTO2 then stays at precoS.
    if (custo2 >= base::Currency())
        c.PR_CUSTO2 = custo2;
    // A zero PR_CUSTO cannot be divided by, so the percentage keeps its initial value. When the
    // extras lower the cost, from 10 to 9 for example, the -10 is stored as 0 while PR_CUSTO2
    // keeps the 9.
    if (c.PR_CUSTO > base::Currency()) {
        const base::Currency perc = (c.PR_CUSTO2 * base::Currency::fromUnits(100) / c.PR_CUSTO
                                     - base::Currency::fromUnits(100)).round(2);
        c.PERC_CUSTO = perc < base::Currency() ? base::Currency() : perc;
    }
    return c;
}

} // namespace purchase
